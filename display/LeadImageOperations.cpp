// Image operations on the loaded picture: depth changes, rotation, resizing, sharpening, the
// clipboard, saving and the backup copy. Long ones report progress through OnProgress.
#include "display/LeadImage.h"

#include "platform/rtl/Color.h"

using namespace rasterkit;

namespace {

// Puts the callback and user data that were installed before an operation back afterwards,
// also when the operation fails or throws.
class StatusCallbackScope
{
public:
    // With install set, the callback in force is stored twice: in the scope, which puts it back,
    // and in the caller's two variables. With install false nothing is touched, and the destructor
    // restores nothing either.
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

// The lowest byte of the colour is red, the next green, the third blue, the reverse of QRgb's
// order. For example 0xFF8000 gives red 0, green 128 and blue 255.
QRgb rgbOf(rtl::TColor color)
{
    const rtl::TColor c = rtl::ColorToRGB(color);
    return qRgb(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

} // namespace

// Grey pictures go through grayScale and the others through colorRes. A picture already at 8 bits
// is left as it is and counts as success.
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

// fLastError changes only when a conversion really runs. A missing picture gives false and a
// picture already at nBits gives true, both with the earlier error code still in place.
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

// Being static, it gets its object through the user data that runWithProgress installs. The
// handler receives cancel as false and must set it to stop the operation, which is then told
// UserAbort.
int TZavLEADImage::LEADStatusCallback(int nPercentComplete, void *pUserData)
{
    auto *self = static_cast<TZavLEADImage *>(pUserData);
    bool cancel = false;
    if (self && self->OnProgress)
        self->OnProgress(nPercentComplete, cancel, self);
    return cancel ? UserAbort : Success;
}

// The callback is installed only while operation runs, and only when a handler is set and progress
// events are enabled. Otherwise a callback that was there before stays in force.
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
    // Capturing by reference is enough because the operation has finished before runWithProgress
    // returns.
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

// The current picture is released before the clipboard is read, so after a failed read it is no
// longer available.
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

// An existing backup is kept, so repeated calls preserve the earliest state. Call
// ReleaseBackupBitmap first to back up the present picture instead.
bool TZavLEADImage::CreateBackupBitmap()
{
    if (!BitmapAllocated(&fhBitmap))
        return false;
    if (BitmapAllocated(&fhBackupBitmap))
        return true;
    fLastError = copyBitmap(fhBackupBitmap, fhBitmap);
    return fLastError == Success;
}

// The backup is copied, not moved, so the same state can be restored again later.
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
