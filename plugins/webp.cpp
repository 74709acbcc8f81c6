// WebP pictures (still images, lossy or lossless) with libwebp. An opaque
// picture is decoded straight into the DIB; one with alpha is composited over
// white from premultiplied colour.

#include "spi_common.h"

#include <webp/decode.h>

#include <cstring>
#include <memory>

namespace spi {

namespace {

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

Result decode(const uint8_t* data, size_t size, Dib& dib)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return BadData;
    if (const Result r = features(data, size, config.input); r != Ok)
        return r;
    const int width = config.input.width;
    const int height = config.input.height;
    if (const Result r = dib.allocate(width, height); r != Ok)
        return r;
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
    const VP8StatusCode status = WebPDecode(data, size, &config);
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
