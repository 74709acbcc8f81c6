// Camera raw files (DNG, CR2, CR3, NEF, ARW, RAF, ORF, RW2 and the others
// LibRaw knows), recognised by content. The camera's embedded preview is
// shown when it covers the box the host shows the picture in, decoded by
// libjpeg (with the JPEG plug-in's bounds) at the DCT scale that still covers it; otherwise the sensor data
// is developed at half size. Either way the picture is turned upright by the
// camera's orientation.

#include "plugins/jpeg_decode.h"
#include "plugins/raw_signature.h"
#include "plugins/raw_stream.h"
#include "plugins/spi_common.h"

#include <libraw/libraw.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace spi {

namespace {

    // LibRaw's flip bits (4: swap the sides, 2: mirror the rows, 1: mirror
    // the columns, applied as dcraw does) as a TIFF orientation 1..8.
    int orientationOf(int flip)
    {
        static const int orientation[8] = { 1, 2, 4, 3, 5, 8, 6, 7 };
        return orientation[flip & 7];
    }

    // Writes the top-down picture `src` of w x h (three bytes a pixel) into
    // the DIB turned upright.
    void placeOriented(const uint8_t* src, int w, int h, int orientation, const Dib& dib)
    {
        for (int y = 0; y < h; ++y) {
            const Placement place = placeRow(dib, orientation, w, h, y);
            uint8_t* out = place.first;
            const uint8_t* in = src + size_t(y) * size_t(w) * 3;
            for (int x = 0; x < w; ++x, in += 3, out += place.step)
                std::memcpy(out, in, 3);
        }
    }

    // An opened raw file: LibRaw over the stream, set up for a half-size
    // development within the budget.
    struct Raw {
        std::unique_ptr<LibRaw> lr;
        bool swaps = false; // the orientation swaps the sides
    };

    // LibRaw's progress between the stages of its work: a checkpoint.
    int onStage(void* /*data*/, LibRaw_progress /*stage*/, int iteration, int expected)
    {
        return checkpoint(iteration, expected) == Ok ? 0 : 1;
    }

    Result openRaw(RawInput& in, Raw& raw)
    {
        raw.lr.reset(new (std::nothrow) LibRaw(LIBRAW_OPTIONS_NONE));
        if (!raw.lr)
            return NoMemory;
        raw.lr->set_progress_handler(onStage, nullptr);
        libraw_output_params_t& params = raw.lr->imgdata.params;
        params.max_raw_memory_mb = static_cast<unsigned>(SPI_DECODE_BUDGET_BYTES >> 20);
        params.half_size = 1;
        params.use_camera_wb = 1;
        params.output_bps = 8;
        if (raw.lr->open_datastream(&in) != LIBRAW_SUCCESS)
            return BadData;
        const libraw_image_sizes_t& s = raw.lr->imgdata.sizes;
        if (!sizeAllowed(s.width, s.height) || !sizeAllowed(s.iwidth, s.iheight))
            return TooLarge;
        raw.swaps = (s.flip & 4) != 0;
        return Ok;
    }

    // Whether the half-size development fits the budget: LibRaw holds the
    // sensor data (16 bits a site, four channels where there is no colour
    // filter array) and the developed picture (four 16-bit channels), and the
    // picture of width x height is handed over.
    Result halfSizeBudget(const LibRaw& lr, int64_t width, int64_t height)
    {
        const libraw_image_sizes_t& s = lr.imgdata.sizes;
        const int64_t perSite = lr.imgdata.idata.filters ? 2 : 8;
        const int64_t working
            = int64_t(s.raw_width) * s.raw_height * perSite + int64_t(s.iwidth) * s.iheight * 8;
        return checkBudget(0, working, width, height);
    }

    // The embedded preview, when it is a JPEG or an 8-bit RGB bitmap. Its
    // size is read first; its bytes only when it is decoded.
    struct Preview {
        bool jpeg = false;
        int width = 0; // as stored, before turning
        int height = 0;
        const uint8_t* data = nullptr; // LibRaw's copy, once fetched
        size_t size = 0;
    };

    // How much of a JPEG preview is read to find its size: its header
    // (tables, Exif) comes before the frame size.
    constexpr size_t PreviewHeadBytes = 64 * 1024;

    // Has LibRaw copy the preview's bytes out of the file.
    bool fetchPreview(Raw& raw, Preview& preview)
    {
        libraw_thumbnail_t& t = raw.lr->imgdata.thumbnail;
        if (!t.thumb && raw.lr->unpack_thumb() != LIBRAW_SUCCESS)
            return false;
        if (!t.thumb || (t.tformat == LIBRAW_THUMBNAIL_JPEG) != preview.jpeg)
            return false;
        preview.data = reinterpret_cast<const uint8_t*>(t.thumb);
        preview.size = t.tlength;
        return preview.jpeg || int64_t(t.twidth) * t.theight * 3 <= int64_t(t.tlength);
    }

    // Finds the preview and its size. A JPEG's size comes from the head of
    // its bytes in the file; other previews are fetched whole (they are small).
    bool findPreview(Raw& raw, RawInput& in, Preview& preview)
    {
        const libraw_thumbnail_t& t = raw.lr->imgdata.thumbnail;
        if (t.tlength == 0 || int64_t(t.tlength) > SPI_DECODE_BUDGET_BYTES)
            return false;
        const INT64 at = raw.lr->get_internal_data_pointer()->internal_data.toffset;
        if (at < 0 || at > in.size() || INT64(t.tlength) > in.size() - at)
            return false; // a preview said to lie past the end of the file
        const size_t want = t.tlength < PreviewHeadBytes ? t.tlength : PreviewHeadBytes;
        std::unique_ptr<uint8_t[]> head(new (std::nothrow) uint8_t[want]);
        if (head && in.seek(at, SEEK_SET) == 0 && in.read(head.get(), 1, want) == static_cast<int>(want)
            && want >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
            preview.jpeg = true;
            return readJpegFrame(head.get(), want, preview.width, preview.height)
                && sizeAllowed(preview.width, preview.height);
        }
        if (!fetchPreview(raw, preview))
            return false;
        preview.width = t.twidth;
        preview.height = t.theight;
        return t.tformat == LIBRAW_THUMBNAIL_BITMAP && t.tcolors == 3 && sizeAllowed(t.twidth, t.theight);
    }

    // Whether the preview is worth showing in the box: it reaches the box,
    // or it is at least as large as the half-size development would be.
    bool previewCovers(const Preview& p, Box box, const LibRaw& lr)
    {
        const libraw_image_sizes_t& s = lr.imgdata.sizes;
        return p.width >= box.width || p.height >= box.height
            || (p.width >= s.iwidth && p.height >= s.iheight);
    }

    // The box in the preview's stored orientation.
    Box storedBox(Box box, bool swaps)
    {
        return swaps ? Box { box.height, box.width } : box;
    }

    // The preview for the box as it is shown (unbounded for the plain calls):
    // a JPEG at the DCT scale n/8 that still covers it, turned upright.
    Result decodePreview(Raw& raw, Preview& p, const Box& box, Dib& dib)
    {
        if (!fetchPreview(raw, p))
            return BadData;
        const int orientation = orientationOf(raw.lr->imgdata.sizes.flip);
        // LibRaw's copy of the preview is held meanwhile.
        if (p.jpeg)
            return decodeJpegData(
                p.data, p.size, orientation, box, JpegScales::Eighths, int64_t(p.size), dib);
        const int w = p.width;
        const int h = p.height;
        if (const Result r = checkBudget(int64_t(p.size), 0, w, h); r != Ok)
            return r;
        if (const Result r = dib.allocate(raw.swaps ? h : w, raw.swaps ? w : h); r != Ok)
            return r;
        placeOriented(p.data, w, h, orientation, dib); // RGB: red and blue swapped below
        for (int y = 0; y < dib.height(); ++y)
            for (uint8_t *px = dib.row(y), *end = px + size_t(dib.width()) * 3; px < end; px += 3)
                std::swap(px[0], px[2]);
        return Ok;
    }

    // Develops the sensor data at half size; LibRaw turns it upright.
    Result decodeHalfSize(Raw& raw, Dib& dib)
    {
        LibRaw& lr = *raw.lr;
        const libraw_image_sizes_t& s = lr.imgdata.sizes;
        if (const Result r = halfSizeBudget(lr, s.iwidth, s.iheight); r != Ok)
            return r;
        if (lr.unpack() != LIBRAW_SUCCESS || lr.dcraw_process() != LIBRAW_SUCCESS)
            return BadData;
        int width = 0, height = 0, colours = 0, bits = 0;
        lr.get_mem_image_format(&width, &height, &colours, &bits);
        if (colours != 3 || bits != 8)
            return BadData;
        if (const Result r = dib.allocate(width, height); r != Ok)
            return r;
        // Top-down BGR rows at the DIB's stride, then the rows put bottom-up.
        if (lr.copy_mem_image(dib.bits(), static_cast<int>(dib.stride()), 1) != LIBRAW_SUCCESS)
            return BadData;
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(dib.row(top), dib.row(top) + dib.stride(), dib.row(bottom));
        return Ok;
    }

    // The half-size development's size without developing: LibRaw works it out.
    Result halfSizeOutput(Raw& raw, int& width, int& height)
    {
        const libraw_image_sizes_t& s = raw.lr->imgdata.sizes;
        if (const Result r = halfSizeBudget(*raw.lr, s.iwidth, s.iheight); r != Ok)
            return r;
        if (raw.lr->adjust_sizes_info_only() != LIBRAW_SUCCESS)
            return BadData;
        width = s.iwidth;
        height = s.iheight;
        return sizeAllowed(width, height) ? Ok : TooLarge;
    }

    // The half-size development's size as the sensor is stored.
    Box halfSizeBox(const Raw& raw)
    {
        const libraw_image_sizes_t& s = raw.lr->imgdata.sizes;
        return { s.iwidth, s.iheight };
    }

    // The file opened for a picture within the box, or for the plain calls:
    // LibRaw, the decoder and the preview, if any.
    struct Opened {
        Raw raw;
        Preview preview;
        bool hasPreview = false;
        bool plain = true;
        Box shown {}; // the box as the picture is shown
        Box stored {}; // the same as the sensor is stored (before turning)

        // Whether the preview is what to show: it covers the box, or for the
        // plain calls the half-size development.
        bool previewFirst() const
        {
            return hasPreview && previewCovers(preview, plain ? halfSizeBox(raw) : stored, *raw.lr);
        }
    };

    Result openWithin(RawInput& in, const Box* box, Opened& o)
    {
        if (const Result r = openRaw(in, o.raw); r != Ok)
            return r;
        o.plain = !box;
        if (box) {
            o.shown = *box;
            o.stored = storedBox(*box, o.raw.swaps);
        }
        o.hasPreview = findPreview(o.raw, in, o.preview);
        return Ok;
    }

    // The size of what the plain calls hand over (no box), without decoding it.
    Result plainSize(RawInput& in, int& width, int& height)
    {
        Opened o;
        if (const Result r = openWithin(in, nullptr, o); r != Ok)
            return r;
        if (!o.previewFirst()) {
            const Result r = halfSizeOutput(o.raw, width, height);
            if (r == Ok || !o.hasPreview)
                return r;
        }
        // The whole preview, turned.
        width = o.raw.swaps ? o.preview.height : o.preview.width;
        height = o.raw.swaps ? o.preview.width : o.preview.height;
        return Ok;
    }

    Result decodeWithin(RawInput& in, const Box* box, Dib& dib)
    {
        Opened o;
        if (const Result r = openWithin(in, box, o); r != Ok)
            return r;
        if (!o.previewFirst()) {
            const Result r = decodeHalfSize(o.raw, dib);
            // Sensor data too large or damaged to develop: the preview is better than nothing.
            if (r == Ok || !o.hasPreview || dib.width() != 0)
                return r;
        }
        return decodePreview(o.raw, o.preview, o.shown, dib);
    }

    // LibRaw reports its failures by result, but its allocator may throw; no
    // exception leaves the plug-in. A file cut short fails even where LibRaw
    // made do with what was there.
    template <typename Body> Result guarded(RawInput& in, Body&& body)
    {
        try {
            const Result r = body();
            return r == Ok && in.cutShort() ? BadData : r;
        } catch (const std::bad_alloc&) {
            return NoMemory;
        } catch (...) {
            return BadData;
        }
    }

} // namespace

bool recognise(uint32_t fd)
{
    uint8_t head[RawMagicBytes];
    const size_t n = readHead(fd, head, sizeof head);
    return rawMagic(head, n) || tiffBasedRaw(fd);
}

Result readSizeFromFile(const Source& source, int& width, int& height)
{
    RawInput in(source.fd, source.offset, source.size);
    return guarded(in, [&] { return plainSize(in, width, height); });
}

Result decodeFromFile(const Source& source, const Box& box, Dib& dib)
{
    RawInput in(source.fd, source.offset, source.size);
    return guarded(in, [&] { return decodeWithin(in, box.bounded() ? &box : nullptr, dib); });
}

} // namespace spi
