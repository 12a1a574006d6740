// Loaded by the host activation test into its process: hands the control library the maker of
// the recording test implementation, as the library will be handed its form. Like the form, the
// implementation completes start-up when the host announces its version, and one of its reads
// (CellType) fails. The release notes are looked for in the folder the test names.
#include "common/RecordingControl.h"
#include "control/IFScribvaneXL.h"
#include "control/SVXLWhatsNewHook.h"

namespace {

class StartingControl : public RecordingControl
{
public:
    StartingControl() { RaiseOn.insert(QStringLiteral("CellType")); }
    void digitize_setVersion(const QString &Version, bool Use_XLAM) override
    {
        RecordingControl::digitize_setVersion(Version, Use_XLAM);
        SetWhatsNewReady();
    }
};

struct HandOver
{
    HandOver()
    {
        SetWhatsNewSources({{}, {}, [] { return qEnvironmentVariable("SCRIBVANE_TEST_NOTES_FOLDER"); }});
        SetScribvaneOperationsMaker([] { return std::make_unique<StartingControl>(); });
    }
};

const HandOver g_handOver;

} // namespace
