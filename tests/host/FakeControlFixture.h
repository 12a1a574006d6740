#pragma once
// The host's tests run the real control library, activated through the registry as the host
// does it, with a recording stand-in behind its interface (the fake control plugin).
#include "common/RecordingControl.h"
#include "common/ScopedFoldersRoot.h"
#include "control/ScribvaneXL_TLB.h"
#include "host/ControlClient.h"
#include "platform/com/ComActivation.h"
#include "platform/com/ComErrorInfo.h"

#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

class FakeControlFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        plugin = dlopen(SCRIBVANE_HOST_TEST_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(plugin, nullptr) << dlerror();
        last = reinterpret_cast<RecordingControl *(*)()>(dlsym(plugin, "HostFakeControlLast"));
        ASSERT_NE(last, nullptr);
        handOver = reinterpret_cast<void (*)()>(dlsym(plugin, "HostFakeControlHandOver"));
        ASSERT_NE(handOver, nullptr);
    }
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // A test of the real control in this process may have taken the stand-in's place.
        handOver();
        qputenv("SCRIBVANE_TEST_NOTES_FOLDER", QFile::encodeName(notes.path()));
        ASSERT_EQ(com::RegisterServerLibrary(QStringLiteral(SCRIBVANE_LIBRARY_PATH)), com::S_OK);
        control = ControlClient::Activate(QString::fromLatin1(kScribvaneProgId));
        fake = last();
        ASSERT_NE(fake, nullptr);
    }
    void TearDown() override
    {
        control.reset();
        qunsetenv("SCRIBVANE_TEST_NOTES_FOLDER");
        com::Uninitialize();
    }
    // The calls recorded since the last look, and forgets them.
    QStringList takeCalls()
    {
        QStringList calls = fake->Calls;
        fake->Calls.clear();
        return calls;
    }

    static inline void *plugin = nullptr;
    static inline RecordingControl *(*last)() = nullptr;
    static inline void (*handOver)() = nullptr;
    ScopedFoldersRoot root;
    QTemporaryDir notes;
    std::unique_ptr<ControlClient> control;
    RecordingControl *fake = nullptr;
};
