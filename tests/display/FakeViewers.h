/*
 * Stands in for real viewers so that tests can drive code written against the viewer contract
 * without a window. StubViewer makes the contract instantiable, and the two fakes override only
 * the operations whose effects a test looks at, adding the access interface of their kind. One
 * fake keeps its state in a shared CAD picture that a test may set, swap or release; the other
 * passes layer questions on to a page image it creates. Calls whose order matters go into a string
 * list that tests compare as a whole and clear when earlier entries would disturb.
 */
#pragma once
// Viewers for the display tests: a stub that answers every operation of the viewer contract with
// a constant, and small CAD and raster/PDF viewers over a real CAD picture or PDF page image that
// record what the layer panel, the layers dialog and the drawing cache ask of them.
#include "display/VectorImage.h"
#include "display/ZavCustomViewer.h"
#include "display/ZavViewerAccess.h"

#include <QStringList>
#include <memory>

// Every abstract operation answers a constant.
class StubViewer : public TZavCustomViewer
{
public:
    // The setters of this class drop their value, so a getter gives the same answer before and
    // after. A fake that has to remember something must override both the getter and the setter.
    bool ShowTakeoffWhilePanning() const override { return true; }
    void setShowTakeoffWhilePanning(bool) override { }
    cad::TFRect DrawingRectangle() const override { return {}; }
    // There is no canvas to draw on, so code under test that paints through it cannot run against
    // the stub.
    paint::TCanvas *DrawCanvas() override { return nullptr; }
    void RepaintOver() override { }
    int DpiX() const override { return 96; }
    void setDpiX(int) override { }
    int DpiY() const override { return 96; }
    void setDpiY(int) override { }
    QString DrawingInfo() const override { return {}; }
    bool DrawingLoadError() const override { return false; }
    bool Enable_ScrollBars() const override { return false; }
    QString EntityType() const override { return {}; }
    QString FileName() const override { return {}; }
    double FitScale() const override { return 100; }
    void setFileName(const QString &) override { }
    int LogicalHeight() const override { return 0; }
    int LogicalWidth() const override { return 0; }
    bool MagWindowVisible() const override { return false; }
    void setMagWindowVisible(bool) override { }
    void setMagWindowZoom(double) override { }
    double MagWindowZoom() const override { return 1; }
    int OriginX() const override { return 0; }
    int OriginY() const override { return 0; }
    bool PanWindowVisible() const override { return false; }
    void setPanWindowVisible(bool) override { }
    // Together with PageNo below this describes a document of one page, with pages counted from 1.
    int Pages() const override { return 1; }
    void setPages(int) override { }
    int PageNo() const override { return 1; }
    void setPageNo(int) override { }
    double Scale() const override { return 100; }
    void setScale(double) override { }
    int SizeX() const override { return 0; }
    int SizeY() const override { return 0; }
    bool ViewScrollBars() const override { return false; }
    void setViewScrollBars(bool) override { }
    QMenu *ViewPopupMenu() const override { return nullptr; }
    void setViewPopupMenu(QMenu *) override { }
    TCursor TakeoffCursor() const override { return 0; }
    void setTakeoffCursor(TCursor) override { }
    void InvalidateControl() override { }
    QPoint ZoomOrigin() const override { return {}; }
    TZavRealPoint DrawingExtents() const override { return {}; }
    TZavRealPoint DrawingOrigin() const override { return {}; }
    QRect PictureRect() const override { return {}; }
    void setPictureRect(const QRect &) override { }
    QPoint PictureRectCenter() const override { return {}; }
    // With no layers, loops over the layers do nothing. The answers for a single layer matter only
    // to callers that pass an index without looking at the count.
    int LayerCount() const override { return 0; }
    QString getLayerName(int) const override { return {}; }
    bool getLayerVisible(int) const override { return true; }
    void setLayerVisible(int, bool) override { }
    int EntityCount() const override { return 0; }
    QString FullFileName() const override { return {}; }
    void setFullFileName(const QString &) override { }
    int PanWindowHeight() const override { return 0; }
    void setPanWindowHeight(int) override { }
    int PanWindowWidth() const override { return 0; }
    void setPanWindowWidth(int) override { }
    rtl::TColor getLayerColor(int) const override { return 0; }
    int ImageHeight() const override { return 0; }
    int ImageWidth() const override { return 0; }
    void ChangeTakeoffCursor(TCursor) override { }
    void CloseWindows() override { }
    void DoAutoScroll(TZavScrollMode) override { }
    QPoint FindTracePoint(double, double, rtl::TColor) override { return {}; }
    // The string passed in is left as it was, so callers see their own earlier text.
    cad::TFPoint GetDrawingCoords(int, int, QString &) override { return {}; }
    // False goes with an untouched point: a caller must not read it after this answer.
    bool GetCurvePoint(int, int, cad::TFPoint &) override { return false; }
    QPoint GetPoint(const cad::TFPoint &) override { return {}; }
    void HideWindows() override { }
    void IterateEntityPoints() override { }
    QPoint PointDrawingToScreen(TZavRealPoint) override { return {}; }
    TZavRealPoint PointScreenToDrawing(QPoint) override { return {}; }
    void ReloadDrawing() override { }
    void ResetSelectedEntity(bool) override { }
    void RestoreWindows() override { }
    void setAllTools(TTool, TTool, TTool, TTool) override { }
    // Both overloads are stubbed. A subclass that overrides only one hides the other unless it
    // brings it back with a using declaration.
    void setFileNamePaged(const QString &, int) override { }
    void setFileNamePaged(const QString &, int, std::shared_ptr<cad::CadDrawing>) override { }
    void UpdateLayersVisible(QString &) override { }
    void UpdatePanWindow() override { }
    void UpdateMagWindow(const TZavRealPoint &) override { }
};

// A CAD viewer over a shared CAD picture: layer visibility and freezing act on the picture's
// layers; every re-lay of the picture is counted.
class FakeCADViewer : public StubViewer, public TZavCADViewerAccess
{
public:
    // Null stands for a viewer that shows nothing. Being shared, the picture may also be held by a
    // cache entry or a test, and changes to its layers are seen by all of them.
    std::shared_ptr<cad::CadDrawing> picture;
    QString fileName;
    // Stays -1 until a load, so a test can tell that no page was ever set.
    int page = -1;
    // updateBrackets counts every BeginUpdate, while openBrackets is the current depth and is back
    // at 0 when each one was matched by an EndUpdate.
    int relays = 0, updateBrackets = 0, openBrackets = 0;
    // Holds back re-laying on layer changes; it is separate from the paint inhibition, which goes
    // to the log.
    bool inhibit = false;
    QStringList log; // paint inhibition and loading, in order

    FakeCADViewer() { setViewerType(tv_CAD); }

    int LayerCount() const override { return picture ? int(picture->Layers.size()) : 0; }
    QString getLayerName(int Index) const override { return has(Index) ? layer(Index).Name : QString(); }
    bool getLayerVisible(int Index) const override { return has(Index) ? layer(Index).Visible : true; }
    // Setting the value a layer already has counts no re-lay. Under inhibition the flag still
    // changes at once and only the count waits: hiding three visible layers counts 3 without
    // inhibition, but 1 with it, added on release.
    void setLayerVisible(int Index, bool value) override
    {
        if (!has(Index) || layer(Index).Visible == value)
            return;
        picture->Layers[size_t(Index)].Visible = value;
        if (!inhibit)
            ++relays;
    }
    rtl::TColor getLayerColor(int Index) const override
    {
        // The layer stores a colour index, which is turned into RGB here; an index out of range
        // gives white.
        return has(Index) ? rtl::TColor(cad::AciToRgb(layer(Index).Color)) : rtl::TColor(0xFFFFFF);
    }
    bool getHasEntities(int ALayer) const override { return has(ALayer) && layer(ALayer).Used; }
    void BeginUpdate() override
    {
        ++updateBrackets;
        ++openBrackets;
    }
    void EndUpdate() override { --openBrackets; }
    // Logged at every call, also when the value does not change, and then passed on so that the
    // base class keeps its state.
    void setPaintInhibit(bool value) override
    {
        log << (value ? QStringLiteral("inhibit") : QStringLiteral("paint"));
        TZavCustomViewer::setPaintInhibit(value);
    }
    // Takes over the caller's reference and replaces the picture shown, which is freed if nobody
    // else holds it. No file is read: the name and page are only recorded.
    void setFileNamePaged(const QString &AFileName, int APage, std::shared_ptr<cad::CadDrawing> ACADGraphic) override
    {
        log << QStringLiteral("load %1 %2").arg(AFileName).arg(APage);
        fileName = AFileName;
        page = APage;
        picture = std::move(ACADGraphic);
    }
    using StubViewer::setFileNamePaged;

    std::shared_ptr<cad::CadDrawing> CADGraphic() const override { return picture; }
    bool getIsFrozen(int Index) const override { return has(Index) && layer(Index).Frozen; }
    // Counts no re-lay, unlike a change of visibility: a caller that wants one must ask for it
    // through UpdateLayout.
    void FreezeLayer(int ALayer, bool AFreeze) override
    {
        if (has(ALayer))
            picture->Layers[size_t(ALayer)].Frozen = AFreeze;
    }
    void UpdateLayout() override { ++relays; }
    bool LayerChangeInhibit() const override { return inhibit; }
    void setLayerChangeInhibit(bool value) override
    {
        // Repeating the current value does nothing, so a second release adds no second re-lay. A
        // real release counts one even if no layer changed in between.
        if (value == inhibit)
            return;
        inhibit = value;
        if (!value)
            ++relays;
    }

private:
    // The picture is tested first because the size is read through it, and the sign before the
    // cast, which would turn -1 into a huge number.
    bool has(int i) const { return picture && i >= 0 && size_t(i) < picture->Layers.size(); }
    // Does no checking of its own, so callers must have asked has for the same index first.
    const cad::CadLayer &layer(int i) const { return picture->Layers[size_t(i)]; }
};

// A raster/PDF viewer showing a page image of its own; layer operations are the image's.
class FakeVectorViewer : public StubViewer, public TZavVectorViewerAccess
{
public:
    TZavVectorImage *image;
    bool resizeTimer = true;
    QStringList log; // resize timer and snap index, in order
    int repaints = 0;

    // The kind is set to vector here, yet the same viewer serves raster tests too, as the cache is
    // told the kind with each call.
    FakeVectorViewer() : image(new TZavVectorImage(this)) { setViewerType(tv_Vector); }

    int LayerCount() const override { return image->LayerCount(); }
    QString getLayerName(int Index) const override { return image->getLayerName(Index); }
    bool getLayerVisible(int Index) const override { return image->getLayerVisible(Index); }
    void setLayerVisible(int Index, bool value) override
    {
        // Only real changes reach the image, so repeating a value causes no work there.
        if (value != image->getLayerVisible(Index))
            image->setLayerVisible(Index, value);
    }
    rtl::TColor getLayerColor(int Index) const override
    {
        // Without a PDF library attached, as when a plain raster sheet is shown, the colour is 0.
        return image->QuickPDF() ? image->QuickPDF()->getLayerColor(Index) : 0;
    }
    bool getHasEntities(int ALayer) const override
    {
        TZavPDFLibrary *pdf = image->QuickPDF();
        // The answer holds for the current page of the current document only, so the same layer
        // may give another one after a page change.
        return pdf && pdf->HasEntities(ALayer, image->Page(), image->DocumentIndex());
    }
    void InvalidateControl() override { ++repaints; }

    TZavVectorImage *LEADImage() const override { return image; }
    bool EnableResizeTimer() const override { return resizeTimer; }
    // Every call is logged, also one that repeats the current value, so needless switching shows
    // up in a test.
    void setEnableResizeTimer(bool value) override
    {
        log << (value ? QStringLiteral("timer on") : QStringLiteral("timer off"));
        resizeTimer = value;
    }
    // Only the log remembers the call; there is no flag to read back.
    void setSnapMatrixValid(bool value) override
    {
        log << (value ? QStringLiteral("snap valid") : QStringLiteral("snap stale"));
    }
};
