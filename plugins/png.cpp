// PNG pictures (the first image) with libpng: every colour type and depth is
// brought to 8-bit BGR, pictures with transparency composited over white,
// and the rows reduced on the way to cover the host's box.

#include "plugins/spi_common.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace spi {

namespace {

    // The largest block libpng itself may allocate. It allocates an ancillary
    // chunk (text, profile) whole at the length the chunk declares, before reading
    // it; its row buffers stay far below this. The picture's own buffer is ours.
    constexpr png_alloc_size_t MaxLibraryBlock = 32 * 1024 * 1024;

    constexpr uint8_t Signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

    struct Reader {
        const uint8_t* data;
        size_t size;
        size_t pos;
        png_uint_32 height = 0; // once the header is read
    };

    void readBytes(png_structp png, png_bytep out, size_t count)
    {
        auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
        if (count > reader->size - reader->pos)
            png_error(png, "truncated");
        std::memcpy(out, reader->data + reader->pos, count);
        reader->pos += count;
    }

    [[noreturn]] void onError(png_structp png, png_const_charp)
    {
        png_longjmp(png, 1);
    }

    void onWarning(png_structp, png_const_charp) { }

    // After each row of each pass: the decode's checkpoint.
    void onRow(png_structp png, png_uint_32 row, int pass)
    {
        const auto* reader = static_cast<const Reader*>(png_get_io_ptr(png));
        const int64_t height = reader->height;
        if (checkpoint(int64_t { pass } * height + row, 7 * height) != Ok)
            png_error(png, "stopped");
    }

    png_voidp boundedMalloc(png_structp, png_alloc_size_t size)
    {
        return size <= MaxLibraryBlock ? std::malloc(size) : nullptr;
    }

    void libraryFree(png_structp, png_voidp block)
    {
        std::free(block);
    }

    // What libpng holds while reading rows of this width: its row and
    // previous-row buffers at up to 8 bytes a pixel, and the inflate window.
    int64_t libraryWorking(png_uint_32 width)
    {
        return int64_t { width } * 16 + 256 * 1024;
    }

    // Where the rows go: the box to cover, the DIB, and the reducer that fills it.
    struct Target {
        const Box& box;
        Dib& dib;
        RowReducer& reducer;
    };

    // Reads the header and, when `target` is given, the first image into its
    // DIB. A non-interlaced picture is read row by row; an interlaced one
    // needs all its rows at once. Rows come as BGR, or as 8-bit RGBA for a
    // picture with alpha (an alpha channel or a tRNS chunk), composited over
    // white row by row. A picture at full size and without alpha is read
    // straight into the DIB's rows. libpng reports errors by longjmp, so this
    // function holds no object with a destructor (the target is the caller's).
    Result readPng(const uint8_t* data, size_t size, int& width, int& height, const Target* target)
    {
        png_structp png = png_create_read_struct_2(
            PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning, nullptr, boundedMalloc, libraryFree);
        if (!png)
            return NoMemory;
        png_infop info = png_create_info_struct(png);
        Reader reader { data, size, 0 };
        uint8_t* volatile image = nullptr; // the interlaced picture's rows, or one row
        uint8_t* volatile bgr = nullptr; // one composited row
        png_bytep* volatile rows = nullptr;
        volatile Result result = BadData;
        if (setjmp(png_jmpbuf(png))) {
            std::free(image);
            std::free(bgr);
            std::free(rows);
            png_destroy_read_struct(&png, &info, nullptr);
            return result;
        }
        if (!info)
            png_error(png, "no memory");
        png_set_user_limits(png, MaxSide, MaxSide);
        png_set_chunk_malloc_max(png, MaxLibraryBlock);
        png_set_chunk_cache_max(png, 1000);
        png_set_read_fn(png, &reader, readBytes);
        png_set_read_status_fn(png, onRow);
        png_read_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info);
        const png_uint_32 h = png_get_image_height(png, info);
        reader.height = h;
        if (!sizeAllowed(w, h)) {
            result = TooLarge;
            png_error(png, "too large");
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        if (target) {
            const bool alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0
                || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
            png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
            png_set_scale_16(png);
            png_set_gray_to_rgb(png);
            if (alpha)
                png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
            else
                png_set_bgr(png);
            const bool interlaced = png_set_interlace_handling(png) > 1;
            png_read_update_info(png, info);
            const size_t rowBytes = static_cast<size_t>(w) * (alpha ? 4 : 3);
            if (png_get_rowbytes(png, info) != rowBytes)
                png_error(png, "unexpected row layout");
            const int factor = coverFactor(w, h, target->box);
            const int outWidth = reducedSide(width, factor);
            const int outHeight = reducedSide(height, factor);
            const bool direct = factor == 1 && !alpha;
            const int64_t held = interlaced && !direct ? static_cast<int64_t>(rowBytes) * h
                                                       : static_cast<int64_t>(direct ? 0 : rowBytes);
            const int64_t working = libraryWorking(w) + held + (alpha ? int64_t { w } * 3 : 0)
                + (interlaced || direct ? int64_t { h } * 8 : 0) + int64_t { outWidth } * 48;
            if (const Result r = checkBudget(static_cast<int64_t>(size), working, outWidth, outHeight);
                r != Ok) {
                result = r;
                png_error(png, "over budget");
            }
            if (target->dib.allocate(outWidth, outHeight) != Ok
                || target->reducer.start(width, factor) != Ok) {
                result = NoMemory;
                png_error(png, "no memory");
            }
            if (held)
                image = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(held)));
            if (alpha)
                bgr = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * 3));
            if ((held && !image) || (alpha && !bgr)) {
                result = NoMemory;
                png_error(png, "no memory");
            }
            // One finished row: composited and handed to the reducer.
            auto take = [&](const uint8_t* row) {
                if (alpha) {
                    putRgbaRow(bgr, row, width);
                    target->reducer.push(bgr);
                } else {
                    target->reducer.push(row);
                }
            };
            if (interlaced || direct) {
                rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
                if (!rows) {
                    result = NoMemory;
                    png_error(png, "no memory");
                }
                for (png_uint_32 y = 0; y < h; ++y)
                    rows[y] = direct ? target->dib.row(static_cast<int>(y)) : image + rowBytes * y;
                png_read_image(png, rows);
                if (!direct)
                    for (png_uint_32 y = 0; y < h; ++y)
                        take(rows[y]);
            } else {
                for (png_uint_32 y = 0; y < h; ++y) {
                    png_read_row(png, image, nullptr);
                    take(image);
                }
            }
            target->reducer.finish();
            png_read_end(png, nullptr); // a file cut before its end chunk is refused
        }
        std::free(image);
        std::free(bgr);
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return Ok;
    }

} // namespace

bool recognise(uint32_t fd)
{
    uint8_t head[sizeof Signature];
    return readHead(fd, head, sizeof head) == sizeof head && std::memcmp(head, Signature, sizeof head) == 0;
}

Result readSize(const uint8_t* data, size_t size, int& width, int& height)
{
    return readPng(data, size, width, height, nullptr);
}

Result decode(const uint8_t* data, size_t size, const Box& box, Dib& dib)
{
    int width = 0;
    int height = 0;
    RowReducer reducer(dib);
    const Target target { box, dib, reducer };
    return readPng(data, size, width, height, &target);
}

} // namespace spi
