// PNG pictures (the first image) with libpng: every colour type and depth is
// brought to 8-bit BGR, and pictures with transparency composited over white.

#include "spi_common.h"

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

    png_voidp boundedMalloc(png_structp, png_alloc_size_t size)
    {
        return size <= MaxLibraryBlock ? std::malloc(size) : nullptr;
    }

    void libraryFree(png_structp, png_voidp block)
    {
        std::free(block);
    }

    // Reads the header and, when `dib` is given, the whole first image into it.
    // An opaque picture is read as BGR straight into the DIB's rows; one with
    // alpha (an alpha channel or a tRNS chunk) as 8-bit RGBA rows, composited
    // over white row by row. libpng reports errors by longjmp, so this function
    // holds no object with a destructor (the DIB is the caller's).
    Result readPng(const uint8_t* data, size_t size, int& width, int& height, Dib* dib)
    {
        png_structp png = png_create_read_struct_2(
            PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning, nullptr, boundedMalloc, libraryFree);
        if (!png)
            return NoMemory;
        png_infop info = png_create_info_struct(png);
        Reader reader { data, size, 0 };
        uint8_t* volatile rgba = nullptr;
        png_bytep* volatile rows = nullptr;
        volatile Result result = BadData;
        if (setjmp(png_jmpbuf(png))) {
            std::free(rgba);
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
        png_read_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info);
        const png_uint_32 h = png_get_image_height(png, info);
        if (!sizeAllowed(w, h)) {
            result = TooLarge;
            png_error(png, "too large");
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        if (dib) {
            const bool alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0
                || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
            png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
            png_set_scale_16(png);
            png_set_gray_to_rgb(png);
            if (alpha)
                png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
            else
                png_set_bgr(png);
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            const size_t rowBytes = static_cast<size_t>(w) * (alpha ? 4 : 3);
            if (png_get_rowbytes(png, info) != rowBytes)
                png_error(png, "unexpected row layout");
            if (dib->allocate(width, height) != Ok) {
                result = NoMemory;
                png_error(png, "no memory");
            }
            rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
            if (alpha)
                rgba = static_cast<uint8_t*>(std::malloc(rowBytes * h));
            if (!rows || (alpha && !rgba)) {
                result = NoMemory;
                png_error(png, "no memory");
            }
            for (png_uint_32 y = 0; y < h; ++y)
                rows[y] = alpha ? rgba + rowBytes * y : dib->row(static_cast<int>(y));
            png_read_image(png, rows);
            png_read_end(png, nullptr); // a file cut before its end chunk is refused
            if (alpha)
                for (int y = 0; y < height; ++y)
                    putRgbaRow(dib->row(y), rgba + rowBytes * static_cast<size_t>(y), width);
        }
        std::free(rgba);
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

Result decode(const uint8_t* data, size_t size, Dib& dib)
{
    int width = 0;
    int height = 0;
    return readPng(data, size, width, height, &dib);
}

} // namespace spi
