#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The host's workbook: what the spreadsheet and its add-in keep for the control. Per cell the
// quantity the estimator sees and the drawing data the control handed back; per workbook the
// project header, the drawing-folder lines and one information line per drawing, all as the
// control wrote them, so they go back to it unchanged when the workbook opens again.
struct WorkbookCell
{
    QString Reference; // "B3", without sheet and "$" signs
    QString Description;
    std::optional<double> Quantity; // empty until a takeoff gave one
    QString DrawingData; // "//Drawing Data//" and the takeoff text; empty for a cell never measured

    bool operator==(const WorkbookCell &) const = default;
};

struct WorkbookSheet
{
    QString Name;
    std::vector<WorkbookCell> Cells;

    bool operator==(const WorkbookSheet &) const = default;
    WorkbookCell *Find(const QString &reference);
    const WorkbookCell *Find(const QString &reference) const;
};

struct Workbook
{
    QString ProjectHeader; // the control's DefaultHeader; empty for a project never started
    QString PathData; // the drawing-folder lines, as PathData gives them
    QStringList DrawingLines; // DrawingInfo of drawing 0, 1, ...
    std::vector<WorkbookSheet> Sheets;

    bool operator==(const Workbook &) const = default;
    WorkbookSheet *FindSheet(const QString &name);
    const WorkbookSheet *FindSheet(const QString &name) const;
    // The cell, made (with its sheet) when the workbook has none of that reference.
    WorkbookCell &CellAt(const QString &sheet, const QString &reference);
};

// A sheet name can stand before "!" in a cell source; a reference is letters then digits.
bool IsValidSheetName(const QString &name);
bool IsValidCellReference(const QString &reference);

// The cell source a host hands the control: sheet "!" reference.
QString CellSource(const QString &sheet, const QString &reference);
// Splits "Sheet!B3" (with or without "$" signs); false when either part is not valid.
bool SplitCellSource(const QString &source, QString &sheet, QString &reference);
// The reference below the sheet's last cell in the same column ("B1" on an empty sheet).
QString NextCellReference(const WorkbookSheet &sheet);
