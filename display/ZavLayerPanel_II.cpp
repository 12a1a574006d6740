// The layer panel: building it, linking a viewer, filling the list, the buttons and the clicks.
// The owner's menu operations on single layers and lists are in ZavLayerPanel_IIMenu.cpp.
#include "display/ZavLayerPanel_II.h"

#include "display/VectorImage.h"
#include "display/ZavAdvLayers_II.h"
#include "display/ZavViewerAccess.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/CursorGuard.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <algorithm>

namespace {

QToolButton *toolButton(QWidget *parent, const QPixmap &picture, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setIcon(QIcon(picture));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// The size and font are set before Loaded, which reads width() for its bars and creates the
// children that take over the font.
TZavLayerPanel_II::TZavLayerPanel_II(QWidget *AOwner) : QFrame(AOwner)
{
    setFrameShape(QFrame::NoFrame);
    setMinimumWidth(80);
    resize(80, 300);
    if (AOwner)
        setFont(AOwner->font());
    Loaded();
}

TZavLayerPanel_II::~TZavLayerPanel_II()
{
    FOCGArray.clear();
    fViewer = nullptr;
}

// Builds the children, connects them and brings the panel into its empty state. The note and the
// grid are both aligned to the client area, so showGridOrNote must keep exactly one of them
// visible.
void TZavLayerPanel_II::Loaded()
{
    // The pictures follow the screen through Qt's own scaling of icons.
    m_imageSize = 20;
    auto *layout = new TZavAlignLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlCaption = new TZavAdvGroupBox(this);
    pnlCaption->setShowBorder(false);
    pnlCaption->resize(width(), m_imageSize + 2);
    SetAlign(pnlCaption, alTop);
    lblCaption = new TZavAdvLabel(QStringLiteral("Layers"), pnlCaption);
    lblCaption->move(3, 0);
    btnClose = toolButton(pnlCaption, LayerPicture(TLayerPicture::ClosePanel, m_imageSize),
                          QStringLiteral("Close Layer Panel"));
    btnClose->setFixedSize(m_imageSize + 2, m_imageSize + 2);
    SetAlign(btnClose, alRight);

    pnlButtons = new TZavAdvGroupBox(this);
    pnlButtons->setShowBorder(false);
    pnlButtons->resize(width(), m_imageSize + 6);
    SetAlign(pnlButtons, alTop);
    btnShow =
        toolButton(pnlButtons, LayerPicture(TLayerPicture::BulbOn, m_imageSize), QStringLiteral("Show All Layers"));
    btnHide =
        toolButton(pnlButtons, LayerPicture(TLayerPicture::BulbOff, m_imageSize), QStringLiteral("Hide All Layers"));
    btnFreeze =
        toolButton(pnlButtons, LayerPicture(TLayerPicture::Frozen, m_imageSize), QStringLiteral("Freeze All Layers"));
    btnThaw =
        toolButton(pnlButtons, LayerPicture(TLayerPicture::Thawed, m_imageSize), QStringLiteral("Thaw All Layers"));
    for (QToolButton *b : {btnShow, btnHide, btnFreeze, btnThaw})
        b->setFixedSize(m_imageSize + 2, m_imageSize + 2);

    pnlNote = new TZavAdvGroupBox(this);
    pnlNote->setShowBorder(false);
    SetAlign(pnlNote, alClient);
    lblNote = new TZavAdvLabel(QStringLiteral("This drawing has no usable layers"), pnlNote);
    lblNote->setWordWrap(true);
    lblNote->move(8, 16);

    Grid = new TZavLayerGrid(this);
    Grid->setLayerRowHeight(m_imageSize + 2);
    SetAlign(Grid, alClient);
    Grid->hide();

    connect(btnClose, &QToolButton::clicked, this, [this] {
        if (!helpInstead() && OnCloseClick)
            OnCloseClick(this);
    });
    // Help mode is asked first, so a click that wants help changes no layer. The owner's event
    // comes last, when the viewer and the bulbs already have the new state.
    auto showButton = [this](bool show) {
        if (helpInstead())
            return;
        ShowClick(show);
        const TNotifyEvent &after = show ? OnShowAllClick : OnShowNoneClick;
        if (after)
            after(this);
    };
    connect(btnShow, &QToolButton::clicked, this, [showButton] { showButton(true); });
    connect(btnHide, &QToolButton::clicked, this, [showButton] { showButton(false); });
    auto freezeButton = [this](bool freeze) {
        if (helpInstead() || !isCADPanel())
            return;
        FreezeClick(freeze);
        if (OnShowAllClick)
            OnShowAllClick(this);
    };
    connect(btnFreeze, &QToolButton::clicked, this, [freezeButton] { freezeButton(true); });
    connect(btnThaw, &QToolButton::clicked, this, [freezeButton] { freezeButton(false); });
    connect(Grid, &QTableWidget::cellClicked, this, [this](int row, int column) { CellClick(row, column); });
    // These widgets have no click handler of their own here, so their mouse presses reach the help
    // event through eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{pnlCaption, lblCaption, pnlNote, lblNote})
        w->installEventFilter(this);
    showGridOrNote();
    layoutButtons();
}

// The press is only observed: the result comes from the base class, so the widget still gets its
// event after the help call.
bool TZavLayerPanel_II::eventFilter(QObject *watched, QEvent *event)
{
    // The caption and the note only give help.
    if (event->type() == QEvent::MouseButtonPress && inHelpMode() && OnHelpClick)
        OnHelpClick(this);
    return QFrame::eventFilter(watched, event);
}

// Help mode is read from the application's topmost override cursor. Another override cursor set
// above it hides the mode, so a click handler has to ask before it shows a busy cursor.
bool TZavLayerPanel_II::inHelpMode() const
{
    const QCursor *c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WhatsThisCursor;
}

// In help mode the click is used up even when OnHelpClick has no handler, and the caller must then
// do nothing more.
bool TZavLayerPanel_II::helpInstead()
{
    if (!inHelpMode())
        return false;
    if (OnHelpClick)
        OnHelpClick(this);
    return true;
}

// Without a viewer the answer is false, so an unlinked panel is laid out with two buttons.
bool TZavLayerPanel_II::isCADPanel() const
{
    return fViewer && fViewer->ViewerType() == tv_CAD;
}

// Gives null both for a viewer without vector access and for one that has no image yet; callers
// test the result before they touch a PDF.
TZavVectorImage *TZavLayerPanel_II::imageOf(TZavCustomViewer *AViewer) const
{
    TZavVectorViewerAccess *access = VectorAccess(AViewer);
    return access ? access->LEADImage() : nullptr;
}

// A null viewer is ignored and the earlier link stays. Grid->setCAD empties the grid while
// FOCGArray keeps its entries, so a new fill, which starts with Clear, has to follow.
void TZavLayerPanel_II::setViewer(TZavCustomViewer *AViewer)
{
    if (!AViewer)
        return;
    fViewer = AViewer;
    const bool cad = AViewer->ViewerType() == tv_CAD;
    btnFreeze->setVisible(cad);
    btnThaw->setVisible(cad);
    Grid->setCAD(cad);
    layoutButtons();
}

// With an owner width of 80 and a window of 1000 pixels the limit is 250: names that need 180 get
// 180, and names that need 400 get 250. In a window of 200 the quarter is only 50, so the limit
// stays at 80, which also keeps the upper bound of the clamp from falling below the lower one.
void TZavLayerPanel_II::fitNames()
{
    // The width its owner gave it is the least the panel takes; names widen it up to a quarter of
    // its window, so a layer is not known by its first letters only.
    if (m_ownerMinimumWidth < 0)
        m_ownerMinimumWidth = minimumWidth();
    const QWidget *owner = window();
    const int most = std::max(m_ownerMinimumWidth, owner && owner != this ? owner->width() / 4 : 0);
    const int wanted = std::clamp(Grid->WidthForNames(), m_ownerMinimumWidth, most);
    if (minimumWidth() != wanted)
        setMinimumWidth(wanted);
    // The width is only ever raised here; after a list with shorter names the minimum drops, but
    // the panel keeps the width it has.
    if (width() < wanted)
        resize(wanted, height());
}

void TZavLayerPanel_II::linkViewer(TZavCustomViewer *AViewer)
{
    // The second test catches a viewer that is the same object but now shows the other kind of
    // drawing, for which the grid would have the wrong columns.
    if (AViewer != fViewer || Grid->IsCAD() != (AViewer && AViewer->ViewerType() == tv_CAD))
        setViewer(AViewer);
}

// The caption panel and the button bar take the styler's face and font colours; without one (or
// once it is gone) they take the panel's own.
void TZavLayerPanel_II::setPanelStyler(TAdvPanelStyler *AStyler)
{
    // Detaches from the earlier styler, so that its destruction no longer recolours a panel that
    // follows another one.
    if (FPanelStyler)
        disconnect(FPanelStyler, nullptr, this, nullptr);
    FPanelStyler = AStyler;
    if (AStyler)
        connect(AStyler, &QObject::destroyed, this, [this] { applyPanelStyler(); });
    applyPanelStyler();
}

void TZavLayerPanel_II::applyPanelStyler()
{
    for (TZavAdvGroupBox *bar : {pnlCaption, pnlButtons}) {
        if (FPanelStyler) {
            QPalette pal = bar->palette();
            pal.setColor(QPalette::Window, ZavColor(FPanelStyler->FaceColor));
            bar->setPalette(pal);
            bar->setAutoFillBackground(true);
        } else {
            // An empty palette removes the bar's own colours, and it inherits those of its parent
            // again.
            bar->setPalette(QPalette());
            bar->setAutoFillBackground(false);
        }
        bar->update();
    }
    if (FPanelStyler)
        ApplyFontColor(lblCaption, FPanelStyler->FontColor);
    else
        ApplyFontColor(lblCaption, lblCaption->FontColor);
}

// Empties the grid and the entry list together, since each row's entry is an index into FOCGArray.
// fCleared stays true until finishFill ends the next fill.
void TZavLayerPanel_II::Clear()
{
    Grid->setLayerRows(0);
    FOCGArray.clear();
    FButtonCount = 0;
    fCleared = true;
    showGridOrNote();
}

void TZavLayerPanel_II::showGridOrNote()
{
    // FOCGArray decides, not the grid's row count. A fill that has made its rows but added no
    // entries yet therefore still shows the note, and finishFill brings up the grid.
    const bool rows = !FOCGArray.empty();
    Grid->setVisible(rows);
    pnlNote->setVisible(!rows);
    btnShow->setEnabled(rows);
    btnHide->setEnabled(rows);
    if (auto *l = dynamic_cast<TZavAlignLayout *>(layout()))
        l->invalidate();
}

void TZavLayerPanel_II::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The label starts 8 pixels from the left and keeps 8 on the right, so a panel of 200 gives it
    // 184. Its height follows from the word wrap at that width, which is never taken below 10.
    lblNote->resize(std::max(10, width() - 16), lblNote->heightForWidth(std::max(10, width() - 16)));
    layoutButtons();
}

// Places the buttons outward from the centre: hide, show, freeze, thaw for CAD, otherwise hide and
// show. The gap is at most 4 and turns negative in a narrow panel, so that the buttons overlap
// instead of leaving it. With pictures of 20 and a CAD panel of 80 the gap is -8 / 5, rounded to
// -2, and the buttons of 22 stand at 0, 20, 38 and 58, ending exactly at 80.
void TZavLayerPanel_II::layoutButtons()
{
    const int w = width();
    const int side = m_imageSize + 2;
    const int centre = w / 2;
    const int top = (pnlButtons->height() - side) / 2;
    if (isCADPanel()) {
        const int gap = rtl::RoundToInt(std::min(4.0, (w - 4.0 * m_imageSize - 8) / 5));
        btnShow->move(centre - gap - side, top);
        btnHide->move(btnShow->x() - gap - side, top);
        btnFreeze->move(centre + gap, top);
        btnThaw->move(btnFreeze->x() + side + gap, top);
    } else {
        const int gap = rtl::RoundToInt(std::min(4.0, (w - 2.0 * m_imageSize - 4) / 3));
        btnShow->move(centre + gap / 2, top);
        btnHide->move(btnShow->x() - gap - side, top);
    }
}

// The common end of both fills. Sorting moves only the grid rows; FOCGArray stays in the order of
// filling, and the entry stored on each row keeps the two joined. The fit to the names comes last,
// as it measures the finished rows.
void TZavLayerPanel_II::finishFill(bool AIsCAD)
{
    (void)AIsCAD;
    Grid->SizeNameColumn();
    Grid->SortByName();
    FButtonCount = int(FOCGArray.size());
    fCleared = false;
    showGridOrNote();
    fitNames();
}

// Rebuilds the list and sets the visibility of each layer in the viewer on the way. With
// AShowHideAll the listed layers all take AShow; otherwise each follows its character in
// AVisibility. The text is changed in place, and the caller has to pass it on if it is to be kept.
void TZavLayerPanel_II::HandleCADLayers(TZavCustomViewer *AViewer, QString &AVisibility, bool AShowHideAll, bool AShow)
{
    if (!AViewer)
        return;
    linkViewer(AViewer);
    const int count = AViewer->LayerCount();
    ExtendLayerText(AVisibility, count);
    Clear();
    // The rows are counted beforehand because setRow ignores a row the grid does not have. The
    // test must stay the same as the one in the filling loop below, or layers would be missing or
    // rows stay blank.
    int rows = 0;
    for (int i = 0; i < count; ++i)
        if (!fHideEmptyLayers || AViewer->getHasEntities(i))
            ++rows;
    Grid->setLayerRows(rows);
    FOCGArray.reserve(size_t(rows));
    showGridOrNote();
    if (rows > 0) {
        TZavCADViewerAccess *cad = CADAccess(AViewer);
        AViewer->BeginUpdate();
        // The inhibit and the BeginUpdate around it span the whole loop; both must be undone on
        // the way out, in the reverse order.
        if (cad)
            cad->setLayerChangeInhibit(true);
        for (int i = 0; i < count; ++i) {
            if (fHideEmptyLayers && !AViewer->getHasEntities(i)) {
                // A layer left out of the list could not be switched off by the user, so it is
                // hidden in the viewer as well.
                AViewer->setLayerVisible(i, false);
            } else {
                const bool visible = AShowHideAll ? AShow : LayerVisible(AVisibility, i);
                AViewer->setLayerVisible(i, visible);
                // The size before the push is the index of the new entry, so row and entry are the
                // same number until the sort. The -1 stands in the OCG field, which the CAD paths
                // do not read.
                const int row = int(FOCGArray.size());
                FOCGArray.push_back(TOCGArrayEntry{-1, i});
                Grid->setRow(row, row, AViewer->getLayerName(i), AViewer->getLayerColor(i), visible,
                             cad && cad->getIsFrozen(i));
            }
            // The character is read back from the viewer, so the text holds the state the viewer
            // reports and not the one asked for.
            SetLayerChar(AVisibility, i, AViewer->getLayerVisible(i));
        }
        if (cad)
            cad->setLayerChangeInhibit(false);
        AViewer->EndUpdate();
    }
    finishFill(true);
}

void TZavLayerPanel_II::repaintPDF(TZavCustomViewer *AViewer, TZavVectorImage *AImage)
{
    AImage->setPDFPaintInhibit(true);
    AImage->setPDFPaintInhibit(false);
    AViewer->InvalidateControl();
}

// Rebuilds the list for the current page. AShow does not choose a visibility here: it forces the
// snap matrix event and the repaint even when no layer changed. Layers without entities are
// skipped and, unlike in the CAD list, keep their state.
void TZavLayerPanel_II::HandlePDFLayers(TZavCustomViewer *AViewer, QString &AVisibility, bool AShow)
{
    TZavVectorImage *image = imageOf(AViewer);
    if (!image)
        return;
    linkViewer(AViewer);
    Clear();
    // FPage counts from 1 and the index from 0: page 3 gives 2, while 1 and anything lower give 0.
    const int pageIndex = FPage < 2 ? 0 : FPage - 1;
    ExtendLayerText(AVisibility, AViewer->LayerCount());
    TZavPDFLibrary *pdf = image->QuickPDF();
    // Without a PDF library object the count is 0, both loops do nothing and the note appears.
    const int count = pdf ? pdf->GetPageLayerCount(pageIndex) : 0;
    int rows = 0;
    for (int k = 0; k < count; ++k)
        if (AViewer->getHasEntities(pdf->GetPageLayerLayer(pageIndex, k)))
            ++rows;
    Grid->setLayerRows(rows);
    FOCGArray.reserve(size_t(rows));
    showGridOrNote();
    bool changed = false;
    for (int k = 0; k < count; ++k) {
        // A PDF layer has two numbers: the OCG switches it in the image, and the layer number
        // finds its character in the text, its colour and its entities. The entry keeps both, and
        // they must not be exchanged.
        const int ocg = pdf->GetPageLayerOCG(pageIndex, k);
        const int layer = pdf->GetPageLayerLayer(pageIndex, k);
        const bool visible = LayerVisible(AVisibility, layer);
        if (!AViewer->getHasEntities(layer))
            continue;
        // Only a real difference is written, so that a refill with unchanged states does not set
        // off the repaint below.
        if (image->getLayerVisible(ocg) != visible) {
            image->setLayerVisible(ocg, visible);
            changed = true;
        }
        const int row = int(FOCGArray.size());
        FOCGArray.push_back(TOCGArrayEntry{ocg, layer});
        Grid->setRow(row, row, pdf->GetPageLayerName(pageIndex, k), AViewer->getLayerColor(layer), visible, false);
    }
    finishFill(false);
    if (AShow || changed) {
        if (OnInvalidateSnapMatrix)
            OnInvalidateSnapMatrix(this);
        repaintPDF(AViewer, image);
    }
    AViewer->InvalidateControl();
}

// Changes the layers already listed without rebuilding the list. Layers that are not listed keep
// both their visibility and their character, and the text is extended even when the list is empty.
void TZavLayerPanel_II::UpdateCADLayers(TZavCustomViewer *AViewer, QString &AVisibility, bool AShowHideAll, bool AShow)
{
    if (!AViewer)
        return;
    ExtendLayerText(AVisibility, AViewer->LayerCount());
    if (FOCGArray.empty())
        return;
    applyVisibilityCAD(AViewer, AVisibility, true,
                       [&](int layer) { return int(AShowHideAll ? AShow : LayerVisible(AVisibility, layer)); });
}

// The PDF counterpart of UpdateCADLayers. It has no frozen layers to skip, and it tells the owner
// that the snap matrix is out of date once the visibilities are set.
void TZavLayerPanel_II::UpdatePDFLayers(TZavCustomViewer *AViewer, QString &AVisibility, bool AShowHideAll, bool AShow)
{
    if (!imageOf(AViewer))
        return;
    const shell::CursorGuard busy;
    ExtendLayerText(AVisibility, AViewer->LayerCount());
    if (FOCGArray.empty())
        return;
    applyVisibilityPDF(AViewer, AVisibility, [&](int layer) {
        if (AShowHideAll)
            return int(AShow);
        // Numbers of 0 and below count as visible whatever the text holds at that index.
        return int(layer <= 0 || LayerVisible(AVisibility, layer));
    });
    if (OnInvalidateSnapMatrix)
        OnInvalidateSnapMatrix(this);
}

// Walks the grid rows, finds each layer through its entry and asks AVisible what to do: 1 shows, 0
// hides, a negative answer leaves the layer alone. Viewer, bulb and text are set together so that
// they agree. AVisible may read AVisibility while this loop writes it, because each layer's
// character is read before it is replaced.
void TZavLayerPanel_II::applyVisibilityCAD(TZavCustomViewer *AViewer, QString &AVisibility, bool ASkipFrozen,
                                           const std::function<int(int)> &AVisible)
{
    TZavCADViewerAccess *cad = CADAccess(AViewer);
    AViewer->BeginUpdate();
    if (cad)
        cad->setLayerChangeInhibit(true);
    for (int row = 0; row < Grid->rowCount(); ++row) {
        const int entry = Grid->EntryOfRow(row);
        // EntryOfRow gives -1 for a row without a name cell, and the upper check keeps an entry
        // that does not belong to the present list from reading past its end.
        if (entry < 0 || size_t(entry) >= FOCGArray.size())
            continue;
        const int layer = FOCGArray[size_t(entry)].Layer;
        // A frozen layer keeps its visibility.
        if (ASkipFrozen && cad && cad->getIsFrozen(layer))
            continue;
        const int wanted = AVisible(layer);
        if (wanted < 0)
            continue;
        const bool visible = wanted == 1;
        AViewer->setLayerVisible(layer, visible);
        Grid->setBulb(row, visible);
        SetLayerChar(AVisibility, layer, visible);
    }
    if (cad)
        cad->setLayerChangeInhibit(false);
    AViewer->EndUpdate();
}

void TZavLayerPanel_II::applyVisibilityPDF(TZavCustomViewer *AViewer, QString &AVisibility,
                                           const std::function<int(int)> &AVisible)
{
    TZavVectorImage *image = imageOf(AViewer);
    if (!image)
        return;
    // Painting is held back until all layers are set, and the control is invalidated once after
    // the loop.
    image->setPDFPaintInhibit(true);
    for (int row = 0; row < Grid->rowCount(); ++row) {
        const int entry = Grid->EntryOfRow(row);
        if (entry < 0 || size_t(entry) >= FOCGArray.size())
            continue;
        const TOCGArrayEntry &e = FOCGArray[size_t(entry)];
        const int wanted = AVisible(e.Layer);
        if (wanted < 0)
            continue;
        const bool visible = wanted == 1;
        image->setLayerVisible(e.OCG, visible);
        Grid->setBulb(row, visible);
        SetLayerChar(AVisibility, e.Layer, visible);
    }
    image->setPDFPaintInhibit(false);
    AViewer->InvalidateControl();
}

QString TZavLayerPanel_II::fetchVisibility()
{
    QString text;
    if (OnGetLayerVisibility)
        OnGetLayerVisibility(text, this);
    return text;
}

QString TZavLayerPanel_II::fetchFrozen()
{
    QString frozen;
    if (OnGetLayerFreeze)
        OnGetLayerFreeze(frozen, this);
    // A short frozen text is extended with thawed layers: a layer beyond it is not frozen.
    const int count = fViewer ? fViewer->LayerCount() : 0;
    if (frozen.size() < count)
        frozen += QString(count - frozen.size(), QLatin1Char('0'));
    return frozen;
}

void TZavLayerPanel_II::reportVisibility(const QString &AText)
{
    if (OnUpdateLayerVisibility)
        OnUpdateLayerVisibility(AText, this);
}

// The owner's text is fetched anew, changed by the update and handed back. For CAD the frozen
// layers are passed over, so their characters return as they came.
void TZavLayerPanel_II::ShowClick(bool AShow)
{
    if (!fViewer)
        return;
    const shell::CursorGuard busy;
    QString text = fetchVisibility();
    if (isCADPanel())
        UpdateCADLayers(fViewer, text, true, AShow);
    else
        UpdatePDFLayers(fViewer, text, true, AShow);
    reportVisibility(text);
    Grid->SelectRow(0);
}

// Asks AFreeze for each listed layer and sets viewer and icon to match. A viewer without CAD
// access is left alone, its selection included. ABracket is false for a caller that has its own
// BeginUpdate open.
void TZavLayerPanel_II::freezeRows(TZavCustomViewer *AViewer, const std::function<int(int)> &AFreeze, bool ABracket,
                                   int ASelectRow)
{
    TZavCADViewerAccess *cad = CADAccess(AViewer);
    if (!cad)
        return;
    if (ABracket)
        AViewer->BeginUpdate();
    for (int row = 0; row < Grid->rowCount(); ++row) {
        const int entry = Grid->EntryOfRow(row);
        if (entry < 0 || size_t(entry) >= FOCGArray.size())
            continue;
        const int layer = FOCGArray[size_t(entry)].Layer;
        const int freeze = AFreeze(layer); // 1 freeze, 0 thaw, -1 leave
        if (freeze < 0)
            continue;
        cad->FreezeLayer(layer, freeze == 1);
        Grid->setFreezeIcon(row, freeze == 1);
    }
    // The layout is updated once for all rows, still inside the bracket.
    cad->UpdateLayout();
    if (ABracket)
        AViewer->EndUpdate();
    Grid->SelectRow(ASelectRow);
}

void TZavLayerPanel_II::FreezeClick(bool AFreeze)
{
    if (!fViewer)
        return;
    const shell::CursorGuard busy;
    QString frozen = fetchFrozen();
    if (!FOCGArray.empty()) {
        // The function given here does two jobs: it answers freezeRows and writes the layer's
        // character. Only layers that freezeRows really asks about change in the text, so unlisted
        // ones keep theirs.
        freezeRows(
            fViewer,
            [&](int layer) {
                SetLayerChar(frozen, layer, AFreeze);
                return AFreeze ? 1 : 0;
            },
            true, 0);
    }
    Grid->SelectRow(0);
    if (OnUpdateLayerFreeze)
        OnUpdateLayerFreeze(frozen, this);
}

// Column 1 toggles visibility, column 2 toggles the freeze for CAD, and any other column only
// selects the row. The new state is the opposite of what the viewer or image reports, not of what
// the icon shows.
void TZavLayerPanel_II::CellClick(int ARow, int AColumn)
{
    if (!fViewer)
        return;
    if (helpInstead())
        return;
    const int entry = Grid->EntryOfRow(ARow);
    if (entry < 0 || size_t(entry) >= FOCGArray.size())
        return;
    // Taken as a copy, because the owner's events below may refill FOCGArray while the layer
    // number is still needed.
    const TOCGArrayEntry e = FOCGArray[size_t(entry)];
    const shell::CursorGuard busy;
    if (AColumn == 1) {
        QString text = fetchVisibility();
        bool visible;
        if (isCADPanel()) {
            TZavCADViewerAccess *cad = CADAccess(fViewer);
            visible = !fViewer->getLayerVisible(e.Layer);
            // A frozen layer stays as it is; the owner still hears of the click.
            if (!(cad && cad->getIsFrozen(e.Layer))) {
                if (cad)
                    cad->setLayerChangeInhibit(true);
                fViewer->setLayerVisible(e.Layer, visible);
                SetLayerChar(text, e.Layer, visible);
                Grid->setBulb(ARow, visible);
                if (cad)
                    cad->setLayerChangeInhibit(false);
            }
        } else {
            TZavVectorImage *image = imageOf(fViewer);
            if (!image)
                return;
            // Painting is held back while the layer is switched, and the snap matrix event comes
            // after the new state is in place.
            image->setPDFPaintInhibit(true);
            visible = !image->getLayerVisible(e.OCG);
            image->setLayerVisible(e.OCG, visible);
            SetLayerChar(text, e.Layer, visible);
            Grid->setBulb(ARow, visible);
            image->setPDFPaintInhibit(false);
            fViewer->InvalidateControl();
            if (OnInvalidateSnapMatrix)
                OnInvalidateSnapMatrix(this);
        }
        // The text goes out before OnLayerClick, so a handler of the click finds the owner's
        // stored text already up to date.
        reportVisibility(text);
        if (OnLayerClick)
            OnLayerClick(e.Layer, visible, this);
    } else if (AColumn == 2 && isCADPanel()) {
        TZavCADViewerAccess *cad = CADAccess(fViewer);
        if (cad) {
            QString frozen = fetchFrozen();
            fViewer->BeginUpdate();
            const bool freeze = !cad->getIsFrozen(e.Layer);
            cad->FreezeLayer(e.Layer, freeze);
            Grid->setFreezeIcon(ARow, freeze);
            SetLayerChar(frozen, e.Layer, freeze);
            cad->UpdateLayout();
            fViewer->EndUpdate();
            if (OnUpdateLayerFreeze)
                OnUpdateLayerFreeze(frozen, this);
        }
    }
    Grid->SelectRow(ARow);
}

void TZavLayerPanel_II::setHideEmptyLayers(bool AValue)
{
    // A PDF never lists its empty layers. A choice made before any drawing is shown (the stored
    // one) is kept for the first drawing's list.
    if (AValue == fHideEmptyLayers || (fViewer && fViewer->ViewerType() == tv_Vector))
        return;
    fHideEmptyLayers = AValue;
    if (!fViewer)
        return;
    const shell::CursorGuard busy;
    QString text = fetchVisibility();
    // The list is rebuilt since rows come or go; the two false arguments let each layer follow its
    // own character.
    HandleCADLayers(fViewer, text, false, false);
}

// Runs the layers dialog on copies of the text and the entry list and then settles the result.
// With OK the dialog's text is applied and reported, and the frozen states are read from the
// viewer into the owner's text. Otherwise the earlier text and frozen states are applied again and
// nothing is reported, as the owner's texts never changed.
void TZavLayerPanel_II::ShowDialog()
{
    if (!fViewer)
        return;
    const QString before = fetchVisibility();
    const bool cadPanel = isCADPanel();
    TZavCADViewerAccess *cad = cadPanel ? CADAccess(fViewer) : nullptr;
    // The dialog freezes and thaws the picture directly; the states it found are put back
    // unless it closes with OK.
    QHash<int, bool> frozenBefore;
    for (const TOCGArrayEntry &e : FOCGArray)
        frozenBefore.insert(e.Layer, cad && cad->getIsFrozen(e.Layer));

    TfrmAdvLayers_II dialog(window());
    dialog.setAppColor(AppColor);
    dialog.setINIFile(INIFile);
    dialog.setINISection(INISection);
    dialog.setRegKey(RegKey);
    dialog.SetTheme(Theme);
    dialog.setUseINI(UseINI);
    dialog.fHideEmptyLayers = fHideEmptyLayers;
    dialog.FLayersVisible = before;
    dialog.FPage = FPage;
    dialog.setOCGArray(FOCGArray);
    dialog.FIsCAD = cadPanel;
    dialog.FViewer = fViewer;
    int result;
    {
        // The guard lives only for the block, so the arrow cursor ends with the dialog.
        const shell::CursorGuard arrow(Qt::ArrowCursor);
        result = dialog.exec();
    }
    // The dialog runs its own event loop, in which the link to the viewer can change, so it is
    // tested again.
    if (!fViewer)
        return;
    QString text = result == rtl::mrOk ? dialog.FLayersVisible : before;
    if (cadPanel)
        UpdateCADLayers(fViewer, text, false, false);
    else
        UpdatePDFLayers(fViewer, text, false, false);
    if (result == rtl::mrOk) {
        reportVisibility(text);
        if (cad) {
            // What the dialog froze is kept with the drawing.
            QString frozen = fetchFrozen();
            for (int row = 0; row < Grid->rowCount(); ++row) {
                const int entry = Grid->EntryOfRow(row);
                if (entry < 0 || size_t(entry) >= FOCGArray.size())
                    continue;
                // The viewer is asked for each listed layer, because the dialog changed it
                // directly and the panel's icons do not know of that yet.
                const bool isFrozen = cad->getIsFrozen(FOCGArray[size_t(entry)].Layer);
                SetLayerChar(frozen, FOCGArray[size_t(entry)].Layer, isFrozen);
                Grid->setFreezeIcon(row, isFrozen);
            }
            if (OnUpdateLayerFreeze)
                OnUpdateLayerFreeze(frozen, this);
        }
    } else if (cad) {
        // Each listed layer gets its recorded state back, thawed ones included. A layer missing
        // from the record reads as false and is thawed.
        freezeRows(
            fViewer, [&](int layer) { return frozenBefore.value(layer) ? 1 : 0; }, true, 0);
    }
}

void TZavLayerPanel_II::SetStyle(int AStyle)
{
    Grid->SetStyle(AStyle);
    update();
}

// Passes the style to the buttons and the grid and picks the caption colour: three of the Office
// 2016 styles have their own grey, the others use the window text colour.
void TZavLayerPanel_II::SetComponentStyle(TTMSStyle AStyle)
{
    fStyle = AStyle;
    for (auto *b : findChildren<TZavAdvGlowButton *>())
        b->SetComponentStyle(AStyle);
    rtl::TColor colour = rtl::clWindowText;
    if (AStyle == tsOffice2016White)
        colour = rtl::MakeColor(0x505050);
    else if (AStyle == tsOffice2016Gray)
        colour = rtl::MakeColor(0x424242);
    else if (AStyle == tsOffice2016Black)
        colour = rtl::MakeColor(0xA6A6A6);
    // Stored as well as applied, because applyPanelStyler goes back to this value when there is no
    // styler.
    lblCaption->FontColor = colour;
    ApplyFontColor(lblCaption, colour);
    SetStyle(AStyle);
}
