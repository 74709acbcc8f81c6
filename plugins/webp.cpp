// WebP pictures (still images, lossy or lossless) with libwebp, scaled by
// the decoder itself to the host's box. An opaque picture is decoded straight
// into the DIB; one with alpha is composited over white from premultiplied
// colour.

#include "plugins/spi_common.h"

#include <webp/decode.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace spi {

namespace {

    // How much more of the file the decoder sees between two checkpoints.
    constexpr size_t FeedBytes = 16 * 1024;

    Result features(const uint8_t* data, size_t size, WebPBitstreamFeatures& out)
    {
        if (WebPGetFeatures(data, size, &out) != VP8_STATUS_OK)
            return BadData;
        if (out.has_animation)
            return BadData; // animations are not decoded
        return sizeAllowed(out.width, out.height) ? Ok : TooLarge;
    }

} // namespace

bool recognise(uint32_t fd)
{
    uint8_t head[12];
    return readHead(fd, head, sizeof head) == sizeof head && std::memcmp(head, "RIFF", 4) == 0
        && std::memcmp(head + 8, "WEBP", 4) == 0;
}

Result readSize(const uint8_t* data, size_t size, int& width, int& height)
{
    WebPBitstreamFeatures f;
    if (const Result r = features(data, size, f); r != Ok)
        return r;
    width = f.width;
    height = f.height;
    return Ok;
}

Result decode(const uint8_t* data, size_t size, const Box& box, Dib& dib)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return BadData;
    if (const Result r = features(data, size, config.input); r != Ok)
        return r;
    const int64_t fullPixels = int64_t { config.input.width } * config.input.height;
    int width = 0;
    int height = 0;
    fittedSize(config.input.width, config.input.height, box, width, height);
    // The lossless decoder holds the whole picture as 32-bit pixels, the lossy
    // one a few rows of macroblocks and, with alpha, the whole alpha plane.
    const bool lossless = config.input.format == 2;
    const int64_t working = (lossless ? fullPixels * 4 : int64_t { config.input.width } * 64)
        + (config.input.has_alpha ? fullPixels + int64_t { width } * height * 4 : 0)
        + int64_t { config.input.width } * 32;
    if (const Result r = checkBudget(static_cast<int64_t>(size), working, width, height); r != Ok)
        return r;
    if (const Result r = dib.allocate(width, height); r != Ok)
        return r;
    if (width != config.input.width || height != config.input.height) {
        // The decoder's own scaler, which averages the pixels each one stands for.
        config.options.use_scaling = 1;
        config.options.scaled_width = width;
        config.options.scaled_height = height;
    }
    WebPDecBuffer& output = config.output;
    output.is_external_memory = 1;
    std::unique_ptr<uint8_t[]> premultiplied;
    if (!config.input.has_alpha) {
        // Flipped into the DIB's bottom-up rows at its stride.
        config.options.flip = 1;
        output.colorspace = MODE_BGR;
        output.u.RGBA.rgba = dib.bits();
        output.u.RGBA.stride = static_cast<int>(dib.stride());
        output.u.RGBA.size = dib.stride() * static_cast<size_t>(height);
    } else {
        const size_t stride = static_cast<size_t>(width) * 4;
        premultiplied.reset(new (std::nothrow) uint8_t[stride * static_cast<size_t>(height)]);
        if (!premultiplied)
            return NoMemory;
        output.colorspace = MODE_rgbA;
        output.u.RGBA.rgba = premultiplied.get();
        output.u.RGBA.stride = static_cast<int>(stride);
        output.u.RGBA.size = stride * static_cast<size_t>(height);
    }
    // Shown a longer part of the file each time (WebPIUpdate reads it in
    // place), with a checkpoint between the parts.
    WebPIDecoder* incremental = WebPIDecode(nullptr, 0, &config);
    if (!incremental)
        return NoMemory;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (size_t shown = 0; status == VP8_STATUS_SUSPENDED && shown < size;) {
        if (checkpoint(static_cast<int64_t>(shown), static_cast<int64_t>(size)) != Ok)
            break;
        shown += std::min(FeedBytes, size - shown);
        status = WebPIUpdate(incremental, data, shown);
    }
    WebPIDelete(incremental);
    WebPFreeDecBuffer(&output);
    if (status != VP8_STATUS_OK)
        return BadData;
    if (premultiplied)
        for (int y = 0; y < height; ++y)
            putPremultipliedRgbaRow(dib.row(y),
                premultiplied.get() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4, width);
    return Ok;
}

} // namespace spi
