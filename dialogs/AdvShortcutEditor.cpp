/*
 * Lists a program's commands with their shortcuts, lets the user change them one at a time and
 * assigns them on OK. TAdvShortcutEditorDlg::Execute copies its sources and reserved combinations
 * into the form, whose LoadList fills a ShortcutTable; the grid shows that table's lines. A change
 * runs from the grid row through the capture dialog to ApplyCaptured and the table's checks, and
 * alters the table, not the actions; Apply writes to those. Grid rows and table entries match by
 * position, so the grid is refilled after a change has sorted the table again.
 */
#include "dialogs/AdvShortcutEditor.h"

#include <QScopeGuard>
#include <algorithm>

QString ShortcutTable::CommandName(const QString &caption)
{
    QString name = caption;
    // One "&" is removed, so "&Open..." becomes "Open..." here and "Open" after the cut below,
    // while a doubled "&&" leaves one.
    if (const qsizetype amp = name.indexOf(u'&'); amp >= 0)
        name.remove(amp, 1);
    if (const qsizetype dots = name.indexOf(QStringLiteral("...")); dots >= 0)
        name.truncate(dots);
    return name;
}

void ShortcutTable::addMenuItems(const QList<QAction *> &items, const QString &prefix, bool recurse)
{
    for (QAction *item : items) {
        // A hidden submenu is skipped here with everything below it.
        if (item->isSeparator() || item->text() == QLatin1String("-") || !item->isVisible())
            continue;
        if (QMenu *sub = item->menu(); sub && !sub->actions().isEmpty()) {
            // A submenu that has items gets no entry of its own; its caption becomes part of the
            // prefix, as in "File->Export->PDF". Without recursion its items are left out. An
            // empty submenu falls through and is listed like a plain command.
            if (recurse)
                addMenuItems(sub->actions(), prefix + CommandName(item->text()) + QStringLiteral("->"), recurse);
            continue;
        }
        m_entries.append({prefix + CommandName(item->text()), ShortCutFromKeySequence(item->shortcut()), item});
    }
}

void ShortcutTable::Load(const ShortcutSources &sources)
{
    // The first source that is set wins: action list, then menu, then menu item. With none set the
    // table ends up empty.
    m_entries.clear();
    if (sources.ActionList) {
        for (QAction *action : sources.ActionList->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
            if (!action->isVisible() && !sources.ShowNotVisible)
                continue;
            // An action without the tag property reads as 0 and is therefore listed.
            if (action->property(kActionTagProperty).toInt() >= 1000)
                continue;
            const QString caption = CommandName(action->text());
            // A command of no category stands by its name alone, not behind an empty one.
            const QString category = action->property(kActionCategoryProperty).toString();
            const QString name =
                sources.UseCategory && !category.isEmpty() ? category + QStringLiteral(": ") + caption : caption;
            m_entries.append({name, ShortCutFromKeySequence(action->shortcut()), action});
        }
    } else if (sources.ShortcutMenu) {
        addMenuItems(sources.ShortcutMenu->actions(), QString(), sources.Recurse);
    } else if (sources.ShortcutItem && sources.ShortcutItem->menu()) {
        addMenuItems(sources.ShortcutItem->menu()->actions(), QString(), sources.Recurse);
    }
    sort();
}

namespace {

// The same text serves as the grid's line and as the sort key, so the two cannot disagree about
// the order.
QString lineOf(const ShortcutTable::Entry &entry)
{
    const QString text = ShortCutToText(entry.ShortCut);
    return entry.Name + u'=' + (text.isEmpty() ? QStringLiteral(" ") : text);
}

} // namespace

void ShortcutTable::sort()
{
    // The whole line is compared, so "Save As=" comes before "Save=" because a blank sorts before
    // "=". Entries with equal lines keep the order in which they were loaded.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
        return lineOf(a).compare(lineOf(b), Qt::CaseInsensitive) < 0;
    });
}

QStringList ShortcutTable::Lines() const
{
    QStringList lines;
    for (const Entry &entry : m_entries)
        lines << lineOf(entry);
    return lines;
}

ShortcutTable::Change ShortcutTable::ChangeShortCut(int row, TShortCut shortCut, std::span<const TShortCut> reserved)
{
    // Zero means no shortcut, which several commands may share, so it is not looked for among the
    // others. The row itself is skipped, so keeping its present shortcut is not a clash.
    if (shortCut != 0)
        for (int i = 0; i < m_entries.size(); ++i)
            if (i != row && m_entries[i].ShortCut == shortCut)
                return Change::AlreadyUsed;
    if (std::find(reserved.begin(), reserved.end(), shortCut) != reserved.end())
        return Change::Reserved;
    // `row` must be a valid index; ApplyCaptured checks it. After the sort the same index may
    // stand for another command, so it must not be used again for this one.
    m_entries[row].ShortCut = shortCut;
    sort();
    return Change::Changed;
}

QString ShortcutTable::RefusalMessage(Change change, TShortCut shortCut)
{
    switch (change) {
    case Change::AlreadyUsed:
        return ShortCutToText(shortCut) + QStringLiteral(" is already used, please select another shortcut");
    case Change::Reserved:
        return ShortCutToText(shortCut) +
            QStringLiteral(" is reserved for another use, please select a different shortcut");
    case Change::Changed:
        break;
    }
    return QString();
}

void ShortcutTable::Apply() const
{
    // The pointer is null if the action was destroyed while the list was open; such an entry is
    // passed over.
    for (const Entry &entry : m_entries)
        if (entry.Action)
            entry.Action->setShortcut(ShortCutToKeySequence(entry.ShortCut));
}

TdlgAdvShortcutEditor::TdlgAdvShortcutEditor(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvShortcutEditor"));
    setWindowTitle(QStringLiteral("Edit Keyboard Shortcuts"));
    setBorderStyle(bsSizeable);
    setMinimumSize(357, 246);
    resize(369, 274);
    PosSaver->DefaultWidth = 369;
    PosSaver->DefaultHeight = 274;
    setButtonsAtBottom(true);

    vleShortCut = new TZavAdvValueListEditor(pnlDlgMain);
    SetAlign(vleShortCut, alClient);
    vleShortCut->setGridReadOnly(true);
    vleShortCut->setDisplayOptions(doColumnTitles);
    vleShortCut->setTitleCaptions({QStringLiteral("Function"), QStringLiteral("Shortcut")});
    vleShortCut->setSelectionBehavior(QAbstractItemView::SelectRows);
    vleShortCut->setColumnWidth(0, 239);
    vleShortCut->setColumnWidth(1, 90);

    btnChange = new TZavAdvGlowButton(QStringLiteral("Change"), pnlButtons);
    btnChange->setFixedSize(btnOK->size());
    // One capture dialog is made with the form and used again for each change.
    ChangeDialog = new TdlgAdvShortcutChange(this);
    connect(btnChange, &QPushButton::clicked, this, [this] { ChangeRow(vleShortCut->currentRow()); });
    btnOK->ModalResult = 0;
    // The table is applied before the form ends, so whoever ran it finds the new shortcuts already
    // on the actions.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        m_table.Apply();
        done(rtl::mrOk);
    });
    pnlButtons->OnResize = [this](QObject *) { layoutButtons(); };
    layoutButtons();
}

void TdlgAdvShortcutEditor::layoutButtons()
{
    // The panel's own placement runs first because Change takes its height position from OK.
    pnlButtonsResize(pnlButtons);
    btnChange->move(8, btnOK->y());
}

void TdlgAdvShortcutEditor::LoadList()
{
    m_table.Load(Sources);
    showLines();
}

void TdlgAdvShortcutEditor::showLines()
{
    // The current row is read before the refill and put back after it. It is the row number that
    // is kept: if the sort moved the changed command, the selection stays behind.
    const int row = vleShortCut->currentRow();
    vleShortCut->setStrings(m_table.Lines());
    vleShortCut->setCurrentCell(std::max(row, vleShortCut->fixedRows()), 0);
}

void TdlgAdvShortcutEditor::ChangeRow(int row)
{
    // Grid rows count the title row: with one fixed row, grid row 1 is entry 0. A title row or no
    // current row (-1) gives a negative index and is ignored.
    const int index = row - vleShortCut->fixedRows();
    if (index < 0 || index >= m_table.Entries().size())
        return;
    // The dialog still holds the values of its previous use, so shortcut, title, theme and INI
    // file are set before each run.
    ChangeDialog->setShortCut(m_table.Entries()[index].ShortCut);
    ChangeDialog->setWindowTitle(u'"' + m_table.Entries()[index].Name + u'"');
    ChangeDialog->SetTheme(Theme());
    ChangeDialog->setINIFile(INIFile());
    ChangeDialog->move(geometry().center() - ChangeDialog->rect().center());
    if (ChangeDialog->exec() != rtl::mrOk)
        return;
    ApplyCaptured(row, ChangeDialog->ShortCut());
}

void TdlgAdvShortcutEditor::ApplyCaptured(int row, TShortCut shortCut)
{
    // Checked again because this method is public and can be called without ChangeRow.
    const int index = row - vleShortCut->fixedRows();
    if (index < 0 || index >= m_table.Entries().size())
        return;
    // The count bounds the part of the array that is compared and is clamped to its 256 slots.
    // Slots past the count are zero unless set, and comparing them would refuse a cleared shortcut
    // as reserved.
    const int used = std::clamp(UsedShortCutsSize, 0, static_cast<int>(UsedShortCuts.size()));
    const ShortcutTable::Change change =
        m_table.ChangeShortCut(index, shortCut, std::span<const TShortCut>(UsedShortCuts.data(), used));
    // A refusal leaves the table as it was, so the grid needs no refill.
    if (change != ShortcutTable::Change::Changed) {
        DoMessageEvent(QStringLiteral("Change Shortcut"), ShortcutTable::RefusalMessage(change, shortCut),
                       rtl::TMsgDlgType::mtWarning, {rtl::mbOK}, 0, rtl::mbOK);
        return;
    }
    showLines();
}

void TdlgAdvShortcutEditor::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    layoutButtons();
}

void TdlgAdvShortcutEditor::resizeEvent(QResizeEvent *event)
{
    TdlgAdvBasePanelNP::resizeEvent(event);
    // The function column takes what the shortcut column leaves, and never less than zero in a
    // narrow window.
    vleShortCut->setColumnWidth(0, std::max(0, vleShortCut->viewport()->width() - vleShortCut->columnWidth(1)));
}

TAdvShortcutEditorDlg::TAdvShortcutEditorDlg(QObject *owner) : TZavAdvBasePanelDlgNP(owner)
{
    Caption = QStringLiteral("Edit Keyboard Shortcuts");
}

TShortCut TAdvShortcutEditorDlg::UsedShortCuts(int index) const
{
    return index >= 0 && index < static_cast<int>(m_used.size()) ? m_used[index] : 0;
}

void TAdvShortcutEditorDlg::setUsedShortCuts(int index, TShortCut shortCut)
{
    if (index >= 0 && index < static_cast<int>(m_used.size()))
        m_used[index] = shortCut;
}

bool TAdvShortcutEditorDlg::Execute()
{
    // With no source there is nothing to list, so no form is created.
    if (!ActionList && !ShortcutMenu && !ShortcutItem)
        return true;
    auto *form = CreateForm<TdlgAdvShortcutEditor>();
    // Frees the form on every way out, an exception included.
    const auto free = qScopeGuard([this] { FreeForm(); });
    form->Sources = {ActionList, ShortcutMenu, ShortcutItem, Recurse, ShowNotVisible, UseCategory};
    form->UsedShortCuts = m_used;
    form->UsedShortCutsSize = UsedShortCutsSize;
    // LoadList reads Sources, so they must be set before it.
    form->LoadList();
    // The base class is named because a plain Execute() would call this override again.
    TZavAdvBaseDlgNP::Execute();
    return true;
}

#include "moc_AdvShortcutEditor.cpp"
