/*
 * Edits a line's style, width and colour, and optionally ties an arrow to one of a list of
 * comments and to one of eight places around its box. The place is held as the value of udComment,
 * which both the arrows and a press in the picture change. Ticking the box reveals the comment
 * list, and choosing a comment reveals the place controls. The form lays out its own controls,
 * with resize, paint and press events arriving through eventFilter.
 */
#include "dialogs/AdvLineStyle.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

QPoint ArrowStartPoint(const QRect &r, int position)
{
    // For a rectangle from (12, 12) to (188, 88) the middle is (100, 50), so position 3 is (100,
    // 88).
    const int midX = (r.left() + r.right()) / 2, midY = (r.top() + r.bottom()) / 2;
    switch (position) {
    case 1:
        return {r.left(), midY};
    case 2:
        return {r.left(), r.bottom()};
    case 3:
        return {midX, r.bottom()};
    case 4:
        return {r.right(), r.bottom()};
    case 5:
        return {r.right(), midY};
    case 6:
        return {r.right(), r.top()};
    case 7:
        return {midX, r.top()};
    default:
        return {r.left(), r.top()};
    }
}

int NearestArrowPosition(const QRect &r, const QPoint &p)
{
    int best = 0;
    double bestDistance = 0;
    for (int position = 0; position < 8; ++position) {
        const QPoint q = ArrowStartPoint(r, position);
        const double distance = std::hypot(double(q.x() - p.x()), double(q.y() - p.y()));
        // Position 0 is taken unconditionally, since the starting bestDistance of 0 is no measured
        // distance. In a rectangle from (12, 12) to (188, 88), the point (100, 20) is 8 away from
        // position 7, which wins.
        if (position == 0 || distance < bestDistance) {
            best = position;
            bestDistance = distance;
        }
    }
    return best;
}

int WrapArrowPosition(int position)
{
    // Not a modulo: anything past the end becomes 0 and anything negative becomes 7, so 8 and 10
    // both give 0.
    if (position >= 8)
        return 0;
    if (position < 0)
        return 7;
    return position;
}

TdlgAdvLineStyle::TdlgAdvLineStyle(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvLineStyle"));
    setWindowTitle(QStringLiteral("Arrow Properties"));
    setBorderStyle(bsSizeable);
    setMinimumSize(330, 400);
    resize(330, 400);
    PosSaver->DefaultWidth = 330;
    PosSaver->DefaultHeight = 400;
    setINISection(QStringLiteral("Line Style Dialog"));
    setButtonsAtBottom(true);

    QWidget *main = pnlDlgMain;
    m_styleLabel = new TZavAdvLabel(QStringLiteral("Style:"), main);
    cmbLineStyle = new TZavAdvComboBox(main);
    cmbLineStyle->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                            QStringLiteral("Dash Dot"), QStringLiteral("Dash Dot Dot")});
    cmbLineStyle->setCurrentIndex(0);
    m_widthLabel = new TZavAdvLabel(QStringLiteral("Width:"), main);
    seLineWidth = new TZavAdvSpinEdit(main);
    seLineWidth->setRange(1, 8);
    seLineWidth->setValue(2);
    m_colorLabel = new TZavAdvLabel(QStringLiteral("Color:"), main);
    cmbLineColor = new TZavAdvColorLookup(main);

    pnlArrow = new TZavAdvGroupBox(main);
    pnlArrow->setShowBorder(false);
    pnlArrow->resize(main->width(), 190);
    SetAlign(pnlArrow, alBottom);
    chkAttach = new TZavAdvOfficeCheckBox(QStringLiteral("Attach Arrow to Comment"), pnlArrow);
    chkAttach->setChecked(true);
    lblSelectComment = new TZavAdvLabel(QStringLiteral("Select Comment:"), pnlArrow);
    cmbComment = new QComboBox(pnlArrow);
    lblSelectComment->hide();
    cmbComment->hide();
    lblPosition = new TZavAdvLabel(QStringLiteral("Arrow Start Postion:"), pnlArrow);
    pbComment = new QWidget(pnlArrow);
    pbComment->installEventFilter(this);
    udComment = new TZavAdvUpDown(pnlArrow);
    // One step wider than the places 0 to 7 at both ends. Without that room the control would stop
    // at 0 and 7, and there would be no value left to wrap.
    udComment->setRange(-1, 8);
    udComment->setValue(0);

    connect(chkAttach, &QCheckBox::toggled, this, [this](bool ticked) {
        // The list appears and goes with the tick. The place controls are judged afterwards
        // because they depend on the list being shown.
        lblSelectComment->setVisible(ticked);
        cmbComment->setVisible(ticked);
        UpdateArrowPositionControls();
    });
    // activated fires for the user's own choice and not for setCurrentIndex, so selecting a
    // comment from code leaves the line colour alone.
    connect(cmbComment, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_commentColours.size())
            cmbLineColor->SetSelection(m_commentColours[index], QString());
        UpdateArrowPositionControls();
    });
    connect(udComment, &QSpinBox::valueChanged, this, [this] {
        // Wrapped once the step has finished, so the arrows cycle through the eight places.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Stepping down from 0 gives -1, which becomes 7 here. Setting 7 queues this once
                // more, and that pass finds nothing to wrap. Until the queued call has run,
                // AssociatedLocation can return -1 or 8.
                const int wrapped = WrapArrowPosition(udComment->value());
                if (wrapped != udComment->value())
                    udComment->setValue(wrapped);
                pbComment->update();
            },
            Qt::QueuedConnection);
    });

    // OK and Cancel sit in the middle of the button row.
    pnlButtons->OnResize = [this](QObject *) {
        const int top = 4;
        // Leaves 4 pixels on either side of the middle. In a row 330 wide with an OK button of 80,
        // OK starts at 81 and Cancel at 169.
        btnOK->move(pnlButtons->contentsRect().width() / 2 - btnOK->width() - 4, top);
        btnCancel->move(btnOK->x() + btnOK->width() + 8, top);
    };
    // The handler has only just been installed, so it is called once by hand to place the buttons.
    pnlButtons->OnResize(pnlButtons);
    main->installEventFilter(this);
    pnlArrow->installEventFilter(this);
    layoutMain();
    layoutArrow();
    UpdateArrowPositionControls();
}

void TdlgAdvLineStyle::setLineWidth(int width)
{
    if (width >= 1 && width <= 8)
        seLineWidth->setValue(width);
}

void TdlgAdvLineStyle::setShowArrow(bool show)
{
    m_showArrow = show;
    pnlArrow->setVisible(show);
    // Lets the remaining controls take up or give back the space of the arrow panel.
    pnlDlgMain->Realign();
    if (show) {
        setWindowTitle(QStringLiteral("Arrow Properties"));
        HelpContext = 6450;
    } else {
        setWindowTitle(QStringLiteral("Annotation Line Properties"));
        // A window 400 high with an arrow panel of 190 gives 210. The constructor's minimum of 400
        // has to be lowered, or the window could not be made that small.
        const int shorter = height() - pnlArrow->height();
        setMinimumHeight(shorter);
        PosSaver->DefaultHeight = shorter;
        HelpContext = 6470;
    }
}

void TdlgAdvLineStyle::setCommentLines(const QString &lines)
{
    // Colours and list entries are refilled together and must stay in step: m_commentColours[i]
    // belongs to entry i of cmbComment.
    m_commentColours.clear();
    cmbComment->clear();
    m_commentLines = lines;
    rtl::StringList all;
    all.setText(lines);
    // New lines drop any earlier attachment, so setAssociatedComment has to be called after this
    // method. With no comments the box cannot be ticked by the user.
    chkAttach->setChecked(false);
    chkAttach->setEnabled(!all.isEmpty());
    for (const QString &line : all.lines()) {
        // Only the first comma separates: "255,left, right" gives colour 255 and the text "left,
        // right". A line without a comma is read wholly as a colour and gets an empty text; a
        // colour that is not a number becomes 0.
        const qsizetype comma = line.indexOf(u',');
        const rtl::TColor colour = rtl::StrToIntDef(comma < 0 ? line : line.left(comma), 0);
        m_commentColours.append(colour);
        cmbComment->addItem(comma < 0 ? QString() : line.mid(comma + 1));
        cmbComment->setItemData(cmbComment->count() - 1, rtl::ToQColor(colour), Qt::ForegroundRole);
    }
    // Adding to an empty combo box selects its first entry, so the choice is cleared once the list
    // is full.
    cmbComment->setCurrentIndex(-1);
}

int TdlgAdvLineStyle::AssociatedComment() const
{
    return chkAttach->isChecked() ? cmbComment->currentIndex() : -1;
}

void TdlgAdvLineStyle::setAssociatedComment(int index)
{
    chkAttach->setChecked(index >= 0);
    // An index past the end leaves the box ticked with nothing chosen: with three comments, 5
    // selects none and AssociatedComment returns -1.
    cmbComment->setCurrentIndex(chkAttach->isChecked() && index < cmbComment->count() ? index : -1);
    // Needed here because setCurrentIndex does not fire activated, and toggled stays silent when
    // the tick was already right.
    UpdateArrowPositionControls();
}

void TdlgAdvLineStyle::UpdateArrowPositionControls()
{
    // isVisibleTo disregards whether the panel and the window are on screen, so the answer is
    // already right while the dialog is being set up.
    const bool show = lblSelectComment->isVisibleTo(pnlArrow) && cmbComment->currentIndex() >= 0;
    lblPosition->setVisible(show);
    pbComment->setVisible(show);
    udComment->setVisible(show);
}

QRect TdlgAdvLineStyle::PositionRect() const
{
    // The second point is the inclusive corner, so a picture of 200 by 100 gives a rectangle from
    // (12, 12) to (188, 88), centred on (100, 50).
    return QRect(QPoint(0, 0), QPoint(pbComment->width(), pbComment->height())).adjusted(12, 12, -12, -12);
}

void TdlgAdvLineStyle::PressPosition(const QPoint &p)
{
    udComment->setValue(NearestArrowPosition(PositionRect(), p));
    pbComment->update();
}

void TdlgAdvLineStyle::paintPositions()
{
    QPainter painter(pbComment);
    painter.fillRect(pbComment->rect(), Qt::white);
    const QRect r = PositionRect();
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(r);
    const int position = udComment->value();
    // The value can be -1 or 8 until the queued wrap has run; such a value is drawn at position 0.
    const QPoint at = ArrowStartPoint(r, position >= 1 && position <= 7 ? position : 0);
    painter.setPen(QPen(Qt::red, 1));
    // The marker reaches 8 pixels either side of its point, which fits in the 12 pixel margin that
    // PositionRect leaves.
    painter.drawRect(QRect(at - QPoint(8, 8), QSize(16, 16)));
}

void TdlgAdvLineStyle::layoutMain()
{
    const int width = pnlDlgMain->width();
    m_styleLabel->setGeometry(8, 8, 120, 16);
    m_widthLabel->setGeometry(width / 2, 8, 120, 16);
    const int comboLeft = 8;
    // Works out as half the width, right under the "Width:" label. At 330 wide the spin edit
    // starts at 165 and both upper fields are 157 wide, while the colour field spans 314.
    const int spinLeft = comboLeft + m_widthLabel->x() - m_styleLabel->x();
    const int spinWidth = std::max(40, width - m_widthLabel->x() - comboLeft);
    seLineWidth->setGeometry(spinLeft, 26, spinWidth, 22);
    cmbLineStyle->setGeometry(comboLeft, 26, spinWidth, 22);
    m_colorLabel->setGeometry(8, 58, 120, 16);
    cmbLineColor->setGeometry(comboLeft, 76, std::max(40, spinLeft + spinWidth - comboLeft), 22);
}

void TdlgAdvLineStyle::layoutArrow()
{
    const int margin = 8, width = pnlArrow->width(), height = pnlArrow->height();
    chkAttach->setGeometry(margin, 4, std::max(0, width - 2 * margin), 20);
    lblSelectComment->setGeometry(margin, 28, 150, 16);
    cmbComment->setGeometry(margin, 46, std::max(0, width - 2 * margin), 22);
    lblPosition->setGeometry(margin, 74, 150, 16);
    const int upDownWidth = 40;
    // Lines up with the right end of the check box, whose geometry must therefore be set first. In
    // a panel 330 wide the box ends at 322 and this control starts at 282.
    udComment->setGeometry(chkAttach->geometry().right() + 1 - upDownWidth, 92, upDownWidth, 22);
    const int pictureTop = 92;
    // Takes what is left beside the up-down control: 282 - 16 = 266 wide, and 190 - 92 - 8 - 6 =
    // 84 high in a panel of 190.
    pbComment->setGeometry(margin, pictureTop, std::max(0, udComment->x() - 2 * margin),
                           std::max(0, height - pictureTop - margin - 6));
}

bool TdlgAdvLineStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pbComment) {
        if (event->type() == QEvent::Paint) {
            paintPositions();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            PressPosition(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        }
    } else if (event->type() == QEvent::Resize) {
        // A resize is only noticed here and still goes on to the base filter, unlike the paint and
        // press events above.
        if (watched == pnlDlgMain)
            layoutMain();
        else if (watched == pnlArrow)
            layoutArrow();
    }
    return TdlgAdvBasePanelNP::eventFilter(watched, event);
}

#include "moc_AdvLineStyle.cpp"
