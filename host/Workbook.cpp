/*
 * Finds, adds and names the cells of a workbook held in memory. Lookups go through the vectors in
 * order, match names exactly, case included, and give null on a miss, while CellAt appends what is
 * missing. NextCellReference relies on that order, as it continues from the cell stored last.
 */
#include "host/Workbook.h"

#include <QRegularExpression>
#include <algorithm>

WorkbookCell *WorkbookSheet::Find(const QString &reference)
{
    auto it = std::find_if(Cells.begin(), Cells.end(), [&](const WorkbookCell &c) { return c.Reference == reference; });
    return it == Cells.end() ? nullptr : &*it;
}

const WorkbookCell *WorkbookSheet::Find(const QString &reference) const
{
    // The shared search changes nothing, so casting const away here is harmless.
    return const_cast<WorkbookSheet *>(this)->Find(reference);
}

WorkbookSheet *Workbook::FindSheet(const QString &name)
{
    auto it = std::find_if(Sheets.begin(), Sheets.end(), [&](const WorkbookSheet &s) { return s.Name == name; });
    return it == Sheets.end() ? nullptr : &*it;
}

const WorkbookSheet *Workbook::FindSheet(const QString &name) const
{
    return const_cast<Workbook *>(this)->FindSheet(name);
}

// The reference returned holds only until another sheet or cell is added, which may move the
// vectors' elements.
WorkbookCell &Workbook::CellAt(const QString &sheet, const QString &reference)
{
    WorkbookSheet *found = FindSheet(sheet);
    if (!found) {
        Sheets.push_back({sheet, {}});
        found = &Sheets.back();
    }
    if (WorkbookCell *cell = found->Find(reference))
        return *cell;
    found->Cells.push_back({reference, {}, std::nullopt, {}});
    return found->Cells.back();
}

bool IsValidSheetName(const QString &name)
{
    // The control splits a source at its last "!", and the workbook file keeps one name a line.
    if (name.isEmpty() || name.size() > 31)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c == u'!' || c.category() == QChar::Other_Control; });
}

bool IsValidCellReference(const QString &reference)
{
    // Capitals only and no leading zero: "B3" passes, "b3", "B0" and "$B$3" do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]{1,3}[1-9][0-9]{0,6}$"));
    return pattern.match(reference).hasMatch();
}

QString CellSource(const QString &sheet, const QString &reference)
{
    return sheet + u'!' + reference;
}

bool SplitCellSource(const QString &source, QString &sheet, QString &reference)
{
    const qsizetype bang = source.lastIndexOf(u'!');
    if (bang < 0)
        return false;
    // Both outputs are overwritten even when the check below then fails; without a "!" they stay
    // untouched. "Takeoff!$b$3" gives "Takeoff" and "B3".
    sheet = source.left(bang);
    reference = source.mid(bang + 1).remove(u'$').toUpper();
    return IsValidSheetName(sheet) && IsValidCellReference(reference);
}

QString NextCellReference(const WorkbookSheet &sheet)
{
    if (sheet.Cells.empty())
        return QStringLiteral("B1");
    const QString last = sheet.Cells.back().Reference;
    qsizetype digits = 0;
    while (digits < last.size() && last.at(digits).isLetter())
        ++digits;
    const QString column = last.left(digits);
    int row = last.mid(digits).toInt();
    QString next;
    // Rows already taken are skipped: with B2, B3 and then B1 stored, the search starts at B2 and
    // gives B4.
    do {
        next = column + QString::number(++row);
    } while (sheet.Find(next));
    return next;
}
