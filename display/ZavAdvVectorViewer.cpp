/*
 * Builds a viewer with two helper windows, one magnifying and one for panning, and keeps them tied
 * to the main view. Settings such as the colour, the INI file and the message handle go first to
 * the base class and then to both windows. Requests from the pan window come back through
 * callbacks that zoom or pan this viewer. Both windows draw through one paint callback, which uses
 * the image loaded here, so without an image they stay blank.
 */
#include "display/ZavAdvVectorViewer.h"

#include "platform/rtl/Rounding.h"

#include <QFont>
#include <QPainter>

TZavAdvVectorViewer::TZavAdvVectorViewer(QWidget *parent) : TZavVectorViewer_Base(parent)
{
    FMagWindow = new TZavAdvLMag(this);
    FPanWindow = new TZavAdvLPan(this);
    configure(FMagWindow, QStringLiteral("Mag Window"));
    configure(FPanWindow, QStringLiteral("Pan Window"));
    FPanWindow->setOnZoom([this](int zoom, QObject *) {
        // The centre is read before the zoom changes the view, so the same point stays in the
        // middle and only the scale changes.
        const QPoint c = Center();
        ZoomCenter(c.x(), c.y(), zoom);
    });
    FPanWindow->OnPan = [this](const TZavRealPoint &p, QObject *) { PanTo(p); };
    FPanWindow->OnStartPan = [this](QObject *) { fPanInProgress = true; };
    FPanWindow->OnStopPan = [this](QObject *) {
        // A stop without a matching start is ignored, so it causes no needless repaint.
        if (!fPanInProgress)
            return;
        fPanInProgress = false;
        // The takeoffs held back while the outline was dragged come back.
        InvalidateControl();
    };
}

TZavAdvVectorViewer::~TZavAdvVectorViewer()
{
    // Each pointer is cleared right after its delete, because methods such as UpdateMagWindow and
    // setAppColor test it and then skip a window that is gone.
    delete FMagWindow;
    FMagWindow = nullptr;
    delete FPanWindow;
    FPanWindow = nullptr;
}

void TZavAdvVectorViewer::configure(TZavAdvLMagPan_Base *window, const QString &section)
{
    window->FormStyler = FormStyler();
    if (fFont)
        window->SetFont(*fFont);
    window->AppColor = FAppColor;
    window->HelpContext = 0;
    // Each window has its own section, so both can keep their settings in the same INI file.
    window->setINISection(section);
    window->setINIFile(fININame);
    window->setUseINI(true);
    window->setAllowCloseButton(true);
    window->setOnPaintDrawing([this](QPainter &canvas, const QRect &source, const QRect &dest, QObject *) {
        paintPart(canvas, source, dest);
    });
}

void TZavAdvVectorViewer::paintPart(QPainter &canvas, const QRect &source, const QRect &dest)
{
    if (!fLEADImage)
        return;
    const QRect to(dest.left(), dest.top(), TRectWidth(dest), TRectHeight(dest));
    // The clip is set between save and restore, so it does not limit what the window paints
    // afterwards.
    canvas.save();
    canvas.setClipRect(to);
    fLEADImage->PaintCanvas(canvas, QRect(source.left(), source.top(), TRectWidth(source), TRectHeight(source)), to,
                            to);
    canvas.restore();
}

void TZavAdvVectorViewer::setMagPanMessageHandle(QObject *value)
{
    TZavVectorViewer_Base::setMagPanMessageHandle(value);
    FPanWindow->setMessageHandle(value);
    FMagWindow->setMessageHandle(value);
}

void TZavAdvVectorViewer::setMagWindowVisible(bool value)
{
    FMagWindow->Caption = fSubWindowCaption + QStringLiteral(" Mag Window");
    FMagWindow->setVisible(value);
    if (value && fLEADImage)
        FMagWindow->setDrawingRect(DrawingRect());
}

void TZavAdvVectorViewer::setMagWindowZoom(double)
{
    throw eVectorViewerException(QStringLiteral("Function not yet imlimented"));
}

double TZavAdvVectorViewer::MagWindowZoom() const
{
    throw eVectorViewerException(QStringLiteral("Function not yet implimented"));
}

bool TZavAdvVectorViewer::PanWindowVisible() const
{
    return FPanWindow && FPanWindow->Visible();
}

void TZavAdvVectorViewer::setPanWindowVisible(bool value)
{
    FPanWindow->Caption = fSubWindowCaption + QStringLiteral(" Pan Window");
    FPanWindow->setVisible(value);
    if (value && fLEADImage) {
        // The window gets the drawing's extent first and the outline of the visible part second.
        // Without an image there is neither, and the window just opens.
        FPanWindow->setDrawingRect(DrawingRect());
        UpdatePanWindow();
    }
}

void TZavAdvVectorViewer::setININame(const QString &value)
{
    TZavVectorViewer_Base::setININame(value);
    FPanWindow->setINIFile(value);
    FMagWindow->setINIFile(value);
}

int TZavAdvVectorViewer::PanWindowHeight() const
{
    return FPanWindow ? FPanWindow->SavedHeight() : -1;
}

void TZavAdvVectorViewer::setPanWindowHeight(int value)
{
    FPanWindow->setSavedHeight(value);
}

int TZavAdvVectorViewer::PanWindowWidth() const
{
    return FPanWindow ? FPanWindow->SavedWidth() : -1;
}

void TZavAdvVectorViewer::setPanWindowWidth(int value)
{
    FPanWindow->setSavedWidth(value);
}

void TZavAdvVectorViewer::HideWindows()
{
    // Hiding and restoring both depend on this flag, while CloseWindows ignores it.
    if (!fAllowShowHide)
        return;
    FMagWindow->HideWindow();
    FPanWindow->HideWindow();
}

void TZavAdvVectorViewer::RestoreWindows()
{
    if (!fAllowShowHide)
        return;
    FPanWindow->Restore();
    FMagWindow->Restore();
}

void TZavAdvVectorViewer::CloseWindows()
{
    FMagWindow->CloseWindow();
    FPanWindow->CloseWindow();
}

void TZavAdvVectorViewer::UpdatePanWindow()
{
    // The pan window takes a whole-number zoom, so a scale of 33.4 is passed as 33.
    if (FPanWindow && fLEADImage)
        FPanWindow->SetPanRectZoom(PanRect(), rtl::RoundToInt(Scale()));
}

void TZavAdvVectorViewer::UpdateMagWindow(const TZavRealPoint &AMagCenter)
{
    TZavVectorViewer_Base::UpdateMagWindow(AMagCenter);
    if (FMagWindow)
        FMagWindow->PanTo(AMagCenter.X, AMagCenter.Y);
}

void TZavAdvVectorViewer::setAppColor(rtl::TColor v)
{
    TZavVectorViewer_Base::setAppColor(v);
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (TZavAdvLMagPan_Base *window :
         {static_cast<TZavAdvLMagPan_Base *>(FMagWindow), static_cast<TZavAdvLMagPan_Base *>(FPanWindow)})
        if (window)
            window->AppColor = v;
}
