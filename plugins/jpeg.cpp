// JPEG pictures, and camera files (.j6i) that hold JPEG data behind a header,
// decoded with TurboJPEG and shown upright by their Exif orientation.

#include "raw_signature.h"
#include "spi_common.h"

#include <turbojpeg.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace spi {

namespace {

    // How far into a file a camera header may push the start of the JPEG data.
    constexpr size_t CameraHeaderScan = 4096;
    // How much of the file recognition reads when the JPEG data is not at its start:
    // enough to hold the JPEG header behind a camera header.
    constexpr size_t RecogniseRead = 256 * 1024;

    struct TjCloser {
        void operator()(void* handle) const { tjDestroy(handle); }
    };
    using TjHandle = std::unique_ptr<void, TjCloser>;

    struct JpegHeader {
        size_t start = 0; // where the JPEG data begins
        int width = 0;
        int height = 0;
        int orientation = 1;
    };

    bool jpegSignature(const uint8_t* p, size_t n)
    {
        return n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
    }

    // Files of other formats can carry a JPEG (a thumbnail) near their start;
    // those are left to their own plug-ins.
    bool otherFormat(const uint8_t* p, size_t n)
    {
        if (rawMagic(p, n))
            return true;
        struct Magic {
            const char* bytes;
            size_t size;
        };
        static const Magic magics[]
            = { { "\x89PNG", 4 }, { "GIF8", 4 }, { "II*\0", 4 }, { "MM\0*", 4 }, { "RIFF", 4 } };
        for (const Magic& m : magics)
            if (n >= m.size && std::memcmp(p, m.bytes, m.size) == 0)
                return true;
        return n >= 8 && std::memcmp(p + 4, "ftyp", 4) == 0;
    }

    unsigned get16(const uint8_t* p, bool little)
    {
        return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
    }

    uint32_t get32(const uint8_t* p, bool little)
    {
        return little ? get16(p, true) | uint32_t(get16(p + 2, true)) << 16
                      : uint32_t(get16(p, false)) << 16 | get16(p + 2, false);
    }

    // The orientation tag (0x0112) of IFD0 in an Exif TIFF block; 1 when absent or bad.
    int tiffOrientation(const uint8_t* t, size_t n)
    {
        if (n < 8 || !(std::memcmp(t, "II", 2) == 0 || std::memcmp(t, "MM", 2) == 0))
            return 1;
        const bool little = t[0] == 'I';
        if (get16(t + 2, little) != 42)
            return 1;
        const size_t ifd = get32(t + 4, little);
        if (ifd + 2 > n)
            return 1;
        const size_t count = get16(t + ifd, little);
        for (size_t k = 0; k < count; ++k) {
            const size_t entry = ifd + 2 + 12 * k;
            if (entry + 12 > n)
                break;
            if (get16(t + entry, little) != 0x0112)
                continue;
            const unsigned value = get16(t + entry + 8, little);
            return get16(t + entry + 2, little) == 3 && value >= 1 && value <= 8 ? int(value) : 1;
        }
        return 1;
    }

    // Walks the marker segments before the image data for an APP1 Exif block.
    int exifOrientation(const uint8_t* p, size_t n)
    {
        size_t i = 2;
        while (i + 4 <= n && p[i] == 0xFF) {
            const uint8_t marker = p[i + 1];
            if (marker == 0xFF) { // fill byte
                ++i;
                continue;
            }
            if (marker == 0xDA || marker == 0xD9) // scan data or end: no Exif block before it
                break;
            const size_t length = get16(p + i + 2, false);
            if (length < 2 || i + 2 + length > n)
                break;
            if (marker == 0xE1 && length >= 8 && std::memcmp(p + i + 4, "Exif\0\0", 6) == 0)
                return tiffOrientation(p + i + 10, length - 8);
            i += 2 + length;
        }
        return 1;
    }

    // TurboJPEG reports warnings as failures too. A warning about damaged data
    // still yields a whole picture, which is shown; a picture cut short is not.
    bool decodedWell(void* tj, int rc)
    {
        if (rc == 0)
            return true;
        return tjGetErrorCode(tj) == TJERR_WARNING && !std::strstr(tjGetErrorStr2(tj), "Premature end");
    }

    bool readJpegHeader(void* tj, const uint8_t* p, size_t n, size_t start, JpegHeader& header)
    {
        int width = 0, height = 0, subsampling = 0, colorspace = 0;
        if (!jpegSignature(p + start, n - start))
            return false;
        const int rc = tjDecompressHeader3(
            tj, p + start, static_cast<unsigned long>(n - start), &width, &height, &subsampling, &colorspace);
        // A stream cut before its frame header can "succeed" with no size.
        if (!decodedWell(tj, rc) || width <= 0 || height <= 0)
            return false;
        header.start = start;
        header.width = width;
        header.height = height;
        header.orientation = exifOrientation(p + start, n - start);
        return true;
    }

    // Finds the JPEG data: at the start of the picture, or behind a camera
    // header within its first few KB, and reads its header.
    bool findJpeg(void* tj, const uint8_t* p, size_t n, JpegHeader& header)
    {
        if (jpegSignature(p, n))
            return readJpegHeader(tj, p, n, 0, header);
        if (otherFormat(p, n))
            return false;
        const size_t end = n < CameraHeaderScan ? n : CameraHeaderScan;
        for (size_t start = 1; start + 3 <= end; ++start)
            if (jpegSignature(p + start, n - start) && readJpegHeader(tj, p, n, start, header))
                return true;
        return false;
    }

    bool swapsSides(int orientation)
    {
        return orientation >= 5;
    }

    // Where, in a top-down BGR picture of w x h, output pixel (0, 0) of the
    // turned picture comes from, and how far the source moves per output row
    // and per output pixel, for each Exif orientation.
    struct Walk {
        ptrdiff_t start, perRow, perPixel;
    };

    Walk orientedWalk(int w, int h, int orientation)
    {
        const ptrdiff_t pixel = 3;
        const ptrdiff_t line = ptrdiff_t(w) * pixel;
        const ptrdiff_t right = ptrdiff_t(w - 1) * pixel;
        const ptrdiff_t bottom = ptrdiff_t(h - 1) * line;
        switch (orientation) {
        case 2: return { right, line, -pixel };
        case 3: return { bottom + right, -line, -pixel };
        case 4: return { bottom, -line, pixel };
        case 5: return { 0, pixel, line };
        case 6: return { bottom, pixel, -line };
        case 7: return { bottom + right, -pixel, -line };
        case 8: return { right, -pixel, line };
        default: return { 0, line, pixel };
        }
    }

    // Copies a top-down BGR picture of w x h into dib, turned by the Exif orientation.
    void placeOriented(const uint8_t* src, int w, int h, int orientation, const Dib& dib)
    {
        const Walk walk = orientedWalk(w, h, orientation);
        for (int y = 0; y < dib.height(); ++y) {
            uint8_t* out = dib.row(y);
            ptrdiff_t at = walk.start + ptrdiff_t(y) * walk.perRow;
            for (int x = 0; x < dib.width(); ++x, out += 3, at += walk.perPixel)
                std::memcpy(out, src + at, 3);
        }
    }

} // namespace

bool recognise(uint32_t fd)
{
    uint8_t magic[RawMagicBytes];
    const size_t n = readHead(fd, magic, sizeof magic);
    if (jpegSignature(magic, n))
        return true;
    if (n < 4 || otherFormat(magic, n))
        return false; // other formats are turned away before reading further
    std::vector<uint8_t> head(RecogniseRead);
    head.resize(readHead(fd, head.data(), head.size()));
    TjHandle tj(tjInitDecompress());
    JpegHeader header;
    return tj && findJpeg(tj.get(), head.data(), head.size(), header);
}

namespace {

    Result openJpeg(const uint8_t* data, size_t size, TjHandle& tj, JpegHeader& header)
    {
        tj.reset(tjInitDecompress());
        if (!tj)
            return NoMemory;
        return findJpeg(tj.get(), data, size, header) ? Ok : BadData;
    }

} // namespace

Result readSize(const uint8_t* data, size_t size, int& width, int& height)
{
    TjHandle tj;
    JpegHeader header;
    if (const Result r = openJpeg(data, size, tj, header); r != Ok)
        return r;
    width = swapsSides(header.orientation) ? header.height : header.width;
    height = swapsSides(header.orientation) ? header.width : header.height;
    return Ok;
}

Result decode(const uint8_t* data, size_t size, Dib& dib)
{
    TjHandle tj;
    JpegHeader header;
    if (const Result r = openJpeg(data, size, tj, header); r != Ok)
        return r;
    const int w = header.width;
    const int h = header.height;
    const bool swap = swapsSides(header.orientation);
    if (const Result r = dib.allocate(swap ? h : w, swap ? w : h); r != Ok)
        return r;
    const uint8_t* jpeg = data + header.start;
    const auto jpegSize = static_cast<unsigned long>(size - header.start);
    const int flags = TJFLAG_LIMITSCANS;
    if (header.orientation == 1) {
        // Straight into the DIB: bottom-up BGR rows at its stride, no extra copy.
        const int rc = tjDecompress2(tj.get(), jpeg, jpegSize, dib.bits(), w, static_cast<int>(dib.stride()),
            h, TJPF_BGR, flags | TJFLAG_BOTTOMUP);
        return decodedWell(tj.get(), rc) ? Ok : BadData;
    }
    std::unique_ptr<uint8_t[]> upright(
        new (std::nothrow) uint8_t[static_cast<size_t>(w) * 3 * static_cast<size_t>(h)]);
    if (!upright)
        return NoMemory;
    const int rc = tjDecompress2(tj.get(), jpeg, jpegSize, upright.get(), w, w * 3, h, TJPF_BGR, flags);
    if (!decodedWell(tj.get(), rc))
        return BadData;
    placeOriented(upright.get(), w, h, header.orientation, dib);
    return Ok;
}

} // namespace spi
