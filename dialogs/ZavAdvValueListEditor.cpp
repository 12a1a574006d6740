/*
 * Keeps "key=value" lines and shows them in an editable two-column table. Changes to the lines
 * pass through changing() and changed(), and the latter calls OnChange and then the grid's
 * Refresh, which rebuilds the cells from the lines. User input goes the other way: itemChanged
 * leads to SetEditText, which checks the key and writes the line with put. m_filling keeps the
 * cells Refresh sets from coming back as input. Grid rows and line indexes differ by fixedRows(),
 * so methods that take a row subtract it and those that return one add it.
 */
#include "dialogs/ZavAdvValueListEditor.h"

#include "dialogs/ZavAdvMessageDlg.h"

#include <QHeaderView>
#include <algorithm>

QStringList TZavAdvValueListStrings::lines() const
{
    QStringList out;
    for (const Line &line : m_lines)
        out << line.text;
    return out;
}

// Batching the clear and the adds gives one OnChange and one Refresh for the whole list. The item
// properties of the old lines go with them.
void TZavAdvValueListStrings::assign(const QStringList &lines)
{
    beginUpdate();
    clear();
    for (const QString &line : lines)
        add(line);
    endUpdate();
}

QString TZavAdvValueListStrings::keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

QString TZavAdvValueListStrings::valueOf(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// The first match wins when keys repeat. A line without "=" is found by its whole text.
int TZavAdvValueListStrings::indexOfName(const QString &name) const
{
    for (int i = 0; i < count(); ++i)
        if (keyOf(m_lines[i].text).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TZavAdvValueListStrings::KeyIsValid(const QString &key, bool raiseError, int exceptLine) const
{
    // This raises even when raiseError is false, which governs duplicates alone. It matters for
    // callers passing a raw key, as SetKey and SetEditText do; insert and put pass the result of
    // keyOf, which cannot hold "=".
    if (key.contains(u'='))
        throw eValueListException(QStringLiteral("Key may not contain equals sign (\"=\")"));
    // Empty keys are exempt from uniqueness, so several blank lines can stand in the list.
    if ((KeyOptions & keyUnique) && !key.isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            if (i == exceptLine || keyOf(m_lines[i].text).compare(key, Qt::CaseInsensitive) != 0)
                continue;
            if (raiseError)
                throw eValueListException(QStringLiteral("A key with the name of \"%1\" already exists").arg(key));
            return false;
        }
    }
    return true;
}

// Inside a batch OnChanging stays silent; the batch shows itself by the OnChange at its end.
void TZavAdvValueListStrings::changing()
{
    if (m_updating == 0 && OnChanging)
        OnChanging(nullptr);
}

void TZavAdvValueListStrings::changed()
{
    if (m_updating > 0)
        return;
    if (OnChange)
        OnChange(nullptr);
    if (m_editor)
        m_editor->Refresh();
}

void TZavAdvValueListStrings::endUpdate()
{
    // Batches nest, and only the outermost end reports, even if no line changed. An end without a
    // begin is ignored.
    if (m_updating > 0 && --m_updating == 0)
        changed();
}

int TZavAdvValueListStrings::add(const QString &line)
{
    insert(count(), line);
    return count() - 1;
}

void TZavAdvValueListStrings::insert(int index, const QString &line)
{
    // The check comes before changing(), so a refused line leaves the list untouched and raises no
    // event.
    KeyIsValid(keyOf(line), true);
    changing();
    // The index is clamped instead of refused: in a list of 3 lines, 10 appends and -1 inserts at
    // the front.
    m_lines.insert(m_lines.begin() + std::clamp(index, 0, count()), Line{line, nullptr});
    changed();
}

void TZavAdvValueListStrings::put(int index, const QString &line)
{
    if (index < 0 || index >= count())
        throw eValueListException(QStringLiteral("List index out of bounds (%1)").arg(index));
    // A line whose key stays the same apart from case needs no check, so changing "Name=1" to
    // "name=2" passes at once. The line's item property stays with it.
    if (keyOf(line).compare(keyOf(m_lines.at(index).text), Qt::CaseInsensitive) != 0)
        KeyIsValid(keyOf(line), true, index);
    changing();
    m_lines.at(index).text = line;
    changed();
}

void TZavAdvValueListStrings::remove(int index)
{
    if (index < 0 || index >= count())
        throw eValueListException(QStringLiteral("List index out of bounds (%1)").arg(index));
    changing();
    m_lines.erase(m_lines.begin() + index);
    changed();
}

void TZavAdvValueListStrings::exchange(int a, int b)
{
    if (a < 0 || a >= count() || b < 0 || b >= count())
        throw eValueListException(QStringLiteral("List index out of bounds (%1)").arg(a < 0 || a >= count() ? a : b));
    changing();
    // Whole entries are swapped, so each text keeps its item property.
    std::swap(m_lines.at(a), m_lines.at(b));
    changed();
}

void TZavAdvValueListStrings::clear()
{
    changing();
    m_lines.clear();
    changed();
}

void TZavAdvValueListStrings::sort()
{
    changing();
    // The whole text is compared, "=" and value included, so "a1=x" comes before "a=x" because "1"
    // sorts below "=". Lines equal but for case keep their order.
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [](const Line &a, const Line &b) { return a.text.compare(b.text, Qt::CaseInsensitive) < 0; });
    changed();
}

// The property lives on the heap, so the reference stays good when the vector grows or lines
// change places. Writing through it sends no notification; the grid shows the change at its next
// Refresh.
TZavAdvItemProp &TZavAdvValueListStrings::itemProp(int index)
{
    Line &line = m_lines.at(index);
    if (!line.prop) {
        line.prop = std::make_shared<TZavAdvItemProp>();
        line.prop->Editor = m_editor;
    }
    return *line.prop;
}

// Unlike itemProp this creates nothing and accepts an index past the end, which Refresh needs for
// the blank row of an empty list.
const TZavAdvItemProp *TZavAdvValueListStrings::findItemProp(int index) const
{
    return index >= 0 && index < count() ? m_lines[index].prop.get() : nullptr;
}

TZavAdvValueListEditor::TZavAdvValueListEditor(QWidget *parent) : QTableWidget(parent)
{
    setColumnCount(2);
    setRowCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(150);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(true);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    resize(306, 300);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling)
            return;
        // An exception must not escape into Qt's event handling, so a refused key is reported here
        // in a message box.
        try {
            SetEditText(item->row(), item->column(), item->text());
        } catch (const rtl::Exception &e) {
            TZavAdvMessageDlg box(this);
            box.ZavMessageDlg(QStringLiteral("Error"), e.message(), rtl::TMsgDlgType::mtError, {rtl::mbOK}, 0,
                              rtl::mbOK);
            Refresh();
        }
    });
    Refresh();
    setCurrentCell(fixedRows(), 1);
}

void TZavAdvValueListEditor::setStrings(const QStringList &lines)
{
    m_strings.assign(lines);
}

void TZavAdvValueListEditor::setTitleCaptions(const QStringList &titles)
{
    m_titles = titles;
    Refresh();
}

void TZavAdvValueListEditor::setDisplayOptions(TDisplayOptions options)
{
    m_displayOptions = options;
    Refresh();
}

void TZavAdvValueListEditor::setKeyOptions(TKeyOptions options)
{
    // Adding keys requires editing them. Taking keyEdit away removes keyAdd too, and newly
    // granting keyAdd brings keyEdit: from 0, a request for keyAdd (2) gives 3. Going from keyEdit
    // (1) to keyAdd (2) gives 0, because the removal is handled first.
    const TKeyOptions before = m_strings.KeyOptions;
    if ((before & keyEdit) && !(options & keyEdit))
        options &= ~keyAdd;
    if (!(before & keyAdd) && (options & keyAdd))
        options |= keyEdit;
    m_strings.KeyOptions = options;
    // The current cell must not stay in the key column once keys cannot be edited.
    if (!(options & keyEdit) && currentColumn() == 0)
        setCurrentCell(currentRow(), 1);
    Refresh();
}

void TZavAdvValueListEditor::setGridReadOnly(bool readOnly)
{
    m_gridReadOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    Refresh();
}

void TZavAdvValueListEditor::Refresh()
{
    // Filling the table replaces its items, including the one under an open editor, so nothing is
    // rebuilt while a cell is being edited.
    if (state() == QAbstractItemView::EditingState)
        return;
    m_filling = true;
    const int fixed = fixedRows();
    // An empty list still gets one blank row, where the user can type the first line.
    const int dataRows = std::max(1, m_strings.count());
    setRowCount(fixed + dataRows);
    if (fixed) {
        for (int column = 0; column < 2; ++column) {
            auto *title = new QTableWidgetItem(m_titles.value(column));
            title->setFlags(Qt::ItemIsEnabled);
            title->setBackground(palette().color(QPalette::Button));
            setItem(0, column, title);
        }
    }
    for (int r = 0; r < dataRows; ++r) {
        const int line = r;
        const bool exists = line < m_strings.count();
        const TZavAdvItemProp *prop = m_strings.findItemProp(line);
        const QString key = exists ? m_strings.name(line) : QString();
        auto *keyItem = new QTableWidgetItem(prop && !prop->KeyDesc.isEmpty() ? prop->KeyDesc : key);
        auto *valueItem = new QTableWidgetItem(exists ? m_strings.valueFromIndex(line) : QString());
        // The grid's and the line's read-only settings each lock both cells; the key cell also
        // needs keyEdit.
        const bool editable = !m_gridReadOnly && !(prop && prop->ReadOnly);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        valueItem->setFlags(editable ? flags | Qt::ItemIsEditable : flags);
        keyItem->setFlags(editable && (m_strings.KeyOptions & keyEdit) ? flags | Qt::ItemIsEditable : flags);
        setItem(fixed + r, 0, keyItem);
        setItem(fixed + r, 1, valueItem);
    }
    m_filling = false;
    // Moves the current cell back onto a data row when the list has shrunk or the title row has
    // appeared, as InsertRow takes its position from it.
    if (currentRow() >= rowCount())
        setCurrentCell(rowCount() - 1, std::max(0, currentColumn()));
    if (fixed && currentRow() == 0)
        setCurrentCell(1, std::max(0, currentColumn()));
    adjustColumnWidths();
    viewport()->update();
}

// Fits the two columns to the viewport less 2 pixels. With 301 pixels and a fixed key column of
// 150, the value column gets 149. Without doKeyColFixed the 299 left are split into 149 and 150,
// the odd pixel going to the values. m_adjusting stops a nested call when a new column width
// itself resizes the viewport.
void TZavAdvValueListEditor::adjustColumnWidths()
{
    if (!(m_displayOptions & doAutoColResize) || m_adjusting)
        return;
    m_adjusting = true;
    const int client = viewport()->width();
    if (client != columnWidth(0) + columnWidth(1) + 2) {
        if (m_displayOptions & doKeyColFixed) {
            setColumnWidth(1, std::max(0, client - columnWidth(0) - 2));
        } else {
            setColumnWidth(0, (client - 2) / 2);
            setColumnWidth(1, (client - 2) / 2 + (client - 2) % 2);
        }
    }
    m_adjusting = false;
}

void TZavAdvValueListEditor::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    adjustColumnWidths();
}

// On failure row is left as it was.
bool TZavAdvValueListEditor::FindRow(const QString &keyName, int &row) const
{
    const int line = m_strings.indexOfName(keyName);
    if (line < 0)
        return false;
    row = line + fixedRows();
    return true;
}

// A missing key and an empty value both give an empty string; FindRow tells them apart.
QString TZavAdvValueListEditor::GetValue(const QString &key) const
{
    const int line = m_strings.indexOfName(key);
    return line < 0 ? QString() : m_strings.valueFromIndex(line);
}

// An existing key keeps its spelling: with "Colour=blue" stored, setting "colour" to "red" gives
// "Colour=red".
void TZavAdvValueListEditor::SetValue(const QString &key, const QString &value)
{
    const int line = m_strings.indexOfName(key);
    if (line < 0)
        m_strings.add(key + u'=' + value);
    else
        m_strings.put(line, m_strings.name(line) + u'=' + value);
}

QString TZavAdvValueListEditor::GetKey(int row) const
{
    const int line = row - fixedRows();
    return line >= 0 && line < m_strings.count() ? m_strings.name(line) : QString();
}

void TZavAdvValueListEditor::SetKey(int row, const QString &key)
{
    const int line = row - fixedRows();
    if (line < 0)
        return;
    // The raw key is checked before the line is put together. Otherwise "a=b" would be stored as
    // key "a" with "b=" in front of the old value.
    m_strings.KeyIsValid(key, true, line);
    if (line >= m_strings.count())
        m_strings.add(key + u'=');
    else
        m_strings.put(line, key + u'=' + m_strings.valueFromIndex(line));
}

int TZavAdvValueListEditor::InsertRow(const QString &keyName, const QString &value, bool append)
{
    const QString line = keyName + u'=' + value;
    const int current = currentRow() - fixedRows();
    // Blank means the extra row of an empty list or a line with no text at all; "=" alone does not
    // count. Such a row is filled in place, whatever append says.
    const bool emptyRow = current >= 0 && (current >= m_strings.count() || m_strings[current].isEmpty());
    if (emptyRow) {
        if (current < m_strings.count())
            m_strings.put(current, line);
        else
            m_strings.add(line);
        return current + fixedRows();
    }
    m_strings.beginUpdate();
    int at;
    try {
        if (append || current < 0) {
            at = m_strings.add(line);
        } else {
            // The new line goes in front of the current one, which moves down.
            m_strings.insert(current, line);
            at = current;
        }
    } catch (...) {
        // A refused key must still close the batch, or the count would stay raised and later
        // changes would no longer reach the grid.
        m_strings.endUpdate();
        throw;
    }
    m_strings.endUpdate();
    return at + fixedRows();
}

// A number is a line index, not a grid row, and is returned unchecked; GetItemProp tests its
// range.
int TZavAdvValueListEditor::lineIndexOf(std::variant<int, QString> keyOrIndex) const
{
    if (const int *index = std::get_if<int>(&keyOrIndex))
        return *index;
    const QString &key = std::get<QString>(keyOrIndex);
    const int line = m_strings.indexOfName(key);
    if (line < 0)
        throw eValueListException(QStringLiteral("Key \"%1\" not found").arg(key));
    return line;
}

TZavAdvItemProp &TZavAdvValueListEditor::GetItemProp(std::variant<int, QString> keyOrIndex)
{
    const int line = lineIndexOf(std::move(keyOrIndex));
    if (line < 0 || line >= m_strings.count())
        throw eValueListException(QStringLiteral("List index out of bounds (%1)").arg(line));
    return m_strings.itemProp(line);
}

void TZavAdvValueListEditor::PutItemProp(std::variant<int, QString> keyOrIndex, const TZavAdvItemProp &prop)
{
    TZavAdvItemProp &target = GetItemProp(std::move(keyOrIndex));
    target = prop;
    // The copy brought along the Editor of the source property, so it is pointed back at this
    // grid.
    target.Editor = this;
    Refresh();
}

void TZavAdvValueListEditor::SetEditText(int row, int column, const QString &text)
{
    const int line = row - fixedRows();
    if (line < 0)
        return;
    const bool exists = line < m_strings.count();
    const QString current = !exists ? QString() : column == 0 ? m_strings.name(line) : m_strings.valueFromIndex(line);
    if (exists && text == current)
        return;
    // With "b" already present, the first "b" typed over "a" is only remembered. The second goes
    // on to put, whose own check raises the error. A key with "=" raises here at once.
    if (column == 0 && !m_strings.KeyIsValid(text, false, line)) {
        // A duplicate is held back once; the same key again is written and refused.
        if (text != m_duplicateKey) {
            m_duplicateKey = text;
            return;
        }
    }
    // Cleared before the write, so after put refuses a duplicate the same key is held back once
    // more.
    m_duplicateKey.clear();
    // The blank row has no line behind it, so an empty one is added for put to replace. Typing "x"
    // as the value in an empty grid stores "=x".
    if (!exists)
        m_strings.add(QString());
    if (column == 0)
        m_strings.put(line, text + u'=' + m_strings.valueFromIndex(line));
    else
        m_strings.put(line, m_strings.name(line) + u'=' + text);
}

#include "moc_ZavAdvValueListEditor.cpp"
