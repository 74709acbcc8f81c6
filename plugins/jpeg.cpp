// JPEG pictures, and camera files (.j6i) that hold JPEG data behind a header,
// decoded with libjpeg (libjpeg-turbo) and shown upright by their Exif
// orientation. For the host's box the decoder's own scaling (1/2, 1/4, 1/8)
// picks the smallest picture that still covers it; the turn is applied
// after, row by row, as each row is placed into the DIB. CMYK and YCCK
// pictures are read with the inverted values Adobe's programs write. A
// camera's large preview listed in the MPF block is decoded instead of the
// picture when it covers the box.

#include "plugins/JpegOrientation.h"
#include "plugins/jpeg_decode.h"
#include "plugins/raw_signature.h"
#include "plugins/spi_common.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace spi {

namespace {

    // How far into a file a camera header may push the start of the JPEG data.
    constexpr size_t CameraHeaderScan = 4096;
    // How much of the file recognition reads when the JPEG data is not at its start:
    // enough to hold the JPEG header behind a camera header.
    constexpr size_t RecogniseRead = 256 * 1024;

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

    // A picture the MPF block (APP2 "MPF") lists: a camera's large preview.
    struct MpfPicture {
        size_t start = 0; // in the JPEG data
        size_t size = 0;
    };

    // MP type codes of the Large Thumbnail classes (VGA and full-HD).
    constexpr uint32_t LargeThumbnailVga = 0x010001;
    constexpr uint32_t LargeThumbnailFullHd = 0x010002;
    constexpr size_t MaxMpfPictures = 8;

    // The Large Thumbnails of the JPEG data p[0, n), each a JPEG lying
    // wholly within it. The MP entries' offsets count from the MP header.
    size_t mpfPreviews(const uint8_t* p, size_t n, MpfPicture (&out)[MaxMpfPictures])
    {
        size_t found = 0;
        eachSegment(p, n, [&](uint8_t marker, size_t at, size_t length) {
            if (marker != 0xE2 || length < 4 + 8 || std::memcmp(p + at, "MPF\0", 4) != 0)
                return false;
            const size_t header = at + 4;
            const uint8_t* t = p + header;
            const size_t tn = length - 4;
            if (!(std::memcmp(t, "II", 2) == 0 || std::memcmp(t, "MM", 2) == 0))
                return true;
            const bool little = t[0] == 'I';
            const size_t ifd = get32(t + 4, little);
            if (get16(t + 2, little) != 42 || ifd > tn - 2)
                return true;
            const size_t count = get16(t + ifd, little);
            for (size_t k = 0; k < count && ifd + 2 + 12 * (k + 1) <= tn; ++k) {
                const uint8_t* entry = t + ifd + 2 + 12 * k;
                if (get16(entry, little) != 0xB002 || get16(entry + 2, little) != 7)
                    continue;
                const size_t bytes = get32(entry + 4, little);
                const size_t list = get32(entry + 8, little);
                if (list > tn || bytes > tn - list)
                    return true;
                for (size_t e = 0; e + 16 <= bytes && found < MaxMpfPictures; e += 16) {
                    const uint8_t* mp = t + list + e;
                    const uint32_t attributes = get32(mp, little);
                    const uint32_t type = attributes & 0xFFFFFF;
                    const size_t size = get32(mp + 4, little);
                    const size_t offset = get32(mp + 8, little);
                    // JPEG data (format 0) of a Large Thumbnail class, within the file.
                    if ((attributes >> 24 & 7) != 0
                        || (type != LargeThumbnailVga && type != LargeThumbnailFullHd) || offset == 0
                        || offset > n - header || size > n - header - offset || size < 4
                        || p[header + offset] != 0xFF || p[header + offset + 1] != 0xD8)
                        continue;
                    out[found++] = { header + offset, size };
                }
                return true;
            }
            return true;
        });
        return found;
    }

    // The smallest Large Thumbnail of the JPEG data that covers the box (as
    // the picture is stored) and has the picture's proportions, within 1 %.
    bool coveringPreview(
        const uint8_t* p, size_t n, const JpegHeader& header, const Box& stored, MpfPicture& out)
    {
        MpfPicture previews[MaxMpfPictures];
        const size_t count = mpfPreviews(p, n, previews);
        const picturegeometry::Size picture { header.width, header.height };
        const picturegeometry::Size fit = picturegeometry::Fitted(picture, { stored.width, stored.height });
        int64_t best = 0;
        for (size_t k = 0; k < count; ++k) {
            int w = 0, h = 0;
            if (!readJpegFrame(p + previews[k].start, previews[k].size, w, h) || !sizeAllowed(w, h))
                continue;
            const int64_t skew = int64_t { w } * picture.height - int64_t { h } * picture.width;
            const bool proportional = (skew < 0 ? -skew : skew) * 100 <= int64_t { h } * picture.width;
            const int64_t pixels = int64_t { w } * h;
            if (proportional && w >= fit.width && h >= fit.height && w < picture.width
                && (!best || pixels < best)) {
                best = pixels;
                out = previews[k];
            }
        }
        return best > 0;
    }

    // Reads the JPEG header of p[start, n).
    bool readJpegHeader(const uint8_t* p, size_t n, size_t start, JpegHeader& header)
    {
        if (!jpegSignature(p + start, n - start)
            || !readJpegFrame(p + start, n - start, header.width, header.height))
            return false;
        header.start = start;
        header.orientation = exifOrientation(p + start, n - start);
        return true;
    }

    // Finds the JPEG data: at the start of the picture, or behind a camera
    // header within its first few KB, and reads its header.
    bool findJpeg(const uint8_t* p, size_t n, JpegHeader& header)
    {
        if (jpegSignature(p, n))
            return readJpegHeader(p, n, 0, header);
        if (otherFormat(p, n))
            return false;
        const size_t end = n < CameraHeaderScan ? n : CameraHeaderScan;
        for (size_t start = 1; start + 3 <= end; ++start)
            if (jpegSignature(p + start, n - start) && readJpegHeader(p, n, start, header))
                return true;
        return false;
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
    JpegHeader header;
    return findJpeg(head.data(), head.size(), header);
}

Result readSize(const uint8_t* data, size_t size, int& width, int& height)
{
    JpegHeader header;
    if (!findJpeg(data, size, header))
        return BadData;
    width = swapsSides(header.orientation) ? header.height : header.width;
    height = swapsSides(header.orientation) ? header.width : header.height;
    return Ok;
}

Result decode(const uint8_t* data, size_t size, const Box& box, Dib& dib)
{
    JpegHeader header;
    if (!findJpeg(data, size, header))
        return BadData;
    if (!sizeAllowed(header.width, header.height))
        return TooLarge;
    const uint8_t* jpeg = data + header.start;
    const size_t length = size - header.start;
    const auto held = static_cast<int64_t>(size);
    // A camera's large preview, where it covers the box, costs a fraction of
    // the picture; turned as the picture is.
    MpfPicture preview;
    if (box.bounded()) {
        const Box stored = swapsSides(header.orientation) ? Box { box.height, box.width } : box;
        if (coveringPreview(jpeg, length, header, stored, preview)) {
            const Result r = decodeJpegData(
                jpeg + preview.start, preview.size, header.orientation, box, JpegScales::Halvings, held, dib);
            if (r != BadData)
                return r;
            dib.release(); // a damaged preview (or a stop, which the next checkpoint repeats)
        }
    }
    return decodeJpegData(jpeg, length, header.orientation, box, JpegScales::Halvings, held, dib);
}

} // namespace spi
