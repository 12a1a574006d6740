#pragma once
// The real control installed as the host's registration leaves it, for tests that make it through
// the class factory: its form is the implementation, the release notes never hold the library, and
// it finds its install folder. Uninstalling undoes all of that after the test.
#include "DispatchTestSupport.h"
#include "control/IFScribvaneXL.h"
#include "control/SVXLWhatsNewHook.h"
#include "control/ScribvaneIF_Adv.h"
#include "platform/com/ComErrorInfo.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

inline void InstallTheRealControl()
{
    ResetWhatsNewHook();
    SetWhatsNewSources({[] { return QString(); }, {}, {}});
    // The release-notes step then ends at its first run instead of holding the library.
    SetWhatsNewReady();
    RegisterScribvaneForm();
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
}

inline void UninstallTheRealControl()
{
    SetScribvaneOperationsMaker({});
    QCoreApplication::processEvents();
    ResetWhatsNewHook();
    com::Uninitialize();
}
