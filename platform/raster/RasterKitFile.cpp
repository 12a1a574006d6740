// The kit's file functions: a file's first bytes pick its reader from the reader table, a
// format code picks its writer from the writer table, and the kit's settings for vector
// drawings live here.
#include "platform/raster/RasterKitFile.h"

#include "platform/raster/RasterKitBackends.h"
#include "platform/raster/RasterKitFileReason.h"
#include "platform/rtl/UserFile.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <new>

namespace rasterkit {

namespace {

std::atomic<int> g_vectorResolution{DefaultVectorResolution};
thread_local QString t_lastFileReason;
std::atomic<int> g_interpreterTimeLimit{DefaultInterpreterTimeLimitMs};

// In the order files are recognised: CALS is known by a record anywhere in its header, so the
// formats with a magic number at the start come first.
const std::array<const RasterReader *, 5> Readers = {&TiffReader, &QtFormatsReader, &CalsReader, &WmfReader,
                                                     &PostScriptReader};

struct WriterEntry
{
    int format;
    // Depths the format stores; 0 ends the list.
    std::array<int, 4> depths;
    // JPEG data is 8-bit grey or 24-bit colour: 8 bits are grey levels, not a palette.
    bool greyAtEight;
    RasterWriter write;
};

const WriterEntry Writers[] = {
    {FormatPng, {1, 8, 24, 32}, false, writeQtFormat},
    {FormatBmp, {1, 8, 24, 32}, false, writeQtFormat},
    {FormatJpeg, {8, 24}, true, writeQtFormat},
    {FormatTif, {1, 8, 24}, false, writeTiff},
    {FormatTifLzw, {1, 8, 24}, false, writeTiff},
    {FormatTifDeflate, {1, 8, 24}, false, writeTiff},
    {FormatTifG4, {1}, false, writeTiff},
    {FormatTifG3, {1}, false, writeTiff},
    {FormatTifJpeg, {8, 24}, true, writeTiff},
    {FormatCals, {1}, false, writeCals},
};

// The reader for the source, or the code that says why there is none.
const RasterReader *readerFor(const RasterSource &source, QByteArray &head, int &code)
{
    code = FileFormatError;
    if (source.isFile()) {
        const QFileInfo fi(source.fileName());
        if (source.fileName().isEmpty() || !fi.exists()) {
            code = FileNotFound;
            return nullptr;
        }
        // A pipe would wait for a writer in open() and a device never ends: neither is opened.
        if (rtl::ExistsButIsNotARegularFile(source.fileName())) {
            t_lastFileReason = rtl::NotARegularFileReason(source.fileName());
            code = fi.isDir() ? FileNotFound : FileOpenError;
            return nullptr;
        }
    }
    std::unique_ptr<QIODevice> device = source.open();
    if (!device) {
        code = FileOpenError;
        return nullptr;
    }
    head = device->read(RecogniseBytes);
    for (const RasterReader *reader : Readers)
        if (reader->recognises(head))
            return reader;
    // There is no reader for CMP files; they are known by name only.
    if (source.isFile() && QFileInfo(source.fileName()).suffix().compare("cmp", Qt::CaseInsensitive) == 0)
        code = CmpFilterMissing;
    return nullptr;
}

void fillName(FileInfo &info, const RasterSource &source)
{
    info.name.fill(0);
    if (!source.isFile())
        return;
    QString part = QFileInfo(source.fileName()).fileName().left(int(info.name.size()) - 1);
    for (int i = 0; i < part.size(); ++i)
        info.name[size_t(i)] = part.at(i).unicode();
}

// The kit's edge: the libraries' exceptions end here as result codes, and running out of memory
// is not taken for a damaged file.
template <typename Operation> int guarded(Operation operation)
{
    try {
        return operation();
    } catch (const std::bad_alloc &) {
        return NoMemory;
    } catch (const std::exception &) {
        return UnknownError;
    }
}

// Runs use(reader, head) with the source's reader.
template <typename Use> int withReader(const RasterSource &source, Use use)
{
    t_lastFileReason.clear();
    return guarded([&] {
        QByteArray head;
        int code = Success;
        const RasterReader *reader = readerFor(source, head, code);
        return reader ? use(*reader, head) : code;
    });
}

int sourceInfo(const RasterSource &source, FileInfo &info, bool wantTotalPages, const LoadOptions *options)
{
    if (info.structSize != sizeof(FileInfo))
        return InvalidParameter;
    const int page = options ? options->pageNumber : 1;
    return withReader(source, [&](const RasterReader &reader, const QByteArray &head) {
        FileInfo fresh;
        fillName(fresh, source);
        const int code = reader.info(source, head, fresh, wantTotalPages, page);
        if (code == Success)
            info = fresh;
        return code;
    });
}

int sourceLoad(const RasterSource &source, RasterKitImage &image, int bitsPerPixel, const LoadOptions &options,
               FileInfo *info, bool *reducedTo8 = nullptr)
{
    if (reducedTo8)
        *reducedTo8 = false;
    if (options.structSize != sizeof(LoadOptions) || (info && info->structSize != sizeof(FileInfo)))
        return InvalidParameter;
    if (bitsPerPixel < 0 || bitsPerPixel > 64)
        return BitsPerPixelError;
    // Depths the kit does not hold (2, 4, 12, 16, 48 ...) load at the nearest depth it holds.
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        bitsPerPixel = 0;
    return withReader(source, [&](const RasterReader &reader, const QByteArray &head) {
        RasterKitImage loaded;
        FileInfo fresh;
        // A colour page loaded at its own depth or at a colour depth is what the caller reduces;
        // at 1 or 8 bits the kit brings it there itself, as before.
        bool reduced = false;
        const bool colourDepth = bitsPerPixel == 0 || bitsPerPixel == 24 || bitsPerPixel == 32;
        int code = reader.load(source, head, loaded, options.pageNumber, &fresh,
                               reducedTo8 && colourDepth ? &reduced : nullptr);
        if (code != Success)
            return code;
        if (!reduced && bitsPerPixel != 0 && bitsPerPixel != loaded.bitsPerPixel()) {
            code = colorRes(loaded, bitsPerPixel, 2);
            if (code != Success)
                return code;
        }
        image = loaded;
        if (info) {
            fillName(fresh, source);
            fresh.viewPerspective = loaded.viewPerspective;
            *info = fresh;
        }
        if (reducedTo8)
            *reducedTo8 = reduced;
        return int(Success);
    });
}

} // namespace

void fillSize(FileInfo &info)
{
    int64_t row = (int64_t(std::max(info.width, 0)) * std::max(info.bitsPerPixel, 0) + 31) / 32 * 4;
    int64_t mem = row * std::max(info.height, 0);
    info.bytesPerLine = int(std::min<int64_t>(row, INT32_MAX));
    info.sizeMem = int(std::min<int64_t>(mem, INT32_MAX));
}

void setVectorResolution(int dotsPerInch)
{
    g_vectorResolution = dotsPerInch > 0 ? dotsPerInch : DefaultVectorResolution;
}

int vectorResolution()
{
    return g_vectorResolution;
}

void setInterpreterTimeLimit(int milliseconds)
{
    g_interpreterTimeLimit = milliseconds > 0 ? milliseconds : DefaultInterpreterTimeLimitMs;
}

int interpreterTimeLimit()
{
    return g_interpreterTimeLimit;
}

int64_t drawnPixels(double points, int dotsPerInch)
{
    return std::max<int64_t>(1, std::llround(points * dotsPerInch / 72.0));
}

int drawnResolution(double widthPoints, double heightPoints, int &dotsPerInch)
{
    if (!(widthPoints > 0 && heightPoints > 0))
        return FileFormatError;
    const int wanted = vectorResolution();
    auto fits = [&](int dpi) {
        const int64_t w = drawnPixels(widthPoints, dpi), h = drawnPixels(heightPoints, dpi);
        return w <= MaxSide && h <= MaxSide && w <= MaxDrawnPixels / h;
    };
    // The largest resolution that fits, from the area and the longer side, then stepped down
    // past rounding.
    const double byArea = std::sqrt(double(MaxDrawnPixels) / (widthPoints * heightPoints)) * 72.0;
    const double bySide = double(MaxSide) * 72.0 / std::max(widthPoints, heightPoints);
    int dpi = int(std::min({double(wanted), byArea, bySide}));
    while (dpi > 0 && !fits(dpi))
        --dpi;
    if (dpi < std::min(wanted, MinDrawnResolution))
        return NoMemory;
    dotsPerInch = dpi;
    return Success;
}

QString lastFileReason()
{
    return t_lastFileReason;
}

void setLastFileReason(const QString &reason)
{
    t_lastFileReason = reason;
}

int writeEncodedFile(const QString &fileName, const QByteArray &bytes)
{
    const rtl::FileWriteResult written = rtl::WriteFileAtomically(fileName, bytes);
    if (!written) {
        t_lastFileReason = written.reason;
        return FileWriteError;
    }
    return Success;
}

int getDefaultLoadOptions(LoadOptions &options)
{
    if (options.structSize != sizeof(LoadOptions))
        return InvalidParameter;
    options = LoadOptions{};
    return Success;
}

int fileInfo(const QString &fileName, FileInfo &info, bool wantTotalPages, const LoadOptions *options)
{
    return sourceInfo(RasterSource::file(fileName), info, wantTotalPages, options);
}

int fileInfoMemory(const QByteArray &bytes, FileInfo &info, bool wantTotalPages, const LoadOptions *options)
{
    return sourceInfo(RasterSource::memory(bytes), info, wantTotalPages, options);
}

int loadBitmap(const QString &fileName, RasterKitImage &image, int bitsPerPixel, const LoadOptions &options,
               FileInfo *info, bool *reducedTo8)
{
    return sourceLoad(RasterSource::file(fileName), image, bitsPerPixel, options, info, reducedTo8);
}

int loadBitmapMemory(const QByteArray &bytes, RasterKitImage &image, int bitsPerPixel, const LoadOptions &options,
                     FileInfo *info)
{
    return sourceLoad(RasterSource::memory(bytes), image, bitsPerPixel, options, info);
}

int saveFile(const QString &fileName, const RasterKitImage &image, int format, int bitsPerPixel, int quality, int flags)
{
    (void)flags;
    t_lastFileReason.clear();
    if (!image.allocated())
        return NoBitmap;
    if (fileName.isEmpty())
        return InvalidFilename;
    if (format == FormatCmp)
        return CmpFilterMissing;
    const auto entry =
        std::find_if(std::begin(Writers), std::end(Writers), [&](const WriterEntry &w) { return w.format == format; });
    if (entry == std::end(Writers))
        return FeatureNotSupported;
    RasterKitImage copy = image;
    const int bits = bitsPerPixel == 0 ? copy.bitsPerPixel() : bitsPerPixel;
    if (std::find(entry->depths.begin(), entry->depths.end(), bits) == entry->depths.end() || bits == 0)
        return BitsPerPixelError;
    int code = Success;
    if (entry->greyAtEight && bits == 8)
        code = grayScale(copy, 8);
    else if (bits != copy.bitsPerPixel())
        code = colorRes(copy, bits, 2);
    if (code != Success)
        return code;
    // JPEG quality factor: 2 is best, 255 worst; 0 the writer's default.
    const int jpegQuality = quality <= 0 ? 90 : std::clamp(100 - (quality - 2) * 100 / 253, 1, 100);
    return guarded([&] { return entry->write(fileName, copy, format, jpegQuality); });
}

} // namespace rasterkit
