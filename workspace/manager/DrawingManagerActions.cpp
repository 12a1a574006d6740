/*
 * Holds the manager's actions as a constant table and decides which action owns a keyboard
 * shortcut. The table is built once, on first use; the window makes its actions from it, and
 * lookups hand out pointers into it. Copying the takeoff window's shortcuts needs two parts: a
 * source list says whose shortcut to ask for, and the assignment step moves the answer so that no
 * other action keeps it. A shortcut is a single integer, a key code or-ed with modifier flags, and
 * 0 means none.
 */
#include "workspace/manager/DrawingManagerActions.h"

namespace {

constexpr TShortCut vkReturn = 0x0D;
constexpr TShortCut vkF1 = 0x70;
constexpr TShortCut vkF4 = 0x73;
constexpr TShortCut vkNumpad0 = 0x60;

// Letters must be given in upper case: key('S') is 0x53, the code of the S key, while key('s')
// would be 0x73, the same value as vkF4.
constexpr TShortCut key(char c)
{
    return static_cast<TShortCut>(c);
}

std::vector<ManagerActionSpec> buildTable()
{
    const QString file = QStringLiteral("File"), project = QStringLiteral("Project"),
                  list = QStringLiteral("Drawing List"), drawing = QStringLiteral("Drawing"),
                  zoom = QStringLiteral("Zoom"), layers = QStringLiteral("CAD/PDF"),
                  annotate = QStringLiteral("Annotate/Highlight"), select = QStringLiteral("Annotation Select");
    // The parameters follow the field order of ManagerActionSpec, because the braces fill the
    // struct by position; a field inserted in one place must be inserted in the other. The last
    // three have defaults, so a plain row ends after its enabled flag.
    auto a = [](QString name, QString category, QString caption, QString hint, TShortCut shortcut, int help,
                bool enabled, int tag = 0, bool checkable = false, bool checked = false) {
        return ManagerActionSpec{std::move(name),
                                 std::move(category),
                                 std::move(caption),
                                 std::move(hint),
                                 shortcut,
                                 help,
                                 enabled,
                                 tag,
                                 checkable,
                                 checked};
    };
    // Names must stay unique, since handlers and lookups go by name. Captions of rows with a tag
    // in 0..999 also form settings keys ("Pan" is kept under "Pan Shortcut"), so rewording one
    // cuts it off from the shortcut already stored. In a caption a single ampersand marks the
    // access key and a doubled one shows as a plain ampersand.
    return {
        a("actOK", file, "E&xit (OK)", "Close Window, Accepting Changes", 0, 6790, true, -1),
        a("actCancel", file, "Close (Cancel)", "Close Window, Discarding Changes", scAlt | vkF4, 6800, true, -1),
        a("actHelp", file, "Help", "Open Scribvane XL Help", 0, 1520, true, 1000),
        a("actDefault", project, "Default", "Restore Default Settings", 0, 6540, true),
        a("actDeleteAll", list, "Hide All", "Hide all drawings w/o takeoffs", 0, 6090, false),
        a("actUndeleteAll", list, "Show All", "Show all drawings", 0, 6080, false),
        a("actShowHidden", list, "Show Hidden", "", 0, 6860, true, 1000, true),
        a("actDrawingInfo", drawing, "Info...", "Show Information About the Drawing", 0, 6370, true),
        a("actOpenDrawing", drawing, "Load...", "Open a Drawing", scAlt | key('O'), 6120, true),
        a("actScaleDrawing", drawing, "Scale...", "Scale Selected Drawing", scAlt | key('S'), 6140, false),
        a("actRotateDrawing", drawing, "Rotate...", "Rotate/Deskew Selected Drawing", scAlt | key('R'), 6130, false),
        a("actFitInWindow", zoom, "Fit in Window", "Fit Drawing in Window", scAlt | key('F'), 6360, false),
        a("actZoomSel", zoom, "Zoom to Selection", "Zoom to Selection", scAlt | key('S'), 4430, false, 0, true),
        a("actZoomInOut", zoom, "Zoom In/Out", "Zoom In and Out", 0, 4420, false, 0, true),
        a("actPan", zoom, "Pan", "Pan", 0, 4410, false, 0, true),
        a("actScrollBars", zoom, "Scroll Bars", "", 0, 4490, false, 0, true),
        a("actShowLayers", layers, "Show Layers", "Show Layer List", 0, 6870, true, 1000, true, true),
        a("actLayers", layers, "Layers...", "Display Layer Selection Dialog", 0, 4870, true, 1000),
        a("actHideEmpty", layers, "Hide Empty", "", 0, 0, true, 1000, true),
        a("actCADShowHatches", layers, "Show Hatches", "Enable/Disable Hatches", 0, 0, true, 0, true, true),
        a("actAddComment", annotate, "Add Comment", "Add a Comment", scCtrl | scAlt | key('C'), 6310, false),
        a("actAddArrow", annotate, "Add Arrow", "Add an Arrow", scCtrl | scAlt | key('A'), 6300, false),
        a("actAddHighlight", annotate, "Add Highlight", "Add a Highlight", scCtrl | scAlt | key('H'), 0, false, -1),
        a("actAddHighlightPolygon", annotate, "Polygon", "Add a Highlight Polygon", scCtrl | scAlt | key('P'), 6340,
          false),
        a("actAddHighlightCircleCR", annotate, "Circle - Center && Radius", "Add a Highlight Circle - Center && Radius",
          scCtrl | scAlt | key('E'), 6320, false),
        a("actAddHighlightCircle3Pt", annotate, "Circle - 3 Points", "Add a Highlight Circle - 3 Points",
          scAlt | key('C'), 6330, false),
        a("actAddHighlightRectangle", annotate, "Rectangle", "Add a Highlight Rectangle - 3 Pts", scAlt | key('R'),
          6350, false),
        a("actSelectObject", annotate, "Select Object", "Select Object for Editing or Deletion", 0, 6380, false),
        a("actEditObject", select, "Edit Object", "Edit Selected Object", 0, 0, false),
        a("actDeleteObject", select, "Delete Object", "Delete Selected Object", 0, 0, false),
        a("actMoveObject", select, "Move Point/Object", "", 0, 0, false),
        a("actClose", select, "End Arrow/Close Highlight", "", vkReturn, 0, false),
        a("actCancelAnnotation", select, "Cancel", "", 0, 0, false),
    };
}

} // namespace

const std::vector<ManagerActionSpec> &ManagerActionTable()
{
    // The static lives until the program ends and is never changed, so references to it and
    // pointers to its entries stay valid.
    static const std::vector<ManagerActionSpec> table = buildTable();
    return table;
}

const ManagerActionSpec *FindManagerAction(const QString &name)
{
    // Names are compared exactly, case included; an unknown name gives a null pointer, which
    // callers have to check.
    for (const auto &spec : ManagerActionTable())
        if (spec.name == name)
            return &spec;
    return nullptr;
}

std::vector<TShortCut> ReservedManagerShortcuts()
{
    // F1 is on the list because the window handles that key in keyPressEvent, outside the action
    // table. Alt+F and Alt+F4 are the table's own shortcuts for actFitInWindow and actCancel.
    return {vkF1,
            static_cast<TShortCut>(scAlt | key('F')),
            static_cast<TShortCut>(scAlt | vkF4),
            static_cast<TShortCut>(scCtrl | key('C')),
            static_cast<TShortCut>(scCtrl | key('S')),
            static_cast<TShortCut>(scCtrl | key('V')),
            static_cast<TShortCut>(scCtrl | key('X')),
            static_cast<TShortCut>(scCtrl | vkNumpad0)};
}

const std::vector<TakeoffShortcutSource> &TakeoffShortcutSources()
{
    // The left name is the manager's, the right one the takeoff window's, and the same word can
    // mean different actions: actClose on the right feeds actOK, not the manager's own actClose.
    // Order counts when two sources answer the same shortcut, because the later row takes it from
    // the earlier one.
    static const std::vector<TakeoffShortcutSource> sources = {
        {QStringLiteral("actFitInWindow"), QStringLiteral("actZoomMax")},
        // The takeoff window names its zoom to the selection differently.
        {QStringLiteral("actZoomSel"), QStringLiteral("actZoomSelection")},
        {QStringLiteral("actAddComment"), QStringLiteral("actAnnotate")},
        {QStringLiteral("actSelectObject"), QStringLiteral("actSelectObject")},
        {QStringLiteral("actAddHighlightPolygon"), QStringLiteral("actHighlight")},
        {QStringLiteral("actOK"), QStringLiteral("actClose")},
        {QStringLiteral("actCancel"), QStringLiteral("actCancel")},
    };
    return sources;
}

void AssignTakenShortcut(QHash<QString, int> &shortcuts, const QString &action, int shortcut)
{
    // Without this return, an unanswered shortcut would wipe the one the action already has.
    if (shortcut == 0)
        return;
    // Holders are cleared before the new owner is set; the other way round, the loop would clear
    // the new owner too. If actFitInWindow holds Alt+F and actPan is given Alt+F, actFitInWindow
    // drops to 0 and actPan ends with Alt+F.
    for (auto it = shortcuts.begin(); it != shortcuts.end(); ++it)
        if (it.value() == shortcut)
            it.value() = 0;
    shortcuts[action] = shortcut;
}
