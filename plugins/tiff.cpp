// TIFF pictures (the first page): plain 8-bit grey and RGB a scan line at a
// time where the strips are tall, everything else with libtiff's RGBA
// reader, which handles every photometric interpretation it knows, a few
// strips or tiles at a time. Either way the rows go into the reducer; the
// page is never held whole. Alpha is composited over white. libtiff's
// messages are silenced.

#include "plugins/raw_signature.h"
#include "plugins/spi_common.h"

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

    // A page's flips by its orientation tag, as libtiff's RGBA reader makes
    // them: it takes the four transposed orientations for their unturned kin.
    struct Flips {
        bool mirrored = false;
        bool upsideDown = false;
    };

    Flips flipsOf(uint16_t orientation)
    {
        Flips f;
        f.mirrored = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT
            || orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
        f.upsideDown = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT
            || orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
        return f;
    }

    // The page being read and what it is read into.
    struct Page {
        int width = 0;
        int height = 0;
        int factor = 1;
        int outWidth = 0;
        int outHeight = 0;
        int64_t inputBytes = 0;
        Flips flips;
    };

    // The plain layouts that can be read a scan line at a time, whatever the
    // height of their strips: 8-bit grey or RGB, with or without alpha, samples
    // side by side, not JPEG-compressed.
    struct Plain {
        int samples = 1;
        bool colour = false;
        bool alpha = false;
        bool premultiplied = false;
        bool whiteIsZero = false;
    };

    bool plainLayout(TIFF* tif, Plain& plain)
    {
        uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
        uint16_t photometric = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
        if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) || TIFFIsTiled(tif) || bits != 8
            || planar != PLANARCONFIG_CONTIG || compression == COMPRESSION_JPEG
            || compression == COMPRESSION_OJPEG)
            return false;
        plain.colour = photometric == PHOTOMETRIC_RGB;
        plain.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
        if (!plain.colour && !plain.whiteIsZero && photometric != PHOTOMETRIC_MINISBLACK)
            return false;
        const int base = plain.colour ? 3 : 1;
        if (samples != base && samples != base + 1)
            return false;
        plain.samples = samples;
        uint16_t extraCount = 0;
        uint16_t* extra = nullptr;
        if (samples == base + 1 && TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra)
            && extraCount == 1 && extra) {
            // An extra sample of no stated meaning is ignored, as the RGBA reader does.
            plain.alpha = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA;
            plain.premultiplied = extra[0] == EXTRASAMPLE_ASSOCALPHA;
        }
        return true;
    }

    // One scan line of a plain layout as B,G,R over white.
    void plainToBgr(const uint8_t* in, const Plain& plain, int width, bool mirrored, uint8_t* bgr)
    {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = in + static_cast<size_t>(mirrored ? width - 1 - x : x) * plain.samples;
            unsigned r = p[0], g = p[0], b = p[0];
            if (plain.colour) {
                g = p[1];
                b = p[2];
            } else if (plain.whiteIsZero) {
                r = g = b = 255u - p[0];
            }
            uint8_t* out = bgr + static_cast<size_t>(x) * 3;
            if (!plain.alpha) {
                out[0] = static_cast<uint8_t>(b);
                out[1] = static_cast<uint8_t>(g);
                out[2] = static_cast<uint8_t>(r);
                continue;
            }
            const unsigned a = p[plain.samples - 1];
            out[0] = plain.premultiplied ? premultipliedOverWhite(b, 255u - a) : overWhite(b, a);
            out[1] = plain.premultiplied ? premultipliedOverWhite(g, 255u - a) : overWhite(g, a);
            out[2] = plain.premultiplied ? premultipliedOverWhite(r, 255u - a) : overWhite(r, a);
        }
    }

    // A plain page, a scan line at a time: libtiff holds one strip's
    // compressed bytes at most, and this one line and its colours.
    Result readScanlines(TIFF* tif, const Page& page, const Plain& plain, Dib& dib)
    {
        const int64_t line = static_cast<int64_t>(TIFFScanlineSize64(tif));
        if (line < int64_t { page.width } * plain.samples)
            return BadData;
        const int64_t working
            = page.inputBytes + 2 * line + int64_t { page.width } * 3 + int64_t { page.outWidth } * 48;
        if (const Result r = checkBudget(page.inputBytes, working, page.outWidth, page.outHeight); r != Ok)
            return r;
        if (const Result r = dib.allocate(page.outWidth, page.outHeight); r != Ok)
            return r;
        RowReducer reducer(dib);
        std::unique_ptr<uint8_t[]> scanline(new (std::nothrow) uint8_t[static_cast<size_t>(line)]);
        std::unique_ptr<uint8_t[]> bgr(new (std::nothrow) uint8_t[static_cast<size_t>(page.width) * 3]);
        if (!scanline || !bgr || reducer.start(page.width, page.factor, page.flips.upsideDown) != Ok)
            return NoMemory;
        for (int y = 0; y < page.height; ++y) {
            if (checkpoint(y, page.height) != Ok
                || TIFFReadScanline(tif, scanline.get(), static_cast<uint32_t>(y), 0) < 0)
                return BadData;
            plainToBgr(scanline.get(), plain, page.width, page.flips.mirrored, bgr.get());
            reducer.push(bgr.get());
        }
        reducer.finish();
        return Ok;
    }

    // Any other page through libtiff's RGBA reader, a few strips or a row of
    // tiles at a time.
    Result readRgba(TIFF* tif, const Page& page, Dib& dib)
    {
        char message[1024];
        if (!TIFFRGBAImageOK(tif, message))
            return BadData;
        const uint32_t rows = rowsPerRead(tif, page.height);
        // libtiff decodes a strip or tile at a time (one per sample when the
        // samples lie in planes of their own) from its compressed bytes.
        uint16_t planar = PLANARCONFIG_CONTIG;
        uint16_t samples = 1;
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        const int64_t block
            = static_cast<int64_t>(TIFFIsTiled(tif) ? TIFFTileSize64(tif) : TIFFStripSize64(tif))
            * (planar == PLANARCONFIG_SEPARATE ? samples : 1);
        if (block <= 0)
            return BadData;
        const int64_t working = 2 * block + int64_t { page.width } * rows * 4 + int64_t { page.width } * 3
            + int64_t { page.outWidth } * 48;
        if (const Result r = checkBudget(page.inputBytes, working, page.outWidth, page.outHeight); r != Ok)
            return r;

        TIFFRGBAImage image;
        if (!TIFFRGBAImageBegin(&image, tif, 1, message))
            return BadData;
        const std::unique_ptr<TIFFRGBAImage, ImageEnd> imageEnd(&image);
        // Rows as they are stored, unflipped; the flips are applied here.
        image.req_orientation = image.orientation;
        if (const Result r = dib.allocate(page.outWidth, page.outHeight); r != Ok)
            return r;
        RowReducer reducer(dib);
        if (const Result r = reducer.start(page.width, page.factor, page.flips.upsideDown); r != Ok)
            return r;
        const size_t pixels = static_cast<size_t>(page.width) * rows;
        std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[pixels]);
        std::unique_ptr<uint8_t[]> bgr(new (std::nothrow) uint8_t[static_cast<size_t>(page.width) * 3]);
        if (!raster || !bgr)
            return NoMemory;
        const auto height = static_cast<uint32_t>(page.height);
        for (uint32_t first = 0; first < height; first += rows) {
            const uint32_t count = std::min(rows, height - first);
            image.row_offset = static_cast<int>(first);
            image.col_offset = 0;
            if (checkpoint(first, height) != Ok
                || !TIFFRGBAImageGet(&image, raster.get(), static_cast<uint32_t>(page.width), count))
                return BadData;
            for (uint32_t y = 0; y < count; ++y) {
                const uint32_t* in = raster.get() + static_cast<size_t>(y) * static_cast<size_t>(page.width);
                uint8_t* out = bgr.get();
                for (int x = 0; x < page.width; ++x, out += 3) {
                    const uint32_t p = in[page.flips.mirrored ? page.width - 1 - x : x];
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

} // namespace

bool recognise(uint32_t fd)
{
    uint8_t head[4];
    if (readHead(fd, head, sizeof head) != sizeof head)
        return false;
    // Classic TIFF (42) and BigTIFF (43), in either byte order.
    const bool tiff = (head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0)
        || (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43));
    // A camera's raw file is a TIFF too, whose first page is only a small
    // preview; the raw plug-in shows it properly.
    return tiff && !tiffBasedRaw(fd);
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
    Page page;
    if (const Result r = pageSize(tif.get(), page.width, page.height); r != Ok)
        return r;
    page.factor = coverFactor(page.width, page.height, box);
    page.outWidth = reducedSide(page.width, page.factor);
    page.outHeight = reducedSide(page.height, page.factor);
    page.inputBytes = static_cast<int64_t>(size);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    page.flips = flipsOf(orientation);
    Plain plain;
    if (rowsPerRead(tif.get(), page.height) > 64 && plainLayout(tif.get(), plain))
        return readScanlines(tif.get(), page, plain, dib);
    return readRgba(tif.get(), page, dib);
}

} // namespace spi
