// Loaded by the host's tests into their process: hands the control library a recording stand-in
// for the control's form, so the host activates the real library through the registry and its
// calls land on an object that records them. A takeoff that is done leaves drawing data naming
// its entry, as the form builds a cell's drawing data; the project texts answer as written. The
// test reaches the stand-in made last through HostFakeControlLast. A test of the real control in
// the same process gives the library its own form back (HostFakeControlRelease); the stand-in's
// tests hand it over again (HostFakeControlHandOver).
#include "common/RecordingControl.h"
#include "control/IFScribvaneXL.h"
#include "control/SVXLWhatsNewHook.h"
#include "control/ScribvaneIF_Adv.h"

namespace {

class FakeControl : public RecordingControl
{
public:
    FakeControl()
    {
        Values[QStringLiteral("DrawingCount")] = 0;
        Values[QStringLiteral("DefaultHeader")] = QStringLiteral("//Drawing Data//\r\nSource=OS\r\n");
        Values[QStringLiteral("PathData")] = QString();
    }
    void digitize_setVersion(const QString &Version, bool Use_XLAM) override
    {
        RecordingControl::digitize_setVersion(Version, Use_XLAM);
        SetWhatsNewReady();
    }
    int digitize_Area(double &Area) override { return done(RecordingControl::digitize_Area(Area), "Area"); }
    int digitize_ContLen(double &Length) override
    {
        return done(RecordingControl::digitize_ContLen(Length), "ContLen");
    }
    int digitize_Count(double &Count) override { return done(RecordingControl::digitize_Count(Count), "Count"); }
    int digitize_SecLen(double &Length) override { return done(RecordingControl::digitize_SecLen(Length), "SecLen"); }

private:
    int done(int result, const char *kind)
    {
        if (result == 1)
            Values[QStringLiteral("DrawingData")] =
                QStringLiteral("//Drawing Data//\r\n1,Takeoff=,2,1:100,100,4,OS\r\n2,") + QLatin1String(kind) +
                QStringLiteral("\r\n3,1,0,0\r\n");
        return result;
    }
};

void handOver()
{
    // No release notes are found in the empty folder the test names.
    SetWhatsNewSources({{}, {}, [] { return qEnvironmentVariable("SCRIBVANE_TEST_NOTES_FOLDER"); }});
    SetScribvaneOperationsMaker([] { return std::make_unique<FakeControl>(); });
}

struct HandOver
{
    HandOver() { handOver(); }
};

const HandOver g_handOver;

} // namespace

extern "C" __attribute__((visibility("default"))) RecordingControl *HostFakeControlLast()
{
    return RecordingControl::Last;
}

extern "C" __attribute__((visibility("default"))) void HostFakeControlHandOver()
{
    handOver();
}

extern "C" __attribute__((visibility("default"))) void HostFakeControlRelease()
{
    SetWhatsNewSources({});
    RegisterScribvaneForm();
}
