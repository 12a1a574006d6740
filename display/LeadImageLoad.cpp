// Loading a page of a raster file into the control and the file's information.
#include "display/LeadImage.h"

#include "platform/raster/RasterKitReservation.h"

#include <QFileInfo>
#include <algorithm>

using namespace rasterkit;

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
    notePictureReplaced();
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.free();
    fhBitmap = RasterKitImage{};
    fLoadOptions = rasterkit::LoadOptions{};
    fLastError = getDefaultLoadOptions(fLoadOptions);
    if (fLastError != Success)
        return false;
    fLoadOptions.pageNumber = iPage;
    const int totalPages = fFileInfo.totalPageNumber;
    // A bilevel page is kept as 8-bit grey, eight times its decoded size: that picture's memory
    // is taken while the page decodes. The information read for this page gives its size; a
    // size that turns out otherwise only leaves the reservation unused.
    const bool bilevel = iBitsPerPixel == 1 && fFileInfo.bitsPerPixel == 1;
    PictureReservation grey(bilevel ? fFileInfo.width : 0, bilevel ? fFileInfo.height : 0, QImage::Format_Grayscale8);
    fFileInfo = rasterkit::FileInfo{};
    // A colour page is kept reduced to 8 bits; a reader may decode it straight to that picture.
    bool reduced = false;
    try {
        fLastError = loadBitmap(sFileName, fhBitmap, iBitsPerPixel, fLoadOptions, &fFileInfo, &reduced);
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
    if (reduced)
        fLastError = Success;
    else if (isGrayScale(fhBitmap) != GrayNo)
        fLastError = grayScale(fhBitmap, 8, grey.take());
    else
        fLastError = colorRes(fhBitmap, 8, 2);
    return fLastError == Success;
}

bool TZavLEADImage::GetFileInfo(const QString &sName, int iPage)
{
    // Callers ask about the file as a whole (its format, size and page count), which is what the
    // first page tells; the page argument is kept for their calls.
    (void)iPage;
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
