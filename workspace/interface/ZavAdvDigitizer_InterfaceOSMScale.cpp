/*
 * Measures a drawing's scale by letting the user work in the takeoff window, then turns the result
 * into units, factor, skew and a scale text. The measurement runs under the SRC "**" with the
 * drawing list's view settings copied over, while two of the form's actions have no shortcuts.
 */
#include "model/DrawingHelpers.h"
#include "model/ZavAdvDrawlistOS.h"
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM.h"
#include "workspace/takeoff/TakeoffSettings.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <QAction>

namespace {
// Takes the keys of the delete-last-point and close-figure actions away while the scale is
// measured, so that they cannot act on its two points, and gives them back on every path.
class SuspendedShortcuts
{
public:
    explicit SuspendedShortcuts(std::initializer_list<QAction *> actions)
    {
        for (QAction *action : actions) {
            m_saved.emplace_back(action, action->shortcuts());
            // The window saves its shortcuts when it closes, still during the measurement.
            action->setProperty(kSuspendedShortcutsProperty, QVariant::fromValue(action->shortcuts()));
            // Cleared last, because both copies above read the keys from the action itself.
            action->setShortcuts({});
        }
    }
    ~SuspendedShortcuts()
    {
        for (auto &[action, keys] : m_saved) {
            action->setShortcuts(keys);
            action->setProperty(kSuspendedShortcutsProperty, QVariant());
        }
    }
    SuspendedShortcuts(const SuspendedShortcuts &) = delete;
    SuspendedShortcuts &operator=(const SuspendedShortcuts &) = delete;

private:
    std::vector<std::pair<QAction *, QList<QKeySequence>>> m_saved;
};
} // namespace

int TZavAdvDigitizer_InterfaceOSM::Digitize_Scale_N(int &iUnits, QString &sScale, double &nFactor, double &nSkew)
{
    if (!Digitize_Test())
        return 3;
    // Read before SetSRC changes the cell, so that SetFileNamePaged can make the same file and
    // page current again below.
    const QString fileName = window()->FileName();
    const int page = window()->PageNo();
    SetSRC(QStringLiteral("**"));

    TZavAdvDrawListOS *draw = DrawList();
    if (const TZavDrawingListOS *drawings = DrawingList()) {
        draw->setZoom(drawings->Zoom());
        draw->setShowColors(drawings->ShowColors());
        draw->setShowThickLines(drawings->ShowThickLines());
        draw->setWhiteBackground(drawings->WhiteBackground());
    }
    draw->setUnits(iUnits);
    SetFileNamePaged(fileName, page);
    window()->setShowHint(OwnerShowHint ? OwnerShowHint() : ShowHint);

    TfrmAdvOSTakeoff_Base &form = window()->Form();
    // It must be a named local: the keys have to stay away until MeasureScale returns, and an
    // unnamed temporary would give them back at once.
    const SuspendedShortcuts suspended{form.actDeleteLast, form.actCloseArea_EndLine};
    const int result = window()->MeasureScale(Caption + QStringLiteral("(Scale)"));
    // The four reference arguments are written only here, so with another result the caller keeps
    // its values. The units are set first because FindStandardScale takes them.
    if (result == 1) {
        nFactor = Factor();
        nSkew = form.Takeoff().State.skew;
        iUnits = form.Units();
        FindStandardScale(iUnits, nFactor, sScale);
    }
    return result;
}
