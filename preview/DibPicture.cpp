/*
 * Turns a plug-in's DIB blocks into a 32-bit QImage, at full size or averaged down by a whole
 * factor. DibPicture checks the blocks first, and the layout which that check fills in steers the
 * rest: alpha, run-length coding, row order and stride. Full-size and run-length pictures are
 * decoded whole, while others pass through a band of a few rows that is averaged into one output
 * row at a time. A failed check or decode gives a null image.
 */
#include "preview/DibPicture.h"

#include "platform/SetDIBits.h"
#include "plugins/abi/LargeBlock.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

QImage NewPicture(int width, int height, bool alpha)
{
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    void* pixels = spi::AllocateLargeBlock(size_t(bytesPerLine) * size_t(height));
    if (!pixels)
        return {};
    QImage image(
        static_cast<uchar*>(pixels), width, height, bytesPerLine,
        alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, [](void* block) { std::free(block); }, pixels);
    // The image frees the block through its cleanup function, but a constructor that yields a null
    // image never runs it, so the block is freed here.
    if (image.isNull())
        std::free(pixels);
    return image;
}

// Rounds up, so a partial block at the right or bottom edge still gets a pixel: 10 pixels by a
// factor of 4 give (10 + 3) / 4 = 3. The factor must be at least 1.
QSize ReducedSize(QSize picture, int factor)
{
    return { (picture.width() + factor - 1) / factor, (picture.height() + factor - 1) / factor };
}

namespace {

QImage FullPicture(
    int width, int lines, platform::Bytes bits, platform::Bytes header, const platform::DibLayout& layout)
{
    QImage image = NewPicture(width, lines, layout.hasAlpha());
    if (image.isNull())
        return {};
    // Every pixel of a row-by-row DIB is written by the copy; an RLE stream
    // may skip pixels, which then stay opaque black.
    if (layout.isRle())
        image.fill(0xFF000000u);
    // The view counts its stride in pixels, hence the division by 4.
    const platform::PixelView view { reinterpret_cast<uint32_t*>(image.bits()), width, lines,
        size_t(image.bytesPerLine()) / 4 };
    if (platform::SetDIBits(view, lines, bits, header) == 0)
        return {};
    return image;
}

// Averages `rows` rows of `width` pixels (each `stride` pixels apart) in
// blocks of `factor` columns into one output row.
void AverageRows(const uint32_t* band, int width, int rows, size_t stride, int factor, uint32_t* out)
{
    for (int x0 = 0, ox = 0; x0 < width; x0 += factor, ++ox) {
        const int x1 = std::min(width, x0 + factor);
        uint32_t a = 0, r = 0, g = 0, b = 0;
        for (int y = 0; y < rows; ++y) {
            const uint32_t* p = band + size_t(y) * stride;
            for (int x = x0; x < x1; ++x) {
                const uint32_t v = p[x];
                a += v >> 24;
                r += (v >> 16) & 0xFF;
                g += (v >> 8) & 0xFF;
                b += v & 0xFF;
            }
        }
        // Edge blocks are divided by the pixels they really hold: a width of 10 with factor 4 has
        // blocks of 4, 4 and 2 columns. Adding half of n rounds to nearest, so a sum of 21 over 2
        // pixels gives (21 + 1) / 2 = 11.
        const uint32_t n = uint32_t(rows * (x1 - x0));
        const uint32_t half = n / 2;
        out[ox] = ((a + half) / n) << 24 | ((r + half) / n) << 16 | ((g + half) / n) << 8 | ((b + half) / n);
    }
}

QImage Reduce(const QImage& full, int factor)
{
    // A null picture measures 0 x 0 and reduces to 0 x 0, so a failed full decode also ends as a
    // null image here.
    const QSize size = ReducedSize(full.size(), factor);
    QImage out = NewPicture(size.width(), size.height(), full.hasAlphaChannel());
    if (out.isNull())
        return {};
    const size_t stride = size_t(full.bytesPerLine()) / 4;
    for (int oy = 0; oy < size.height(); ++oy) {
        const int y0 = oy * factor;
        const int rows = std::min(full.height(), y0 + factor) - y0;
        AverageRows(reinterpret_cast<const uint32_t*>(full.constScanLine(y0)), full.width(), rows, stride,
            factor, reinterpret_cast<uint32_t*>(out.scanLine(oy)));
    }
    return out;
}

} // namespace

QImage DibPicture(int width, int lines, platform::Bytes bits, platform::Bytes header, int factor)
{
    platform::DibLayout layout;
    if (width <= 0 || lines <= 0
        || platform::CheckDIBits(width, lines, bits, header, &layout) != platform::DibError::None)
        return {};
    if (factor <= 1)
        return FullPicture(width, lines, bits, header, layout);
    if (layout.isRle())
        return Reduce(FullPicture(width, lines, bits, header, layout), factor);

    const QSize size = ReducedSize({ width, lines }, factor);
    QImage out = NewPicture(size.width(), size.height(), layout.hasAlpha());
    if (out.isNull())
        return {};
    std::vector<uint32_t> band(size_t(width) * size_t(factor));
    const size_t stride = size_t(layout.stride);
    for (int oy = 0; oy < size.height(); ++oy) {
        const int y0 = oy * factor;
        const int y1 = std::min(lines, y0 + factor);
        // The stored scan lines of picture rows y0..y1-1 (a bottom-up DIB
        // stores the picture's bottom row first).
        const size_t first = layout.topDown ? size_t(y0) : size_t(lines - y1);
        platform::DibLayout part = layout;
        part.height = y1 - y0;
        const platform::PixelView view { band.data(), width, y1 - y0, size_t(width) };
        if (platform::DecodeDibPixels(part, bits.subspan(first * stride), view) != platform::DibError::None)
            return {};
        AverageRows(band.data(), width, y1 - y0, size_t(width), factor,
            reinterpret_cast<uint32_t*>(out.scanLine(oy)));
    }
    return out;
}
