/*
 * Writes surfaces as PNG files through the platform's own writer and reads PNG files back with
 * libpng. The reader has libpng convert what it finds to three bytes a pixel, checks that this
 * worked, and fills an RgbImage whose Pixel method then looks up single colours.
 */
#include "runner/png_file.h"

#include "platform/print_internal.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace runner {

namespace {

constexpr png_uint_32 kMaxSide = 16384;

struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

uint32_t RgbImage::Pixel(int x, int y) const
{
    // A point outside the image gives 0, the same value as a black pixel, so a caller that must
    // tell them apart checks the size itself.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

bool WritePng(const std::string& path, const plat::Surface& surface)
{
    return plat::WriteSurfacePng(surface, path);
}

bool ReadPng(const std::string& path, RgbImage* out)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file || !out) return false;
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Declared before setjmp, so that an error jump does not pass over its construction and
    // destructor.
    std::vector<png_bytep> rows;
    // libpng reports errors by jumping back here, so this branch also cleans up after a failure in
    // any libpng call below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    // The 8 signature bytes are already read from the file; libpng must be told, or it would look
    // for them again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    // The rows below are spaced width * 3 bytes apart, so any other row size would make libpng
    // write outside them.
    if (png_get_rowbytes(png, info) != width * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    // From here on out is changed, so a file damaged in its pixel data gives false with out
    // already resized.
    out->rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = &out->rgb[static_cast<size_t>(y) * width * 3];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace runner
