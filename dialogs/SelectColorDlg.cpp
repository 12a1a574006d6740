/*
 * Runs a colour picker with grids of standard and additional colours and a fold-out panel holding
 * a hue and saturation wheel, a value slider, a grey bar and red, green and blue fields. m_state
 * holds the current colour, its name and the additional list; SetCurrentColor() puts the first two
 * on screen. Wheel, bar, slider and fields send their colour through ApplyColor(), which reports
 * one that an array already has, while a grid click sets it directly. Two flags keep values set by
 * code from being taken for user input. TSelectColorDlg creates the form, loads it and copies the
 * result back after OK.
 */
#include "dialogs/SelectColorDlg.h"

#include "dialogs/NamedColors.h"

#include <QEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <cmath>

namespace {

// The wheel is drawn at offset 8 and 128 pixels wide, so its centre lies at 8 + 64 = 72 in the
// picture. The bitmap is 129 wide, one more than is shown, which gives it a middle pixel at 64.
// Change these together with the offset in DrawColorWheel().
constexpr int kWheelCentre = 72;
constexpr int kWheelReach = 64;
constexpr int kWheelBitmapSize = 129;
constexpr int kWheelShown = 128;

TZavAdvLabel *label(const QString &text, QWidget *parent, int x, int y)
{
    auto *l = new TZavAdvLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

TZavAdvGlowButton *button(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *b = new TZavAdvGlowButton(text, parent);
    b->setGeometry(geometry);
    return b;
}

TZavAdvSpinEdit *spin(QWidget *parent, int x, int y)
{
    auto *s = new TZavAdvSpinEdit(parent);
    // The range is that of one colour channel, so the three values can be combined without
    // clamping.
    s->setRange(0, 255);
    s->setGeometry(x, y, 64, 22);
    return s;
}

QColor windowColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

} // namespace

Tdlg_SelectColor::Tdlg_SelectColor(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlg_SelectColor"));
    setWindowTitle(QStringLiteral("Select Color"));
    setBorderStyle(bsSizeable);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumSize(556, 316);
    setMaximumWidth(577);
    resize(kDesignClientWidth, kDesignClientHeight);
    PosSaver->DefaultWidth = kDesignClientWidth;
    PosSaver->DefaultHeight = kDesignClientHeight;

    MessageDlg = new TZavAdvMessageDlg(this);

    QWidget *main = pnlDlgMain;
    label(QStringLiteral("Selected Color:"), main, 12, 14);
    imgSelected = new ColorSwatch(QSize(113, 24), main);
    imgSelected->move(110, 8);
    lblColorName = label(QString(), main, 232, 14);
    lblColorName->resize(220, 16);

    label(QStringLiteral("Standard:"), main, 12, 42);
    DrawGrid1 = new ColorCellGrid(kStandardRows, main);
    DrawGrid1->move(12, 58);
    // The grid asks for its colours by cell index; an empty answer stands for a cell past the end
    // of the table.
    DrawGrid1->CellColor = [](int index) -> std::optional<rtl::TColor> {
        if (index < 0 || index >= static_cast<int>(StandardColors().size()))
            return std::nullopt;
        return StandardColors()[index].Color;
    };
    DrawGrid1->OnCellClick = [this](int index) { gridClick(true, index); };

    label(QStringLiteral("Additional:"), main, 12, 186);
    auto *scroller = new QScrollArea(main);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DrawGrid2 = new ColorCellGrid(2, scroller);
    scroller->setWidget(DrawGrid2);
    // Two rows show at a time; further rows are reached by scrolling, as setRowCount() extends the
    // grid inside.
    scroller->setGeometry(12, 202, ColorCellGrid::kColumns * ColorCellGrid::kCellSize + 18,
                          2 * ColorCellGrid::kCellSize + 2);
    // Reads m_state at the time of the call, so a changed list needs a repaint but no copy into
    // the grid.
    DrawGrid2->CellColor = [this](int index) -> std::optional<rtl::TColor> {
        if (index < 0 || index >= m_state.Additional().size())
            return std::nullopt;
        return m_state.Additional()[index].Color;
    };
    DrawGrid2->OnCellClick = [this](int index) { gridClick(false, index); };

    btnMoreColors = button(QStringLiteral("More Colors"), main, QRect(240, 58, 140, 26));
    btnMoreColors->setCheckable(true);
    connect(btnMoreColors, &QPushButton::toggled, this, [this](bool down) { moreColorsToggled(down); });
    btnAddToAdditional = button(QStringLiteral("Add to Additional"), main, QRect(240, 90, 140, 26));
    // Stays off until ApplyColor() has accepted a colour that m_state allows to be added.
    btnAddToAdditional->setEnabled(false);
    connect(btnAddToAdditional, &QPushButton::clicked, this, [this] { addToAdditional(); });
    btnDeleteAdditional = button(QStringLiteral("Delete Additional"), main, QRect(240, 122, 140, 26));
    connect(btnDeleteAdditional, &QPushButton::clicked, this, [this] { deleteAdditional(); });

    pnlAdditional = new TZavAdvGroupBox(main);
    pnlAdditional->setShowBorder(false);
    pnlAdditional->resize(main->width(), kAdditionalPanelHeight);
    SetAlign(pnlAdditional, alBottom);
    pnlAdditional->hide();
    Image1 = new PictureBox(QSize(144, 144), pnlAdditional);
    Image1->move(12, 8);
    // A press takes the focus from the active field; the colour is picked on release.
    Image1->OnPress = [this](Qt::MouseButton, const QPoint &) { takeFocus(); };
    Image1->OnRelease = [this](Qt::MouseButton b, const QPoint &p) { wheelReleased(b, p); };
    tbValue = new QSlider(Qt::Vertical, pnlAdditional);
    tbValue->setRange(0, 255);
    tbValue->setValue(255);
    tbValue->setGeometry(162, 8, 24, 144);
    connect(tbValue, &QSlider::sliderReleased, this, [this] { valueReleased(); });
    connect(tbValue, &QSlider::valueChanged, this, [this] {
        // Clicks on the track and keys move it without a drag; a drag reports its release.
        if (!m_settingSlider && !tbValue->isSliderDown())
            valueReleased();
    });
    label(QStringLiteral("1.0"), pnlAdditional, 190, 8);
    label(QStringLiteral("0.0"), pnlAdditional, 190, 140);
    label(QStringLiteral("V"), pnlAdditional, 170, 156);
    Image3 = new PictureBox(QSize(144, 24), pnlAdditional);
    Image3->move(12, 168);
    Image3->OnPress = [this](Qt::MouseButton, const QPoint &) { takeFocus(); };
    Image3->OnRelease = [this](Qt::MouseButton b, const QPoint &p) { barReleased(b, p); };
    label(QStringLiteral("Red:"), pnlAdditional, 240, 16);
    seRed = spin(pnlAdditional, 290, 12);
    label(QStringLiteral("Green:"), pnlAdditional, 240, 46);
    seGreen = spin(pnlAdditional, 290, 42);
    label(QStringLiteral("Blue:"), pnlAdditional, 240, 76);
    seBlue = spin(pnlAdditional, 290, 72);
    for (TZavAdvSpinEdit *s : {seRed, seGreen, seBlue})
        connect(s, &QSpinBox::valueChanged, this, [this] { spinChanged(); });
    btnShowCloseColors = button(QStringLiteral("Show Close Colors"), pnlAdditional, QRect(240, 112, 140, 26));
    btnShowCloseColors->setEnabled(false);
    connect(btnShowCloseColors, &QPushButton::clicked, this, [this] { ShowCloseColors(); });

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { timerFired(); });

    pnlDlgMain->installEventFilter(this);
    // wheelReleased() and barReleased() read pixels from these pictures, so both must exist before
    // the first click. 255 matches the slider's starting value.
    DrawColorWheel(255, std::nullopt);
    DrawValueBar(std::nullopt);
}

bool Tdlg_SelectColor::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is only watched; the event still goes on to the base class filter.
    if (watched == pnlDlgMain && event->type() == QEvent::MouseButtonDblClick)
        message(QStringLiteral("Width: %1\nHeight: %2").arg(width()).arg(height()), QStringLiteral("Window Size"));
    return TdlgAdvBasePanelNP::eventFilter(watched, event);
}

void Tdlg_SelectColor::message(const QString &text, const QString &caption)
{
    MessageDlg->ZavMessageDlg(caption, text, rtl::TMsgDlgType::mtInformation, {rtl::mbOK}, 0, rtl::mbOK);
}

void Tdlg_SelectColor::takeFocus()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void Tdlg_SelectColor::setSelectedColor(rtl::TColor colour)
{
    // This setter and the next each keep the other half from m_state, so colour and name can be
    // set one after the other in either order.
    SetCurrentColor(colour, m_state.CurrentName());
}

void Tdlg_SelectColor::setSelectedColorName(const QString &name)
{
    SetCurrentColor(m_state.Current(), name);
}

void Tdlg_SelectColor::SetCurrentColor(rtl::TColor colour, const QString &name)
{
    // State, name label and swatch change together here. Fields, markers and buttons are not
    // touched; callers refresh those they need.
    m_state.SetCurrent(colour, name);
    lblColorName->setText(name);
    imgSelected->setColor(colour);
}

void Tdlg_SelectColor::setAdditionalColors(const QStringList &lines)
{
    m_state.setAdditional(ParseAdditionalColorLines(lines));
    // The division rounds up: one entry past a full row asks for another row, while exactly full
    // rows ask for none. At least two rows are kept, even for an empty list.
    const int needed =
        (static_cast<int>(m_state.Additional().size()) + ColorCellGrid::kColumns - 1) / ColorCellGrid::kColumns;
    DrawGrid2->setRowCount(std::max(2, needed));
    DrawGrid2->update();
}

bool Tdlg_SelectColor::ApplyColor(rtl::TColor colour)
{
    // m_state decides, and the screen is refreshed from it whatever the outcome. True comes back
    // only for an applied colour; one that an array already holds is reported, its cell is
    // selected and the buttons keep their state.
    const ColorPickerState::Applying applied = m_state.ApplyColor(colour);
    SetCurrentColor(m_state.Current(), m_state.CurrentName());
    switch (applied.outcome) {
    case ColorPickerState::Outcome::InStandard:
        message(QStringLiteral("This color is in the standard color array."));
        DrawGrid1->setSelected(applied.cell);
        DrawGrid1->setFocus();
        return false;
    case ColorPickerState::Outcome::InAdditional:
        message(QStringLiteral("This color is in the additional color array."));
        DrawGrid2->setSelected(applied.cell);
        DrawGrid2->setFocus();
        return false;
    case ColorPickerState::Outcome::Applied:
        break;
    }
    btnAddToAdditional->setEnabled(m_state.CanAddAdditional());
    btnShowCloseColors->setEnabled(true);
    return true;
}

void Tdlg_SelectColor::gridClick(bool standard, int index)
{
    // Both buttons go off before the range check, so a click on an empty cell disables them too.
    // The colour is then set with SetCurrentColor(), because ApplyColor() would answer with the
    // message that it is in the array.
    btnAddToAdditional->setEnabled(false);
    btnShowCloseColors->setEnabled(false);
    if (standard) {
        if (index < 0 || index >= static_cast<int>(StandardColors().size()))
            return;
        SetCurrentColor(StandardColors()[index].Color, StandardColors()[index].Name);
    } else {
        if (index < 0 || index >= m_state.Additional().size())
            return;
        SetCurrentColor(m_state.Additional()[index].Color, m_state.Additional()[index].Name);
    }
    ShowRGBValues(m_state.Current());
    ShowColorMarkers(m_state.Current());
}

void Tdlg_SelectColor::addToAdditional()
{
    // A negative index means nothing was added. Otherwise one entry came in, so a single further
    // row is enough when the cells run out.
    const int index = m_state.AddCurrentToAdditional();
    if (index < 0)
        return;
    if (DrawGrid2->RowCount() * ColorCellGrid::kColumns < m_state.Additional().size())
        DrawGrid2->setRowCount(DrawGrid2->RowCount() + 1);
    DrawGrid2->setSelected(index);
    DrawGrid2->setFocus();
    DrawGrid2->update();
    btnAddToAdditional->setEnabled(false);
    btnShowCloseColors->setEnabled(false);
}

void Tdlg_SelectColor::deleteAdditional()
{
    btnAddToAdditional->setEnabled(false);
    m_state.DeleteAdditional(DrawGrid2->Selected());
    // Compared after the deletion: taking index 4 out of five entries leaves four, 4 >= 4 holds
    // and the selection returns to 0. The row count is not reduced.
    if (DrawGrid2->Selected() >= m_state.Additional().size())
        DrawGrid2->setSelected(0);
    DrawGrid2->update();
}

void Tdlg_SelectColor::setExpanded(bool expanded)
{
    // setChecked() emits toggled, so the panel follows through moreColorsToggled().
    if (btnMoreColors->isChecked() != expanded)
        btnMoreColors->setChecked(expanded);
}

void Tdlg_SelectColor::moreColorsToggled(bool down)
{
    // Before the form shows, only the toggle is set: showing it places the panel.
    if (!isVisible())
        return;
    showAdditionalPanel(down, true);
    // ShowColorMarkers() does nothing while the panel is closed, so opening it has to bring fields
    // and markers up to date.
    if (down) {
        ShowRGBValues(m_state.Current());
        ShowColorMarkers(m_state.Current());
    } else {
        btnAddToAdditional->setEnabled(false);
        btnShowCloseColors->setEnabled(false);
    }
}

void Tdlg_SelectColor::showAdditionalPanel(bool show, bool resizeForm)
{
    // isVisibleTo() gives the panel's own state even while the form itself is hidden. Returning
    // when nothing changes keeps the height from being added or taken off twice.
    if (pnlAdditional->isVisibleTo(pnlDlgMain) == show)
        return;
    pnlAdditional->setVisible(show);
    pnlDlgMain->Realign();
    if (resizeForm)
        resize(width(), height() + (show ? kAdditionalPanelHeight : -kAdditionalPanelHeight));
}

void Tdlg_SelectColor::wheelReleased(Qt::MouseButton b, const QPoint &p)
{
    if (b != Qt::LeftButton)
        return;
    // The circle test compares squares: a release 64 pixels right of the centre gives 4096 and
    // counts, one at 65 gives 4225 and is ignored.
    const int dx = p.x() - kWheelCentre, dy = p.y() - kWheelCentre;
    if (dx * dx + dy * dy > kWheelReach * kWheelReach)
        return;
    // Redrawn without a marker first, so the pixel read below has the wheel's colour and not that
    // of the cross.
    DrawColorWheel(tbValue->value(), std::nullopt);
    if (!Image1->Picture.rect().contains(p))
        return;
    const rtl::TColor colour = rtl::FromQColor(QColor(Image1->Picture.pixel(p)));
    // The cross goes to the clicked point only if the colour was applied; the bar then loses its
    // marker, as the colour now comes from the wheel.
    if (ApplyColor(colour)) {
        DrawColorWheel(tbValue->value(), p);
        DrawValueBar(std::nullopt);
    }
    ShowRGBValues(m_state.Current());
}

void Tdlg_SelectColor::barReleased(Qt::MouseButton b, const QPoint &p)
{
    if (b != Qt::LeftButton)
        return;
    // As on the wheel, the old marker is wiped before a pixel is read.
    DrawValueBar(std::nullopt);
    rtl::TColor colour;
    // Near the ends black and white are taken without reading the picture, so both can be hit
    // exactly.
    if (p.x() < 8)
        colour = rtl::clBlack;
    else if (p.x() > 136)
        colour = rtl::clWhite;
    else {
        // pixel() needs coordinates inside the image, and the mouse may be let go above or below
        // the bar.
        const QPoint at(std::clamp(p.x(), 0, Image3->Picture.width() - 1),
                        std::clamp(p.y(), 0, Image3->Picture.height() - 1));
        colour = rtl::FromQColor(QColor(Image3->Picture.pixel(at)));
    }
    if (ApplyColor(colour)) {
        DrawValueBar(p.x());
        DrawColorWheel(tbValue->value(), std::nullopt);
    }
    ShowRGBValues(m_state.Current());
}

void Tdlg_SelectColor::valueReleased()
{
    // Hue and saturation of the current colour stay and the slider supplies the value, so moving
    // it from 255 to 128 darkens the colour without turning it into another hue.
    const HSVValue hsv = RGBToHSV(ColorToRGBTriple(m_state.Current()));
    ApplyColor(RGBTripleToColor(HSVToRGB(hsv.H, hsv.S, tbValue->value())));
    ShowRGBValues(m_state.Current());
    ShowColorMarkers(m_state.Current());
}

void Tdlg_SelectColor::spinChanged()
{
    if (m_settingSpins)
        return;
    // start() restarts a running timer, so quick changes in the three fields end in one
    // ApplyColor(), 5 milliseconds after the last.
    Timer1->start(5);
}

void Tdlg_SelectColor::timerFired()
{
    // ShowCloseColors() also calls this directly; stopping the timer keeps a pending run from
    // applying the colour a second time.
    Timer1->stop();
    ApplyColor(RGBTripleToColor({seRed->value(), seGreen->value(), seBlue->value()}));
}

void Tdlg_SelectColor::ShowRGBValues(rtl::TColor colour)
{
    const RGBTriple rgb = ColorToRGBTriple(colour);
    // Without the flag a changed field would start the timer and send the shown colour through
    // ApplyColor() as if it had been typed. The guard clears the flag even when an exception
    // passes.
    m_settingSpins = true;
    const auto release = qScopeGuard([this] { m_settingSpins = false; });
    seRed->setValue(rgb.Red);
    seGreen->setValue(rgb.Green);
    seBlue->setValue(rgb.Blue);
}

void Tdlg_SelectColor::ShowColorMarkers(rtl::TColor colour)
{
    if (!isVisible() || !Expanded())
        return;
    const RGBTriple rgb = ColorToRGBTriple(colour);
    // A grey has no hue to mark on the wheel, so it is marked on the bar and the slider stays
    // where it is: 128, 128, 128 goes this way. 200, 50, 50 moves the slider to its value, the
    // largest channel, 200.
    if (rgb.Red == rgb.Green && rgb.Green == rgb.Blue) {
        DrawColorWheel(tbValue->value(), std::nullopt);
        DrawValueBar(GreyBarMarkerX(rgb.Red, Image3->width()));
        return;
    }
    DrawValueBar(std::nullopt);
    const int v = RGBToHSV(rgb).V;
    // The flag stops the slider's valueChanged handler from calling valueReleased(), which would
    // apply the colour again and come back here.
    m_settingSlider = true;
    tbValue->setValue(v);
    m_settingSlider = false;
    DrawColorWheel(v, WheelMarkerPosition(colour, Image1->width()));
}

void Tdlg_SelectColor::DrawColorWheel(int v, std::optional<QPoint> marker)
{
    const QImage wheel = MakeHueSaturationWheel(kWheelBitmapSize, v, windowColour(this));
    QImage picture(Image1->size(), QImage::Format_RGB32);
    picture.fill(windowColour(this));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // drawRect() with a one-pixel pen covers one pixel more than the given width and height, hence
    // the -1.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.drawImage(QPoint(8, 8), wheel, QRect(0, 0, kWheelShown, kWheelShown));
    if (marker) {
        // v is the brightness of the whole wheel, so below 128 a white cross stands out and from
        // 128 on a black one.
        painter.setPen(v < 128 ? Qt::white : Qt::black);
        painter.drawLine(*marker - QPoint(4, 0), *marker + QPoint(4, 0));
        painter.drawLine(*marker - QPoint(0, 4), *marker + QPoint(0, 4));
    }
    // Painting ends before the image is handed to Image1, whose picture is also what
    // wheelReleased() takes its colours from.
    painter.end();
    Image1->Picture = picture;
    Image1->update();
}

void Tdlg_SelectColor::DrawValueBar(std::optional<int> markerX)
{
    const int w = Image3->width(), h = Image3->height();
    QImage picture(Image3->size(), QImage::Format_RGB32);
    picture.fill(windowColour(this));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(0, 0, w / 2, h), Qt::black);
    painter.drawImage(QRect(8, 1, w - 15 - 8, h - 2 - 1), MakeGreyRamp(128, h - 2));
    if (markerX) {
        // On a bar 144 wide the marker is white at 40, over the dark half, and black at 100, over
        // the light half.
        painter.setPen(*markerX < w / 2 ? Qt::white : Qt::black);
        painter.drawLine(*markerX, 1, *markerX, h - 2);
    }
    painter.end();
    Image3->Picture = picture;
    Image3->update();
}

void Tdlg_SelectColor::ShowCloseColors()
{
    const QList<CloseColor> close = FindCloseColors(m_state.Current());
    if (close.isEmpty()) {
        message(QStringLiteral("No close colors found."));
        return;
    }
    auto form = std::make_unique<Tfrm_CloseColors>(this);
    form->setFont(font());
    form->HelpFile = HelpFile;
    form->SetTheme(Theme());
    form->setINIFile(INIFile());
    form->setINISection(QStringLiteral("Alternate Color Dialog"));
    form->setWindowTitle(QStringLiteral("Select Alternate Color"));
    form->setSelectedColor(m_state.Current());
    form->setSelectedColorName(m_state.CurrentName());
    for (const CloseColor &c : close)
        form->AddColor(c.Color, c.Name);
    const int result = form->exec();
    // An exception held by the form's PosSaver is rethrown here to reach its message. The choice
    // is then dropped, even after OK. Exceptions of types other than rtl::Exception pass on to the
    // caller.
    if (const std::exception_ptr failure = form->PosSaver->TakeFailure()) {
        try {
            std::rethrow_exception(failure);
        } catch (const rtl::Exception &e) {
            message(e.message(), QStringLiteral("Select Alternate Color"));
        }
        return;
    }
    if (result != rtl::mrOk)
        return;
    // The fields must carry the new colour before timerFired() runs, since that builds the colour
    // to apply from them.
    SetCurrentColor(form->AlternateColor(), form->AlternateColorName());
    ShowRGBValues(m_state.Current());
    timerFired();
}

void Tdlg_SelectColor::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // The restored height belongs to the saved state of the panel. If that was closed and the form
    // now opens expanded, the panel's height is added; the reverse takes it off. The next call
    // passes false so that the height does not change twice.
    if (m_wasExpanded != Expanded())
        PosSaver->AdjustWindowHeight(Expanded() ? kAdditionalPanelHeight : -kAdditionalPanelHeight);
    showAdditionalPanel(Expanded(), false);
    if (const int cell = StandardColorIndex(m_state.Current()); cell >= 0)
        DrawGrid1->setSelected(cell);
    else if (const int index = m_state.AdditionalIndex(m_state.Current()); index >= 0)
        DrawGrid2->setSelected(index);
    SetCurrentColor(m_state.Current(), m_state.CurrentName());
    ShowRGBValues(m_state.Current());
}

void Tdlg_SelectColor::PosSaverRestoring(QObject *sender)
{
    TdlgAdvBasePanelNP::PosSaverRestoring(sender);
    m_wasExpanded = PosSaver->restoreBool(QStringLiteral("Was Expanded"), true);
    // The stored count is held between 0 and kMaxAdditionalColors, so a damaged setting cannot ask
    // for a huge list.
    const int count =
        std::clamp(PosSaver->restoreInteger(QStringLiteral("Alternate Colors"), 0), 0, kMaxAdditionalColors);
    QList<ColorEntry> entries;
    for (int n = 0; n < count; ++n)
        entries.append({PosSaver->restoreInteger(QStringLiteral("Alternate Color %1").arg(n), 0),
                        PosSaver->restoreString(QStringLiteral("Alternate Color Name %1").arg(n), QString())});
    // The entries are turned into lines so that they take the same path as a list set by the
    // caller, which they replace.
    setAdditionalColors(AdditionalColorLines(entries));
}

void Tdlg_SelectColor::done(int result)
{
    // Collapsed before the window keys are written, so the stored height is the collapsed one
    // that "Was Expanded" (always False) describes.
    setExpanded(false);
    // PosSaverSaving() depends on this flag, so it is set before the base class closes the form.
    m_closingWithOk = result == rtl::mrOk;
    TdlgAdvBasePanelNP::done(result);
}

void Tdlg_SelectColor::PosSaverSaving(QObject *sender)
{
    TdlgAdvBasePanelNP::PosSaverSaving(sender);
    PosSaver->saveBool(QStringLiteral("Was Expanded"), Expanded());
    PosSaver->saveBool(QStringLiteral("Height Adjusted"), false);
    // The additional colours are stored only after OK, so cancelling leaves the stored list
    // without this run's additions and deletions.
    if (!m_closingWithOk)
        return;
    const QList<ColorEntry> &entries = m_state.Additional();
    // Restoring stops at this count, so keys left over from a longer list are ignored.
    PosSaver->saveInteger(QStringLiteral("Alternate Colors"), static_cast<int>(entries.size()));
    for (int n = 0; n < entries.size(); ++n) {
        PosSaver->saveInteger(QStringLiteral("Alternate Color %1").arg(n), entries[n].Color);
        PosSaver->saveString(QStringLiteral("Alternate Color Name %1").arg(n), entries[n].Name);
    }
}

TSelectColorDlg::TSelectColorDlg(QObject *owner) : TZavAdvBasePanelDlgNP(owner)
{
    Caption = QStringLiteral("Select Color");
}

void TSelectColorDlg::InitDialog()
{
    TZavAdvBasePanelDlgNP::InitDialog();
    // The cast relies on Execute() having created the form as a Tdlg_SelectColor.
    auto *form = static_cast<Tdlg_SelectColor *>(Form());
    form->setExpanded(m_expanded);
    form->setAdditionalColors(m_additional);
    form->setSelectedColor(SelectedColor);
    form->setSelectedColorName(SelectedColorName);
}

bool TSelectColorDlg::Execute()
{
    auto *form = CreateForm<Tdlg_SelectColor>();
    // The guard frees the form when the function ends, also on an exception, so the results below
    // are copied while it still exists.
    const auto free = qScopeGuard([this] { FreeForm(); });
    const bool ok = TZavAdvBaseDlgNP::Execute();
    // After a cancel the component keeps the values it had before the run.
    if (ok) {
        m_expanded = form->Expanded();
        m_additional = form->AdditionalColors();
        SelectedColor = form->SelectedColor();
        SelectedColorName = form->SelectedColorName();
    }
    return ok;
}

#include "moc_SelectColorDlg.cpp"
