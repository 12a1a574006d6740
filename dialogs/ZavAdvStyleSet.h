#pragma once
#include "dialogs/StyleStringList.h"
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvControls.h"
#include "model/ZavStyleInfo.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStandardItem>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class TZavADVStylePalette;
class TSelectColorDlg;

RTL_DECLARE_EXCEPTION(eStyleSetException, rtl::Exception)

using TStyleMenuClick = std::function<void(int styleIndex, QObject *sender)>;

// A node of a style tree: a set (IsGroup on, its number in StyleIndex) or a style with its
// values. Trees of style sets are made of these.
class TStyleNode : public QStandardItem
{
public:
    static constexpr int NodeType = QStandardItem::UserType + 1;

    TStyleNode() = default;
    explicit TStyleNode(const QString &text) : QStandardItem(text) { }
    int type() const override { return NodeType; }
    QStandardItem *clone() const override { return new TStyleNode(*this); }
    // Takes a style line's values, its index and marker text included.
    void assignStyle(const TZavStyleInfo &info)
    {
        LineColor = info.LineColor;
        PointStyle = info.PointStyle;
        LineStyle = info.LineStyle;
        LineWidth = info.LineWidth;
        FillStyle = info.FillStyle;
        StyleIndex = info.StyleIndex;
        PointText = info.PointText;
    }

    int LineStyle = 0;
    TQyxPointStyle PointStyle = qyxpsCross;
    QString PointText;
    rtl::TColor LineColor = 0;
    int LineWidth = 1;
    int FillStyle = 4;
    bool IsGroup = false;
    int StyleIndex = 0;
};

// Roles of the items that the style lists are filled with.
inline constexpr int kStyleIndexRole = Qt::UserRole; // the style's index; none for a set
inline constexpr int kStyleIndentRole = Qt::UserRole + 1; // 0 for a set, 1 for a style
inline constexpr int kStyleImageRole = Qt::UserRole + 2; // 0 for a set, 1 for a style

// One entry of a plain list of sets and styles: the name and its number.
struct TStyleListItem
{
    QString Name;
    int Index = 0;
    bool operator==(const TStyleListItem &) const = default;
};

// The style-set editor as the style sets run it: it is handed the lines to edit, the style to
// select and whether anything may change, and tells which style was selected and whether the
// lines were changed (it rewrites them in place when it closes with OK).
class StyleSetEditor
{
public:
    virtual ~StyleSetEditor() = default;
    virtual void Initialize(TStyleStringList *list, int styleIndex, bool allowEdit) = 0;
    // Shows the editor modally; true when it closed with OK.
    virtual bool run() = 0;
    // The selected style's index; -1 when a set or nothing is selected.
    virtual int StyleIndex() const = 0;
    virtual bool StylesChanged() const = 0;
    TNotifyEvent OnBackup;
    TNotifyEvent OnRestore;
};

// The style sets of an installation: the lines of the style-sets file, loaded and saved with a
// backup rotation, one current style selected by index and a default style. Menus and lists
// are built from the lines; the draw lists read the current style through StyleSource.
class TZavAdvStyleSet : public TZavAdvBasePanelDlgNP, public StyleSource
{
    Q_OBJECT
public:
    explicit TZavAdvStyleSet(QObject *owner);
    ~TZavAdvStyleSet() override;

    QString StyleFile;
    bool ShareStyles = false;
    bool AllowWriting = false;
    // Shared and not to be written: nothing here may change the file.
    bool ReadOnlyStyles() const { return ShareStyles && !AllowWriting; }

    TStyleStringList *SetList() const { return fSetList.get(); }

    int StyleIndex() const override { return fCurrent.StyleIndex; }
    void setStyleIndex(int index) override;
    QString StyleName() const override { return fStyleName; }
    TZavStyleInfo CurrentStyle() const override { return fCurrent; }
    bool FindStyle(int index, TZavStyleInfo &info) const override;
    rtl::TColor LineColor() const { return fCurrent.LineColor; }
    void setLineColor(rtl::TColor value) { fCurrent.LineColor = value; }
    TQyxPointStyle PointStyle() const { return fCurrent.PointStyle; }
    void setPointStyle(TQyxPointStyle value) { fCurrent.PointStyle = value; }
    int LineStyle() const { return fCurrent.LineStyle; }
    void setLineStyle(int value) { fCurrent.LineStyle = value; }
    int LineWidth() const { return fCurrent.LineWidth; }
    void setLineWidth(int value) { fCurrent.LineWidth = value; }
    int FillStyle() const { return fCurrent.FillStyle; }
    void setFillStyle(int value) { fCurrent.FillStyle = value; }
    QString PointText() const { return fCurrent.PointText; }
    void setPointText(const QString &value) { fCurrent.PointText = value; }

    // The list position of the default style's line.
    int DefaultStyleIndex() const { return fDefaultLine; }
    rtl::TColor DefaultLineColor() const { return fDefault.LineColor; }
    TQyxPointStyle DefaultPointStyle() const { return fDefault.PointStyle; }
    int DefaultLineStyle() const { return fDefault.LineStyle; }
    int DefaultLineWidth() const { return fDefault.LineWidth; }
    int DefaultFillStyle() const { return fDefault.FillStyle; }
    QString DefaultPointText() const { return fDefault.PointText; }

    int MaxIndex() const override;
    QString GetPointText(int styleIndex) const override;

    QPointer<TImageList> Images;
    QPointer<TImageList> StyleImages;
    // The colour dialog the editor's colour field opens; not owned.
    QPointer<TSelectColorDlg> SelectColorDialog;
    QPointer<QAction> ChangeStylesAction;
    TStyleMenuClick OnStyleMenuClick;
    // For the owner; the style sets never raise it.
    TNotifyEvent OnChangeStyleClick;
    // The messages of saving, backing up and restoring (the dialog pair's message event).
    TZavMessageDialogEvent &OnMessage = OnMessageEvent;

    // Reads StyleFile; a missing or unnamed file gives the default set with its default style.
    // Raises StyleFileError when the file cannot be read, keeping the lines as they were.
    bool LoadStyleSets();
    void SaveStyleSets();
    // Runs the style-set editor; true when it closed with OK. Read-only when the file is shared
    // and may not be written, as no edit could be kept.
    bool Execute() override;
    void BackupStyles();
    void RestoreStyles();
    // Where BackupStyles writes and RestoreStyles reads.
    static QString BackupFileName();

    void CreateMenu(QMenu *mainMenu);
    // Fills the palette with every set and style and makes it as wide as the names need. A
    // style line whose first five fields are not all numbers raises EConvertError, the rows
    // added so far kept.
    void CreatePalette(TZavADVStylePalette *palette);
    // The width the last CreatePalette gave the palette.
    int StylePaletteWidth() const { return fStylePaletteWidth; }
    // The characters of the palette's widest name, a name with blanks counted as it wraps at
    // the blank nearest to its middle.
    static int PaletteNameChars(const TStyleStringList &lines);
    void CreateList(QList<TStyleListItem> &list) const;
    void CreateListEx(QComboBox *combo) const;
    void CreateListTree(QComboBox *combo) const;
    void LoadDefaultStyle();

protected:
    // The editor of one run of Execute: the style-set dialog, its form made for the run.
    virtual std::unique_ptr<StyleSetEditor> CreateEditor();

private:
    // Where each index is found first and the values of the style there, read once for every
    // version of the lines: painting asks for a cell's style and point text once per cell.
    struct LineIndex
    {
        quint64 Stamp = 0;
        QHash<int, int> FirstLine;
        QHash<int, TZavStyleInfo> Styles;
        int Highest = 0;
    };
    const LineIndex &lineIndex() const;
    int lineWithIndex(int index) const;
    void parseSelectedLine();
    // Shows a file failure under the caption; without a message handler the caller gets it.
    void reportFailure(const QString &caption, const StyleFileError &failure);
    void inform(const QString &caption, const QString &message, rtl::TMsgDlgType type);
    QIcon image(int index) const;

    std::unique_ptr<TStyleStringList> fSetList;
    TStyleStringList fLoadedSetList; // the lines as last read from or written to StyleFile
    TZavStyleInfo fCurrent;
    QString fStyleName;
    TZavStyleInfo fDefault;
    int fSelectedLine = 0;
    int fDefaultLine = 1;
    int fStylePaletteWidth = 0;
    mutable LineIndex fLineIndex;
};
