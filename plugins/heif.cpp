// HEIF pictures (HEIC with HEVC, AVIF with AV1) with libheif: the primary
// image, with its rotation and mirroring applied and alpha composited over
// white. libheif decodes the whole picture; for a reduced picture it is taken
// in the decoder's YCbCr 4:2:0 and turned into RGB a row at a time on its way
// into the reducer, which spares the whole-picture RGB copies libheif makes.

#include "plugins/heif_canvas.h"
#include "plugins/spi_common.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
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

    bool isAv1(const uint8_t* data, size_t size)
    {
        const heif_brand brand = heif_main_brand(data, static_cast<int>(size < 64 ? size : 64));
        return brand != heif_heic && brand != heif_heix && brand != heif_hevc && brand != heif_hevx;
    }

    // One sample of a plane at 8 bits, whatever depth it was decoded at.
    struct Plane {
        const uint8_t* data = nullptr;
        int stride = 0;
        int bits = 8;
        int shiftX = 0; // chroma subsampling: sample x >> shiftX of row y >> shiftY
        int shiftY = 0;

        unsigned at(int x, int y) const
        {
            const uint8_t* row = data + static_cast<size_t>(y >> shiftY) * static_cast<size_t>(stride);
            if (bits == 8)
                return row[x >> shiftX];
            uint16_t v;
            std::memcpy(&v, row + 2 * static_cast<size_t>(x >> shiftX), 2);
            const unsigned max = (1u << bits) - 1;
            return (std::min<unsigned>(v, max) * 255u + max / 2) / max;
        }
    };

    bool plane(heif_image* image, heif_channel channel, int shiftX, int shiftY, Plane& out)
    {
        if (!heif_image_has_channel(image, channel))
            return false;
        out.bits = heif_image_get_bits_per_pixel_range(image, channel);
        out.data = heif_image_get_plane_readonly(image, channel, &out.stride);
        out.shiftX = shiftX;
        out.shiftY = shiftY;
        const int w = heif_image_get_width(image, channel);
        const int h = heif_image_get_height(image, channel);
        const int full = heif_image_get_width(image, heif_channel_Y);
        const int fullHeight = heif_image_get_height(image, heif_channel_Y);
        // The plane must hold every sample that the picture's pixels read.
        return out.data && out.bits >= 8 && out.bits <= 16 && w > 0 && h > 0 && ((full - 1) >> shiftX) < w
            && ((fullHeight - 1) >> shiftY) < h && out.stride >= w * (out.bits > 8 ? 2 : 1);
    }

    // The decoded picture and how one of its rows becomes B,G,R over white.
    struct Planes {
        int width = 0;
        int height = 0;
        bool interleaved = false; // libheif's own 8-bit RGB(A)
        const uint8_t* rgb = nullptr;
        int rgbStride = 0;
        int channels = 3;
        Plane y, cb, cr, alpha;
        bool grey = false;
        bool hasAlpha = false;
        bool premultiplied = false;
        bool fullRange = true;
        bool gbr = false; // identity matrix: Y, Cb and Cr carry G, B and R
        float kr = 0.299f, kb = 0.114f;

        void row(int yy, uint8_t* out) const
        {
            if (interleaved) {
                const uint8_t* in = rgb + static_cast<size_t>(yy) * static_cast<size_t>(rgbStride);
                if (channels == 3)
                    putRgbRow(out, in, width);
                else if (premultiplied)
                    putPremultipliedRgbaRow(out, in, width);
                else
                    putRgbaRow(out, in, width);
                return;
            }
            for (int x = 0; x < width; ++x, out += 3) {
                float r, g, b;
                const float luma = static_cast<float>(y.at(x, yy));
                if (grey) {
                    r = g = b = fullRange ? luma : (luma - 16.0f) * (255.0f / 219.0f);
                } else if (gbr) {
                    g = luma;
                    b = static_cast<float>(cb.at(x, yy));
                    r = static_cast<float>(cr.at(x, yy));
                } else {
                    const float l = fullRange ? luma : (luma - 16.0f) * (255.0f / 219.0f);
                    const float scale = fullRange ? 1.0f : 255.0f / 224.0f;
                    const float u = (static_cast<float>(cb.at(x, yy)) - 128.0f) * scale;
                    const float v = (static_cast<float>(cr.at(x, yy)) - 128.0f) * scale;
                    r = l + 2.0f * (1.0f - kr) * v;
                    b = l + 2.0f * (1.0f - kb) * u;
                    g = (l - kr * r - kb * b) / (1.0f - kr - kb);
                }
                const unsigned channel[3] = { clampByte(b), clampByte(g), clampByte(r) };
                if (!hasAlpha) {
                    out[0] = static_cast<uint8_t>(channel[0]);
                    out[1] = static_cast<uint8_t>(channel[1]);
                    out[2] = static_cast<uint8_t>(channel[2]);
                    continue;
                }
                const unsigned a = alpha.at(x, yy);
                for (int c = 0; c < 3; ++c)
                    out[c] = premultiplied ? premultipliedOverWhite(channel[c], 255u - a)
                                           : overWhite(channel[c], a);
            }
        }

        static unsigned clampByte(float v)
        {
            return v <= 0.0f ? 0u : v >= 255.0f ? 255u : static_cast<unsigned>(v + 0.5f);
        }
    };

    // The picture as the decoder made it: grey, or YCbCr with its chroma at
    // full, half or quarter resolution, under the matrices in common use.
    // False for anything else, which libheif then converts itself.
    bool nativePlanes(const heif_image_handle* handle, heif_image* image, Planes& planes)
    {
        const heif_colorspace space = heif_image_get_colorspace(image);
        const heif_chroma chroma = heif_image_get_chroma_format(image);
        planes.width = heif_image_get_width(image, heif_channel_Y);
        planes.height = heif_image_get_height(image, heif_channel_Y);
        if (!plane(image, heif_channel_Y, 0, 0, planes.y))
            return false;
        heif_color_profile_nclx* nclx = nullptr;
        if (heif_image_get_nclx_color_profile(image, &nclx).code != heif_error_Ok)
            heif_image_handle_get_nclx_color_profile(handle, &nclx);
        if (nclx) {
            planes.fullRange = nclx->full_range_flag != 0;
            switch (nclx->matrix_coefficients) {
            case heif_matrix_coefficients_RGB_GBR:
                planes.gbr = true;
                break;
            case heif_matrix_coefficients_ITU_R_BT_709_5:
                planes.kr = 0.2126f, planes.kb = 0.0722f;
                break;
            case heif_matrix_coefficients_US_FCC_T47:
                planes.kr = 0.30f, planes.kb = 0.11f;
                break;
            case heif_matrix_coefficients_SMPTE_240M:
                planes.kr = 0.212f, planes.kb = 0.087f;
                break;
            case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
                planes.kr = 0.2627f, planes.kb = 0.0593f;
                break;
            case heif_matrix_coefficients_unspecified:
            case heif_matrix_coefficients_ITU_R_BT_470_6_System_B_G:
            case heif_matrix_coefficients_ITU_R_BT_601_6:
                break;
            default: // derived from the primaries, YCgCo and the like: left to libheif
                heif_nclx_color_profile_free(nclx);
                return false;
            }
            heif_nclx_color_profile_free(nclx);
        }
        if (space == heif_colorspace_monochrome && chroma == heif_chroma_monochrome) {
            planes.grey = true;
        } else if (space == heif_colorspace_YCbCr
            && (chroma == heif_chroma_420 || chroma == heif_chroma_422 || chroma == heif_chroma_444)) {
            const int shiftX = chroma == heif_chroma_444 ? 0 : 1;
            const int shiftY = chroma == heif_chroma_420 ? 1 : 0;
            if (!plane(image, heif_channel_Cb, shiftX, shiftY, planes.cb)
                || !plane(image, heif_channel_Cr, shiftX, shiftY, planes.cr))
                return false;
        } else {
            return false;
        }
        // An alpha plane the conversion to 4:2:0 left behind: libheif's RGB keeps it.
        if (heif_image_handle_has_alpha_channel(handle) && !heif_image_has_channel(image, heif_channel_Alpha))
            return false;
        if (heif_image_has_channel(image, heif_channel_Alpha)) {
            if (!plane(image, heif_channel_Alpha, 0, 0, planes.alpha))
                return false;
            planes.hasAlpha = true;
            planes.premultiplied = heif_image_is_premultiplied_alpha(image) != 0;
        }
        return true;
    }

    // libheif's own 8-bit interleaved RGB or RGBA.
    bool interleavedPlanes(heif_image* image, bool alpha, Planes& planes)
    {
        planes.interleaved = true;
        planes.channels = alpha ? 4 : 3;
        planes.width = heif_image_get_width(image, heif_channel_interleaved);
        planes.height = heif_image_get_height(image, heif_channel_interleaved);
        planes.rgb = heif_image_get_plane_readonly(image, heif_channel_interleaved, &planes.rgbStride);
        planes.premultiplied = alpha && heif_image_is_premultiplied_alpha(image);
        return planes.rgb && heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved) == 8
            && planes.rgbStride >= planes.width * planes.channels;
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
    const bool av1 = isAv1(data, size);
    const int factor = coverFactor(width, height, box);
    const int64_t rows = int64_t { width } * 3 + int64_t { reducedSide(width, factor) } * 48;
    // libheif decodes the whole picture. Taken as the decoder made it, it
    // costs the decoder's frames and libheif's copy of them; converted to
    // RGB by libheif, also the planes it converts through and the result.
    // Measured on pictures of 6 to 24 megapixels, with a margin, in bytes a
    // pixel; an alpha plane is a picture of its own. The reduction comes after.
    // A grid or overlay is decoded into its canvas, whose size the file
    // states apart from the image's: the larger of the two is what libheif fills.
    int64_t pixels = int64_t { width } * height;
    if (int64_t canvasWidth = 0, canvasHeight = 0; derivedCanvas(data, size, canvasWidth, canvasHeight)) {
        if (!sizeAllowed(canvasWidth, canvasHeight))
            return TooLarge;
        pixels = std::max(pixels, canvasWidth * canvasHeight);
    }
    const int64_t native = pixels * (av1 ? (alpha ? 17 : 12) : (alpha ? 10 : 7)) + rows;
    const int64_t converted = pixels * (av1 ? (alpha ? 19 : 12) : (alpha ? 12 : 10)) + rows;
    const int outWidth = reducedSide(width, factor);
    const int outHeight = reducedSide(height, factor);
    const auto input = static_cast<int64_t>(size);
    if (checkBudget(input, native, outWidth, outHeight) != Ok)
        return TooLarge; // the cheaper way does not fit, so neither does the other
    // At full size libheif's own RGB keeps colour stored at full resolution
    // exact; for a reduced picture, or where only it fits, the decoder's
    // 4:2:0 (what cameras and phones write) is taken and converted here.
    const bool convertedFits = checkBudget(input, converted, outWidth, outHeight) == Ok;
    // libheif decodes in one call that cannot be stopped: the last chance before it.
    if (checkpoint(0, 1) != Ok)
        return BadData;
    heif_image* decoded = nullptr;
    std::unique_ptr<heif_image, ImageCloser> image;
    Planes planes;
    if (factor > 1 || !convertedFits) {
        if (heif_decode_image(primary.handle.get(), &decoded, heif_colorspace_YCbCr, heif_chroma_420, nullptr)
                .code
            != heif_error_Ok)
            return BadData;
        image.reset(decoded);
        if (!nativePlanes(primary.handle.get(), decoded, planes))
            image.reset(); // a layout converted by libheif alone
    }
    if (!image) {
        if (!convertedFits)
            return TooLarge;
        if (heif_decode_image(primary.handle.get(), &decoded, heif_colorspace_RGB,
                alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
                .code
            != heif_error_Ok)
            return BadData;
        image.reset(decoded);
        planes = Planes {};
        if (!interleavedPlanes(decoded, alpha, planes))
            return BadData;
    }
    // The decoded size, after the file's turns, is what is shown.
    if (!sizeAllowed(planes.width, planes.height))
        return BadData;
    const int outFactor = coverFactor(planes.width, planes.height, box);
    if (const Result r
        = dib.allocate(reducedSide(planes.width, outFactor), reducedSide(planes.height, outFactor));
        r != Ok)
        return r;
    RowReducer reducer(dib);
    std::unique_ptr<uint8_t[]> bgr(new (std::nothrow) uint8_t[static_cast<size_t>(planes.width) * 3]);
    if (!bgr || reducer.start(planes.width, outFactor) != Ok)
        return NoMemory;
    for (int y = 0; y < planes.height; ++y) {
        if (checkpoint(y, planes.height) != Ok)
            return BadData;
        planes.row(y, bgr.get());
        reducer.push(bgr.get());
    }
    reducer.finish();
    return Ok;
}

} // namespace spi
