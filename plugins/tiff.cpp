// TIFF pictures (the first page) with libtiff's RGBA reader, which handles
// every photometric interpretation it knows; alpha is composited over white.
// The page is read a few strips or tiles at a time into the reducer, never
// whole. libtiff's messages are silenced.

#include "spi_common.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace spi {

namespace {

    // libtiff allocates a strip or tile at a time; no single block may exceed this.
    constexpr tmsize_t MaxSingleAllocation = SPI_DECODE_BUDGET_BYTES;

    struct Reader {
        const uint8_t* data;
        size_t size;
        size_t pos;
    };

    tmsize_t readProc(thandle_t h, void* out, tmsize_t count)
    {
        auto* r = static_cast<Reader*>(h);
        if (count < 0)
            return -1;
        const size_t left = r->pos < r->size ? r->size - r->pos : 0;
        const size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
        std::memcpy(out, r->data + r->pos, n);
        r->pos += n;
        return static_cast<tmsize_t>(n);
    }

    tmsize_t writeProc(thandle_t, void*, tmsize_t)
    {
        return -1;
    }

    toff_t seekProc(thandle_t h, toff_t offset, int whence)
    {
        auto* r = static_cast<Reader*>(h);
        uint64_t base = 0;
        if (whence == SEEK_CUR)
            base = r->pos;
        else if (whence == SEEK_END)
            base = r->size;
        if (offset > UINT64_MAX - base || base + offset > r->size)
            return static_cast<toff_t>(-1);
        r->pos = static_cast<size_t>(base + offset);
        return r->pos;
    }

    int closeProc(thandle_t)
    {
        return 0;
    }

    toff_t sizeProc(thandle_t h)
    {
        return static_cast<Reader*>(h)->size;
    }

    int mapProc(thandle_t, void**, toff_t*)
    {
        return 0;
    }

    void unmapProc(thandle_t, void*, toff_t) { }

    int silent(TIFF*, void*, const char*, const char*, va_list)
    {
        return 1; // handled: nothing reaches libtiff's default handler on stderr
    }

    struct TiffCloser {
        void operator()(TIFF* tif) const { TIFFClose(tif); }
    };
    using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

    // Opens the first page of the TIFF held in reader; null on failure.
    TiffHandle openTiff(Reader& reader)
    {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (!options)
            return nullptr;
        TIFFOpenOptionsSetErrorHandlerExtR(options, silent, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, silent, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxSingleAllocation);
        // "m": never memory-map (the reader is memory already).
        TiffHandle tif(TIFFClientOpenExt("picture", "rm", &reader, readProc, writeProc, seekProc, closeProc,
            sizeProc, mapProc, unmapProc, options));
        TIFFOpenOptionsFree(options);
        return tif;
    }

    struct ImageEnd {
        void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
    };

    // How many rows to read at once: whole strips or rows of tiles, at least
    // 64 rows where the strips are thinner, never more than the picture.
    uint32_t rowsPerRead(TIFF* tif, int height)
    {
        uint32_t unit = static_cast<uint32_t>(height);
        if (TIFFIsTiled(tif))
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
        else
            TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
        const auto h = static_cast<uint32_t>(height);
        if (unit == 0 || unit > h)
            unit = h;
        const uint32_t rows = unit < 64 ? (64 + unit - 1) / unit * unit : unit;
        return std::min(rows, h);
    }

    Result pageSize(TIFF* tif, int& width, int& height)
    {
        uint32_t w = 0;
        uint32_t h = 0;
        if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h))
            return BadData;
        if (!sizeAllowed(w, h))
            return TooLarge;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return Ok;
    }

} // namespace

bool recognise(uint32_t fd)
{
    uint8_t head[4];
    if (readHead(fd, head, sizeof head) != sizeof head)
        return false;
    // Classic TIFF (42) and BigTIFF (43), in either byte order.
    return (head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0)
        || (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43));
}

Result readSize(const uint8_t* data, size_t size, int& width, int& height)
{
    Reader reader { data, size, 0 };
    TiffHandle tif = openTiff(reader);
    return tif ? pageSize(tif.get(), width, height) : BadData;
}

Result decode(const uint8_t* data, size_t size, const Box& box, Dib& dib)
{
    Reader reader { data, size, 0 };
    TiffHandle tif = openTiff(reader);
    if (!tif)
        return BadData;
    int width = 0;
    int height = 0;
    if (const Result r = pageSize(tif.get(), width, height); r != Ok)
        return r;
    char message[1024];
    if (!TIFFRGBAImageOK(tif.get(), message))
        return BadData;
    const int factor = coverFactor(width, height, box);
    const int outWidth = reducedSide(width, factor);
    const int outHeight = reducedSide(height, factor);
    const uint32_t rows = rowsPerRead(tif.get(), height);
    // libtiff decodes a strip or tile at a time (one per sample when the
    // samples lie in planes of their own) from its compressed bytes.
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t samples = 1;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    const int64_t block = static_cast<int64_t>(TIFFIsTiled(tif.get()) ? TIFFTileSize64(tif.get())
                                                                       : TIFFStripSize64(tif.get()))
        * (planar == PLANARCONFIG_SEPARATE ? samples : 1);
    const int64_t working = 2 * block + int64_t { width } * rows * 4 + int64_t { width } * 3
        + int64_t { outWidth } * 48;
    if (block <= 0)
        return BadData;
    if (const Result r = checkBudget(static_cast<int64_t>(size), working, outWidth, outHeight); r != Ok)
        return r;

    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, tif.get(), 1, message))
        return BadData;
    const std::unique_ptr<TIFFRGBAImage, ImageEnd> imageEnd(&image);
    // Rows as they are stored, unflipped; the flips are applied here, as the
    // reader would (it treats the four transposed orientations as their
    // unturned kin).
    const uint16_t orientation = image.orientation;
    image.req_orientation = orientation;
    const bool mirrored = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT
        || orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
    const bool upsideDown = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT
        || orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;

    if (const Result r = dib.allocate(outWidth, outHeight); r != Ok)
        return r;
    RowReducer reducer(dib);
    if (const Result r = reducer.start(width, factor, upsideDown); r != Ok)
        return r;
    const size_t pixels = static_cast<size_t>(width) * rows;
    std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[pixels]);
    std::unique_ptr<uint8_t[]> bgr(new (std::nothrow) uint8_t[static_cast<size_t>(width) * 3]);
    if (!raster || !bgr)
        return NoMemory;
    for (uint32_t first = 0; first < static_cast<uint32_t>(height); first += rows) {
        const uint32_t count = std::min(rows, static_cast<uint32_t>(height) - first);
        image.row_offset = static_cast<int>(first);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, raster.get(), static_cast<uint32_t>(width), count))
            return BadData;
        for (uint32_t y = 0; y < count; ++y) {
            const uint32_t* in = raster.get() + static_cast<size_t>(y) * static_cast<size_t>(width);
            uint8_t* out = bgr.get();
            for (int x = 0; x < width; ++x, out += 3) {
                const uint32_t p = in[mirrored ? width - 1 - x : x];
                // libtiff hands back premultiplied colour, so white shows through as 255 - alpha.
                const unsigned white = 255u - TIFFGetA(p);
                out[0] = premultipliedOverWhite(TIFFGetB(p), white);
                out[1] = premultipliedOverWhite(TIFFGetG(p), white);
                out[2] = premultipliedOverWhite(TIFFGetR(p), white);
            }
            reducer.push(bgr.get());
        }
    }
    reducer.finish();
    return Ok;
}

} // namespace spi
