#include "dialogs/ZavAdvStyleSet.h"

#include <QAction>
#include <QComboBox>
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
    if (const QList<QAction *> items = mainMenu->actions(); items.size() >= 2 && items.last() != ChangeStylesAction)
        lastCommand = items.last();
    if (lastCommand)
        mainMenu->removeAction(lastCommand);
    if (ChangeStylesAction)
        mainMenu->removeAction(ChangeStylesAction);
    // A style item may be running this rebuild from its click: set menus go once it returns.
    for (QMenu *setMenu : mainMenu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        if (setMenu->property(kSetMenuProperty).toBool()) {
            mainMenu->removeAction(setMenu->menuAction());
            setMenu->setProperty(kSetMenuProperty, false);
            setMenu->deleteLater();
        }
    mainMenu->clear();

    QMenu *parent = mainMenu;
    for (int p = 0; p < fSetList->count(); ++p) {
        const QString &line = (*fSetList)[p];
        const QString name = StyleLineName(line);
        if (IsStyleLine(line)) {
            const int tag = StyleLineIndex(line, p);
            auto *item = new QAction(image(kStyleImage), name, parent);
            item->setData(tag);
            connect(item, &QAction::triggered, this, [this, item, tag] {
                setStyleIndex(tag);
                if (OnStyleMenuClick)
                    OnStyleMenuClick(tag, item);
            });
            parent->addAction(item);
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
    auto *view = qobject_cast<QTreeView *>(combo->view());
    if (!view) {
        view = new QTreeView(combo);
        view->setHeaderHidden(true);
        combo->setView(view);
    }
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
            auto *style = new TStyleNode(StyleLineHead(line).mid(2, 255));
            style->LineColor = info.LineColor;
            style->PointStyle = info.PointStyle;
            style->LineStyle = info.LineStyle;
            style->LineWidth = info.LineWidth;
            style->FillStyle = info.FillStyle;
            style->StyleIndex = info.StyleIndex;
            style->PointText = info.PointText;
            style->setData(kStyleImage, kStyleImageRole);
            style->setIcon(image(kStyleImage));
            // A style before any set header still shows, under the root.
            (set ? set : root)->appendRow(style);
        }
    }
    view->expandAll();
}
