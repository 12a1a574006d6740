/*
 * Keeps a CAD viewer and its two tool windows, the pan window and the magnifier, in step. The
 * constructor creates both windows and then wires them, so the setters that use the pointers
 * unchecked can rely on them. A setting goes to the base class first and is then copied to the
 * windows it concerns. View changes flow out through UpdatePanWindow and UpdateMagWindow, and a
 * new drawing through ChangeBuffer. The user's actions in the pan window come back through the
 * callbacks set in Loaded.
 */
#include "display/ZavAdvDXFViewer.h"

#include <QFont>

// Loaded comes last because it uses both windows. The Initialize call at its end runs this class's
// version, since virtual calls made during construction go no further down than the class being
// built.
TZavAdvDXFViewer::TZavAdvDXFViewer(QWidget *parent) : TZavDXFViewer_Base(parent)
{
    fZavCPan = new TZavAdvCPan(this);
    fZavCPan->setInvertVertical(false);
    fZavCPan->setINISection(QStringLiteral("Pan Window"));
    fZavCPan->AppColor = FAppColor;
    fZavCMag = new TZavAdvCMag(this);
    fZavCMag->setInvertVertical(true);
    fZavCMag->setINISection(QStringLiteral("Mag Window"));
    fZavCMag->AppColor = FAppColor;
    Loaded();
}

// The pan window's callbacks capture this viewer, so the windows are deleted before the base class
// is torn down. The pointers are cleared because several members, such as PanWindowVisible and
// UpdatePanWindow, test them for null.
TZavAdvDXFViewer::~TZavAdvDXFViewer()
{
    delete fZavCMag;
    fZavCMag = nullptr;
    delete fZavCPan;
    fZavCPan = nullptr;
}

void TZavAdvDXFViewer::Loaded()
{
    fZavCMag->setAllowCloseButton(true);
    fZavCMag->setMessageHandle(FMagPanMessageHandle);
    fZavCPan->OnPan = [this](const cad::TFPoint &p, QObject *sender) { ZavCPanPan(p, sender); };
    // A resized pan window makes the viewer repaint; the event itself carries no new view.
    fZavCPan->OnResize = [this](QObject *) { Invalidate(); };
    fZavCPan->OnZoom = [this](double zoom, QObject *) { ZavCPanZoom(zoom); };
    fZavCPan->setAllowCloseButton(true);
    fZavCPan->setMessageHandle(FMagPanMessageHandle);
    Initialize();
}

// The magnifier snaps while either entity snap or entity selection is on. Switching entity snap
// off during selection therefore leaves its snap on. The base call goes first so that the
// condition is worked out after the new value has been handed on.
void TZavAdvDXFViewer::setEntitySnap(bool value)
{
    TZavDXFViewer_Base::setEntitySnap(value);
    fZavCMag->setObjectSnap(fEntitySnap || fSelectEntityEnable);
}

void TZavAdvDXFViewer::setSelectEntityEnable(bool value)
{
    TZavDXFViewer_Base::setSelectEntityEnable(value);
    fZavCMag->setObjectSnap(fEntitySnap || fSelectEntityEnable);
}

void TZavAdvDXFViewer::setFont(QFont *value)
{
    TZavDXFViewer_Base::setFont(value);
    // A null font still reaches the base class, but the tool windows then keep the font they have.
    if (value) {
        fZavCPan->SetFont(*value);
        fZavCMag->SetFont(*value);
    }
}

void TZavAdvDXFViewer::setMagPanMessageHandle(QObject *value)
{
    TZavDXFViewer_Base::setMagPanMessageHandle(value);
    fZavCPan->setMessageHandle(value);
    fZavCMag->setMessageHandle(value);
}

bool TZavAdvDXFViewer::MagWindowVisible() const
{
    return fZavCMag && fZavCMag->Visible();
}

void TZavAdvDXFViewer::setMagWindowVisible(bool value)
{
    if (!fZavCMag || value == fZavCMag->Visible())
        return;
    // The magnifier gets the navigator's initial scale just before its visibility changes, so it
    // opens with the scale of the current drawing.
    fZavCMag->setInitialScale(fDXFImage->Navigator()->InitScale());
    fZavCMag->setVisible(value);
}

void TZavAdvDXFViewer::setMagWindowZoom(double value)
{
    fZavCMag->setZoom(value);
}

double TZavAdvDXFViewer::MagWindowZoom() const
{
    return fZavCMag->Zoom();
}

bool TZavAdvDXFViewer::PanWindowVisible() const
{
    return fZavCPan && fZavCPan->Visible();
}

// Showing is always allowed, but hiding needs fAllowShowHide. Without it a request to hide leaves
// the window as it is. The update at the end runs in both cases, so a window just shown gets the
// current view at once.
void TZavAdvDXFViewer::setPanWindowVisible(bool value)
{
    if (!fZavCPan || value == fZavCPan->Visible())
        return;
    if (value)
        fZavCPan->ShowWindow();
    else if (fAllowShowHide)
        fZavCPan->HideWindow();
    UpdatePanWindow();
}

void TZavAdvDXFViewer::setININame(const QString &value)
{
    TZavDXFViewer_Base::setININame(value);
    fZavCPan->setINIFile(value);
    fZavCMag->setINIFile(value);
}

// Each window gets a subkey of its own below the viewer's key, so their saved settings stay apart:
// a value of "A" gives "A\Pan Window" and "A\Mag Window".
void TZavAdvDXFViewer::setRegistryKey(const QString &value)
{
    TZavDXFViewer_Base::setRegistryKey(value);
    fZavCPan->setRegKey(value + QStringLiteral("\\Pan Window"));
    fZavCMag->setRegKey(value + QStringLiteral("\\Mag Window"));
}

void TZavAdvDXFViewer::setUseRegistry(bool value)
{
    TZavDXFViewer_Base::setUseRegistry(value);
    fZavCPan->setUseRegistry(value);
    fZavCMag->setUseRegistry(value);
}

int TZavAdvDXFViewer::PanWindowHeight() const
{
    // A result of -1 means there is no pan window, as distinct from a saved height.
    return fZavCPan ? fZavCPan->SavedHeight() : -1;
}

void TZavAdvDXFViewer::setPanWindowHeight(int value)
{
    fZavCPan->setSavedHeight(value);
}

int TZavAdvDXFViewer::PanWindowWidth() const
{
    return fZavCPan ? fZavCPan->SavedWidth() : -1;
}

void TZavAdvDXFViewer::setPanWindowWidth(int value)
{
    fZavCPan->setSavedWidth(value);
}

void TZavAdvDXFViewer::setPanContDisplay(bool value)
{
    TZavDXFViewer_Base::setPanContDisplay(value);
    fZavCPan->setContinuousPanning(value);
}

// The base class goes first, so the file name, page and graphic read below are taken after its
// change. Both windows are handed the same graphic that the viewer's image holds.
void TZavAdvDXFViewer::ChangeBuffer()
{
    TZavDXFViewer_Base::ChangeBuffer();
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (TZavAdvCMagPan_Base *window :
         {static_cast<TZavAdvCMagPan_Base *>(fZavCPan), static_cast<TZavAdvCMagPan_Base *>(fZavCMag)}) {
        window->setFileName(FileName());
        window->setPage(PageNo());
        window->setCADGraphic(fDXFImage->Graphic());
    }
    if (OnChangePanBuffer) {
        const cad::TFRect r = fDXFImage->InitPictureRect();
        OnChangePanBuffer(r, this);
    }
}

void TZavAdvDXFViewer::CloseWindows()
{
    fZavCPan->CloseWindow();
    fZavCMag->CloseWindow();
}

// Unlike CloseWindows, this does nothing unless fAllowShowHide is set; RestoreWindows has the same
// condition.
void TZavAdvDXFViewer::HideWindows()
{
    if (!fAllowShowHide)
        return;
    fZavCPan->HideWindow();
    fZavCMag->HideWindow();
}

// The captions are built from fSubWindowCaption only here, so a later change to that text reaches
// the windows at the next Initialize.
void TZavAdvDXFViewer::Initialize()
{
    fZavCMag->Caption = fSubWindowCaption + QStringLiteral(" Mag. Window");
    fZavCPan->Caption = fSubWindowCaption + QStringLiteral(" Pan Window");
    TZavDXFViewer_Base::Initialize();
}

void TZavAdvDXFViewer::RestoreWindows()
{
    if (!fAllowShowHide)
        return;
    fZavCPan->Restore();
    fZavCMag->Restore();
}

// Works out the visible part of the drawing by converting two opposite corners of the navigator,
// for example (0, 0) and (800, 600), to drawing coordinates. The scales are handed over before the
// rectangle, and OnUpdatePanWindow then receives the same scale and rectangle.
void TZavAdvDXFViewer::UpdatePanWindow()
{
    if (!fZavCPan || !fDXFImage)
        return;
    const TZavCustomNav *nav = fDXFImage->Navigator();
    const TZavRealPoint a = fDXFImage->PointScreenToDrawing(QPoint(0, 0));
    const TZavRealPoint b = fDXFImage->PointScreenToDrawing(QPoint(nav->width(), nav->height()));
    const cad::TFRect panRect = cad::MakeFRect(a.X, a.Y, b.X, b.Y);
    fZavCPan->setInitialScale(nav->InitScale());
    fZavCPan->setZoom(fDXFImage->Scale());
    fZavCPan->setPanRect(panRect);
    if (OnUpdatePanWindow)
        OnUpdatePanWindow(fDXFImage->Scale(), panRect, this);
}

void TZavAdvDXFViewer::UpdateMagWindow(const TZavRealPoint &AMagCenter)
{
    if (fZavCMag)
        fZavCMag->PanTo(AMagCenter.X, AMagCenter.Y);
}

void TZavAdvDXFViewer::setFormStyler(TAdvFormStyler *value)
{
    TZavDXFViewer_Base::setFormStyler(value);
    fZavCPan->FormStyler = value;
    fZavCMag->FormStyler = value;
}

// The origin is the corner with the larger Y, and the extents run right and down from it. Origin
// (10, 50) with extents (30, 20) gives A = (10, 30) and B = (40, 50).
void TZavAdvDXFViewer::ZoomProject(const TZavRealPoint &AOrigin, const TZavRealPoint &AExtents, int ADrawingIndex)
{
    const cad::TFPoint A{AOrigin.X, AOrigin.Y - AExtents.Y, 0};
    const cad::TFPoint B{AOrigin.X + AExtents.X, AOrigin.Y, 0};
    const QPoint a = GetPoint(A), b = GetPoint(B);
    QRect rect;
    if (ADrawingIndex < 1) {
        // Two opposite corners are enough here. They go in as converted, with no sorting into left
        // and right or top and bottom.
        rect = MakeTRect(a.x(), a.y(), b.x(), b.y());
    } else {
        // For an index of 1 or more the other two corners are converted as well and the bounding
        // box of all four is used. If the view turns the drawing, two opposite corners alone would
        // not span the rectangle.
        const QPoint c = GetPoint(cad::TFPoint{AOrigin.X + AExtents.X, AOrigin.Y - AExtents.Y, 0});
        const QPoint d = GetPoint(cad::TFPoint{AOrigin.X, AOrigin.Y, 0});
        const int left = std::min({a.x(), b.x(), c.x(), d.x()}), right = std::max({a.x(), b.x(), c.x(), d.x()});
        const int top = std::min({a.y(), b.y(), c.y(), d.y()}), bottom = std::max({a.y(), b.y(), c.y(), d.y()});
        rect = MakeTRect(left, top, right, bottom);
    }
    fDXFImage->ZoomToProject(rect);
}

void TZavAdvDXFViewer::setAppColor(rtl::TColor v)
{
    TZavDXFViewer_Base::setAppColor(v);
    if (fZavCPan)
        fZavCPan->AppColor = v;
    if (fZavCMag)
        fZavCMag->AppColor = v;
}
