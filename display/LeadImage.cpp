/*
 * Implements the state side of the raster page holder: bitmap measures, display mode, last error,
 * the PDF engine switch and copying from another holder. The getters read the kit bitmap when it
 * is allocated and otherwise give a fallback. Display mode changes are made in fDisplayMode and
 * then passed to the kit, while file details come from fFileInfo. Assign ties these together,
 * replacing the bitmap first and then the settings.
 */
#include "display/LeadImage.h"

#include "platform/raster/RasterKitFileReason.h"
#include "platform/rtl/Color.h"

#include <atomic>

using namespace rasterkit;

TZavLEADImage::TZavLEADImage(QWidget *parent) : QWidget(parent)
{
    fDithering = true;
    fAntiAliasing = true;
    fUseGDIPlus = true;
    fFileInfo = rasterkit::FileInfo{};
    fLoadOptions = rasterkit::LoadOptions{};
    // 5192 is 1096 + 4096, so it already carries the amount setDisplayMode adds while fUseGDIPlus
    // is true.
    fDisplayMode = 5192;
    rasterkit::setDisplayMode(-1, fDisplayMode);
}

TZavLEADImage::~TZavLEADImage() = default;

bool TZavLEADImage::BitmapAllocated(const RasterKitImage *bitmap)
{
    return bitmap && bitmap->allocated();
}

int TZavLEADImage::BitmapBits() const
{
    // 8 is also the depth to which Load reduces pages.
    return BitmapAllocated(&fhBitmap) ? fhBitmap.bitsPerPixel() : 8;
}

int TZavLEADImage::BitmapWidth() const
{
    // Without a kit bitmap the drawing bitmap gives the size; a null QImage gives 0.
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
    // Pass v without the 4096: 1096 becomes 5192. Changing fUseGDIPlus alone has no effect on the
    // mode until this is called again.
    fDisplayMode = fUseGDIPlus ? v + 4096 : v;
    rasterkit::setDisplayMode(-1, fDisplayMode);
}

void TZavLEADImage::setPaintDither(int v)
{
    fPaintDither = v;
    // Only bit 8 of v reaches the mode, though fPaintDither keeps the whole value: from 5192, v =
    // 0 gives 5184 and v = 8 gives 5192 again.
    fDisplayMode = (fDisplayMode & ~8) | (v & 8);
    rasterkit::setDisplayMode(-1, fDisplayMode);
}

// Gives 0 both without a picture and when the kit fails; the failure is not stored in fLastError.
int TZavLEADImage::ColorCount()
{
    int count = 0;
    if (BitmapAllocated(&fhBitmap) && rasterkit::colorCount(fhBitmap, count) == Success)
        return count;
    return 0;
}

QString TZavLEADImage::ErrorMsg() const
{
    // Takes the code as the kit gave it, whereas LastError() returns it negated.
    const QString text = LEADErrorText(fLastError);
    // The kit keeps the system's reason for the file it last failed to read or write on this
    // thread: a full disk or a pipe under a drawing's name is named, not only numbered.
    // A feature the kit lacks here (its GraphicsMagick module missing or of another version) is
    // named with the module and what is wrong with it.
    const bool fileError = fLastError == rasterkit::FileWriteError || fLastError == rasterkit::FileOpenError ||
        fLastError == rasterkit::FileNotFound || fLastError == rasterkit::FileCreateError ||
        fLastError == rasterkit::FeatureNotSupported;
    // Asked for these codes only, as the kit's stored reason could otherwise belong to an earlier
    // file failure.
    const QString reason = fileError ? rasterkit::lastFileReason() : QString();
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
}

int TZavLEADImage::InfoTotalPages() const
{
    return fFileInfo.totalPageNumber;
}

int TZavLEADImage::IsGrayScaleBitmap() const
{
    // Passes on the kit's own grey value, which Load compares with GrayNo, so it is not a plain
    // yes or no.
    return isGrayScale(fhBitmap);
}

int TZavLEADImage::Page() const
{
    return fFileInfo.pageNumber;
}

void TZavLEADImage::setPage(int v)
{
    // Only records the number; no page is loaded here.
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
    // The current options are read first so that the fields not changed below are written back as
    // they were.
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
    // With an equal value the bitmap and the last error both stay untouched.
    if (v != fhBitmap.viewPerspective)
        fLastError = changeViewPerspective(fhBitmap, v);
}

void TZavLEADImage::setColor(rtl::TColor v)
{
    fColor = v;
    update();
}

int TZavLEADImage::DoMessage(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AMessageType,
                             rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton)
{
    // The answer is 0 when no handler is set.
    int result = 0;
    if (OnMessageEvent)
        OnMessageEvent(ACaption, AMessage, AMessageType, AButtonSet, AHelpContext, ADefaultButton, result, this);
    return result;
}

void TZavLEADImage::notePictureReplaced()
{
    // One counter serves all images, and being atomic it gives no number twice even across
    // threads. The first value is 1, so 0 means no picture was ever put in.
    static std::atomic<quint64> serials{0};
    fPictureSerial = ++serials;
}

void TZavLEADImage::Assign(const TZavLEADImage *Value)
{
    // Assigning an image to itself would free the bitmap it is about to copy from.
    if (!Value || Value == this)
        return;
    // Marked before the copy, so a source without a bitmap or a failed copy also counts as a
    // change.
    notePictureReplaced();
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.free();
    if (BitmapAllocated(&Value->fhBitmap))
        fLastError = copyBitmap(fhBitmap, Value->fhBitmap);
    // The drawing bitmap, the backup bitmap, the colour and the event handlers are not copied;
    // this image keeps its own.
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
    // Skipped when there is no bitmap, because the source had none or the copy failed, so the kit
    // is not asked to turn an empty one.
    if (BitmapAllocated(&fhBitmap))
        setViewPerspective(Value->ViewPerspective());
    setUsePDFEngine(Value->UsePDFEngine());
}
