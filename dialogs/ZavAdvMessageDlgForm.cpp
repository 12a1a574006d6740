/*
 * Builds the message form and fits it to its text and buttons. Two free functions do the
 * arithmetic: LayoutMessage estimates the wrapped lines and the height they need, and
 * LayoutMessageButtons places the buttons from the right. The form's setters feed them and apply
 * the results to the widgets. Buttons are placed again when the set, the width or the form's size
 * changes, and a change of screen resolution rescales the form from the last known value.
 */
#include "dialogs/ZavAdvMessageDlgForm.h"

#include "platform/rtl/StringList.h"
#include "platform/shell/ScreenMetrics.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

int FontTextMeasure::textHeight(const QString &) const
{
    return QFontMetrics(m_font).height();
}

int FontTextMeasure::textWidth(const QString &text) const
{
    return QFontMetrics(m_font).horizontalAdvance(text);
}

MessageLayout LayoutMessage(const QString &message, const TextMeasure &measure, int formHeight,
                            int mainPanelClientWidth, int labelLeft)
{
    MessageLayout l;
    const int h = measure.textHeight(QStringLiteral("Ig"));
    // The part of the form's height left over after six lines of text.
    const int F = formHeight - 6 * h;
    // At least 1, because the line widths are divided by it below.
    const int A = std::max(1, mainPanelClientWidth - labelLeft - 16);
    rtl::StringList lines;
    lines.setText(message);
    // Starting at 1 leaves one line to spare beyond the estimate.
    int count = 1;
    for (const QString &line : lines.lines()) {
        if (line.isEmpty()) {
            count += 1;
            continue;
        }
        const int w = measure.textWidth(line);
        // Rounds up: a text 700 wide in a label of 300 counts as 3 lines, and one exactly 600 wide
        // as 2.
        count += w / A + (w % A != 0 ? 1 : 0);
    }
    l.text = message;
    if (count < 4) {
        // Short text is pushed down by leading line breaks. A single line that fits counts as 2,
        // so it gets two breaks and appears on the third line of four.
        l.text = QString(4 - count, u'\n') + message;
        count = 4;
    }
    l.lineCount = count;
    l.labelWidth = A;
    l.labelHeight = h * count;
    // The form grows but is never made smaller. With a height of 150 and lines of 13, F is 72, so
    // 8 lines need 104 + 72 + 2 = 178, while 4 lines would need 126 and leave it at 150.
    l.formHeight = std::max(formHeight, h * count + F + 2);
    return l;
}

std::array<int, 5> LayoutMessageButtons(rtl::TMsgDlgButtons set, int panelWidth, int buttonWidth)
{
    // -1 marks a button that is not in the set.
    std::array<int, 5> lefts{-1, -1, -1, -1, -1};
    int previous = panelWidth - 16 + 8; // so that the first lands at width - w - 16
    // Placed from right to left, so the buttons read Yes, No, OK, Cancel. With a width of 400 and
    // buttons of 72, Cancel is at 312, No at 232 and Yes at 152; a missing button leaves no gap.
    const std::pair<rtl::TMsgDlgBtn, TMessageButtonSlot> order[] = {
        {rtl::mbCancel, slotCancel}, {rtl::mbOK, slotOK}, {rtl::mbNo, slotNo}, {rtl::mbYes, slotYes}};
    for (const auto &[button, slot] : order)
        if (set.contains(button)) {
            lefts[slot] = previous - 8 - buttonWidth;
            previous = lefts[slot];
        }
    if (set.contains(rtl::mbHelp))
        lefts[slotHelp] = 16;
    return lefts;
}

namespace {

// Draws the symbol for kind 0 (error), 1 (warning) or any other value (information). The numbers
// are also the positions in ImageList1.
QPixmap symbol(int kind)
{
    QPixmap pm(32, 32);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    if (kind == 0) {
        p.setBrush(QColor(0xD0, 0x20, 0x20));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 30, 30);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(10, 10, 22, 22);
        p.drawLine(22, 10, 10, 22);
    } else if (kind == 1) {
        QPainterPath tri;
        tri.moveTo(16, 1);
        tri.lineTo(31, 30);
        tri.lineTo(1, 30);
        tri.closeSubpath();
        p.fillPath(tri, QColor(0xF5, 0xC5, 0x18));
        p.setPen(Qt::black);
        p.drawText(QRect(0, 6, 32, 26), Qt::AlignCenter, QStringLiteral("!"));
    } else {
        p.setBrush(QColor(0x1E, 0x64, 0xC8));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 30, 30);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("i"));
    }
    return pm;
}

TZavAdvGlowButton *makeButton(const QString &caption, int result, QWidget *parent)
{
    auto *b = new TZavAdvGlowButton(caption, parent);
    b->ModalResult = result;
    // The width of 72 is repeated in layoutButtons. The height of 33 with a top of 8 centres the
    // button in the panel of 49.
    b->setFixedSize(72, 33);
    b->move(0, 8);
    return b;
}

} // namespace

TdlgAdvMessage::TdlgAdvMessage(QWidget *parent, std::shared_ptr<TextMeasure> measure)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                  Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("dlgAdvMessage"));
    setWindowTitle(QStringLiteral("Information"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    // Taken after setFont, so the default measure uses the form's font and not the application's.
    m_measure = measure ? std::move(measure) : std::make_shared<FontTextMeasure>(font());
    setMinimumSize(kDesignWidth, kDesignHeight);
    resize(kDesignWidth, kDesignHeight);
    m_lastPpi = shell::ScreenMetrics().pixelsPerInch();

    afsDialog = new TAdvFormStyler(this);
    // Has to exist before the panel is aligned, since SetAlign looks for the parent's layout when
    // called.
    new TZavAlignLayout(this);
    pnlDialog = new TZavAlignPanel(this);
    SetAlign(pnlDialog, alClient);
    pnlButtons = new TZavAdvGroupBox(pnlDialog);
    pnlButtons->setShowBorder(false);
    // Sized before it is aligned, because the layout takes its height at that moment as the one to
    // keep.
    pnlButtons->resize(kDesignWidth, 49);
    SetAlign(pnlButtons, alBottom);
    pnlDlgMain = new TZavAdvGroupBox(pnlDialog);
    pnlDlgMain->setShowBorder(false);
    SetAlign(pnlDlgMain, alClient);
    Image1 = new QLabel(pnlDlgMain);
    Image1->setGeometry(16, 16, 32, 32);
    Label1 = new TZavAdvLabel(QString(), pnlDlgMain);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Clears the symbol: 16 of margin, 32 of image and 16 of space.
    Label1->move(64, 16);
    btnYes = makeButton(QStringLiteral("Yes"), rtl::mrYes, pnlButtons);
    btnNo = makeButton(QStringLiteral("No"), rtl::mrNo, pnlButtons);
    btnCancel = makeButton(QStringLiteral("Cancel"), rtl::mrCancel, pnlButtons);
    btnOK = makeButton(QStringLiteral("OK"), rtl::mrOk, pnlButtons);
    btnHelp = makeButton(QStringLiteral("Help"), 0, pnlButtons);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp(btnHelp->property("helpContext").toInt(), this);
    });
    for (auto *b : {btnYes, btnNo, btnCancel, btnOK, btnHelp})
        b->hide();
    ImageList1 = new TImageList(this, QSize(32, 32));
    for (int k = 0; k < 3; ++k)
        ImageList1->add(symbol(k));
}

TdlgAdvMessage::~TdlgAdvMessage()
{
    // The buttons are still alive here, as Qt destroys child objects after this body; they let go
    // of the image list first.
    for (auto *b : {btnYes, btnNo, btnCancel, btnOK, btnHelp})
        b->setImage(nullptr, -1);
}

void TdlgAdvMessage::setButtonSet(rtl::TMsgDlgButtons set)
{
    m_buttons = set;
    btnYes->setVisible(set.contains(rtl::mbYes));
    btnNo->setVisible(set.contains(rtl::mbNo));
    btnOK->setVisible(set.contains(rtl::mbOK));
    btnCancel->setVisible(set.contains(rtl::mbCancel));
    btnHelp->setVisible(set.contains(rtl::mbHelp));
    layoutButtons();
}

void TdlgAdvMessage::layoutButtons()
{
    const auto lefts = LayoutMessageButtons(m_buttons, width(), 72);
    // The order must match TMessageButtonSlot, because the same index is used for the computed
    // positions.
    TZavAdvGlowButton *buttons[] = {btnYes, btnNo, btnOK, btnCancel, btnHelp};
    for (int i = 0; i < 5; ++i)
        if (lefts[i] >= 0)
            buttons[i]->move(lefts[i], 8);
}

void TdlgAdvMessage::setDefaultButton(rtl::TMsgDlgBtn button)
{
    // Each button is set, not just the chosen one, so an earlier default is cleared.
    btnYes->setDefault(button == rtl::mbYes);
    btnNo->setDefault(button == rtl::mbNo);
    btnOK->setDefault(button == rtl::mbOK);
    btnCancel->setDefault(button == rtl::mbCancel);
    if (auto *def = button == rtl::mbYes ? btnYes
            : button == rtl::mbNo        ? btnNo
            : button == rtl::mbOK        ? btnOK
            : button == rtl::mbCancel    ? btnCancel
                                         : nullptr)
        def->setFocus();
    else
        pnlDlgMain->setFocus();
}

void TdlgAdvMessage::setDialogType(rtl::TMsgDlgType type)
{
    // Every type other than error and warning, questions included, gets the information symbol.
    m_symbol = type == rtl::TMsgDlgType::mtError ? 0 : type == rtl::TMsgDlgType::mtWarning ? 1 : 2;
    QPixmap canvas(32, 32);
    // The symbols have transparent corners, so they are painted over the panel's own colour.
    canvas.fill(pnlDlgMain->palette().color(QPalette::Window));
    QPainter p(&canvas);
    p.drawPixmap(0, 0, ImageList1->image(m_symbol));
    // Painting has to end before the pixmap is handed to the label.
    p.end();
    Image1->setPixmap(canvas);
}

// The positions are fixed, so a list passed in must be arranged to suit: 1 for No and Cancel, 2
// for Yes and OK, 23 for Help.
void TdlgAdvMessage::setImageList(TImageList *images)
{
    btnYes->setImage(images, 2);
    btnOK->setImage(images, 2);
    btnNo->setImage(images, 1);
    btnCancel->setImage(images, 1);
    btnHelp->setImage(images, 23);
}

void TdlgAdvMessage::setWide(bool wide)
{
    // The wide form is limited by the screen as well as by kWideMaximum.
    const int w = wide ? std::min(shell::ScreenMetrics().screenRect().width(), kWideMaximum) : kDesignWidth;
    setFixedWidth(w);
    resize(w, height());
    // Qt holds back the resize event of a hidden widget until it is shown, so the buttons are
    // placed here directly.
    layoutButtons();
}

void TdlgAdvMessage::setMessage(const QString &message)
{
    // The main panel fills the form's width, so its client width is the form's.
    const MessageLayout l = LayoutMessage(message, *m_measure, height(), width(), Label1->x());
    m_lineCount = l.lineCount;
    Label1->setText(l.text);
    Label1->resize(l.labelWidth, l.labelHeight);
    // LayoutMessage never returns less than the present height, so a difference always means
    // growth.
    if (l.formHeight != height()) {
        setMinimumHeight(std::min(minimumHeight(), l.formHeight));
        resize(width(), l.formHeight);
    }
}

// Escape and the window's close button arrive here. They return mrCancel even when the form shows
// no Cancel button, where QDialog itself would return 0.
void TdlgAdvMessage::reject()
{
    done(rtl::mrCancel);
}

void TdlgAdvMessage::ResolutionChanged(int newPpi, const QRect &suggested)
{
    // The limits are scaled before the geometry is set, because Qt clamps a new size to the limits
    // in force and the width may be fixed by setWide.
    ScaleSizeConstraints(this, newPpi, m_lastPpi > 0 ? m_lastPpi : 96);
    setGeometry(suggested);
    // Updated last: the scaling above, and the rectangle worked out in showEvent, need the old
    // value.
    m_lastPpi = newPpi;
}

void TdlgAdvMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_dpi.follow(this, [this](int ppi) { ResolutionChanged(ppi, ScaledAtCorner(geometry(), ppi, m_lastPpi)); });
}

void TdlgAdvMessage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        if (OnHelp)
            OnHelp(HelpContext, this);
        // F1 ends here even without a handler and does not reach QDialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TdlgAdvMessage::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The same width as in LayoutMessage: a form of 400 with the label at 64 gives 320. The height
    // stays as setMessage left it, since lines are not counted again here.
    Label1->resize(std::max(1, width() - Label1->x() - 16), Label1->height());
    layoutButtons();
}

#include "moc_ZavAdvMessageDlgForm.cpp"
