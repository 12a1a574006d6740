/*
 * Lets the user edit a comment's text, font, colour and border line in a modal form, and works out
 * the box that text needs at a zoom. The component holds the values between runs: its Execute
 * creates the form, the inherited run calls InitDialog to copy the values in, and after OK they
 * are copied back before the form is freed. Within the form one colour is shared by the line, the
 * font and the memo, so colour changes go through setLineColor. The memo shows the comment's font
 * at a fixed size, while the real size stays in the form's own font value.
 */
#include "dialogs/ZavAdvAnnotateDlg.h"

#include "dialogs/ScalableFontDialog.h"
#include "model/FileKinds.h"
#include "platform/paint/Graphics.h"
#include "platform/rtl/Rounding.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

// Frames the measured text by w + 2 on each side, and by twice that on the unscaled path. With w =
// 2 and text measuring 100 by 20 at the origin, the second branch widens it to (-4, -4) with size
// 108 by 28, and the last step gives corners (-8, -8) and (108, 28). Since QRect counts its right
// and bottom edges as inside, width() then returns 117, not 116.
QRect ComputeAnnotateRect(const QString &family, int pointSize, rtl::TFontStyles style, double zoom, int lineWidth,
                          const QString &text)
{
    const paint::Graphics measuring(nullptr);
    const int w = lineWidth;
    // Truncated, not rounded: size 8 at zoom 0.7 gives 5, so the text is measured at 8 and its
    // width and height are multiplied by 0.7.
    const int e = static_cast<int>(rtl::Trunc(pointSize * zoom));
    QRectF measured;
    if (e < 6) {
        measured = measuring.MeasureString(text, paint::GraphicsFont(family, pointSize, style), QPointF(0, 0));
        measured = QRectF(measured.left(), measured.top(), measured.width() * zoom, measured.height() * zoom);
    } else {
        measured = measuring.MeasureString(text, paint::GraphicsFont(family, e, style), QPointF(0, 0));
        measured = QRectF(measured.left() - (w + 2), measured.top() - (w + 2), measured.width() + 2 * w + 4,
                          measured.height() + 2 * w + 4);
    }
    const int left = rtl::RoundToInt(measured.left()) - w - 2;
    const int top = rtl::RoundToInt(measured.top()) - w - 2;
    const int right = rtl::RoundToInt(measured.width()) + left + 2 * w + 4;
    const int bottom = rtl::RoundToInt(measured.height()) + top + 2 * w + 4;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

TdlgAdvAnnotate::TdlgAdvAnnotate(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvAnnotate"));
    setWindowTitle(QStringLiteral("Comment Properties"));
    setBorderStyle(bsSizeable);
    setMinimumSize(340, 360);
    resize(340, 360);
    // PosSaver fits a restored placement against these defaults, so they have to change together
    // with the size and the minimum set above.
    PosSaver->DefaultWidth = 340;
    PosSaver->DefaultHeight = 360;
    setButtonsAtBottom(true);

    pnlStyle = new TZavAdvGroupBox(pnlDialog);
    pnlStyle->setShowBorder(false);
    pnlStyle->setAutoFillBackground(true);
    pnlStyle->resize(width(), 117);
    SetAlign(pnlStyle, alTop);
    m_styleLabel = new TZavAdvLabel(QStringLiteral("Line Style:"), pnlStyle);
    cmbLineStyle = new TZavAdvStyleComboBox(pnlStyle);
    cmbLineStyle->setToolTip(QStringLiteral("Select Line Style"));
    // The position in this list is the LineStyle value, from 0 for Solid to 4 for Dash Dot Dot.
    // Reordering it would change the meaning of the values owners hold.
    cmbLineStyle->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                            QStringLiteral("Dash Dot"), QStringLiteral("Dash Dot Dot")});
    cmbLineStyle->setCurrentIndex(0);
    m_widthLabel = new TZavAdvLabel(QStringLiteral("Line Width:"), pnlStyle);
    seLineWidth = new TZavAdvSpinEdit(pnlStyle);
    seLineWidth->setRange(1, 8);
    seLineWidth->setValue(2);
    lblColor = new TZavAdvLabel(QStringLiteral("Color:"), pnlStyle);
    cmbLineColor = new TZavAdvColorLookup(pnlStyle);
    m_textLabel = new TZavAdvLabel(QStringLiteral("Text:"), pnlStyle);
    btnFont = new TZavAdvGlowButton(QStringLiteral("Font..."), pnlStyle);
    btnFont->resize(72, 25);

    memAnnotate = new QPlainTextEdit(pnlDlgMain);
    SetAlign(memAnnotate, alClient);

    btnHelp = new TZavAdvGlowButton(QStringLiteral("Help"), pnlButtons);
    btnHelp->setFixedSize(btnOK->size());
    btnTestText = new TZavAdvGlowButton(QStringLiteral("Test Text"), pnlButtons);
    btnTestText->setFixedSize(btnOK->size());
    btnTestText->hide();
    // The two extra buttons copy the y of btnOK, so pnlButtonsResize has its turn first.
    pnlButtons->OnResize = [this](QObject *sender) {
        pnlButtonsResize(sender);
        btnHelp->move(8, btnOK->y());
        btnTestText->move(btnHelp->x() + btnHelp->width() + 8, btnOK->y());
    };
    // Run once by hand, so that the buttons have a position before the first resize arrives.
    pnlButtons->OnResize(pnlButtons);
    setTabOrder(btnOK, btnCancel);

    // OK needs text: an empty comment closes as Cancel.
    btnOK->ModalResult = 0;
    // With ModalResult at 0 this handler alone decides the result. Only a text without characters
    // counts as empty: a single space or line break still gives OK.
    connect(btnOK, &QPushButton::clicked, this,
            [this] { done(memAnnotate->toPlainText().isEmpty() ? rtl::mrCancel : rtl::mrOk); });
    // Takes the same path as the F1 key and then ends the run as Cancel, so the edits made so far
    // are not copied back.
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        keyPressEvent(&f1);
        done(rtl::mrCancel);
    });
    connect(btnFont, &QPushButton::clicked, this, [this] { chooseFont(); });
    cmbLineColor->OnChange = [this](QObject *) { setLineColor(cmbLineColor->SelectedColor()); };
    layoutStyle();
}

// Counts the memo's text blocks. A document has at least one, so an empty memo gives 1, not 0.
int TdlgAdvAnnotate::Count() const
{
    return memAnnotate->document()->blockCount();
}

QString TdlgAdvAnnotate::getLine(int lineNo) const
{
    if (lineNo < 0 || lineNo >= Count())
        return QString();
    return memAnnotate->document()->findBlockByNumber(lineNo).text();
}

void TdlgAdvAnnotate::showMemoFont()
{
    // The 12 points are set on a copy: m_annotateFont keeps the size that AnnotateFont() hands
    // back.
    QFont font = m_annotateFont.toQFont();
    font.setPointSize(12);
    memAnnotate->setFont(font);
    QPalette p = memAnnotate->palette();
    p.setColor(QPalette::Text, rtl::ToQColor(m_memoColour));
    memAnnotate->setPalette(p);
}

void TdlgAdvAnnotate::setAnnotateFont(const rtl::TFont &font)
{
    m_annotateFont = font;
    showMemoFont();
}

void TdlgAdvAnnotate::setLineColor(rtl::TColor colour)
{
    m_lineColour = colour;
    m_annotateFont.Color = colour;
    m_memoColour = colour;
    // When the call comes from the picker's own OnChange the colours already match, and the
    // selection is not set again.
    if (cmbLineColor->SelectedColor() != colour)
        cmbLineColor->SetSelection(colour, QString());
    showMemoFont();
}

void TdlgAdvAnnotate::setLineStyle(int style)
{
    cmbLineStyle->setCurrentIndex(style >= 1 && style <= 4 ? style : 0);
}

void TdlgAdvAnnotate::setLineWidth(int width)
{
    // An outside value falls back to the default instead of the nearest limit: 9 gives 2, not 8.
    seLineWidth->setValue(width >= 1 && width <= 8 ? width : 2);
}

void TdlgAdvAnnotate::setTakeoffCell(bool takeoffCell)
{
    m_takeoffCell = takeoffCell;
    if (takeoffCell) {
        m_memoColour = m_lineColour;
        showMemoFont();
    }
    // A takeoff cell keeps the line colour it was given, so the picker is hidden. The layout is
    // then redone because the font button's place depends on this flag.
    lblColor->setVisible(!takeoffCell);
    cmbLineColor->setVisible(!takeoffCell);
    layoutStyle();
}

QRect TdlgAdvAnnotate::AnnotateRect() const
{
    const QFont formFont = font();
    // pointSize() is -1 for a font set in pixels; its pixel size is used then.
    const int size = formFont.pointSize() > 0 ? formFont.pointSize() : formFont.pixelSize();
    const rtl::TFontStyles style = (formFont.bold() ? rtl::fsBold : 0u) | (formFont.italic() ? rtl::fsItalic : 0u) |
        (formFont.underline() ? rtl::fsUnderline : 0u) | (formFont.strikeOut() ? rtl::fsStrikeOut : 0u);
    return ComputeAnnotateRect(m_annotateFont.Name, size, style, Zoom, LineWidth(), Text());
}

void TdlgAdvAnnotate::ApplyChosenFont(const rtl::TFont &chosen)
{
    // A font the drawing cannot make is refused: the comment would be drawn in another one.
    if (!FontCanBeMade(chosen.Name, chosen.Style, chosen.size())) {
        // A refused font leaves the form's font and colour as they were.
        DoMessageEvent(QStringLiteral("Annotation Font"),
                       QStringLiteral("The selected font is not supported. Select a different font."),
                       rtl::TMsgDlgType::mtWarning, {rtl::mbOK}, 0, rtl::mbOK);
        return;
    }
    m_annotateFont = chosen;
    if (m_takeoffCell) {
        m_annotateFont.Color = m_lineColour;
        m_memoColour = m_lineColour;
        showMemoFont();
    } else {
        setLineColor(chosen.Color);
    }
    memAnnotate->setFocus();
}

// The font dialog starts from the comment's font in the comment's colour; the colour chosen there
// becomes the comment's unless the comment belongs to a takeoff cell.
void TdlgAdvAnnotate::chooseFont()
{
    // The dialog edits a copy, so cancelling it leaves the comment's font untouched.
    rtl::TFont font = m_annotateFont;
    font.Color = m_lineColour;
    if (!ScalableFontDialog::Execute(font, this, QStringLiteral("Font"))) {
        memAnnotate->setFocus();
        return;
    }
    ApplyChosenFont(font);
}

void TdlgAdvAnnotate::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    memAnnotate->setFocus();
}

// At a panel width of 340 the right column starts at 170 and is 162 wide, ending 8 short of the
// edge. The font button, 72 wide, goes to 260, and the picker runs from 8 to 252. For a takeoff
// cell the button moves to 194, centred in a 120 wide space from the middle.
void TdlgAdvAnnotate::layoutStyle()
{
    const int width = pnlStyle->width(), half = width / 2, margin = 8;
    m_styleLabel->setGeometry(margin, 8, 120, 16);
    m_widthLabel->setGeometry(half, 8, 120, 16);
    const int spinLeft = margin + half - margin;
    const int spinWidth = std::max(40, width - margin - spinLeft);
    seLineWidth->setGeometry(spinLeft, 26, spinWidth, 22);
    cmbLineStyle->setGeometry(margin, 26, spinWidth, 22);
    lblColor->setGeometry(margin, 56, 120, 16);
    m_textLabel->setGeometry(margin, 96, 120, 16);
    const int fontLeft = m_takeoffCell ? half + (120 - btnFont->width()) / 2 : spinLeft + spinWidth - btnFont->width();
    btnFont->move(std::max(margin, fontLeft), 72);
    cmbLineColor->setGeometry(margin, 74, std::max(40, btnFont->x() - 2 * margin), 22);
}

void TdlgAdvAnnotate::resizeEvent(QResizeEvent *event)
{
    TdlgAdvBasePanelNP::resizeEvent(event);
    layoutStyle();
}

TZavAdvAnnotateDlg::TZavAdvAnnotateDlg(QObject *owner) : TZavAdvBasePanelDlgNP(owner)
{
    Caption = QStringLiteral("Comment Properties");
}

QString TZavAdvAnnotateDlg::getLine(int lineNo) const
{
    return lineNo >= 0 && lineNo < m_lines.count() ? m_lines[lineNo] : QString();
}

QString TZavAdvAnnotateDlg::FontInfo() const
{
    return FontToText(AnnotationFont);
}

void TZavAdvAnnotateDlg::setFontInfo(const QString &info)
{
    if (!info.isEmpty())
        TextToFont(AnnotationFont, info);
}

void TZavAdvAnnotateDlg::InitDialog()
{
    TZavAdvBasePanelDlgNP::InitDialog();
    // The cast relies on Execute having just made the form with CreateForm; outside a run Form()
    // is null.
    auto *form = static_cast<TdlgAdvAnnotate *>(Form());
    form->Zoom = Zoom;
    // Joined without a break after the last line, so two lines come back as two and not three.
    form->setText(m_lines.lines().join(u'\n'));
    form->setShowHelpButton(ShowHelpButton);
    form->setAnnotateFont(AnnotationFont);
    form->setSelectColorDlg(SelectColorDlg);
    // Has to follow setAnnotateFont, whose font brings its own colour: LineColor overrides it.
    // setTakeoffCell comes later still, as it reads the line colour.
    form->setLineColor(LineColor);
    form->setTakeoffCell(TakeoffCell);
    form->setLineStyle(LineStyle);
    form->setLineWidth(LineWidth);
}

bool TZavAdvAnnotateDlg::Execute()
{
    auto *form = CreateForm<TdlgAdvAnnotate>();
    // Frees the form on every way out, including an exception rethrown by the inherited run. The
    // values below must therefore be read before returning; on Cancel the component's own stay
    // unchanged.
    const auto free = qScopeGuard([this] { FreeForm(); });
    if (!TZavAdvBaseDlgNP::Execute())
        return false;
    AnnotationFont = form->AnnotateFont();
    LineColor = form->LineColor();
    LineStyle = form->LineStyle();
    LineWidth = form->LineWidth();
    m_lines.clear();
    for (int i = 0; i < form->Count(); ++i)
        m_lines.add(form->getLine(i));
    m_annotateRect = form->AnnotateRect();
    return true;
}

#include "moc_ZavAdvAnnotateDlg.cpp"
