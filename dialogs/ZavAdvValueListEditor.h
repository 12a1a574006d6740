#pragma once
#include "dialogs/ZavAdvControls.h"
#include "platform/rtl/RtlException.h"

#include <QPointer>
#include <QTableWidget>
#include <memory>
#include <variant>
#include <vector>

// A key refused by the key-value lines, or an item property asked for an unknown key.
RTL_DECLARE_EXCEPTION(eValueListException, rtl::Exception)

class TZavAdvValueListEditor;

enum class TEditStyle { esSimple, esEllipsis, esPickList };

// What one line of the key-value grid allows and shows.
class TZavAdvItemProp
{
public:
    QString EditMask;
    TEditStyle EditStyle = TEditStyle::esSimple;
    // Shown in place of the key.
    QString KeyDesc;
    int MaxLength = 0;
    bool ReadOnly = false;
    bool HasPickList() const { return false; }
    TZavAdvValueListEditor *Editor = nullptr;
};

enum TKeyOption { keyEdit = 1, keyAdd = 2, keyDelete = 4, keyUnique = 8 };
using TKeyOptions = int;

// The lines of the grid: "key=value" each, with an item property per line kept with its line
// through every change. A key never holds "=", and with unique keys no two lines share one.
class TZavAdvValueListStrings
{
public:
    explicit TZavAdvValueListStrings(TZavAdvValueListEditor *editor = nullptr) : m_editor(editor) { }

    int count() const { return static_cast<int>(m_lines.size()); }
    const QString &operator[](int index) const { return m_lines.at(index).text; }
    QStringList lines() const;
    void assign(const QStringList &lines);

    // The text before a line's first "=" (the whole line without one) and the text after it.
    static QString keyOf(const QString &line);
    static QString valueOf(const QString &line);
    QString name(int index) const { return keyOf((*this)[index]); }
    QString valueFromIndex(int index) const { return valueOf((*this)[index]); }
    // The line whose key is `name`, without regard to case; -1 for none.
    int indexOfName(const QString &name) const;

    // Adds, inserts and replaces check the line's key (a replaced line only against the others).
    int add(const QString &line);
    void insert(int index, const QString &line);
    void put(int index, const QString &line);
    void remove(int index);
    void exchange(int a, int b);
    void clear();
    // By line text, without regard to case.
    void sort();

    // False or a raise for a key with "=", or for a key another line has when keys are unique.
    bool KeyIsValid(const QString &key, bool raiseError, int exceptLine = -1) const;
    TKeyOptions KeyOptions = 0;

    // The line's property, made when first asked for.
    TZavAdvItemProp &itemProp(int index);
    const TZavAdvItemProp *findItemProp(int index) const;

    // Changes between these do not refresh the grid until the last one ends.
    void beginUpdate() { ++m_updating; }
    void endUpdate();
    TNotifyEvent OnChange, OnChanging;

private:
    struct Line
    {
        QString text;
        std::shared_ptr<TZavAdvItemProp> prop;
    };
    void changing();
    void changed();

    TZavAdvValueListEditor *m_editor;
    std::vector<Line> m_lines;
    int m_updating = 0;
};

enum TDisplayOption { doColumnTitles = 1, doAutoColResize = 2, doKeyColFixed = 4 };
using TDisplayOptions = int;

// A two-column grid of keys and values over key-value lines, under an optional title row.
class TZavAdvValueListEditor : public QTableWidget
{
    Q_OBJECT
public:
    explicit TZavAdvValueListEditor(QWidget *parent = nullptr);

    TZavAdvValueListStrings &Strings() { return m_strings; }
    const TZavAdvValueListStrings &Strings() const { return m_strings; }
    void setStrings(const QStringList &lines);
    QStringList TitleCaptions() const { return m_titles; }
    void setTitleCaptions(const QStringList &titles);
    TDisplayOptions DisplayOptions() const { return m_displayOptions; }
    void setDisplayOptions(TDisplayOptions options);
    TKeyOptions KeyOptions() const { return m_strings.KeyOptions; }
    void setKeyOptions(TKeyOptions options);
    // Every cell read only, whatever the item properties say.
    void setGridReadOnly(bool readOnly);

    int fixedRows() const { return (m_displayOptions & doColumnTitles) ? 1 : 0; }
    bool FindRow(const QString &keyName, int &row) const;
    QString GetValue(const QString &key) const;
    void SetValue(const QString &key, const QString &value);
    QString GetKey(int row) const;
    void SetKey(int row, const QString &key);
    int InsertRow(const QString &keyName, const QString &value, bool append);
    TZavAdvItemProp &GetItemProp(std::variant<int, QString> keyOrIndex);
    void PutItemProp(std::variant<int, QString> keyOrIndex, const TZavAdvItemProp &prop);
    // Shows the lines again: the row count, the cells and the column widths.
    void Refresh();

    // The user's text for a cell: written to its line when it changed and is allowed. A
    // duplicate key is held back once; typed again, it is written and refused with the error.
    void SetEditText(int row, int column, const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void adjustColumnWidths();
    int lineIndexOf(std::variant<int, QString> keyOrIndex) const;

    TZavAdvValueListStrings m_strings{this};
    QStringList m_titles{QStringLiteral("Key"), QStringLiteral("Value")};
    TDisplayOptions m_displayOptions = doColumnTitles | doAutoColResize | doKeyColFixed;
    bool m_gridReadOnly = false;
    bool m_filling = false;
    bool m_adjusting = false;
    QString m_duplicateKey;
};
