#include "display/LeadImage.h"

#include "platform/rtl/Color.h"
#include "platform/rtl/Rounding.h"

#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

using namespace rasterkit;

namespace {

// Puts the callback and user data that were installed before an operation back afterwards,
// also when the operation fails or throws.
class StatusCallbackScope
{
public:
    StatusCallbackScope(bool install, StatusCallback callback, void *userData, StatusCallback &oldCallback,
                        void *&oldUserData)
        : m_install(install)
    {
        if (!m_install)
            return;
        oldCallback = statusCallback();
        oldUserData = statusUserData();
        m_old = oldCallback;
        m_oldData = oldUserData;
        setStatusCallback(callback, userData);
    }
    ~StatusCallbackScope()
    {
        if (m_install)
            setStatusCallback(m_old, m_oldData);
    }

private:
    bool m_install;
    StatusCallback m_old = nullptr;
    void *m_oldData = nullptr;
};

QRgb rgbOf(rtl::TColor color)
{
    const rtl::TColor c = rtl::ColorToRGB(color);
    return qRgb(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

} // namespace

TZavLEADImage::TZavLEADImage(QWidget *parent) : QWidget(parent)
{
    fDithering = true;
    fAntiAliasing = true;
    fUseGDIPlus = true;
    fFileInfo = rasterkit::FileInfo{};
    fLoadOptions = rasterkit::LoadOptions{};
    fDisplayMode = 5192;
    rasterkit::setDisplayMode(-1, fDisplayMode);
}

TZavLEADImage::~TZavLEADImage() = default;

bool TZavLEADImage::BitmapAllocated(const RasterKitImage *bitmap)
{
    return bitmap && bitmap->allocated();
}

// ------------------------------------------------------------------------------ loading

bool TZavLEADImage::LoadFile(const QString &sFileName, int iPage)
{
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.free();
    fLoadOptions = rasterkit::LoadOptions{};
    fLastError = getDefaultLoadOptions(fLoadOptions);
    if (fLastError != Success)
        return false;
    // The information is read for the page to be loaded: the page's own depth is what it is
    // loaded at, and page 1's depth would reduce a colour page of a mixed file to black and white.
    fLoadOptions.pageNumber = iPage;
    fFileInfo = rasterkit::FileInfo{};
    fLastError = fileInfo(sFileName, fFileInfo, true, &fLoadOptions);
    if (fLastError != Success)
        return false;
    return Load(sFileName, InfoBits(), iPage, InfoTotalPages());
}

bool TZavLEADImage::Load(const QString &sFileName, int iBitsPerPixel, int iPage, int iPages)
{
    (void)iPages;
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.free();
    fhBitmap = RasterKitImage{};
    fLoadOptions = rasterkit::LoadOptions{};
    fLastError = getDefaultLoadOptions(fLoadOptions);
    if (fLastError != Success)
        return false;
    fLoadOptions.pageNumber = iPage;
    const int totalPages = fFileInfo.totalPageNumber;
    fFileInfo = rasterkit::FileInfo{};
    try {
        fLastError = loadBitmap(sFileName, fhBitmap, iBitsPerPixel, fLoadOptions, &fFileInfo);
    } catch (...) {
        fLastError = UnknownError;
        return false;
    }
    if (fLastError < 0)
        return false;
    fFileInfo.totalPageNumber = totalPages;
    if (fFileInfo.viewPerspective != TopLeft) {
        fLastError = changeViewPerspective(fhBitmap, TopLeft);
        if (fLastError < 0)
            return false;
    }
    if (isGrayScale(fhBitmap) != GrayNo)
        fLastError = grayScale(fhBitmap, 8);
    else
        fLastError = colorRes(fhBitmap, 8, 2);
    return fLastError == Success;
}

bool TZavLEADImage::GetFileInfo(const QString &sName, int iPage)
{
    (void)iPage; // asked of the file: its page count, and the first page's size and format
    fFileInfo = rasterkit::FileInfo{};
    fLastError = fileInfo(sName, fFileInfo, true, nullptr);
    return fLastError == Success;
}

void TZavLEADImage::UpdateFileInfo(const QString &Filename, int iPage, int iPageCount)
{
    setFileName(QFileInfo(Filename).fileName());
    FFullFileName = Filename;
    fFileInfo.width = fhBitmap.width();
    fFileInfo.height = fhBitmap.height();
    fFileInfo.pageNumber = iPage;
    fFileInfo.totalPageNumber = iPageCount;
}

void TZavLEADImage::UpdateDPI(int DPIX, int DPIY)
{
    fhBitmap.xResolution = DPIX;
    fhBitmap.yResolution = DPIY;
}

QString TZavLEADImage::FileName() const
{
    const auto &name = fFileInfo.name;
    const auto end = std::find(name.begin(), name.end(), u'\0');
    return QString(reinterpret_cast<const QChar *>(name.data()), qsizetype(end - name.begin()));
}

void TZavLEADImage::setFileName(const QString &v)
{
    // The name field holds 511 characters and a terminator; the name is kept in full Unicode
    // (a code-page conversion would lose characters of file names).
    fFileInfo.name.fill(0);
    const QString part = v.left(int(fFileInfo.name.size()) - 1);
    for (int i = 0; i < part.size(); ++i)
        fFileInfo.name[size_t(i)] = part.at(i).unicode();
}

// ------------------------------------------------------------------------------ properties

int TZavLEADImage::BitmapBits() const
{
    return BitmapAllocated(&fhBitmap) ? fhBitmap.bitsPerPixel() : 8;
}

int TZavLEADImage::BitmapWidth() const
{
    return BitmapAllocated(&fhBitmap) ? fhBitmap.width() : FDrawingBitmap.width();
}

int TZavLEADImage::BitmapHeight() const
{
    return BitmapAllocated(&fhBitmap) ? fhBitmap.height() : FDrawingBitmap.height();
}

int TZavLEADImage::BitmapXRes() const
{
    return BitmapAllocated(&fhBitmap) ? fhBitmap.xResolution : 0;
}
int TZavLEADImage::BitmapYRes() const
{
    return BitmapAllocated(&fhBitmap) ? fhBitmap.yResolution : 0;
}

void TZavLEADImage::setBitmapXRes(int v)
{
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.xResolution = v;
}

void TZavLEADImage::setBitmapYRes(int v)
{
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.yResolution = v;
}

void TZavLEADImage::setDisplayMode(int v)
{
    fDisplayMode = fUseGDIPlus ? v + 4096 : v;
    rasterkit::setDisplayMode(-1, fDisplayMode);
}

void TZavLEADImage::setPaintDither(int v)
{
    fPaintDither = v;
    fDisplayMode = (fDisplayMode & ~8) | (v & 8);
    rasterkit::setDisplayMode(-1, fDisplayMode);
}

int TZavLEADImage::ColorCount()
{
    int count = 0;
    if (BitmapAllocated(&fhBitmap) && rasterkit::colorCount(fhBitmap, count) == Success)
        return count;
    return 0;
}

QString TZavLEADImage::ErrorMsg() const
{
    return LEADErrorText(fLastError);
}

int TZavLEADImage::InfoTotalPages() const
{
    return fFileInfo.totalPageNumber;
}

int TZavLEADImage::IsGrayScaleBitmap() const
{
    return isGrayScale(fhBitmap);
}

int TZavLEADImage::Page() const
{
    return fFileInfo.pageNumber;
}

void TZavLEADImage::setPage(int v)
{
    fFileInfo.pageNumber = v;
}

// The engine switch is a setting of the kit shared by every control: bit 4096 of the 22nd
// field, with the 4th and 5th fields 2 (on) or 1 (off).
bool TZavLEADImage::UsePDFEngine() const
{
    PdfOptions options;
    getPdfOptions(options);
    return (options.fields[20] & 0x1000) != 0;
}

void TZavLEADImage::setUsePDFEngine(bool v)
{
    if (v == UsePDFEngine())
        return;
    PdfOptions options;
    getPdfOptions(options);
    if (v) {
        options.fields[20] |= 0x1000;
        options.fields[2] = options.fields[3] = 2;
    } else {
        options.fields[20] &= ~0x1000;
        options.fields[2] = options.fields[3] = 1;
    }
    setPdfOptions(options);
}

int TZavLEADImage::ViewPerspective() const
{
    return fhBitmap.viewPerspective;
}

void TZavLEADImage::setViewPerspective(int v)
{
    if (v != fhBitmap.viewPerspective)
        fLastError = changeViewPerspective(fhBitmap, v);
}

void TZavLEADImage::setColor(rtl::TColor v)
{
    fColor = v;
    update();
}

// ------------------------------------------------------------------------------ painting

void TZavLEADImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    PaintTo(painter, rect());
}

void TZavLEADImage::PaintTo(QPainter &painter, const QRect &clientRect)
{
    const int w = BitmapWidth(), h = BitmapHeight();
    QRect source(0, 0, w, h);
    QRect dest = clientRect;
    if (w > 0 && h > 0 && clientRect.width() > 0 && clientRect.height() > 0) {
        if (double(h) / clientRect.height() > double(w) / clientRect.width())
            dest.setWidth(int(rtl::Trunc(double(clientRect.height()) * w / h)));
        else
            dest.setHeight(int(rtl::Trunc(double(clientRect.width()) * h / w)));
    }
    PaintCanvas(painter, source, dest, clientRect);
}

bool TZavLEADImage::PaintCanvas(QPainter &ACanvas, const QRect &ASrcRect, const QRect &ADestRect,
                                const QRect &AClientRect)
{
    // Rectangles are Qt's: right and bottom are the last pixels inside.
    fScaler.paint(ACanvas, QRectF(ADestRect), FDrawingBitmap, QRectF(ASrcRect));
    const QColor fill = rtl::ToQColor(fColor);
    const QRect &c = AClientRect;
    const QRect &d = ADestRect;
    auto strip = [&](int left, int top, int right, int bottom) {
        if (right >= left && bottom >= top)
            ACanvas.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), fill);
    };
    if (c.left() < d.left())
        strip(c.left(), c.top(), d.left() - 1, c.bottom());
    if (d.right() < c.right())
        strip(d.right() + 1, c.top(), c.right(), c.bottom());
    if (c.top() < d.top())
        strip(c.left(), c.top(), c.right(), d.top() - 1);
    if (d.bottom() < c.bottom())
        strip(c.left(), d.bottom() + 1, c.right(), c.bottom());
    // Parts of the source rectangle beyond the picture.
    const double sw = ASrcRect.width(), sh = ASrcRect.height();
    const int cw = c.width(), ch = c.height();
    const int bw = FDrawingBitmap.width(), bh = FDrawingBitmap.height();
    const int sRight = ASrcRect.left() + ASrcRect.width(), sBottom = ASrcRect.top() + ASrcRect.height();
    if (sw > 0 && ASrcRect.left() < 0)
        strip(c.left(), c.top(), c.left() + int(rtl::Round(cw * -ASrcRect.left() / sw)) - 1, c.bottom());
    if (sh > 0 && ASrcRect.top() < 0)
        strip(c.left(), c.top(), c.right(), c.top() + int(rtl::Round(ch * -ASrcRect.top() / sh)) - 1);
    if (sw > 0 && bw < sRight)
        strip(c.left() + cw - int(rtl::Round((sRight - bw) / sw * cw)), c.top(), c.right(), c.bottom());
    if (sh > 0 && bh < sBottom)
        strip(c.left(), c.top() + ch - int(rtl::Round((sBottom - bh) / sh * ch)), c.right(), c.bottom());
    return true;
}

bool TZavLEADImage::PaintDC(QPainter &hDevContext, const QRect &ASrcRect, const QRect &ADestRect,
                            const QRect &AClipRect)
{
    (void)AClipRect;
    if (!BitmapAllocated(&fhBitmap))
        return fLastError == Success;
    rasterkit::setDisplayMode(-1, fDisplayMode);
    const QImage &img = fhBitmap.image();
    const QRect part = ASrcRect & img.rect();
    if (part.isEmpty() || ADestRect.isEmpty()) {
        fLastError = Success;
        return true;
    }
    // Only the part printed is converted for the painter.
    QImage crop = img.copy(part).convertToFormat(QImage::Format_RGB32);
    if (crop.isNull()) {
        fLastError = NoMemory;
        return false;
    }
    const double kx = double(ADestRect.width()) / ASrcRect.width();
    const double ky = double(ADestRect.height()) / ASrcRect.height();
    QRectF target(ADestRect.left() + (part.left() - ASrcRect.left()) * kx,
                  ADestRect.top() + (part.top() - ASrcRect.top()) * ky, part.width() * kx, part.height() * ky);
    hDevContext.save();
    hDevContext.setRenderHint(QPainter::SmoothPixmapTransform, fAntiAliasing);
    hDevContext.drawImage(target, crop);
    hDevContext.restore();
    fLastError = Success;
    return true;
}

bool TZavLEADImage::LEADToBitmap(QImage &ABitmap)
{
    if (!BitmapAllocated(&fhBitmap))
        return false;
    rasterkit::setDisplayMode(-1, fDisplayMode);
    // The copy shares the picture's pixels until either is changed, so a sheet is not held
    // twice after loading.
    QImage copy = fhBitmap.image();
    if (copy.depth() == 1)
        copy = copy.convertToFormat(QImage::Format_Indexed8);
    if (copy.isNull()) {
        fLastError = NoMemory;
        return false;
    }
    ABitmap = copy;
    fLastError = Success;
    return true;
}

void TZavLEADImage::UpdateDrawingBitmap()
{
    LEADToBitmap(FDrawingBitmap);
}

QImage *TZavLEADImage::GetBitmap()
{
    fLastError = Success;
    if (!BitmapAllocated(&fhBitmap)) {
        fLastError = NoBitmap;
        return nullptr;
    }
    auto *result = new QImage();
    if (!LEADToBitmap(*result)) {
        delete result;
        return nullptr;
    }
    return result;
}

bool TZavLEADImage::SetDDB(const QImage &theDDB)
{
    if (theDDB.isNull()) {
        fLastError = InvalidParameter;
        return false;
    }
    QImage img = theDDB;
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
        break;
    default:
        img = img.convertToFormat(QImage::Format_RGB888);
        break;
    }
    if (img.isNull()) {
        fLastError = NoMemory;
        return false;
    }
    fhBitmap.free();
    fhBitmap.setImage(img);
    fLastError = Success;
    return true;
}

bool TZavLEADImage::QueryNewPalette()
{
    // Screens here are true colour: there is no palette to realise.
    return false;
}

bool TZavLEADImage::ForceRepaint()
{
    update();
    return true;
}

// ------------------------------------------------------------------------------ operations

bool TZavLEADImage::ChangeTo8Bit()
{
    if (fhBitmap.bitsPerPixel() == 8) {
        fLastError = Success;
        return true;
    }
    if (isGrayScale(fhBitmap) != GrayNo)
        fLastError = grayScale(fhBitmap, 8);
    else
        fLastError = colorRes(fhBitmap, 8, 2);
    return fLastError == Success;
}

bool TZavLEADImage::ColorResBitmap(int nBits)
{
    if (!BitmapAllocated(&fhBitmap))
        return false;
    if (fhBitmap.bitsPerPixel() == nBits)
        return true;
    fLastError = colorRes(fhBitmap, nBits, 2);
    return fLastError == Success;
}

bool TZavLEADImage::Grayscale(int nValue)
{
    fLastError = grayScale(fhBitmap, nValue);
    return fLastError == Success;
}

int TZavLEADImage::LEADStatusCallback(int nPercentComplete, void *pUserData)
{
    auto *self = static_cast<TZavLEADImage *>(pUserData);
    bool cancel = false;
    if (self && self->OnProgress)
        self->OnProgress(nPercentComplete, cancel, self);
    return cancel ? UserAbort : Success;
}

bool TZavLEADImage::runWithProgress(const std::function<int()> &operation)
{
    StatusCallbackScope scope(OnProgress && fEnableProgressEvent, &TZavLEADImage::LEADStatusCallback, this,
                              fOldCallback, fOldUserData);
    fLastError = operation();
    return fLastError == Success;
}

bool TZavLEADImage::RotateBitmap(int theAngle, rtl::TColor FillColor)
{
    const QRgb fill = rgbOf(FillColor);
    return runWithProgress([&] { return rotate(fhBitmap, theAngle, true, fill); });
}

bool TZavLEADImage::Size(int X, int Y, bool Resample)
{
    return runWithProgress([&] { return rasterkit::resize(fhBitmap, X, Y, Resample); });
}

bool TZavLEADImage::Sharpen(int iChange)
{
    return runWithProgress([&] { return sharpen(fhBitmap, iChange); });
}

bool TZavLEADImage::Copy(int iFlags)
{
    (void)iFlags;
    fLastError = copyToClipboard(fhBitmap);
    return fLastError == Success;
}

bool TZavLEADImage::ClipboardReady()
{
    return clipboardReady();
}

bool TZavLEADImage::CopyFromClipboard(QWidget *hWnd)
{
    (void)hWnd;
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.free();
    fLastError = copyFromClipboard(fhBitmap);
    return fLastError == Success;
}

bool TZavLEADImage::Save(const QString &sFileName, int iFormat, int iBitsPerPixel, int iQuality, int iFlags)
{
    fLastError = saveFile(sFileName, fhBitmap, iFormat, iBitsPerPixel, iQuality, iFlags);
    return fLastError == Success;
}

bool TZavLEADImage::CreateBackupBitmap()
{
    if (!BitmapAllocated(&fhBitmap))
        return false;
    if (BitmapAllocated(&fhBackupBitmap))
        return true;
    fLastError = copyBitmap(fhBackupBitmap, fhBitmap);
    return fLastError == Success;
}

bool TZavLEADImage::RestoreFromBackupBitmap()
{
    if (!BitmapAllocated(&fhBitmap) || !BitmapAllocated(&fhBackupBitmap))
        return false;
    fhBitmap.free();
    fLastError = copyBitmap(fhBitmap, fhBackupBitmap);
    return fLastError == Success;
}

void TZavLEADImage::ReleaseBackupBitmap()
{
    if (BitmapAllocated(&fhBackupBitmap))
        fhBackupBitmap.free();
}

void TZavLEADImage::FreeBitmap()
{
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.free();
}

int TZavLEADImage::DoMessage(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AMessageType,
                             rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton)
{
    int result = 0;
    if (OnMessageEvent)
        OnMessageEvent(ACaption, AMessage, AMessageType, AButtonSet, AHelpContext, ADefaultButton, result, this);
    return result;
}

void TZavLEADImage::Assign(const TZavLEADImage *Value)
{
    if (!Value || Value == this)
        return;
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.free();
    if (BitmapAllocated(&Value->fhBitmap))
        fLastError = copyBitmap(fhBitmap, Value->fhBitmap);
    fAutoRepaint = Value->fAutoRepaint;
    fAutoSetRects = Value->fAutoSetRects;
    fDisplayMode = Value->fDisplayMode;
    fEnableProgressEvent = Value->fEnableProgressEvent;
    fFileInfo = Value->fFileInfo;
    FFullFileName = Value->FFullFileName;
    fFloater = Value->fFloater;
    fLoadOptions = Value->fLoadOptions;
    fPaintDither = Value->fPaintDither;
    fPaintPalette = Value->fPaintPalette;
    fPaintScaling = Value->fPaintScaling;
    fPaintSizeMode = Value->fPaintSizeMode;
    fRasterizeViewMode = Value->fRasterizeViewMode;
    fUseGDIPlus = Value->fUseGDIPlus;
    if (BitmapAllocated(&fhBitmap))
        setViewPerspective(Value->ViewPerspective());
    setUsePDFEngine(Value->UsePDFEngine());
}
