/*
 * Turns the lines of fSetList into a menu, a flat list, a combo box list, a combo box tree and a
 * palette. The builders share one kind of walk: lines are taken in order, a set header opens a
 * set, a style line belongs to the set opened last, and other lines are skipped. The position p
 * travels with each line because it is handed over wherever a style index is read. Targets are
 * emptied before they are filled, so a build can be repeated after the list changes. CreateMenu
 * also records fDefaultLine and fSelectedLine, and CreatePalette records fStylePaletteWidth.
 */
#include "dialogs/ZavAdvStylePalette.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "model/TextHelpers.h"
#include "platform/rtl/NumberText.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// Marks the set menus a build made, so the next build of the same menu removes them.
constexpr const char *kSetMenuProperty = "styleSetMenu";

constexpr int kSetImage = 0;
constexpr int kStyleImage = 1;

} // namespace

QIcon TZavAdvStyleSet::image(int index) const
{
    return Images ? QIcon(Images->image(index)) : QIcon();
}

void TZavAdvStyleSet::CreateMenu(QMenu *mainMenu)
{
    if (!mainMenu)
        return;
    // The menu's own last command (such as closing the window) comes back at the end, the same
    // action with its caption, handler and shortcut. The change-styles item is added anyway.
    QPointer<QAction> lastCommand;
    // A menu with a single action has nothing held back, and clear() below drops that action.
    // After an earlier build the held command is last again, so it is found again on a rebuild.
    if (const QList<QAction *> items = mainMenu->actions(); items.size() >= 2 && items.last() != ChangeStylesAction)
        lastCommand = items.last();
    // QMenu::clear() deletes actions the menu owns that no other widget shows. Taking these two
    // out first keeps them alive to be added again below.
    if (lastCommand)
        mainMenu->removeAction(lastCommand);
    if (ChangeStylesAction)
        mainMenu->removeAction(ChangeStylesAction);
    // A style item may be running this rebuild from its click: set menus go once it returns.
    for (QMenu *setMenu : mainMenu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        if (setMenu->property(kSetMenuProperty).toBool()) {
            mainMenu->removeAction(setMenu->menuAction());
            // The menu stays a child until the event loop deletes it. Without its mark, a second
            // rebuild before then passes over it.
            setMenu->setProperty(kSetMenuProperty, false);
            setMenu->deleteLater();
        }
    mainMenu->clear();

    // The menu that receives the next style line; set headers switch it.
    QMenu *parent = mainMenu;
    for (int p = 0; p < fSetList->count(); ++p) {
        const QString &line = (*fSetList)[p];
        const QString name = StyleLineName(line);
        if (IsStyleLine(line)) {
            const int tag = StyleLineIndex(line, p);
            auto *item = new QAction(image(kStyleImage), name, parent);
            item->setData(tag);
            // The tag is captured by value, so a click does not depend on the list still having
            // the same lines. The index is set before the callback, which therefore runs with the
            // new style chosen.
            connect(item, &QAction::triggered, this, [this, item, tag] {
                setStyleIndex(tag);
                if (OnStyleMenuClick)
                    OnStyleMenuClick(tag, item);
            });
            parent->addAction(item);
            // Only a "Default" style placed directly in the main menu counts; one of the same name
            // inside a set's submenu leaves both fields alone.
            if (name == QLatin1String("Default") && parent == mainMenu) {
                fDefaultLine = p;
                fSelectedLine = p;
            }
        } else if (IsSetHeader(line)) {
            if (p == 0 || name == QLatin1String("Default")) {
                parent = mainMenu;
            } else {
                auto *setMenu = new QMenu(name, mainMenu);
                setMenu->setProperty(kSetMenuProperty, true);
                setMenu->setIcon(image(kSetImage));
                setMenu->menuAction()->setData(StyleLineIndex(line, p));
                mainMenu->addMenu(setMenu);
                parent = setMenu;
            }
        }
    }
    mainMenu->addSeparator();
    if (ChangeStylesAction)
        mainMenu->addAction(ChangeStylesAction);
    if (lastCommand) {
        mainMenu->addSeparator();
        mainMenu->addAction(lastCommand);
    }
    // Both calls come after the walk, when fDefaultLine and fSelectedLine hold the lines it found.
    LoadDefaultStyle();
    parseSelectedLine();
}

void TZavAdvStyleSet::CreateList(QList<TStyleListItem> &list) const
{
    list.clear();
    for (int p = 0; p < fSetList->count(); ++p) {
        const QString &line = (*fSetList)[p];
        if (IsStyleLine(line) || IsSetHeader(line))
            list.append({StyleLineName(line), StyleLineIndex(line, p)});
    }
}

void TZavAdvStyleSet::CreateListEx(QComboBox *combo) const
{
    if (!combo)
        return;
    combo->clear();
    for (int p = 0; p < fSetList->count(); ++p) {
        const QString &line = (*fSetList)[p];
        const bool style = IsStyleLine(line);
        if (!style && !IsSetHeader(line))
            continue;
        const int imageIndex = style ? kStyleImage : kSetImage;
        // A header row carries an invalid QVariant instead of an index, so code reading the row's
        // data can tell it from a style.
        combo->addItem(image(imageIndex), StyleLineName(line), style ? QVariant(StyleLineIndex(line, p)) : QVariant());
        const int row = combo->count() - 1;
        combo->setItemData(row, style ? 1 : 0, kStyleIndentRole);
        combo->setItemData(row, imageIndex, kStyleImageRole);
    }
}

void TZavAdvStyleSet::CreateListTree(QComboBox *combo) const
{
    if (!combo)
        return;
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    if (!model) {
        model = new QStandardItemModel(combo);
        combo->setModel(model);
    }
    // The tree view replaces the combo box's own list view on the first call and is reused on
    // later ones.
    auto *view = qobject_cast<QTreeView *>(combo->view());
    if (!view) {
        view = new QTreeView(combo);
        view->setHeaderHidden(true);
        combo->setView(view);
    }
    // The model owns the prototype and clones it when it has to create an item itself, so such
    // items are TStyleNode too.
    model->setItemPrototype(new TStyleNode);
    model->clear();
    auto *root = new TStyleNode(QStringLiteral("Style Sets"));
    root->IsGroup = true;
    model->appendRow(root);

    TStyleNode *set = nullptr;
    for (int p = 0; p < fSetList->count(); ++p) {
        const QString &line = (*fSetList)[p];
        if (IsSetHeader(line)) {
            set = new TStyleNode(StyleLineName(line));
            set->IsGroup = true;
            set->StyleIndex = StyleLineIndex(line, p);
            set->setData(kSetImage, kStyleImageRole);
            set->setIcon(image(kSetImage));
            root->appendRow(set);
        } else if (IsStyleLine(line)) {
            const TZavStyleInfo info = ParseStyleLine(line, p);
            // The node text leaves out the first two characters of the head and keeps at most 255
            // of the rest.
            auto *style = new TStyleNode(StyleLineHead(line).mid(2, 255));
            style->assignStyle(info);
            style->setData(kStyleImage, kStyleImageRole);
            style->setIcon(image(kStyleImage));
            // A style before any set header still shows, under the root.
            (set ? set : root)->appendRow(style);
        }
    }
    // Nodes start out collapsed, and clear() discarded the earlier ones, so the tree is opened
    // again after each fill.
    view->expandAll();
}

// Gives the number of characters a palette button must hold on one line. Names without a blank
// count in full, while the longest name with blanks counts as if wrapped over two lines. Of
// equally long names with blanks, the first is used.
int TZavAdvStyleSet::PaletteNameChars(const TStyleStringList &lines)
{
    int w1 = 0, k = 0, longest = -1;
    for (int p = 0; p < lines.count(); ++p) {
        if (!IsStyleLine(lines[p]))
            continue;
        const QString name = StyleLineHead(lines[p]).trimmed();
        if (!name.contains(u' '))
            w1 = std::max(w1, static_cast<int>(name.size()));
        else if (name.size() > longest) {
            longest = static_cast<int>(name.size());
            k = p;
        }
    }
    if (k >= lines.count())
        return w1;
    // The longest name with blanks wraps at the last blank that still lies in its first half.
    const QString name = StyleLineHead(lines[k]).trimmed();
    const int length = static_cast<int>(name.size());
    // For "Red And Blue Hatch" (18 characters) the blanks are at 3, 7 and 12. The split moves from
    // 3 to 7, since 8 <= 9, and stops before 12, leaving parts of 8 and 10, so w2 is 10. The first
    // blank is taken even beyond the middle: "Crosshatch Red" splits at 10 and gives 11.
    qsizetype split = name.indexOf(u' ');
    int w2 = length;
    if (split >= 0) {
        for (qsizetype next = name.indexOf(u' ', split + 1); next >= 0 && next + 1 <= length / 2;
             next = name.indexOf(u' ', next + 1))
            split = next;
        w2 = std::max(static_cast<int>(split) + 1, length - static_cast<int>(split) - 1);
    }
    return std::max(w1, w2);
}

void TZavAdvStyleSet::CreatePalette(TZavADVStylePalette *palette)
{
    if (!palette)
        return;
    palette->Clear();
    if (fSetList->isEmpty())
        return;
    QWidget *form = palette->window();
    // The width of "H" stands for every character: 10 characters at 8 pixels give 10 * 8 + 68 =
    // 148. Equal minimum and maximum widths then keep a layout from changing it.
    const int width = PaletteNameChars(*fSetList) * QFontMetrics(form->font()).horizontalAdvance(u'H') + 68;
    palette->resize(width, palette->height());
    palette->setMinimumWidth(width);
    palette->setMaximumWidth(width);
    palette->ButtonWidth = width;
    fStylePaletteWidth = width;
    // A frame around the palette follows its width, but a frame that is itself a window keeps its
    // size.
    if (auto *panel = qobject_cast<QFrame *>(palette->parentWidget()); panel && !panel->isWindow())
        panel->resize(width, panel->height());

    for (int p = 0; p < fSetList->count(); ++p) {
        const QString &line = (*fSetList)[p];
        if (IsSetHeader(line)) {
            palette->CompleteGroup();
            palette->AddGroup(StyleLineHead(line), StyleLineIndex(line, p));
        } else if (IsStyleLine(line)) {
            QString rest = StyleLineRest(line);
            int fields[5];
            // The first five fields must be integers, and a bad one ends the build with an
            // exception. The sixth, the style index, is lenient and falls back to p.
            for (int &field : fields) {
                const QString text = NextCommaField(rest);
                if (!rtl::TryStrToInt(text.trimmed(), field))
                    throw EConvertError(u'\'' + text + QStringLiteral("' is not a valid integer value"));
            }
            TZavStyleInfo info;
            info.LineColor = fields[0];
            // An out-of-range number must not be cast to the enum, so it becomes a cross. The
            // other fields are taken as they are.
            info.PointStyle =
                fields[1] >= 0 && fields[1] < kPointStyleCount ? static_cast<TQyxPointStyle>(fields[1]) : qyxpsCross;
            info.LineStyle = fields[2];
            info.LineWidth = fields[3];
            info.FillStyle = fields[4];
            info.StyleIndex = rtl::StrToIntDef(NextCommaField(rest), p);
            // The seventh field is read only to step past it; the point text is the eighth.
            NextCommaField(rest);
            info.PointText = NextCommaField(rest);
            palette->AddStyle(StyleLineHead(line), info);
        }
    }
    palette->CompleteGroups();
}
