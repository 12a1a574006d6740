// Invariants: the folder combo lists the folder shown with the folders above it up to the home
// folder, then the shell's desktop and documents folders; a Windows drive root stands for the
// home folder; picking a folder reports it; the border is drawn only in a colour, over the
// painted combo, the same on every paint.
#include "display/ZavJamShellCombo.h"

#include "common/ScopedFoldersRoot.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

TEST(ShellFolderCombo, StoredPathsAndTheFoldersListed)
{
    // Declared first so it is destroyed last: the home path read below and the combo both live
    // inside its scope.
    ScopedFoldersRoot root;
    const QString home = QDir::homePath();
    struct Row
    {
        const char *name;
        QString path, local;
    };
    // Traced: "D:\Plans\Job 4\" loses its drive and the closing backslash, the other backslashes
    // become slashes, and home goes in front. A path without a drive is only tidied, so "x/.."
    // cancels out.
    const Row rows[] = {
        {"a drive root is the home folder", QStringLiteral("C:\\"), home},
        {"below a drive root", QStringLiteral("D:\\Plans\\Job 4\\"), home + QStringLiteral("/Plans/Job 4")},
        {"a bare drive", QStringLiteral("c:"), home},
        {"a local folder", QStringLiteral("/tmp/x/../y"), QStringLiteral("/tmp/y")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShellFolderComboBox::LocalFolder(row.path), row.local);
    }

    TZavJamShellCombo combo;
    combo.setPath(QStringLiteral("C:\\Plans\\Job"));
    const QStringList expected{home,
                               home + QStringLiteral("/Plans"),
                               home + QStringLiteral("/Plans/Job"),
                               shell::FolderPath(shell::ShellFolder::Desktop),
                               shell::FolderPath(shell::ShellFolder::Documents),
                               shell::FolderPath(shell::ShellFolder::CommonDocuments)};
    EXPECT_EQ(combo.Folders(), expected);
    EXPECT_EQ(combo.currentIndex(), 2) << "the folder shown";
    // Job is two levels below home and its text carries four leading blanks, so an item's text is
    // no path; the path is read through FolderRole.
    EXPECT_EQ(combo.itemText(2), QStringLiteral("    Job"));

    QString picked;
    combo.OnFolderSelect = [&](const QString &folder) { picked = folder; };
    // Emitting the signal runs the pick without opening the list. Row 4 is the documents folder
    // only in the order checked above.
    emit combo.activated(4);
    EXPECT_EQ(picked, shell::FolderPath(shell::ShellFolder::Documents));
    EXPECT_EQ(combo.Path(), picked);
    EXPECT_EQ(combo.Folders().first(), QStringLiteral("/")) << "a folder outside the home goes up to the root";
    // The pick rebuilt the list from the root down, so row 4 may now be another folder; the
    // current row is looked up afresh.
    EXPECT_EQ(combo.itemData(combo.currentIndex(), ShellFolderComboBox::FolderRole).toString(), picked);

    combo.setPath(QStringLiteral("/"));
    EXPECT_EQ(combo.Folders().first(), QStringLiteral("/"));
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST(ShellFolderCombo, TheBorderIsDrawnOnlyInAColour)
{
    ScopedFoldersRoot root;
    TZavJamShellCombo combo;
    combo.resize(200, 24);
    int paints = 0;
    combo.OnAfterPaint = [&](QObject *sender) {
        EXPECT_EQ(sender, &combo);
        ++paints;
        combo.PaintBorder();
    };
    // grab() paints at once, without showing the combo, so the counter can be checked on the next
    // line. BorderColor is still untouched here.
    const QImage none = combo.grab().toImage();
    EXPECT_GT(paints, 0);
    EXPECT_NE(none.pixel(0, 0), qRgb(255, 0, 0));

    combo.BorderColor = rtl::clRed;
    const QImage first = combo.grab().toImage();
    const QImage second = combo.grab().toImage();
    // A 200 by 24 widget ends at pixel 199, 23: these are its four corners and a point on the
    // bottom edge.
    for (const QPoint &corner : {QPoint(0, 0), QPoint(199, 0), QPoint(199, 23), QPoint(0, 23), QPoint(100, 23)}) {
        SCOPED_TRACE(corner.x() * 1000 + corner.y());
        EXPECT_EQ(first.pixel(corner), qRgb(255, 0, 0));
    }
    EXPECT_EQ(first, second) << "every paint the same";
}
