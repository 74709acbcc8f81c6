/*
 * Makes the test pictures by running real format libraries and returning the encoded file as bytes
 * in a string. Each encoder turns an Image, or one repeated flat row, into the layout its library
 * wants. The output is collected by an append callback, copied from a buffer the library
 * allocated, or, for TIFF, read back from a temporary file. Failures that are checked go through
 * fail(), which throws, so a returned string needs no error check. One function goes the other way
 * and decodes HEIF to RGBA for comparison.
 */
#include "plugins/tests/Encoders.h"

#include <gif_lib.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <cstdio> // before jpeglib.h, which uses FILE
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

// Under the leak checker: the HEVC encoder keeps a few blocks until exit, and
// the AV1 decoder loses a few bytes on some damaged streams. Neither is ours.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // One pattern per line; a leak is dropped when a function, source file or module in its
    // allocation stack matches.
    return "leak:libx265\nleak:libdav1d\n";
}

namespace spitest {

// Red and green on top, blue and yellow below, pushed row by row from the top. Halves round down,
// so an odd side gives its extra pixel to the right or bottom: with width 5, columns 0 and 1 are
// left and 2 to 4 are right.
Image Image::quadrants(int width, int height, uint8_t alpha)
{
    Image image { width, height, {} };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgba c = y < height / 2 ? (x < width / 2 ? Red : Green) : (x < width / 2 ? Blue : Yellow);
            c.a = alpha;
            image.pixels.push_back(c);
        }
    return image;
}

namespace {

    // Packs the pixels without row padding, so callers pass a stride of exactly width times 3 or
    // 4. Without alpha the colour is kept as it is, not blended.
    std::vector<uint8_t> channels(const Image& image, bool withAlpha)
    {
        std::vector<uint8_t> out;
        for (const Rgba& p : image.pixels) {
            out.insert(out.end(), { p.r, p.g, p.b });
            if (withAlpha)
                out.push_back(p.a);
        }
        return out;
    }

    [[noreturn]] void fail(const char* what)
    {
        throw std::runtime_error(std::string("encoder failed: ") + what);
    }

    // An APP1 segment holding a little-endian Exif block with one IFD0 entry.
    std::string exifOrientationSegment(int orientation)
    {
        // The entry is tag 0x0112 (orientation), type 3 (16-bit), count 1. The value sits in the
        // first two bytes of its four-byte field, and the last four zeros are the offset of the
        // next IFD.
        const unsigned char tiff[] = { 'I', 'I', 42, 0, 8, 0, 0, 0, // header, IFD0 at 8
            1, 0, // one entry
            0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<unsigned char>(orientation), 0, 0, 0, 0, 0, 0,
            0 }; // no next IFD
        // The explicit length of 6 keeps the two zero bytes, which would otherwise end the literal
        // early.
        std::string body
            = std::string("Exif\0\0", 6) + std::string(reinterpret_cast<const char*>(tiff), sizeof tiff);
        // A JPEG segment length counts its own two bytes but not the marker: 6 + 26 + 2 = 34. It
        // is written high byte first, whatever the byte order of the Exif block inside.
        const size_t length = body.size() + 2;
        return std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + body;
    }

    std::string turboJpeg(const Image& image, int subsampling, int flags)
    {
        tjhandle tj = tjInitCompress();
        // A null buffer of size 0 makes the library allocate one, which is why it goes back
        // through tjFree after the copy.
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        const std::vector<uint8_t> rgb = channels(image, false);
        if (tjCompress2(tj, rgb.data(), image.width, image.width * 3, image.height, TJPF_RGB, &jpeg, &size,
                subsampling, 95, flags)
            != 0)
            fail("tjCompress2");
        std::string out(reinterpret_cast<char*>(jpeg), size);
        tjFree(jpeg);
        tjDestroy(tj);
        return out;
    }

} // namespace

std::string encodeProgressiveJpeg(const Image& image)
{
    // Chroma is stored at half resolution both ways, and the coefficients are spread over several
    // scans.
    return turboJpeg(image, TJSAMP_420, TJFLAG_PROGRESSIVE);
}

std::string encodeJpeg(const Image& image, int orientation)
{
    // Full-resolution chroma keeps colours from bleeding across the quadrant edges.
    std::string out = turboJpeg(image, TJSAMP_444, 0);
    // Offset 2 is just past the start-of-image marker, where the first segment begins. Orientation
    // 0 leaves the Exif segment out; other values only tag the file, the pixels are not turned.
    if (orientation)
        out.insert(2, exifOrientationSegment(orientation));
    return out;
}

namespace {

    // Replaces libjpeg's default handler, which ends the process. The library requires that this
    // function never returns, and throwing meets that.
    [[noreturn]] void jpegFailed(j_common_ptr)
    {
        fail("libjpeg");
    }

    // Writes a JPEG with libjpeg: `setup` chooses the colour spaces after the
    // defaults, `row` fills scan line y.
    template <typename Setup, typename Row>
    std::string writeJpeg(int width, int height, int components, J_COLOR_SPACE in, Setup setup, Row row)
    {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr errors;
        // The error manager has to be in place before the compressor is created, because creation
        // itself can report an error.
        cinfo.err = jpeg_std_error(&errors);
        errors.error_exit = jpegFailed;
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // Starting from a null buffer, libjpeg allocates the output with malloc and grows it as
        // needed; hence std::free at the end.
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = components;
        cinfo.in_color_space = in;
        // Reads in_color_space, so it comes after the fields above, and it overwrites quality and
        // colour settings, so setup has to follow it.
        jpeg_set_defaults(&cinfo);
        setup(cinfo);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<uint8_t> line(static_cast<size_t>(width) * components);
        // jpeg_write_scanlines advances next_scanline, which both ends the loop and tells the row
        // callback which line to fill.
        while (cinfo.next_scanline < cinfo.image_height) {
            row(static_cast<int>(cinfo.next_scanline), line.data());
            JSAMPROW pointer = line.data();
            jpeg_write_scanlines(&cinfo, &pointer, 1);
        }
        // Only finishing flushes the last bytes and stores the final address and length in buffer
        // and size, so the copy must wait for it.
        jpeg_finish_compress(&cinfo);
        std::string out(reinterpret_cast<char*>(buffer), size);
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return out;
    }

} // namespace

std::string encodeCmykJpeg(const Image& image, bool ycck)
{
    return writeJpeg(
        image.width, image.height, 4, JCS_CMYK,
        [ycck](jpeg_compress_struct& cinfo) {
            jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK); // both write the Adobe marker
            jpeg_set_quality(&cinfo, 95, TRUE);
        },
        [&image](int y, uint8_t* out) {
            for (int x = 0; x < image.width; ++x, out += 4) {
                // Inverted: each colour is its complement's value times the black's.
                const Rgba p = image.at(x, y);
                // The largest channel becomes the black value and the others are scaled up to it,
                // rounded. For (100, 50, 0), k is 100 and the bytes are 255, 128, 0, 100; a reader
                // gets green back as 128 * 100 / 255 = 50. Pure black has k = 0, which the checks
                // below keep out of the division.
                const int k = std::max({ p.r, p.g, p.b });
                out[0] = static_cast<uint8_t>(k ? (p.r * 255 + k / 2) / k : 0);
                out[1] = static_cast<uint8_t>(k ? (p.g * 255 + k / 2) / k : 0);
                out[2] = static_cast<uint8_t>(k ? (p.b * 255 + k / 2) / k : 0);
                out[3] = static_cast<uint8_t>(k);
            }
        });
}

// One grey component and one line buffer refilled for each row, so even a 16384 x 16384 picture
// never exists as pixels in memory.
std::string encodeFlatJpeg(int width, int height, uint8_t grey)
{
    return writeJpeg(
        width, height, 1, JCS_GRAYSCALE,
        [](jpeg_compress_struct& cinfo) { jpeg_set_quality(&cinfo, 75, TRUE); },
        [grey, width](int, uint8_t* out) { std::memset(out, grey, static_cast<size_t>(width)); });
}

namespace {

    void appendPng(png_structp png, png_bytep data, size_t length)
    {
        // The I/O pointer is the output string handed to png_set_write_fn.
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
    }

} // namespace

std::string encodeFlatPng(int width, int height, uint8_t grey)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handler was given, so libpng reports a failure by jumping back here with a non-zero
    // result. The jump target must be set before the calls that can fail.
    if (setjmp(png_jmpbuf(png)))
        fail("libpng");
    png_set_write_fn(png, &out, appendPng, nullptr);
    // Level 1 is the fastest compression, and identical rows shrink well even so.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, 0, 0);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width), grey);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Each kind sets its header and fills `rows` with samples packed as PNG stores them; the common
// tail then writes them all. Keeping every row until the end is what lets the interlaced kind
// work, since its passes go over the picture several times.
std::string encodePng(const Image& image, PngKind kind)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
        fail("libpng");
    png_set_write_fn(png, &out, appendPng, nullptr);
    const auto w = static_cast<png_uint_32>(image.width);
    const auto h = static_cast<png_uint_32>(image.height);
    std::vector<std::vector<uint8_t>> rows(h);
    switch (kind) {
    case PngKind::Rgba8:
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, 0, 0);
        for (png_uint_32 y = 0; y < h; ++y)
            for (png_uint_32 x = 0; x < w; ++x) {
                const Rgba p = image.at(x, y);
                rows[y].insert(rows[y].end(), { p.r, p.g, p.b, p.a });
            }
        break;
    case PngKind::Rgb16Interlaced:
        png_set_IHDR(png, info, w, h, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, 0, 0);
        for (png_uint_32 y = 0; y < h; ++y)
            for (png_uint_32 x = 0; x < w; ++x) {
                // Writing a byte twice gives value * 257, so cutting the sample back to 8 bits
                // returns it exactly: 200 becomes 0xC8C8 and reads as 200.
                const Rgba p = image.at(x, y);
                rows[y].insert(rows[y].end(), { p.r, p.r, p.g, p.g, p.b, p.b }); // big-endian 16-bit samples
            }
        break;
    case PngKind::Palette: {
        // Four entries, one per quadrant colour; a pixel with alpha 0 uses entry 4, transparent.
        png_color palette[5] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 0, 0, 0 } };
        png_byte alpha[5] = { 255, 255, 255, 255, 0 };
        png_set_IHDR(png, info, w, h, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, 0, 0);
        png_set_PLTE(png, info, palette, 5);
        png_set_tRNS(png, info, alpha, 5, nullptr);
        for (png_uint_32 y = 0; y < h; ++y) {
            // Two pixels share a byte, rounded up for an odd width: 5 pixels take 3 bytes. The
            // zero fill matters because the indices are merged in with OR.
            rows[y].assign((w + 1) / 2, 0);
            for (png_uint_32 x = 0; x < w; ++x) {
                const Rgba p = image.at(x, y);
                // Entry 4 stands unless an opaque pixel matches one of the first four, so opaque
                // colours outside the quadrant set would also come out transparent.
                int index = 4;
                for (int k = 0; k < 4 && p.a; ++k)
                    if (palette[k].red == p.r && palette[k].green == p.g && palette[k].blue == p.b)
                        index = k;
                // The left pixel of a pair takes the high four bits: indices 2 and 3 give 0x23.
                rows[y][x / 2] |= static_cast<uint8_t>(x % 2 ? index : index << 4);
            }
        }
        break;
    }
    case PngKind::Grey16:
        png_set_IHDR(png, info, w, h, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, 0, 0);
        for (png_uint_32 y = 0; y < h; ++y)
            for (png_uint_32 x = 0; x < w; ++x) {
                // Only green survives; the decode test builds its expected grey from the same
                // channel.
                const uint8_t grey = image.at(x, y).g;
                rows[y].insert(rows[y].end(), { grey, grey }); // grey * 257: exact in 8 bits
            }
        break;
    }
    // The pointers refer into `rows`, which must not change size from here until the image is
    // written.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

    // giflib takes any return value other than `length` as a failed write.
    int appendGif(GifFileType* gif, const GifByteType* data, int length)
    {
        static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
        return length;
    }

} // namespace

// A zero screen width or height falls back to the first frame's, so `frames` must not be empty.
// All frames are placed at the same screen offset, and each carries its own colour map because no
// global one is written.
std::string encodeGif(const std::vector<Image>& frames, GifScreen screen)
{
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGif, &error);
    if (!gif)
        fail("EGifOpen");
    // Selects GIF89a, the version that has graphics control extensions. It has to come before the
    // screen descriptor, which is written along with the version.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, screen.width ? screen.width : frames[0].width,
            screen.height ? screen.height : frames[0].height, 8, 0, nullptr)
        != GIF_OK)
        fail("EGifPutScreenDesc");
    for (const Image& frame : frames) {
        // Palette: the frame's distinct opaque colours, then a transparent entry.
        std::vector<GifColorType> colours;
        std::vector<GifPixelType> indices;
        bool transparent = false;
        for (const Rgba& p : frame.pixels) {
            if (p.a == 0) {
                transparent = true;
                // Index 255 is reserved for transparency, so a frame that uses it may have at most
                // 255 opaque colours; one without it may have 256.
                indices.push_back(255);
                continue;
            }
            // Colours are numbered in the order they first appear, and a pixel seen before reuses
            // its index.
            size_t k = 0;
            while (k < colours.size()
                && !(colours[k].Red == p.r && colours[k].Green == p.g && colours[k].Blue == p.b))
                ++k;
            if (k == colours.size())
                colours.push_back({ p.r, p.g, p.b });
            indices.push_back(static_cast<GifPixelType>(k));
        }
        // A GIF colour map must have a power of two entries, so the list is padded with black to
        // 256, which also makes entry 255 exist.
        colours.resize(256, GifColorType { 0, 0, 0 });
        ColorMapObject* map = GifMakeMapObject(256, colours.data());
        if (transparent) {
            // No disposal method, no wait for user input, a delay of 10 hundredths of a second,
            // and 255 as the transparent index. The extension applies to the image that follows,
            // so it is put before the image descriptor.
            GraphicsControlBlock gcb { DISPOSAL_UNSPECIFIED, false, 10, 255 };
            GifByteType extension[4];
            const size_t length = EGifGCBToExtension(&gcb, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        }
        if (EGifPutImageDesc(gif, screen.left, screen.top, frame.width, frame.height, false, map) != GIF_OK)
            fail("EGifPutImageDesc");
        for (int y = 0; y < frame.height; ++y)
            if (EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * frame.width, frame.width)
                != GIF_OK)
                fail("EGifPutLine");
        // giflib made its own copy of the map for the descriptor, so this one is freed for every
        // frame.
        GifFreeMapObject(map);
    }
    // Closing writes the trailer and releases the handle; until then the string is not a complete
    // GIF.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        fail("EGifCloseFile");
    return out;
}

namespace {

    // Writes a TIFF through a temporary file: `write` fills the open file.
    template <typename Write> std::string writeTiff(Write write)
    {
        // A writable array, because mkstemp replaces the X characters in place with the name it
        // chose.
        char name[] = "/tmp/renumbra-tiff-XXXXXX";
        const int fd = mkstemp(name);
        TIFF* tif = TIFFFdOpen(fd, name, "w");
        if (!tif)
            fail("TIFFFdOpen");
        write(tif);
        // Closing also closes the descriptor and writes a directory that is still pending. The
        // flat encoder relies on that, as it never writes its directory itself, so the file can be
        // read only after this.
        TIFFClose(tif);
        std::ifstream in(name, std::ios::binary);
        std::string out((std::istreambuf_iterator<char>(in)), {});
        ::unlink(name);
        return out;
    }

} // namespace

std::string encodeFlatTiff(int width, int height, Rgba colour)
{
    return writeTiff([&](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // The whole picture is a single strip, so a reader that loads strips whole would need all
        // its pixels at once, while one that reads by line does not.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
        std::vector<uint8_t> line;
        for (int x = 0; x < width; ++x)
            line.insert(line.end(), { colour.r, colour.g, colour.b });
        for (int y = 0; y < height; ++y)
            if (TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0)
                fail("TIFFWriteScanline");
    });
}

// Each image becomes one page. The orientation is only recorded in the tag and the rows are stored
// as given, so a test that passes one must account for the turn itself.
std::string encodeTiff(const std::vector<Image>& pages, bool alpha, int rowsPerStrip, int orientation)
{
    return writeTiff([&](TIFF* tif) {
        const int samples = alpha ? 4 : 3;
        for (const Image& page : pages) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            // Zero means one strip for the whole page.
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip ? rowsPerStrip : page.height);
            TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
            if (alpha) {
                // Unassociated alpha: the colours are stored without being multiplied by it, which
                // matches what channels() returns.
                const uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
                TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
            }
            if (pages.size() > 1) {
                TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
                // Page numbers start at 0 and come from the element's position in the vector,
                // which works because `page` is a reference into it. The tag takes two 16-bit
                // values, hence the casts.
                TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(&page - pages.data()),
                    static_cast<uint16_t>(pages.size()));
            }
            std::vector<uint8_t> bytes = channels(page, alpha);
            for (int y = 0; y < page.height; ++y)
                if (TIFFWriteScanline(tif, bytes.data() + static_cast<size_t>(y) * page.width * samples, y, 0)
                    < 0)
                    fail("TIFFWriteScanline");
            // Ends this page and starts an empty directory, which is why every tag is set again
            // for each page.
            TIFFWriteDirectory(tif);
        }
    });
}

// Lossless output returns opaque pixels exactly, but the encoder may change the colour hidden
// under fully transparent ones. The lossy branches use quality 95.
std::string encodeWebp(const Image& image, bool lossless, bool alpha)
{
    const std::vector<uint8_t> bytes = channels(image, alpha);
    uint8_t* webp = nullptr;
    size_t size = 0;
    const int stride = image.width * (alpha ? 4 : 3);
    if (alpha)
        size = lossless ? WebPEncodeLosslessRGBA(bytes.data(), image.width, image.height, stride, &webp)
                        : WebPEncodeRGBA(bytes.data(), image.width, image.height, stride, 95, &webp);
    else
        size = lossless ? WebPEncodeLosslessRGB(bytes.data(), image.width, image.height, stride, &webp)
                        : WebPEncodeRGB(bytes.data(), image.width, image.height, stride, 95, &webp);
    // These calls report failure as a size of 0. On success the buffer belongs to the caller and
    // must be released with WebPFree.
    if (!size)
        fail("WebPEncode");
    std::string out(reinterpret_cast<char*>(webp), size);
    WebPFree(webp);
    return out;
}

namespace {

    heif_error appendHeif(heif_context*, const void* data, size_t size, void* userdata)
    {
        static_cast<std::string*>(userdata)->append(static_cast<const char*>(data), size);
        // Any code other than Ok would make heif_context_write fail.
        return heif_error { heif_error_Ok, heif_suberror_Unspecified, "ok" };
    }

} // namespace

// Copies the image into a libheif plane, encodes it into the context with the chosen codec, and
// then serialises the context into a string.
std::string encodeHeif(const Image& image, HeifCodec codec, HeifOptions options)
{
    const bool alpha = options.alpha;
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(
            ctx, codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1, &encoder)
            .code)
        fail("no HEIF encoder");
    heif_image* img = nullptr;
    const int channels = alpha ? 4 : 3;
    heif_image_create(image.width, image.height, heif_colorspace_RGB,
        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &img);
    heif_image_add_plane(img, heif_channel_interleaved, image.width, image.height, 8);
    // libheif may pad its rows, so addresses are computed from the stride it reports and not from
    // the width.
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(img, heif_channel_interleaved, &stride);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.at(x, y);
            uint8_t* out = plane + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            if (alpha)
                out[3] = p.a;
        }
    // Quality 95 is still lossy, so decoded colours have to be compared with a tolerance.
    heif_encoder_set_lossy_quality(encoder, 95);
    // Asks for full-resolution chroma; otherwise the encoder's own default stands.
    if (options.chroma444)
        heif_encoder_set_parameter(encoder, "chroma", "444");
    if (heif_context_encode_image(ctx, img, encoder, nullptr, nullptr).code)
        fail("heif_context_encode_image");
    std::string out;
    // The 1 is the version of the writer structure, followed by its callback.
    heif_writer writer { 1, appendHeif };
    // Encoding only adds the picture to the context; the file's bytes are produced here, through
    // appendHeif.
    heif_context_write(ctx, &writer, &out);
    heif_encoder_release(encoder);
    heif_image_release(img);
    heif_context_free(ctx);
    return out;
}

// Decodes the primary image only, converted to 8-bit RGBA whatever the file stores.
Image decodeHeifRgba(const std::string& bytes)
{
    heif_context* ctx = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* decoded = nullptr;
    // The context refers to the caller's bytes without copying them, so they must stay unchanged
    // until it is freed. The chain stops at the first error, so no call receives a handle that an
    // earlier one failed to set.
    if (heif_context_read_from_memory_without_copy(ctx, bytes.data(), bytes.size(), nullptr).code
        || heif_context_get_primary_image_handle(ctx, &handle).code
        || heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
               .code)
        fail("heif_decode_image");
    Image image { heif_image_get_width(decoded, heif_channel_interleaved),
        heif_image_get_height(decoded, heif_channel_interleaved), {} };
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Rows are found by stride here too, so any padding stays out of the returned pixels.
            const uint8_t* p = plane + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
            image.pixels.push_back({ p[0], p[1], p[2], p[3] });
        }
    heif_image_release(decoded);
    heif_image_handle_release(handle);
    heif_context_free(ctx);
    return image;
}

} // namespace spitest
