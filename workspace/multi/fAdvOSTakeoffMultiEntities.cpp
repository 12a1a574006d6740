/*
 * Links the CAD display options to the drawing and turns a selected drawing entity into takeoff
 * points. Menu choices are written to both the draw list and the DXF viewer, and ApplyCADDisplay
 * goes the other way, setting the check marks from what the draw list holds. SelectEntityAsTakeoff
 * checks that the entity has enough points for the current mode, prepares the takeoff and starts
 * the iteration. ViewerIteratePoint then takes one outline point at a time and passes it on as a
 * click, a curve point or the closing of a figure.
 */
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "dialogs/AdvShortcutEditor.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavRubberband.h"
#include "workspace/multi/CadDisplayRules.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace {

// Setting a viewer flag that must be cleared again on every way out.
class PaintSuspended
{
public:
    // The destructor clears the flag instead of restoring an earlier value, so two of these must
    // not be nested on one viewer: the inner one would let painting resume too early.
    explicit PaintSuspended(TZavCustomViewer &viewer) : m_viewer(viewer) { m_viewer.setPaintInhibit(true); }
    ~PaintSuspended() { m_viewer.setPaintInhibit(false); }
    PaintSuspended(const PaintSuspended &) = delete;
    PaintSuspended &operator=(const PaintSuspended &) = delete;

private:
    TZavCustomViewer &m_viewer;
};

} // namespace

// The layers' actions and the CAD menu must exist before this runs, because apart from the hatch
// action it only tags, connects and arranges them.
void TfrmAdvOSTakeoffMulti::buildCadDisplay()
{
    const QString cad = QStringLiteral("CAD");
    // The display pairs are the layers' actions; their tags name the side of each pair.
    for (QAction *on : {actCADColor, ACTCADThickLines, actCADBonW})
        on->setProperty(kActionTagProperty, 1001);
    for (QAction *off : {actCADMono, actCADThinLines, actCADWonB})
        off->setProperty(kActionTagProperty, 1000);
    actCADShowHatches = makeAction(QStringLiteral("actCADShowHatches"), cad, QStringLiteral("Show Hatches"), {});
    for (QAction *a :
         {actCADColor, actCADMono, ACTCADThickLines, actCADThinLines, actCADBonW, actCADWonB, actCADShowHatches})
        a->setCheckable(true);
    actCADShowHatches->setChecked(true);

    // Both actions of a pair share one handler, and the sender's tag decides the state of the
    // first while the second gets the opposite. Both marks are set explicitly because Qt has
    // already flipped the clicked one: choosing the option that is already on would otherwise
    // leave the pair with no mark. setChecked does not emit triggered, so the handler does not
    // call itself.
    auto pair = [this](QAction *first, QAction *second, auto apply) {
        for (QAction *sender : {first, second})
            connect(sender, &QAction::triggered, this, [this, first, second, sender, apply] {
                RubberbandOff();
                const bool on = DisplayPairChecked(sender->property("tag").toInt());
                first->setChecked(on);
                second->setChecked(!on);
                apply(on);
            });
    };
    pair(actCADColor, actCADMono, [this](bool on) {
        ZavDrawListOS1->setShowColors(on);
        DXFViewer->setDisplayColor(on);
    });
    pair(ACTCADThickLines, actCADThinLines, [this](bool on) {
        ZavDrawListOS1->setShowThickLines(on);
        DXFViewer->setDisplayWeighted(on);
    });
    // The background pair has its own handler so that the paint guard can be the first local. It
    // is then released last, after the draw list and the viewer have both received the new
    // background.
    for (QAction *sender : {actCADBonW, actCADWonB})
        connect(sender, &QAction::triggered, this, [this, sender] {
            const PaintSuspended suspended(*DXFViewer);
            RubberbandOff();
            const bool on = DisplayPairChecked(sender->property("tag").toInt());
            actCADBonW->setChecked(on);
            actCADWonB->setChecked(!on);
            ZavDrawListOS1->setWhiteBackground(on);
            DXFViewer->setDisplayWhiteBackground(on);
        });
    connect(actCADShowHatches, &QAction::triggered, this,
            [this](bool checked) { SetHatchState(actCADShowHatches->isEnabled(), checked); });
    mnuCAD->addSeparator();
    mnuCAD->addActions(
        {actCADColor, actCADMono, ACTCADThickLines, actCADThinLines, actCADBonW, actCADWonB, actCADShowHatches});
    // The state is worked out each time the menu opens, since it depends on the file the viewer
    // holds at that moment.
    connect(mnuCAD, &QMenu::aboutToShow, this, [this] {
        const CadMenuState s = CadMenuFor(DXFViewer->FileName(), fFileType == svft_CAD2);
        mnuSelectLayout->menuAction()->setVisible(s.layoutsVisible);
        mnuCADExternalReferences->setEnabled(s.externalReferencesEnabled);
        actCADShowHatches->setEnabled(s.hatchesEnabled);
    });

    // One code per option in the menu, the settings and the viewers.
    mnuOptEntitySelectionRelaxed->setData(EntitySelectionTag(EntitySelectionOption::Relaxed));
    mnuOptEntitySelectionStrict->setData(EntitySelectionTag(EntitySelectionOption::Strict));
    // This drops every handler the window has on the signal, so it has to come before the connect
    // below, which would otherwise be removed as well.
    disconnect(mnuOptEntitySelection, &QMenu::aboutToShow, this, nullptr);
    connect(mnuOptEntitySelection, &QMenu::aboutToShow, this, [this] {
        EntitySelectionOption shown{};
        // The viewer is tested before its code is read. With Recommended checked, no viewer, or a
        // code that matches no option, the marks stay as they are.
        if (mnuOptEntitySelectionRecommended->isChecked() || !fSelectedViewer ||
            !EntitySelectionOfCode(fSelectedViewer->SelectEntity(), shown))
            return;
        mnuOptEntitySelectionStrict->setChecked(shown == EntitySelectionOption::Strict);
        mnuOptEntitySelectionRelaxed->setChecked(shown == EntitySelectionOption::Relaxed);
    });
}

// Entity selection or entity-point snapping just switched: the strictness chosen in the options
// applies, and the snap boxes are usable only while neither is on.
void TfrmAdvOSTakeoffMulti::entityOptionChanged(QAction *toggled)
{
    RubberbandOff();
    // In layer selection the viewer holds the code actSelectLayersExecute gave it, and a
    // strictness written here would replace that code.
    if (toggled->isChecked() && fSelectedViewer && TabletAction() != taSelectLayer) {
        // Recommended wins over Strict, and Relaxed is the result when neither is checked.
        const EntitySelectionOption option = mnuOptEntitySelectionRecommended->isChecked()
            ? EntitySelectionOption::Recommended
            : (mnuOptEntitySelectionStrict->isChecked() ? EntitySelectionOption::Strict
                                                        : EntitySelectionOption::Relaxed);
        fSelectedViewer->setSelectEntity(SelectEntityCode(option, TabletAction()));
    }
    const bool snapBoxes = !toggled->isChecked();
    for (QWidget *box : {static_cast<QWidget *>(cmbAngle), static_cast<QWidget *>(cmbGrid)})
        box->setEnabled(snapBoxes);
    mnuOptSnapAngle->setEnabled(snapBoxes);
    mnuOptSnapGrid->setEnabled(snapBoxes);
    UpdateMultiStatusPanels();
}

// Brings the menu item, the viewer and the draw list to one hatch state. HatchStateFor settles the
// combination first, so callers may pass a wish such as checked but disabled.
void TfrmAdvOSTakeoffMulti::SetHatchState(bool Enabled, bool Checked)
{
    const HatchState s = HatchStateFor(Enabled, Checked);
    actCADShowHatches->setEnabled(s.enabled);
    actCADShowHatches->setChecked(s.checked);
    DXFViewer->setEnableHatches(s.viewerHatches);
    // Reads the value back from the viewer, so the draw list follows what the viewer reports and
    // not what was requested.
    ZavDrawListOS1->setEnableHatches(DXFViewer->EnableHatches());
    actCADShowHatches->setText(s.caption);
    actCADShowHatches->setToolTip(s.caption);
}

// Run when a drawing's own settings have to show in the menu. The three pairs only get their check
// marks here; the hatch setting also reaches the viewer, through SetHatchState.
void TfrmAdvOSTakeoffMulti::ApplyCADDisplay()
{
    actCADColor->setChecked(ZavDrawListOS1->ShowColors());
    actCADMono->setChecked(!ZavDrawListOS1->ShowColors());
    ACTCADThickLines->setChecked(ZavDrawListOS1->ShowThickLines());
    actCADThinLines->setChecked(!ZavDrawListOS1->ShowThickLines());
    actCADBonW->setChecked(ZavDrawListOS1->WhiteBackground());
    actCADWonB->setChecked(!ZavDrawListOS1->WhiteBackground());
    SetHatchState(IsDwgFile(ZavDrawListOS1->FileName()), ZavDrawListOS1->EnableHatches());
}

// A whole drawing entity taken as a takeoff: its outline points become the figure's points.
void TfrmAdvOSTakeoffMulti::SelectEntityAsTakeoff()
{
    TZavCustomViewer *v = fSelectedViewer;
    if (!v)
        return;
    const TTabletAction mode = TabletAction();
    const int count = v->EntityCount();
    QString ending;
    bool fits = false;
    // Each mode has its own point limit. An entity of two points passes for either kind of line,
    // but is refused for a count, which needs exactly one, and for an area, which needs three.
    // Other modes leave without a message or any change.
    switch (mode) {
    case taCount:
        fits = count == 1;
        ending = QStringLiteral(") is invalid for a count.");
        break;
    case taContLine:
        fits = count >= 2;
        ending = QStringLiteral(") is invalid for an continuous line.");
        break;
    case taSecLine:
        fits = count >= 2;
        ending = QStringLiteral(") is invalid for a section line.");
        break;
    case taArea:
        fits = count >= 3;
        ending = QStringLiteral(") is invalid for an area.");
        break;
    default:
        return;
    }
    if (!fits) {
        message(QStringLiteral("Select Entity"), QStringLiteral("The selected entity (") + v->EntityType() + ending,
                rtl::TMsgDlgType::mtError, {rtl::mbOK});
        fButton = ba_NoButton;
        RubberbandOff();
        return;
    }
    // Painting is held back while the points go in and released before Invalidate, so the finished
    // figure is painted once and not point by point.
    v->setPaintInhibit(true);
    Takeoff().SetFirstPoint(true);
    v->setTakeoffMode(ViewerModeFor(mode));
    if (v == LEADViewer)
        LEADViewer->SetWorkingEntity();
    v->IterateEntityPoints();
    v->setPaintInhibit(false);
    v->Invalidate();
}

namespace {

// The draw action a point of an entity's outline keeps when it belongs to a curve: the control
// points and end of a Bezier piece, the middle and end of an arc. Points of straight pieces
// have none and are taken as clicked points are.
TDrawAction curveAction(int pointType)
{
    switch (pointType) {
    case ept_Curve2:
        return daBez2;
    case ept_Curve3:
        return daBez3;
    case ept_Curve4:
        return daBez4;
    case ept_Arc2:
        return daArc2;
    case ept_Arc3:
        return daArc3;
    default:
        return daNone;
    }
}

} // namespace

// The first point is handled as a click whatever its type, because a curve needs a starting point
// to continue from. Only continuous lines and areas keep curves.
void TfrmAdvOSTakeoffMulti::ViewerIteratePoint(cad::TFPoint &thePoint, bool FirstPoint, bool LastPoint, int PointType)
{
    const TTabletAction mode = TabletAction();
    if (const TDrawAction curve = FirstPoint ? daNone : curveAction(PointType);
        curve != daNone && (mode == taContLine || mode == taArea)) {
        // A curve is measured as the curve it is, never through its control points.
        ZavDrawListOS1->AddPoint(thePoint.X, thePoint.Y, curve);
        // AddPoint goes straight to the draw list, so the takeoff has to be told the last draw
        // action separately.
        Takeoff().SetLastDrawAction(curve);
        // An area that ends on a curve stores the curve's end first and then closes there. A
        // Bezier outline of four points gives one click, then daBez2, daBez3 and daBez4, then
        // CloseFigure.
        if (LastPoint && mode == taArea)
            Takeoff().Handle({TakeoffCommand::CloseFigure, ba_Stop, {thePoint.X, thePoint.Y}});
        return;
    }
    switch (mode) {
    case taCount:
    case taContLine:
        Takeoff().HandlePoint(false, thePoint.X, thePoint.Y);
        break;
    case taArea:
        // The last straight point closes the area instead of being added: four corners give three
        // HandlePoint calls and one CloseFigure at the fourth. A point that is both first and last
        // is still handled as a click.
        if (LastPoint && !FirstPoint)
            Takeoff().Handle({TakeoffCommand::CloseFigure, ba_Stop, {thePoint.X, thePoint.Y}});
        else
            Takeoff().HandlePoint(false, thePoint.X, thePoint.Y);
        break;
    case taSecLine:
        // Every interior point ends one segment and starts the next.
        Takeoff().HandlePoint(false, thePoint.X, thePoint.Y);
        // Points A, B, C, D arrive as A, B, B, C, C, D, which makes the three segments AB, BC and
        // CD.
        if (!FirstPoint && !LastPoint)
            Takeoff().HandlePoint(false, thePoint.X, thePoint.Y);
        break;
    default:
        break;
    }
}
