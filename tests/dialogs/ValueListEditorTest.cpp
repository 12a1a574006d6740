// Invariants: the grid shows one line per row below the title row, at least one data row; a key
// is the text before a line's first "=" and never holds "="; with unique keys no two lines share
// a key (a duplicate typed into a key cell is held back once, then refused); each line keeps its
// item property through sorting, exchanging and deleting; the key options stay consistent.
#include "TestSupport.h"
#include "dialogs/ZavAdvValueListEditor.h"

namespace {

QStringList column(const TZavAdvValueListEditor &grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out << (grid.item(r, c) ? grid.item(r, c)->text() : QStringLiteral("<none>"));
    return out;
}

// Turns the outcome of a call into a text that can be compared. Only the value list's own
// exception is caught; another type passes through and fails the test.
QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const eValueListException &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(ValueListEditor, RowsShowTheLinesBelowTheTitles)
{
    TZavAdvValueListEditor grid;
    EXPECT_EQ(grid.rowCount(), 2) << "an empty list still shows one data row";
    // The split is at the first "=": "Zoom=In=Out" has the value "In=Out", and "Close" without one
    // is a key with an empty value.
    grid.setStrings({"Open=Ctrl+O", "Close", "Zoom=In=Out"});
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(column(grid, 0), QStringList({"Key", "Open", "Close", "Zoom"}));
    EXPECT_EQ(column(grid, 1), QStringList({"Value", "Ctrl+O", "", "In=Out"}));

    // This sets the whole option set, so the title option is dropped by being left out. The first
    // line then moves from row 1 to row 0, and row numbers kept from before are off by one.
    grid.setDisplayOptions(doAutoColResize);
    EXPECT_EQ(grid.rowCount(), 3) << "without titles no fixed row";
    EXPECT_EQ(column(grid, 0), QStringList({"Open", "Close", "Zoom"}));
}

TEST(ValueListEditor, ValuesAndKeysByName)
{
    TZavAdvValueListEditor grid;
    grid.setStrings({"Open=Ctrl+O", "Close=Ctrl+W"});
    int row = -1;
    EXPECT_TRUE(grid.FindRow(QStringLiteral("close"), row));
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(grid.FindRow(QStringLiteral("Print"), row));
    EXPECT_EQ(grid.GetValue(QStringLiteral("OPEN")), QStringLiteral("Ctrl+O"));
    EXPECT_EQ(grid.GetValue(QStringLiteral("Print")), QString());

    // An unknown key is appended as a new line. A known one gets the new value in place and keeps
    // its spelling, so writing to "open" leaves "Open=F3".
    grid.SetValue(QStringLiteral("Print"), QStringLiteral("Ctrl+P"));
    grid.SetValue(QStringLiteral("open"), QStringLiteral("F3"));
    EXPECT_EQ(grid.Strings().lines(), QStringList({"Open=F3", "Close=Ctrl+W", "Print=Ctrl+P"}));

    grid.SetKey(2, QStringLiteral("Shut"));
    EXPECT_EQ(grid.GetKey(2), QStringLiteral("Shut"));
    EXPECT_EQ(grid.Strings()[1], QStringLiteral("Shut=Ctrl+W"));
    // Three lines fill rows 1 to 3, so row 4 is one past the end. Setting its key adds a line with
    // an empty value, stored with its "=".
    grid.SetKey(4, QStringLiteral("New"));
    EXPECT_EQ(grid.Strings()[3], QStringLiteral("New="));
}

TEST(ValueListEditor, KeysNeverHoldEqualsSigns)
{
    TZavAdvValueListEditor grid;
    grid.setStrings({"Open=1"});
    // The check does not depend on the options: it also holds with 0, where keys are neither
    // edited nor unique.
    for (TKeyOptions options : {0, int(keyEdit), int(keyEdit | keyUnique)}) {
        SCOPED_TRACE(options);
        grid.setKeyOptions(options);
        EXPECT_EQ(messageOf([&] { grid.SetKey(1, QStringLiteral("a=b")); }),
                  QStringLiteral("Key may not contain equals sign (\"=\")"));
        EXPECT_EQ(messageOf([&] { grid.SetEditText(1, 0, QStringLiteral("x=y")); }),
                  QStringLiteral("Key may not contain equals sign (\"=\")"));
    }
    EXPECT_EQ(grid.Strings().lines(), QStringList({"Open=1"}));
}

TEST(ValueListEditor, UniqueKeys)
{
    TZavAdvValueListEditor grid;
    // Uniqueness ignores case, so "open" collides with "Open". The message quotes the key as it
    // was offered, not as it is stored.
    grid.setKeyOptions(keyEdit | keyUnique);
    grid.setStrings({"Open=1", "Close=2"});
    const QString duplicate = QStringLiteral("A key with the name of \"open\" already exists");
    EXPECT_EQ(messageOf([&] { grid.Strings().add(QStringLiteral("open=3")); }), duplicate);
    EXPECT_FALSE(grid.Strings().KeyIsValid(QStringLiteral("OPEN"), false));
    EXPECT_TRUE(grid.Strings().KeyIsValid(QString(), false)) << "empty keys may repeat";

    // Typed into the second row's key: held back once, written and refused the second time.
    EXPECT_EQ(messageOf([&] { grid.SetEditText(2, 0, QStringLiteral("open")); }), QStringLiteral("<no error>"));
    EXPECT_EQ(grid.Strings()[1], QStringLiteral("Close=2"));
    EXPECT_EQ(messageOf([&] { grid.SetEditText(2, 0, QStringLiteral("open")); }), duplicate);
    EXPECT_EQ(grid.Strings()[1], QStringLiteral("Close=2"));
    // SetEditText takes the row first, then the column. A valid key is written at once after a
    // refusal, and the line's value 2 stays.
    grid.SetEditText(2, 0, QStringLiteral("Shut"));
    EXPECT_EQ(grid.Strings()[1], QStringLiteral("Shut=2"));
    // A line may take its own key in another case.
    grid.Strings().put(0, QStringLiteral("OPEN=9"));
    EXPECT_EQ(grid.Strings()[0], QStringLiteral("OPEN=9"));
}

TEST(ValueListEditor, ItemPropertiesStayWithTheirLines)
{
    TZavAdvValueListEditor grid;
    grid.setStrings({"b=2", "a=1", "c=3"});
    TZavAdvItemProp described;
    described.KeyDesc = QStringLiteral("Bee");
    grid.PutItemProp(QStringLiteral("b"), described);
    TZavAdvItemProp readOnly;
    readOnly.ReadOnly = true;
    // The number is a line index counted from 0, not a grid row, so this marks the line "c=3".
    grid.PutItemProp(2, readOnly);
    EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("Bee")) << "the description shows in place of the key";
    EXPECT_EQ(grid.GetKey(1), QStringLiteral("b"));

    grid.Strings().sort();
    EXPECT_EQ(grid.Strings().lines(), QStringList({"a=1", "b=2", "c=3"}));
    EXPECT_EQ(grid.GetItemProp(QStringLiteral("b")).KeyDesc, QStringLiteral("Bee"));
    EXPECT_TRUE(grid.GetItemProp(QStringLiteral("c")).ReadOnly);
    EXPECT_FALSE(grid.item(3, 1)->flags() & Qt::ItemIsEditable) << "a read-only line's cells are not edited";
    grid.Strings().exchange(0, 2);
    EXPECT_TRUE(grid.GetItemProp(0).ReadOnly);
    grid.Strings().remove(0);
    EXPECT_FALSE(grid.GetItemProp(QStringLiteral("a")).ReadOnly);
    // An unknown key raises an error here, while GetValue answers it with an empty text.
    EXPECT_EQ(messageOf([&] { grid.GetItemProp(QStringLiteral("zz")); }), QStringLiteral("Key \"zz\" not found"));
}

TEST(ValueListEditor, InsertingRowsAndKeyOptions)
{
    TZavAdvValueListEditor grid;
    grid.setCurrentCell(1, 1);
    // The empty list's single data row is a placeholder, so the first line takes row 1 instead of
    // being added below it. The returned number is a grid row.
    EXPECT_EQ(grid.InsertRow(QStringLiteral("a"), QStringLiteral("1"), true), 1) << "the empty row is filled";
    EXPECT_EQ(grid.InsertRow(QStringLiteral("b"), QStringLiteral("2"), true), 2);
    grid.setCurrentCell(1, 1);
    EXPECT_EQ(grid.InsertRow(QStringLiteral("c"), QStringLiteral("3"), false), 1) << "before the current row";
    EXPECT_EQ(grid.Strings().lines(), QStringList({"c=3", "a=1", "b=2"}));

    grid.setKeyOptions(keyAdd);
    EXPECT_EQ(grid.KeyOptions(), keyAdd | keyEdit) << "adding keys means editing them";
    // The options before this were keyAdd and keyEdit. Leaving keyEdit out now takes keyAdd away,
    // whereas keyAdd alone brought keyEdit in a moment ago.
    grid.setKeyOptions(keyAdd | keyUnique);
    EXPECT_EQ(grid.KeyOptions(), int(keyUnique)) << "no editing, no adding";
}
