// JPEG files decoded by libjpeg-turbo straight into the picture the kit keeps: 8-bit grey for a
// one-channel file, 24-bit colour for a three-channel one. Qt's reader decodes into RGB32 first,
// which for a sheet-sized scan means another full picture and all its fresh pages. The pixels
// are those Qt's reader gives (the same library with the same settings); a file this decoder
// leaves (four channels, a turn stated in its EXIF block, a stream the library refuses) goes to
// Qt's reader as before.
#include "platform/raster/RasterKitBackends.h"

#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace rasterkit {

namespace {

struct ErrorManager
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// Warnings (data cut short, a damaged segment) let the decode go on as Qt's reader does.
void ignoreMessage(j_common_ptr) { }

enum class Exif { Upright, Turned };

// Upright when the file has no EXIF block or its first directory states orientation 1 or none;
// anything else, including a block that cannot be read, is left to Qt's reader.
Exif exifOrientation(j_decompress_ptr info)
{
    for (jpeg_saved_marker_ptr m = info->marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || memcmp(m->data, "Exif\0\0", 6) != 0)
            continue;
        const uchar *tiff = m->data + 6;
        const size_t size = m->data_length - 6;
        if (size < 8)
            return Exif::Turned;
        const bool big = tiff[0] == 'M' && tiff[1] == 'M';
        if (!big && !(tiff[0] == 'I' && tiff[1] == 'I'))
            return Exif::Turned;
        auto u16 = [&](size_t at) {
            return big ? qFromBigEndian<quint16>(tiff + at) : qFromLittleEndian<quint16>(tiff + at);
        };
        auto u32 = [&](size_t at) {
            return big ? qFromBigEndian<quint32>(tiff + at) : qFromLittleEndian<quint32>(tiff + at);
        };
        const size_t directory = u32(4);
        if (directory > size - 2)
            return Exif::Turned;
        const size_t entries = u16(directory);
        if (entries > (size - directory - 2) / 12)
            return Exif::Turned;
        for (size_t i = 0; i < entries; ++i) {
            const size_t entry = directory + 2 + i * 12;
            if (u16(entry) == 0x0112)
                return u16(entry + 2) == 3 && u16(entry + 8) == 1 ? Exif::Upright : Exif::Turned;
        }
        return Exif::Upright;
    }
    return Exif::Upright;
}

// Decodes into out; false leaves the file to Qt's reader. Kept apart from objects with
// destructors: the library leaves it by a long jump.
bool decode(jpeg_decompress_struct &info, ErrorManager &errors, const QByteArray &bytes, QImage &out)
{
    if (setjmp(errors.jump)) {
        out = QImage();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    QImage::Format format;
    if (info.num_components == 1) {
        info.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
    } else if (info.num_components == 3) {
        info.out_color_space = JCS_RGB;
        format = QImage::Format_RGB888;
    } else {
        return false;
    }
    if (exifOrientation(&info) != Exif::Upright)
        return false;
    jpeg_start_decompress(&info);
    if (int(info.output_width) != int(info.image_width) || int(info.output_height) != int(info.image_height))
        return false;
    out = newImage(int(info.output_width), int(info.output_height), format);
    if (out.isNull())
        return false;
    if (info.density_unit == 1) {
        out.setDotsPerMeterX(int(100. * info.X_density / 2.54));
        out.setDotsPerMeterY(int(100. * info.Y_density / 2.54));
    } else if (info.density_unit == 2) {
        out.setDotsPerMeterX(int(100. * info.X_density));
        out.setDotsPerMeterY(int(100. * info.Y_density));
    }
    JSAMPROW rows[16];
    while (info.output_scanline < info.output_height) {
        const int first = int(info.output_scanline);
        const int count = std::min<int>(16, int(info.output_height) - first);
        for (int i = 0; i < count; ++i)
            rows[i] = out.scanLine(first + i);
        if (jpeg_read_scanlines(&info, rows, JDIMENSION(count)) == 0)
            return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool loadJpegDirect(const RasterSource &source, QImage &picture)
{
    QByteArray bytes;
    if (!source.readAll(bytes))
        return false;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveOnError;
    errors.manager.output_message = ignoreMessage;
    QImage out;
    const bool decoded = decode(info, errors, bytes, out);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return false;
    picture = out;
    return true;
}

} // namespace rasterkit
