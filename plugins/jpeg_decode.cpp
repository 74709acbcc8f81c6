#include "plugins/jpeg_decode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace spi {

namespace {

    // A progressive picture of more scans than this is refused: a crafted file
    // of many tiny scans can otherwise keep the decoder busy for minutes.
    constexpr int MaxScans = 500;
    // Scan lines asked of the decoder at once: fewer calls, and whole row groups.
    constexpr int RowsPerRead = 16;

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

    // Called by libjpeg for every row of blocks it reads in, scan after scan,
    // and for every call for scan lines: the scan cap, and the checkpoint.
    void onProgress(j_common_ptr cinfo)
    {
        const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->progressive_mode && d->input_scan_number > MaxScans)
            onError(cinfo);
        const jpeg_progress_mgr& p = *cinfo->progress;
        constexpr int64_t Steps = 1024; // per pass
        const int64_t inPass = p.pass_limit > 0 ? p.pass_counter * Steps / p.pass_limit : 0;
        if (checkpoint(p.completed_passes * Steps + inPass, std::max(p.total_passes, 1) * Steps) != Ok)
            onError(cinfo);
    }

    void trapErrors(jpeg_decompress_struct& cinfo, ErrorTrap& trap)
    {
        cinfo.err = jpeg_std_error(&trap.manager);
        trap.manager.error_exit = onError;
        trap.manager.emit_message = onMessage;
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

    // The scale that shrinks the picture most while it still covers the box
    // (given as the picture is stored).
    void chooseScale(jpeg_decompress_struct& cinfo, const Box& box, JpegScales scales)
    {
        const picturegeometry::Size stored { cinfo.image_width, cinfo.image_height };
        cinfo.scale_num = 1;
        cinfo.scale_denom = 1;
        if (scales == JpegScales::Halvings) {
            const int factor = coverFactor(stored.width, stored.height, box);
            cinfo.scale_denom = factor >= 8 ? 8 : factor >= 4 ? 4 : factor >= 2 ? 2 : 1;
            return;
        }
        if (!box.bounded())
            return;
        for (unsigned n = 1; n < 8; ++n)
            if (picturegeometry::Covers(
                    picturegeometry::Scaled(stored, n, 8), stored, { box.width, box.height })) {
                cinfo.scale_num = n;
                cinfo.scale_denom = 8;
                return;
            }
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

} // namespace

// Holds nothing with a destructor across the error jump.
bool readJpegFrame(const uint8_t* p, size_t n, int& width, int& height)
{
    jpeg_decompress_struct cinfo;
    ErrorTrap trap;
    trapErrors(cinfo, trap);
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, p, static_cast<unsigned long>(n));
    jpeg_read_header(&cinfo, TRUE);
    const bool whole = !trap.cutShort && cinfo.image_width > 0 && cinfo.image_height > 0;
    width = static_cast<int>(cinfo.image_width);
    height = static_cast<int>(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return whole;
}

// Holds nothing with a destructor across the error jump (the DIB is the caller's).
Result decodeJpegData(const uint8_t* p, size_t n, int orientation, const Box& box, JpegScales scales,
    int64_t heldBytes, Dib& dib)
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
    if (!sizeAllowed(cinfo.image_width, cinfo.image_height)) {
        result = TooLarge;
        onError(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    const bool swap = swapsSides(orientation);
    chooseScale(cinfo, swap ? Box { box.height, box.width } : box, scales);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&cinfo);
    const int w = static_cast<int>(cinfo.output_width);
    const int h = static_cast<int>(cinfo.output_height);
    const bool direct = orientation == 1 && !cmyk;
    const int64_t working = libraryWorking(cinfo) + (direct ? 0 : int64_t { w } * 4 * RowsPerRead);
    const int outWidth = swap ? h : w;
    const int outHeight = swap ? w : h;
    if (const Result r = checkBudget(heldBytes, working, outWidth, outHeight); r != Ok) {
        result = r;
        onError(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    // A hard stop for libjpeg's own large buffers (the coefficients of a
    // picture of several scans): what the budget leaves.
    cinfo.mem->max_memory_to_use
        = static_cast<long>(SPI_DECODE_BUDGET_BYTES - heldBytes - int64_t { outWidth } * outHeight * 7);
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
    jpeg_start_decompress(&cinfo); // a picture of several scans is read in whole here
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
            for (const uint8_t* in = line; in < line + static_cast<size_t>(w) * 3; in += 3, out += place.step)
                std::memcpy(out, in, 3);
        }
    }
    jpeg_finish_decompress(&cinfo); // reads on to the end marker: a picture cut short warns here
    const bool whole = !trap.cutShort;
    std::free(row);
    jpeg_destroy_decompress(&cinfo);
    return whole ? Ok : BadData;
}

} // namespace spi
