// JPEG pictures, and camera files (.j6i) that hold JPEG data behind a header,
// decoded with libjpeg (libjpeg-turbo) and shown upright by their Exif
// orientation. For the host's box the decoder's own scaling (1/2, 1/4, 1/8)
// picks the smallest picture that still covers it; the turn is applied
// after, row by row, as each row is placed into the DIB. CMYK and YCCK
// pictures are read with the inverted values Adobe's programs write.

#include "plugins/JpegOrientation.h"
#include "plugins/raw_signature.h"
#include "plugins/spi_common.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace spi {

namespace {

    // How far into a file a camera header may push the start of the JPEG data.
    constexpr size_t CameraHeaderScan = 4096;
    // How much of the file recognition reads when the JPEG data is not at its start:
    // enough to hold the JPEG header behind a camera header.
    constexpr size_t RecogniseRead = 256 * 1024;
    // A progressive picture of more scans than this is refused: a crafted file
    // of many tiny scans can otherwise keep the decoder busy for minutes.
    constexpr int MaxScans = 500;
    // Scan lines asked of the decoder at once: fewer calls, and whole row groups.
    constexpr int RowsPerRead = 16;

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

    // libjpeg reports errors through its error manager, which jumps back to
    // the reading function; a warning of data cut short marks the picture as
    // incomplete (warnings about damaged data still yield a whole picture, which is shown).
    struct ErrorTrap {
        jpeg_error_mgr manager; // first, so that cinfo->err leads back here
        std::jmp_buf jump;
        bool cutShort = false;
    };

    [[noreturn]] void onError(j_common_ptr cinfo)
    {
        std::longjmp(reinterpret_cast<ErrorTrap*>(cinfo->err)->jump, 1);
    }

    void onMessage(j_common_ptr cinfo, int level)
    {
        if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
            reinterpret_cast<ErrorTrap*>(cinfo->err)->cutShort = true;
    }

    void onProgress(j_common_ptr cinfo)
    {
        const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->progressive_mode && d->input_scan_number > MaxScans)
            onError(cinfo);
    }

    void trapErrors(jpeg_decompress_struct& cinfo, ErrorTrap& trap)
    {
        cinfo.err = jpeg_std_error(&trap.manager);
        trap.manager.error_exit = onError;
        trap.manager.emit_message = onMessage;
    }

    // Reads the JPEG header of p[start, n). Holds nothing with a destructor
    // across the error jump.
    bool readJpegHeader(const uint8_t* p, size_t n, size_t start, JpegHeader& header)
    {
        if (!jpegSignature(p + start, n - start))
            return false;
        jpeg_decompress_struct cinfo;
        ErrorTrap trap;
        trapErrors(cinfo, trap);
        if (setjmp(trap.jump)) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, p + start, static_cast<unsigned long>(n - start));
        jpeg_read_header(&cinfo, TRUE);
        const bool whole = !trap.cutShort && cinfo.image_width > 0 && cinfo.image_height > 0;
        header.start = start;
        header.width = static_cast<int>(cinfo.image_width);
        header.height = static_cast<int>(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        if (!whole)
            return false;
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

    // Inverted CMYK (255 is no ink) to B,G,R, in place: each colour is its
    // complement's value scaled by the black channel's.
    void cmykToBgr(uint8_t* row, int width)
    {
        const uint8_t* in = row;
        uint8_t* out = row;
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            const unsigned c = in[0], m = in[1], y = in[2], k = in[3];
            out[0] = static_cast<uint8_t>((y * k + 127) / 255);
            out[1] = static_cast<uint8_t>((m * k + 127) / 255);
            out[2] = static_cast<uint8_t>((c * k + 127) / 255);
        }
    }

    // The scale denominator (1, 2, 4 or 8) that shrinks the picture most while
    // it still covers the box.
    int scaleDenominator(int64_t width, int64_t height, const Box& box)
    {
        const int factor = coverFactor(width, height, box);
        return factor >= 8 ? 8 : factor >= 4 ? 4 : factor >= 2 ? 2 : 1;
    }

    // What libjpeg holds beside the output rows: a picture of several scans
    // keeps every DCT coefficient (2 bytes each, 64 per block); one of a
    // single scan a few rows of blocks.
    int64_t libraryWorking(const jpeg_decompress_struct& cinfo)
    {
        const bool multiScan = cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components;
        int64_t bytes = int64_t { 1 } << 20;
        for (int c = 0; c < cinfo.num_components; ++c) {
            const jpeg_component_info& comp = cinfo.comp_info[c];
            const int64_t rowOfBlocks = int64_t { comp.width_in_blocks } * DCTSIZE2 * 2;
            bytes += multiScan ? rowOfBlocks * (comp.height_in_blocks + comp.v_samp_factor)
                               : rowOfBlocks * comp.v_samp_factor * 4;
        }
        return bytes;
    }

    // Decodes the JPEG data p[0, n) into dib for the box. `inputBytes` is all
    // the memory the file takes. Holds nothing with a destructor across the
    // error jump (the DIB is the caller's).
    Result decodeJpeg(
        const uint8_t* p, size_t n, int orientation, const Box& box, int64_t inputBytes, Dib& dib)
    {
        jpeg_decompress_struct cinfo;
        ErrorTrap trap;
        jpeg_progress_mgr progress {};
        trapErrors(cinfo, trap);
        uint8_t* volatile row = nullptr; // rows to convert or turn before they are placed
        volatile Result result = BadData;
        if (setjmp(trap.jump)) {
            std::free(row);
            jpeg_destroy_decompress(&cinfo);
            return result;
        }
        jpeg_create_decompress(&cinfo);
        progress.progress_monitor = onProgress;
        cinfo.progress = &progress;
        jpeg_mem_src(&cinfo, p, static_cast<unsigned long>(n));
        jpeg_read_header(&cinfo, TRUE);
        const bool swap = swapsSides(orientation);
        const Box stored = swap ? Box { box.height, box.width } : box;
        cinfo.scale_num = 1;
        cinfo.scale_denom
            = static_cast<unsigned>(scaleDenominator(cinfo.image_width, cinfo.image_height, stored));
        const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
        cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
        jpeg_calc_output_dimensions(&cinfo);
        const int w = static_cast<int>(cinfo.output_width);
        const int h = static_cast<int>(cinfo.output_height);
        const bool direct = orientation == 1 && !cmyk;
        const int64_t working = libraryWorking(cinfo) + (direct ? 0 : int64_t { w } * 4 * RowsPerRead);
        const int outWidth = swap ? h : w;
        const int outHeight = swap ? w : h;
        if (const Result r = checkBudget(inputBytes, working, outWidth, outHeight); r != Ok) {
            result = r;
            onError(reinterpret_cast<j_common_ptr>(&cinfo));
        }
        // A hard stop for libjpeg's own large buffers: what the budget leaves.
        cinfo.mem->max_memory_to_use
            = static_cast<long>(SPI_DECODE_BUDGET_BYTES - inputBytes - int64_t { outWidth } * outHeight * 7);
        if (const Result r = dib.allocate(outWidth, outHeight); r != Ok) {
            result = r;
            onError(reinterpret_cast<j_common_ptr>(&cinfo));
        }
        if (!direct) {
            row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * 4 * RowsPerRead));
            if (!row) {
                result = NoMemory;
                onError(reinterpret_cast<j_common_ptr>(&cinfo));
            }
        }
        jpeg_start_decompress(&cinfo);
        if (static_cast<int>(cinfo.output_width) != w || static_cast<int>(cinfo.output_height) != h)
            onError(reinterpret_cast<j_common_ptr>(&cinfo));
        while (cinfo.output_scanline < cinfo.output_height) {
            const int first = static_cast<int>(cinfo.output_scanline);
            const int count = std::min(RowsPerRead, h - first);
            JSAMPROW targets[RowsPerRead];
            for (int i = 0; i < count; ++i)
                targets[i] = direct ? dib.row(first + i) : row + static_cast<size_t>(w) * 4 * i;
            const int got
                = static_cast<int>(jpeg_read_scanlines(&cinfo, targets, static_cast<JDIMENSION>(count)));
            if (got <= 0)
                onError(reinterpret_cast<j_common_ptr>(&cinfo));
            for (int i = 0; i < got && !direct; ++i) {
                uint8_t* line = targets[i];
                if (cmyk)
                    cmykToBgr(line, w);
                const Placement place = placeRow(dib, orientation, w, h, first + i);
                uint8_t* out = place.first;
                for (const uint8_t* in = line; in < line + static_cast<size_t>(w) * 3;
                     in += 3, out += place.step)
                    std::memcpy(out, in, 3);
            }
        }
        jpeg_finish_decompress(&cinfo); // reads on to the end marker: a picture cut short warns here
        const bool whole = !trap.cutShort;
        std::free(row);
        jpeg_destroy_decompress(&cinfo);
        return whole ? Ok : BadData;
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
    return decodeJpeg(
        data + header.start, size - header.start, header.orientation, box, static_cast<int64_t>(size), dib);
}

} // namespace spi
