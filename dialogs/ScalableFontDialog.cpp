/*
 * Builds a modal font picker from three field-and-list pairs, two effect boxes, a colour combo and
 * a live sample. The text fields hold the choice: picking in a list writes its field, typing in a
 * field moves the list's selection, and a changed field redraws the sample from currentFont(). A
 * change of family also refills the style list with the faces the font database reports. Execute()
 * loads the caller's font with setCurrentFont(), runs the dialog and writes the result back after
 * OK.
 */
#include "dialogs/ScalableFontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The order here is the order of the colour combo. The names are read as Latin-1 when the combo is
// filled, so keep them within that set.
constexpr NamedColor kBasicColors[] = {
    {"Black", rtl::RGB(0, 0, 0)},       {"Maroon", rtl::RGB(128, 0, 0)},    {"Green", rtl::RGB(0, 128, 0)},
    {"Olive", rtl::RGB(128, 128, 0)},   {"Navy", rtl::RGB(0, 0, 128)},      {"Purple", rtl::RGB(128, 0, 128)},
    {"Teal", rtl::RGB(0, 128, 128)},    {"Gray", rtl::RGB(128, 128, 128)},  {"Silver", rtl::RGB(192, 192, 192)},
    {"Red", rtl::RGB(255, 0, 0)},       {"Lime", rtl::RGB(0, 255, 0)},      {"Yellow", rtl::RGB(255, 255, 0)},
    {"Blue", rtl::RGB(0, 0, 255)},      {"Fuchsia", rtl::RGB(255, 0, 255)}, {"Aqua", rtl::RGB(0, 255, 255)},
    {"White", rtl::RGB(255, 255, 255)},
};

// Suggestions for the size list; the field takes other sizes too, since currentFont() parses its
// text and not the selected entry.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

const QString kRegular = QStringLiteral("Regular");
const QString kItalic = QStringLiteral("Italic");
const QString kBold = QStringLiteral("Bold");
const QString kBoldItalic = QStringLiteral("Bold Italic");

QString styleName(bool bold, bool italic)
{
    if (bold)
        return italic ? kBoldItalic : kBold;
    return italic ? kItalic : kRegular;
}

// The faces of the family by the four names the dialog shows, in their order.
QStringList faceNames(const QString &family)
{
    // Families name their faces freely, so each face is built and judged by weight and slant.
    // Weight 900 counts as Bold, weight 300 as Regular and an oblique face as Italic; several
    // faces may fold into one name, which is kept once.
    QStringList found;
    for (const QString &style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, 12);
        const QString name = styleName(face.weight() >= QFont::Bold, face.style() != QFont::StyleNormal);
        if (!found.contains(name))
            found.append(name);
    }
    QStringList ordered;
    for (const QString &name : {kRegular, kItalic, kBold, kBoldItalic})
        if (found.contains(name))
            ordered.append(name);
    return ordered;
}

// A field's text, or the entry it selects when the entry starts with it: a family typed in part
// is the first family that starts so.
QString chosenText(const QLineEdit *edit, const QListWidget *list)
{
    const QString typed = edit->text().trimmed();
    // Clearing a list's selection can leave its current item in place, so isSelected() is needed
    // besides currentItem(). With "Arial" selected, the typed text "ari" gives "Arial"; with
    // nothing selected it stays "ari".
    const QListWidgetItem *item = list->currentItem();
    if (!typed.isEmpty() && item && item->isSelected() && item->text().startsWith(typed, Qt::CaseInsensitive))
        return item->text();
    return typed;
}

} // namespace

std::span<const NamedColor> FontDialogColors()
{
    // The span refers to the static table, so it stays valid for as long as the program runs.
    return kBasicColors;
}

bool IsFontDialogColor(rtl::TColor color)
{
    return std::any_of(std::begin(kBasicColors), std::end(kBasicColors),
                       [color](const NamedColor &c) { return c.Color == color; });
}

QStringList ScalableFontFamilies()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
            families.append(family);
    families.sort(Qt::CaseInsensitive);
    return families;
}

bool FontCanBeMade(const QString &family, rtl::TFontStyles style, int pointSize)
{
    if (family.isEmpty() || !QFontDatabase::hasFamily(family) || pointSize <= 0)
        return false;
    if (!QFontDatabase::isScalable(family) && !QFontDatabase::pointSizes(family).contains(pointSize))
        return false;
    // Strike-out and underline are drawn over the regular face; otherwise the face must exist.
    const bool lined = style & (rtl::fsStrikeOut | rtl::fsUnderline);
    // Bold with underline passes if the family has a regular face, while bold alone needs a bold
    // one.
    const QString wanted = lined ? kRegular : styleName(style & rtl::fsBold, style & rtl::fsItalic);
    return faceNames(family).contains(wanted);
}

ScalableFontDialog::ScalableFontDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScalableFontDialog"));
    setWindowTitle(QStringLiteral("Font"));

    auto *columns = new QGridLayout;
    // The field and list come in as references to the member pointers, so the lambda sets the
    // members themselves. The buddy lets the caption's shortcut key move the focus to the field.
    auto column = [&](int at, const QString &caption, QLineEdit *&edit, QListWidget *&list) {
        auto *label = new QLabel(caption, this);
        edit = new QLineEdit(this);
        list = new QListWidget(this);
        label->setBuddy(edit);
        columns->addWidget(label, 0, at);
        columns->addWidget(edit, 1, at);
        columns->addWidget(list, 2, at);
    };
    column(0, QStringLiteral("&Font:"), edFamily, lstFamily);
    column(1, QStringLiteral("Font st&yle:"), edStyle, lstStyle);
    column(2, QStringLiteral("&Size:"), edSize, lstSize);
    columns->setColumnStretch(0, 3);
    columns->setColumnStretch(1, 2);
    columns->setColumnStretch(2, 1);
    // The lists and the combo are filled before their signals are connected, so filling them runs
    // no handler of the dialog.
    lstFamily->addItems(ScalableFontFamilies());
    for (const int size : kSizes)
        lstSize->addItem(QString::number(size));

    auto *effects = new QGroupBox(QStringLiteral("Effects"), this);
    chkStrikeOut = new QCheckBox(QStringLiteral("Stri&keout"), effects);
    chkUnderline = new QCheckBox(QStringLiteral("&Underline"), effects);
    cmbColor = new QComboBox(effects);
    for (const NamedColor &c : kBasicColors)
        cmbColor->addItem(QString::fromLatin1(c.Name), QVariant::fromValue(c.Color));
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(chkStrikeOut);
    effectsLayout->addWidget(chkUnderline);
    effectsLayout->addWidget(new QLabel(QStringLiteral("&Color:"), effects));
    effectsLayout->addWidget(cmbColor);

    auto *sample = new QGroupBox(QStringLiteral("Sample"), this);
    lblSample = new QLabel(QStringLiteral("AaBbYyZz"), sample);
    lblSample->setAlignment(Qt::AlignCenter);
    lblSample->setMinimumSize(160, 60);
    auto *sampleLayout = new QVBoxLayout(sample);
    sampleLayout->addWidget(lblSample);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();

    auto *lower = new QHBoxLayout;
    lower->addWidget(effects);
    lower->addWidget(sample, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(columns, 1);
    left->addLayout(lower);
    auto *all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(buttons);
    resize(460, 380);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A pick in a list fills its field; typing in a field selects the entry it matches.
    const auto pair = [this](QLineEdit *edit, QListWidget *list) {
        // An empty text means the list lost its current entry, which must not wipe the field.
        // setText() emits textChanged but not textEdited, so a pick redraws the sample without
        // coming back to the list.
        connect(list, &QListWidget::currentTextChanged, this, [edit](const QString &text) {
            if (!text.isEmpty() && edit->text() != text)
                edit->setText(text);
        });
        connect(edit, &QLineEdit::textEdited, this, [this, list](const QString &text) { selectMatching(list, text); });
        connect(edit, &QLineEdit::textChanged, this, [this] { showSample(); });
    };
    pair(edFamily, lstFamily);
    pair(edStyle, lstStyle);
    pair(edSize, lstSize);
    // After the family list followed what was typed.
    connect(edFamily, &QLineEdit::textChanged, this, [this] { fillStyles(); });
    // Qt runs slots in the order they were connected, so pair()'s handler for the same signal has
    // already moved the family selection when this one reads it.
    connect(edFamily, &QLineEdit::textEdited, this, [this] { fillStyles(); });
    connect(chkStrikeOut, &QCheckBox::toggled, this, [this] { showSample(); });
    connect(chkUnderline, &QCheckBox::toggled, this, [this] { showSample(); });
    connect(cmbColor, &QComboBox::currentIndexChanged, this, [this] { showSample(); });
}

// The entry of the same text, else the first that starts with it.
void ScalableFontDialog::selectMatching(QListWidget *list, const QString &text)
{
    // Both searches ignore case. An exact entry wins over a longer one; a size typed as "1" has no
    // exact entry and marks 10, the first that starts with it. Empty text clears the selection.
    QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchFixedString);
    if (found.isEmpty() && !text.isEmpty())
        found = list->findItems(text, Qt::MatchStartsWith);
    // Without the blocker the marked entry would be written into the field over what is being
    // typed.
    const QSignalBlocker quiet(list);
    if (found.isEmpty())
        list->clearSelection();
    else
        list->setCurrentItem(found.first());
}

// The styles of the family shown; a style typed before stays in its field.
void ScalableFontDialog::fillStyles()
{
    const QString typed = edStyle->text();
    {
        // Clearing and refilling the list must not reach the style field through the pick handler.
        const QSignalBlocker quiet(lstStyle);
        lstStyle->clear();
        lstStyle->addItems(faceNames(chosenText(edFamily, lstFamily)));
    }
    // The kept text is matched against the new faces; "Bold" marks Bold Italic when the family has
    // no Bold.
    selectMatching(lstStyle, typed);
}

void ScalableFontDialog::showSample()
{
    const rtl::TFont font = currentFont();
    QFont shown = font.toQFont();
    // A QFont point size must be above zero, so an empty size field, read as 0, is shown at 1; a
    // size of 200 is shown at 72. currentFont() itself keeps the real number.
    shown.setPointSize(std::clamp(font.size(), 1, 72));
    lblSample->setFont(shown);
    QPalette palette = lblSample->palette();
    palette.setColor(QPalette::WindowText, rtl::ToQColor(font.Color));
    lblSample->setPalette(palette);
}

void ScalableFontDialog::setCurrentFont(const rtl::TFont &font)
{
    // Stored first, because the setters below already trigger showSample() and with it
    // currentFont(), which starts from this copy.
    m_font = font;
    // The entry left by an earlier call is removed first, so the combo holds at most one Custom.
    const int custom = cmbColor->findText(QStringLiteral("Custom"));
    if (custom >= 0)
        cmbColor->removeItem(custom);
    if (!IsFontDialogColor(font.Color))
        cmbColor->addItem(QStringLiteral("Custom"), QVariant::fromValue(font.Color));
    cmbColor->setCurrentIndex(cmbColor->findData(QVariant::fromValue(font.Color)));
    chkStrikeOut->setChecked(font.Style & rtl::fsStrikeOut);
    chkUnderline->setChecked(font.Style & rtl::fsUnderline);
    const QString family = font.Name;
    edFamily->setText(family);
    // setText() does not count as typing, so the list has to be matched explicitly here, as for
    // the style and size below.
    selectMatching(lstFamily, family);
    edStyle->setText(styleName(font.Style & rtl::fsBold, font.Style & rtl::fsItalic));
    selectMatching(lstStyle, edStyle->text());
    edSize->setText(QString::number(font.size()));
    selectMatching(lstSize, edSize->text());
    showSample();
    // Typing starts a new family name.
    edFamily->setFocus();
    edFamily->selectAll();
}

rtl::TFont ScalableFontDialog::currentFont() const
{
    rtl::TFont font = m_font;
    font.Name = chosenText(edFamily, lstFamily);
    const QString style = chosenText(edStyle, lstStyle);
    const bool bold =
        style.compare(kBold, Qt::CaseInsensitive) == 0 || style.compare(kBoldItalic, Qt::CaseInsensitive) == 0;
    const bool italic =
        style.compare(kItalic, Qt::CaseInsensitive) == 0 || style.compare(kBoldItalic, Qt::CaseInsensitive) == 0;
    font.Style = (bold ? rtl::fsBold : 0u) | (italic ? rtl::fsItalic : 0u) |
        (chkUnderline->isChecked() ? rtl::fsUnderline : 0u) | (chkStrikeOut->isChecked() ? rtl::fsStrikeOut : 0u);
    // The size is parsed from the raw text and not through chosenText(): a typed 1 must stay 1 and
    // not become the marked 10.
    bool number = false;
    const int size = edSize->text().trimmed().toInt(&number);
    font.setSize(number ? size : 0);
    if (cmbColor->currentIndex() >= 0)
        font.Color = cmbColor->currentData().value<rtl::TColor>();
    return font;
}

bool ScalableFontDialog::Execute(rtl::TFont &font, QWidget *parent, const QString &caption)
{
    ScalableFontDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setCurrentFont(font);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.currentFont();
    return true;
}

#include "moc_ScalableFontDialog.cpp"
