// Host glue: libpng and libjpeg.
#include "ImageCodec.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// ---- PNG ---------------------------------------------------------------------------------------

struct PngReader {
    const Bytes* data;
    // Index of the next unread byte. It never passes data->size(), since pngRead checks each
    // request before copying and advancing.
    std::size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in decodePNG, so a request running past
    // the end copies nothing.
    if (reader->offset + length > reader->data->size()) png_error(png, "truncated");
    std::memcpy(out, reader->data->data() + reader->offset, length);
    reader->offset += length;
}

CGImageRef decodePNG(const Bytes& data) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    PngReader reader{&data, 0};
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;  // before setjmp: a longjmp must not skip destructors
    png_uint_32 width = 0, height = 0;
    // Every libpng error below lands here, including those raised by pngRead and the size check,
    // and becomes a nullptr result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, &reader, pngRead);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // The cap bounds the pixel buffer at 16384 * 16384 * 4 bytes, 1 GiB, and keeps the int row
    // stride at 65536 or less.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) png_error(png, "bad size");
    // These transforms bring each PNG colour type and bit depth to 8-bit RGBA: palette, low-depth
    // gray and tRNS are expanded, 16-bit samples cut to 8, gray widened to RGB, and alpha 255
    // added where there is none. The buffer below relies on exactly four bytes per pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the transforms and precede the read, so that libpng's row layout matches the
    // rows allocated next.
    png_read_update_info(png, info);
    rgba.resize(std::size_t(width) * height * 4);
    rows.resize(height);
    // The row pointers point into rgba, so it must not be resized from here until png_read_image
    // has filled it.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);

    std::vector<std::uint8_t> argb(rgba.size());
    bool opaque = true;
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        std::uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        if (a != 255) opaque = false;
        // Colour is premultiplied by alpha, rounding down: red 200 at alpha 128 is stored as 200 *
        // 128 / 255 = 100. The pixel is one native 32-bit word with alpha in the top byte, so its
        // byte order in memory follows the host.
        std::uint32_t pixel = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
        std::memcpy(&argb[i * 4], &pixel, 4);
    }
    return std::make_shared<CGImage>(int(width), int(height), std::move(argb), int(width) * 4, opaque);
}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    // libpng delivers the file in consecutive pieces, so appending them in call order yields the
    // whole PNG.
    out->insert(out->end(), data, data + length);
}
// Nothing to flush in memory, but the callback is still needed: given a null one, libpng falls
// back to its own, which treats the io pointer as a FILE.
void pngFlush(png_structp) {}

// ---- JPEG --------------------------------------------------------------------------------------

// libjpeg's default error handler exits the process; ours jumps back to the caller instead.
struct JpegError {
    // Must stay the first member: jpegErrorExit casts the jpeg_error_mgr pointer back to the
    // enclosing JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}
// Replaces the default output_message, which prints to stderr.
void jpegSilence(j_common_ptr) {}

int exifOrientation(const Bytes& data) {
    // Walk the JPEG markers to APP1 "Exif", then IFD0's orientation tag (0x0112).
    std::size_t i = 2;
    // Starts after the two-byte start-of-image marker. Each segment is FF, a marker byte, then a
    // big-endian length that counts its own two bytes but not the marker's. A segment at 2 with
    // length 16 therefore puts the next one at 2 + 2 + 16 = 20.
    while (i + 4 <= data.size() && data[i] == 0xFF) {
        int marker = data[i + 1];
        std::size_t length = (std::size_t(data[i + 2]) << 8) | data[i + 3];
        // After start of scan (DA) comes compressed data, not header segments. A length under 2
        // cannot even cover its own field.
        if (marker == 0xDA || length < 2) break;
        // The whole segment must lie inside the data. Length 16 is the smallest that holds the
        // length field (2), the Exif tag (6) and a TIFF header (8). Other APP1 segments are
        // stepped over.
        if (marker == 0xE1 && i + 4 + length - 2 <= data.size() && length >= 16 &&
            std::memcmp(&data[i + 4], "Exif\0\0", 6) == 0) {
            const std::uint8_t* tiff = &data[i + 10];
            // Bytes left after the length field and the Exif tag. Offsets inside the TIFF block
            // count from tiff, and the readers below check against this size.
            std::size_t size = length - 8;
            bool little = tiff[0] == 'I';
            auto u16 = [&](std::size_t o) -> unsigned {
                // Reads past the block give 0, so a bad directory offset yields no entries and an
                // inflated count only runs through entries that cannot match the tag.
                if (o + 2 > size) return 0;
                return little ? tiff[o] | (tiff[o + 1] << 8) : (tiff[o] << 8) | tiff[o + 1];
            };
            auto u32 = [&](std::size_t o) -> std::size_t {
                if (o + 4 > size) return 0;
                return little ? tiff[o] | (tiff[o + 1] << 8) | (tiff[o + 2] << 16) |
                                    (std::size_t(tiff[o + 3]) << 24)
                              : (std::size_t(tiff[o]) << 24) | (tiff[o + 1] << 16) | (tiff[o + 2] << 8) |
                                    tiff[o + 3];
            };
            std::size_t ifd = u32(4);
            unsigned count = u16(ifd);
            for (unsigned k = 0; k < count; ++k) {
                // A directory is a two-byte count followed by 12-byte entries, each with its value
                // at byte 8. With ifd = 8, entry 1 starts at 8 + 2 + 12 = 22 and its value at 30.
                std::size_t entry = ifd + 2 + k * 12;
                if (u16(entry) == 0x0112) {
                    unsigned value = u16(entry + 8);
                    // Values outside 1..8 fall back to 1, the same answer as for a missing tag.
                    return value >= 1 && value <= 8 ? int(value) : 1;
                }
            }
            return 1;
        }
        i += 2 + length;
    }
    return 1;
}

CGImageRef decodeJPEG(const Bytes& data) {
    jpeg_decompress_struct info;
    JpegError error;
    // The error manager goes in before jpeg_create_decompress, which may already report errors
    // through it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegSilence;
    std::vector<std::uint8_t> argb;
    std::vector<std::uint8_t> row;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Set after jpeg_read_header, which fills in the default output space, and before
    // decompression starts. Gray and YCbCr files then come out as three components, the size the
    // row buffer assumes.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    int width = int(info.output_width), height = int(info.output_height);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    argb.resize(std::size_t(width) * height * 4);
    row.resize(std::size_t(width) * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = int(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < width; ++x) {
            // Same word layout as in decodePNG. Alpha is always 255, so no premultiplying is
            // needed.
            std::uint32_t pixel = 0xFF000000u | (std::uint32_t(row[x * 3]) << 16) |
                                  (std::uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
            std::memcpy(&argb[(std::size_t(y) * width + x) * 4], &pixel, 4);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return std::make_shared<CGImage>(width, height, std::move(argb), width * 4, true);
}

}  // namespace

ImageCodec::Decoded ImageCodec::decode(const Bytes& data) {
    // The leading bytes choose the decoder. Orientation is 1 for PNG and for unknown data, whose
    // image is nullptr.
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        return {decodePNG(data), 1};
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return {decodeJPEG(data), exifOrientation(data)};
    return {nullptr, 1};
}

Bytes ImageCodec::encodePNG(const CGImage& image) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> row(std::size_t(image.width()) * 4);
    // Failure to create info and any later libpng error share this exit, which discards partial
    // output and returns empty Bytes.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // On zlib's 0 to 9 scale, a low level that favours speed over file size.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) image.pixelAt(x, y, &row[std::size_t(x) * 4]);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes ImageCodec::encodeJPEG(const CGImage& image, int quality) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegSilence;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> row(std::size_t(image.width()) * 3);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    // With a null buffer and zero size, libjpeg allocates the output with malloc and grows it as
    // needed; the caller has to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and resets the quality, so jpeg_set_quality has to come
    // after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::uint8_t rgba[4];
    while (info.next_scanline < info.image_height) {
        int y = int(info.next_scanline);
        for (int x = 0; x < image.width(); ++x) {
            image.pixelAt(x, y, rgba);
            // JPEG has no alpha: transparent pixels come out over black, as the platform does.
            row[x * 3] = std::uint8_t(rgba[0] * rgba[3] / 255);
            row[x * 3 + 1] = std::uint8_t(rgba[1] * rgba[3] / 255);
            row[x * 3 + 2] = std::uint8_t(rgba[2] * rgba[3] / 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied only after jpeg_finish_compress, which writes the remaining data and sets the final
    // buffer and size.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}
