// HEIF pictures (HEIC with HEVC, AVIF with AV1) with libheif: the primary
// image, with its rotation and mirroring applied and alpha composited over white.

#include "spi_common.h"

#include <libheif/heif.h>

#include <memory>
#include <new>

namespace spi {

namespace {

    // libheif registers its decoders once per process; pairing that with its
    // release when the plug-in is unloaded frees what the registration holds.
    struct LibraryLifetime {
        LibraryLifetime() { heif_init(nullptr); }
        ~LibraryLifetime() { heif_deinit(); }
    } const libraryLifetime;

    struct ContextCloser {
        void operator()(heif_context* ctx) const { heif_context_free(ctx); }
    };
    struct HandleCloser {
        void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
    };
    struct ImageCloser {
        void operator()(heif_image* image) const { heif_image_release(image); }
    };

    // The primary image of the file in memory; the data must outlive both.
    struct Primary {
        std::unique_ptr<heif_context, ContextCloser> context;
        std::unique_ptr<heif_image_handle, HandleCloser> handle;
    };

    Result openPrimary(const uint8_t* data, size_t size, Primary& primary, int& width, int& height)
    {
        primary.context.reset(heif_context_alloc());
        if (!primary.context)
            return NoMemory;
        heif_context_set_maximum_image_size_limit(primary.context.get(), static_cast<int>(MaxSide));
        if (heif_context_read_from_memory_without_copy(primary.context.get(), data, size, nullptr).code
            != heif_error_Ok)
            return BadData;
        heif_image_handle* handle = nullptr;
        if (heif_context_get_primary_image_handle(primary.context.get(), &handle).code != heif_error_Ok)
            return BadData;
        primary.handle.reset(handle);
        width = heif_image_handle_get_width(handle);
        height = heif_image_handle_get_height(handle);
        return sizeAllowed(width, height) ? Ok : TooLarge;
    }

} // namespace

bool recognise(uint32_t fd)
{
    uint8_t head[64];
    const size_t n = readHead(fd, head, sizeof head);
    return n >= 12 && heif_check_filetype(head, static_cast<int>(n)) == heif_filetype_yes_supported;
}

Result readSize(const uint8_t* data, size_t size, int& width, int& height)
{
    Primary primary;
    return openPrimary(data, size, primary, width, height);
}

Result decode(const uint8_t* data, size_t size, const Box& box, Dib& dib)
{
    Primary primary;
    int width = 0;
    int height = 0;
    if (const Result r = openPrimary(data, size, primary, width, height); r != Ok)
        return r;
    const bool alpha = heif_image_handle_has_alpha_channel(primary.handle.get()) != 0;
    // libheif decodes the whole picture: the decoder's frames in YCbCr, the
    // planes it converts them through and the interleaved copy it hands over.
    // Measured on photos: about 9 bytes a pixel, 16 with alpha (whose plane
    // is a picture of its own). The reduction comes after.
    const int factor = coverFactor(width, height, box);
    const int64_t working = int64_t { width } * height * (alpha ? 16 : 10) + int64_t { width } * 3
        + int64_t { reducedSide(width, factor) } * 48;
    if (const Result r = checkBudget(
            static_cast<int64_t>(size), working, reducedSide(width, factor), reducedSide(height, factor));
        r != Ok)
        return r;
    heif_image* decoded = nullptr;
    if (heif_decode_image(primary.handle.get(), &decoded, heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok)
        return BadData;
    const std::unique_ptr<heif_image, ImageCloser> image(decoded);
    // The decoded size, after the file's turns, is what is shown.
    width = heif_image_get_width(decoded, heif_channel_interleaved);
    height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int channels = alpha ? 4 : 3;
    if (!plane || heif_image_get_bits_per_pixel_range(decoded, heif_channel_interleaved) != 8
        || !sizeAllowed(width, height) || stride < width * channels)
        return BadData;
    const int outFactor = coverFactor(width, height, box);
    if (const Result r = dib.allocate(reducedSide(width, outFactor), reducedSide(height, outFactor)); r != Ok)
        return r;
    RowReducer reducer(dib);
    std::unique_ptr<uint8_t[]> bgr(new (std::nothrow) uint8_t[static_cast<size_t>(width) * 3]);
    if (!bgr || reducer.start(width, outFactor) != Ok)
        return NoMemory;
    const bool premultiplied = alpha && heif_image_is_premultiplied_alpha(decoded);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = plane + static_cast<size_t>(y) * static_cast<size_t>(stride);
        if (!alpha)
            putRgbRow(bgr.get(), in, width);
        else if (!premultiplied)
            putRgbaRow(bgr.get(), in, width);
        else
            putPremultipliedRgbaRow(bgr.get(), in, width);
        reducer.push(bgr.get());
    }
    reducer.finish();
    return Ok;
}

} // namespace spi
