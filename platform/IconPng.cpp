/*
 * Decodes an in-memory PNG through libpng's simplified API: the header first, then the size check,
 * then the pixels into a Bitmap.
 */
#include "platform/IconPng.h"

#include "platform/IcoReader.h"
#include "platform/PictureFile.h"

#include <png.h>

namespace platform {

Bitmap DecodeIconPng(Bytes data)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        ThrowInvalidBitmap();
    // Checked before the resize below, so a header's claimed size can't demand more than 1024 x
    // 1024 pixels of memory.
    if (image.width == 0 || image.height == 0 || image.width > MaxIconPngSide
        || image.height > MaxIconPngSide) {
        png_image_free(&image);
        ThrowInvalidBitmap();
    }
    image.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    Bitmap bitmap;
    bitmap.width = int(image.width);
    bitmap.height = int(image.height);
    bitmap.hasAlpha = true;
    bitmap.pixels.resize(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, bitmap.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        ThrowInvalidBitmap();
    }
    return bitmap;
}

} // namespace platform
