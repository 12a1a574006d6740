#pragma once
// The holder of one raster drawing page: loads a page of a raster file into the raster kit's
// picture (reduced to 8 bits per pixel), reports the file's information, keeps the drawing
// bitmap from which all screen painting is done, and offers the image operations the viewers,
// the open dialog and the workspace call. Every kit result is kept as the last error.
#include "display/LEAD_Error.h"
#include "model/TakeoffConstants.h"
#include "platform/raster/RasterKitFile.h"
#include "platform/raster/RasterKitImage.h"
#include "platform/raster/RasterKitScaler.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;

// Progress of a long image operation; setting Cancel stops it.
using TZavLEADProgressEvent = std::function<void(int Percent, bool &Cancel, QObject *Sender)>;

class TZavLEADImage : public QWidget
{
    Q_OBJECT

public:
    explicit TZavLEADImage(QWidget *parent = nullptr);
    ~TZavLEADImage() override;

    static bool BitmapAllocated(const rasterkit::RasterKitImage *bitmap);

    // Loading and information.
    virtual bool LoadFile(const QString &sFileName, int iPage);
    virtual bool Load(const QString &sFileName, int iBitsPerPixel, int iPage, int iPages);
    bool GetFileInfo(const QString &sName, int iPage);
    void UpdateFileInfo(const QString &Filename, int iPage, int iPageCount);
    void UpdateDPI(int DPIX, int DPIY);

    // Painting and conversion.
    bool PaintCanvas(QPainter &ACanvas, const QRect &ASrcRect, const QRect &ADestRect, const QRect &AClientRect);
    // Whether PaintCanvas gives each pixel by its place relative to ADestRect alone: a frame
    // painted before, moved by whole pixels, then holds what painting it again would give.
    bool PaintMovesAlike(const QRect &ASrcRect, const QRect &ADestRect);
    // The part of AClientRect to which PaintCanvas, on a plain 32-bit picture, gives the
    // picture's own opaque pixels; empty when it cannot tell.
    QRect PaintCovers(const QRect &ASrcRect, const QRect &ADestRect, const QRect &AClientRect);
    bool PaintDC(QPainter &hDevContext, const QRect &ASrcRect, const QRect &ADestRect, const QRect &AClipRect);
    bool LEADToBitmap(QImage &ABitmap);
    void UpdateDrawingBitmap();
    // A new bitmap of the picture, the caller's own; null without a picture.
    std::unique_ptr<QImage> GetBitmap();
    QPaintDevice *GetClientDC() { return this; }
    bool SetDDB(const QImage &theDDB);
    bool QueryNewPalette();
    bool ForceRepaint();

    // Image operations.
    bool ChangeTo8Bit();
    bool ColorResBitmap(int nBits);
    bool Grayscale(int nValue);
    bool RotateBitmap(int theAngle, rtl::TColor FillColor);
    bool Size(int X, int Y, bool Resample);
    bool Sharpen(int iChange);
    bool Copy(int iFlags);
    bool ClipboardReady();
    bool CopyFromClipboard(QWidget *hWnd);
    bool Save(const QString &sFileName, int iFormat, int iBitsPerPixel, int iQuality, int iFlags);
    bool CreateBackupBitmap();
    bool RestoreFromBackupBitmap();
    void ReleaseBackupBitmap();
    void FreeBitmap();

    int DoMessage(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AMessageType,
                  rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton);
    virtual void Assign(const TZavLEADImage *Value);

    // Properties.
    bool AutoRepaint() const { return fAutoRepaint; }
    void setAutoRepaint(bool v) { fAutoRepaint = v; }
    bool AutoSetRects() const { return fAutoSetRects; }
    void setAutoSetRects(bool v) { fAutoSetRects = v; }
    bool Floater() const { return fFloater; }
    void setFloater(bool v) { fFloater = v; }
    int PaintPalette() const { return fPaintPalette; }
    void setPaintPalette(int v) { fPaintPalette = v; }
    bool PaintScaling() const { return fPaintScaling; }
    void setPaintScaling(bool v) { fPaintScaling = v; }
    int PaintSizeMode() const { return fPaintSizeMode; }
    void setPaintSizeMode(int v) { fPaintSizeMode = v; }
    int RasterizeViewMode() const { return fRasterizeViewMode; }
    void setRasterizeViewMode(int v) { fRasterizeViewMode = v; }
    bool UseGDIPlus() const { return fUseGDIPlus; }
    void setUseGDIPlus(bool v) { fUseGDIPlus = v; }
    bool EnableProgressEvent() const { return fEnableProgressEvent; }
    void setEnableProgressEvent(bool v) { fEnableProgressEvent = v; }
    bool AntiAliasing() const { return fAntiAliasing; }
    void setAntiAliasing(bool v) { fAntiAliasing = v; }
    bool Dithering() const { return fDithering; }
    void setDithering(bool v) { fDithering = v; }

    std::unique_ptr<QImage> Bitmap() { return GetBitmap(); }
    rasterkit::RasterKitImage &BitmapHdl() { return fhBitmap; }
    const rasterkit::RasterKitImage &BitmapHdl() const { return fhBitmap; }
    void setBitmapHdl(const rasterkit::RasterKitImage &v) { fhBitmap = v; }
    const rasterkit::RasterKitImage &BackupBitmapHdl() const { return fhBackupBitmap; }
    int BitmapBits() const;
    int BitmapWidth() const;
    int BitmapHeight() const;
    int BitmapXRes() const;
    void setBitmapXRes(int v);
    int BitmapYRes() const;
    void setBitmapYRes(int v);
    int DisplayMode() const { return fDisplayMode; }
    void setDisplayMode(int v);
    QWidget *DrawCanvas() { return this; }
    int ColorCount();
    virtual QString ErrorMsg() const;
    const rasterkit::FileInfo &FileInfo() const { return fFileInfo; }
    void setFileInfo(const rasterkit::FileInfo &v) { fFileInfo = v; }
    QString FileName() const;
    void setFileName(const QString &v);
    QString FullFileName() const { return FFullFileName; }
    void setFullFileName(const QString &v) { FFullFileName = v; }
    int InfoBits() const { return fFileInfo.bitsPerPixel; }
    int InfoFormat() const { return fFileInfo.format; }
    int InfoHeight() const { return fFileInfo.height; }
    int InfoWidth() const { return fFileInfo.width; }
    int InfoSizeMem() const { return fFileInfo.sizeMem; }
    int InfoXRes() const { return fFileInfo.xResolution; }
    int InfoYRes() const { return fFileInfo.yResolution; }
    virtual int InfoTotalPages() const;
    int IsGrayScaleBitmap() const;
    int LastError() const { return -fLastError; }
    const rasterkit::LoadOptions &LoadOptions() const { return fLoadOptions; }
    virtual int Page() const;
    virtual void setPage(int v);
    int PaintDither() const { return fPaintDither; }
    void setPaintDither(int v);
    QImage &DrawingBitmap() { return FDrawingBitmap; }
    const QImage &DrawingBitmap() const { return FDrawingBitmap; }
    void setDrawingBitmap(const QImage &v) { FDrawingBitmap = v; }
    bool UsePDFEngine() const;
    void setUsePDFEngine(bool v);
    int ViewPerspective() const;
    void setViewPerspective(int v);
    void SetViewPerspective(int v) { setViewPerspective(v); }
    rtl::TColor Color() const { return fColor; }
    void setColor(rtl::TColor v);

    // Changes whenever another picture is put into the image (a file read, a page drawn, a copy
    // assigned) and never twice to the same value in a process: an owner that noted it when it put
    // its drawing here tells from it whether the image still holds that drawing.
    quint64 PictureSerial() const { return fPictureSerial; }

    TZavMessageDialogEvent OnMessageEvent;
    TZavLEADProgressEvent OnProgress;

protected:
    // Marks the picture as another one (see PictureSerial).
    void notePictureReplaced();

    void paintEvent(QPaintEvent *event) override;
    // Paint (the whole picture, aspect kept) onto a painter covering the client area.
    void PaintTo(QPainter &painter, const QRect &clientRect);

    // Runs a kit operation with the progress callback installed when wanted, and keeps its
    // result as the last error.
    bool runWithProgress(const std::function<int()> &operation);
    static int LEADStatusCallback(int nPercentComplete, void *pUserData);

    bool fAutoSetRects = false;
    bool fAutoRepaint = false;
    bool fPaintScaling = false;
    int fPaintDither = 0;
    int fPaintPalette = 0;
    int fPaintSizeMode = 0;
    int fRasterizeViewMode = 0;
    bool fFloater = false;
    bool fEnableProgressEvent = false;
    rasterkit::StatusCallback fOldCallback = nullptr;
    void *fOldUserData = nullptr;
    bool fDithering = true;
    quint64 fPictureSerial = 0;
    bool fAntiAliasing = true;
    bool fUseGDIPlus = true;
    QString FFullFileName;
    rasterkit::FileInfo fFileInfo;
    rasterkit::LoadOptions fLoadOptions;
    rasterkit::RasterKitImage fhBitmap;
    rasterkit::RasterKitImage fhBackupBitmap;
    int fDisplayMode = 5192;
    int fLastError = 0;
    QImage FDrawingBitmap;
    rtl::TColor fColor = rtl::clBtnFace;
    // Reductions of the drawing bitmap for painting at low zoom.
    rasterkit::RasterKitScaler fScaler;
};
