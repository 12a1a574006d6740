/*
 * Tests takeoff figures for outlines that cross themselves and drives their repair. A figure is
 * flattened into a polygon, with arcs expanded, before the crossing test. The repair walk opens
 * each figure in a FigureRepairer, asks for a repair and closes the edit, saving only on success.
 * OfferComplexAreaRepair wraps that walk with the user's consent, a report of the outcome and a
 * fresh area computation. Each Begin must be paired with a FinishEdit before the next figure is
 * opened.
 */
#include "workspace/multi/ComplexAreaRepair.h"

#include "model/PolygonHelpers.h"
#include "model/ZavCustomDrawList.h"
#include "model/ZavObjectEdit.h"
#include "model/ZavPointList.h"

namespace {

constexpr int kComplexAreaHelp = 7310;

int ask(const TZavMessageDialogEvent &message, const QString &caption, const QString &text, rtl::TMsgDlgType type,
        rtl::TMsgDlgButtons buttons, int help, rtl::TMsgDlgBtn defaultButton)
{
    // Without a handler the answer stays mrNone, which OfferComplexAreaRepair treats like a
    // refusal.
    int result = rtl::mrNone;
    if (message)
        message(caption, text, type, buttons, help, defaultButton, result, nullptr);
    return result;
}

} // namespace

bool FigureIsSimple(const TZavCustomDrawList &drawList, TZavPointList &list, int first, int last)
{
    // An empty or out-of-range span counts as simple and the list is not read.
    if (first < 0 || last >= list.Count() || first > last)
        return true;
    TNewPolyArray poly(static_cast<size_t>(last - first + 3));
    int count = 0;
    RXYCoord middle{};
    bool haveMiddle = false;
    for (int i = first; i <= last; ++i) {
        const TDrawAction action = TZavPointList::LineAction(list[i]);
        const RXYCoord p = drawList.MakeRXY(list[i]);
        // The arc's middle point is only remembered, not stored as a vertex. The following daArc3
        // uses it with the last stored vertex as the arc's start; a daArc3 without a middle or a
        // start falls through to a plain vertex.
        if (action == daArc2) {
            middle = p;
            haveMiddle = true;
        } else if (action == daArc3 && haveMiddle && count >= 1) {
            ArcToPolyline(poly, count, poly[static_cast<size_t>(count)].Coord, middle, p);
            haveMiddle = false;
        } else {
            ++count;
            // Expanded arcs can push count past the one entry per line reserved above, so the
            // array grows on demand.
            if (static_cast<size_t>(count) >= poly.size())
                poly.resize(static_cast<size_t>(count) + 1);
            poly[static_cast<size_t>(count)] = TPolyArrayEntry{p, false};
        }
    }
    return IsSimplePolygon(poly, count);
}

void CheckComplexArea(const TZavCustomDrawList &drawList, TZavPointList &list, int index,
                      const TZavMessageDialogEvent &message)
{
    // Index may be any line of the figure; both ends are derived from it.
    const int first = list.FindFirst(index);
    const int last = list.FindLast(first);
    const QString text = FigureIsSimple(drawList, list, first, last)
        ? QStringLiteral("Area is OK.")
        : QStringLiteral("Complex area detected - can't calculate area.");
    ask(message, QStringLiteral("Complex Area Check"), text, rtl::TMsgDlgType::mtWarning, {rtl::mbOK}, 0, rtl::mbOK);
}

EditorFigureRepairer::EditorFigureRepairer(TZavEditObject &editor, TZavCustomDrawList &drawList,
                                           TZavEditPointList *&drawnCopy)
    : m_editor(editor), m_drawList(drawList), m_drawnCopy(drawnCopy), m_heldMessage(editor.OnMessageEvent)
{
    // The handler was copied in the initializer list, so it can be cleared here and put back by
    // the destructor. Editor, draw list and drawnCopy are held by reference and must outlive this
    // object.
    m_editor.OnMessageEvent = nullptr;
}

EditorFigureRepairer::~EditorFigureRepairer()
{
    m_editor.OnMessageEvent = m_heldMessage;
    m_drawnCopy = nullptr;
}

void EditorFigureRepairer::Begin(int last)
{
    // The list is fetched anew for each figure. It must be the same list the walk runs over, or
    // the line index would refer to another figure.
    TZavPointList *list = m_drawList.CurrentList();
    if (!list)
        throw eCellRefException(QStringLiteral("Invalid Point List index"));
    m_editor.Initialize(*list, last, m_drawList.TabletAction(), true);
    m_drawnCopy = m_editor.WorkingPointList();
}

int EditorFigureRepairer::RepairComplexPoly()
{
    return m_editor.RepairComplexPoly();
}

void EditorFigureRepairer::FinishEdit(bool save)
{
    // The shared pointer is cleared once the edit ends, so the draw list no longer reaches the
    // working copy through it.
    m_editor.FinishEdit(save);
    m_drawnCopy = nullptr;
}

ComplexRepairOutcome RepairComplexFigures(TZavPointList &list, FigureRepairer &repairer)
{
    ComplexRepairOutcome outcome = ComplexRepairOutcome::NoneFound;
    int start = 0;
    while (start < list.Count()) {
        const int last = list.FindLast(start);
        repairer.Begin(last);
        const int answer = repairer.RepairComplexPoly();
        if (answer < 0 || answer > 2) {
            // The edit is closed unsaved before throwing, so the editor is not left holding an
            // open figure.
            repairer.FinishEdit(false);
            throw eInvalidRepairReturn(QStringLiteral("Invalid return from RepairComplexPoly"));
        }
        // Only answer 1 saves; 0 and 2 discard the working copy.
        repairer.FinishEdit(answer == 1);
        if (answer == 2)
            return ComplexRepairOutcome::Unable;
        // A later answer of 0 leaves the outcome at Repaired, so one repaired figure is enough for
        // that report.
        if (answer == 1)
            outcome = ComplexRepairOutcome::Repaired;
        // A saved repair may change the figure's length; its end is looked up again.
        start = list.FindLast(start) + 1;
    }
    return outcome;
}

int OfferComplexAreaRepair(int baseResult, bool showErrors, TZavCustomDrawList &drawList, FigureRepairer &repairer,
                           const TZavMessageDialogEvent &message)
{
    TZavPointList *list = drawList.CurrentList();
    if (!showErrors || !drawList.ComplexAreaDetected() || !list)
        return baseResult;
    const int answer =
        ask(message, QStringLiteral("Complex Area Error"),
            QStringLiteral("Complex area(s) detected - can't calculate area. Attempt to repair?"),
            rtl::TMsgDlgType::mtWarning, {rtl::mbYes, rtl::mbNo, rtl::mbHelp}, kComplexAreaHelp, rtl::mbYes);
    if (answer != rtl::mrYes)
        return baseResult;
    const ComplexRepairOutcome outcome = RepairComplexFigures(*list, repairer);
    switch (outcome) {
    case ComplexRepairOutcome::NoneFound:
        ask(message, QStringLiteral("Complex Area Error"), QStringLiteral("No complex area(s) found."),
            rtl::TMsgDlgType::mtInformation, {rtl::mbOK, rtl::mbHelp}, kComplexAreaHelp, rtl::mbOK);
        // Every edit was discarded, so the earlier result still stands.
        return baseResult;
    case ComplexRepairOutcome::Unable:
        ask(message, QStringLiteral("Complex Area Repair"),
            QStringLiteral("Unable to repair complex area. Try fixing it manually."), rtl::TMsgDlgType::mtWarning,
            {rtl::mbOK, rtl::mbHelp}, kComplexAreaHelp, rtl::mbOK);
        // Figures before the failing one may already have been saved, so this case also goes on to
        // the new computation.
        break;
    case ComplexRepairOutcome::Repaired:
        ask(message, QStringLiteral("Complex Area Repair"), QStringLiteral("Complex area(s) successfully repaired."),
            rtl::TMsgDlgType::mtInformation, {rtl::mbOK, rtl::mbHelp}, kComplexAreaHelp, rtl::mbOK);
        break;
    }
    return drawList.CalcArea(false);
}
