/*
 * Makes test pictures in memory: a DNG with a raw colour mosaic and, if asked, a JPEG preview, and
 * a plain JPEG of the same scene. Both paint their pixels through one quadrant function, so a
 * picture developed from the raw data and one decoded from the JPEG show the same layout. The DNG
 * is written by libtiff to a temporary file, read back as a string and unlinked. The helpers only
 * fill the current TIFF directory; makeDng decides which picture goes into IFD0 and when a
 * directory is finished. Failed steps surface as a std::runtime_error naming the step.
 */
#include "tests/support/DngFile.h"

#include <tiffio.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

    void check(bool ok, const char* what)
    {
        if (!ok)
            throw std::runtime_error(std::string("writing the DNG failed: ") + what);
    }

    // The quadrant colour at (x, y) of a w x h picture, as R, G, B flags.
    struct Lit {
        bool r, g, b;
    };
    // Top left is red, top right green, bottom left blue and bottom right yellow. The halves are
    // integer divisions, so with an odd side the middle line belongs to the right or bottom part:
    // for w = 5, x = 2 is already on the right.
    Lit quadrant(int x, int y, int w, int h)
    {
        if (y < h / 2)
            return x < w / 2 ? Lit { true, false, false } : Lit { false, true, false };
        return x < w / 2 ? Lit { false, false, true } : Lit { true, true, false };
    }

    // RGGB sites, 12-bit levels in 16-bit samples: a lit channel near white,
    // an unlit one near black.
    std::vector<uint16_t> cfaRow(int y, int w, int h)
    {
        std::vector<uint16_t> row(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x) {
            const Lit lit = quadrant(x, y, w, h);
            // Even rows alternate R and G sites, odd rows G and B. In the yellow quadrant an even
            // row is thus 3600, 3600 and an odd one 3600, 120; in the red quadrant they are 3600,
            // 120 and 120, 120.
            const bool on = y % 2 == 0 ? (x % 2 == 0 ? lit.r : lit.g) : (x % 2 == 0 ? lit.g : lit.b);
            row[static_cast<size_t>(x)] = on ? 3600 : 120;
        }
        return row;
    }

    // Fills the current directory with the mosaic but does not finish it; the caller must follow
    // with TIFFWriteDirectory.
    void writeRawIfd(TIFF* tif, const DngPicture& p)
    {
        check(TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0), "subfile type");
        check(TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width), "width");
        check(TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height), "height");
        check(TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16), "bits");
        check(TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1), "samples");
        check(TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE), "compression");
        check(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA), "photometric");
        check(TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG), "planar");
        check(TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, p.height), "rows per strip");
        const uint16_t dim[2] = { 2, 2 };
        check(TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, dim), "CFA repeat");
        // Must agree with the parity rule in cfaRow: changing one without the other would swap
        // colours in the developed picture.
        const uint8_t pattern[4] = { 0, 1, 1, 2 }; // R G / G B
        check(TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern), "CFA pattern");
        // The top of the 12-bit range, not of the 16-bit samples. Against it a lit site is 3600 /
        // 4095, about 0.88, and an unlit one 120 / 4095, about 0.03.
        const uint32_t white = 4095;
        check(TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, &white), "white level");
        const float black = 0;
        check(TIFFSetField(tif, TIFFTAG_BLACKLEVEL, 1, &black), "black level");
        for (int y = 0; y < p.height; ++y) {
            std::vector<uint16_t> row = cfaRow(y, p.width, p.height);
            check(TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) == 1, "raw row");
        }
    }

    void previewSize(const std::string& jpeg, int& width, int& height)
    {
        tjhandle tj = tjInitDecompress();
        int subsampling = 0, colourspace = 0;
        const int rc = tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(jpeg.data()),
            jpeg.size(), &width, &height, &subsampling, &colourspace);
        // Released before the check, which may throw.
        tjDestroy(tj);
        check(rc == 0, "the preview is no JPEG");
    }

    void writePreviewIfd(TIFF* tif, const std::string& jpeg)
    {
        int width = 0, height = 0;
        // The size comes from the JPEG's own header, so the tags cannot disagree with the stream.
        previewSize(jpeg, width, height);
        check(TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE), "subfile type");
        check(TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width), "width");
        check(TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height), "height");
        check(TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8), "bits");
        check(TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3), "samples");
        check(TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG), "compression");
        // No subsampling tag is set, so TIFF's default of 2 by 2 applies, which matches the 4:2:0
        // that quadrantJpeg encodes.
        check(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR), "photometric");
        check(TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG), "planar");
        // Makes strip 0 cover the whole picture, as the single raw strip below needs.
        check(TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height), "rows per strip");
        // The stream goes in as it is: one strip holding the whole JPEG.
        check(TIFFWriteRawStrip(tif, 0, const_cast<char*>(jpeg.data()), static_cast<tmsize_t>(jpeg.size()))
                == static_cast<tmsize_t>(jpeg.size()),
            "preview strip");
    }

    // The tags of IFD0 that make the file a DNG and let a converter develop it.
    void writeDngTags(TIFF* tif, const DngPicture& p)
    {
        const uint8_t version[4] = { 1, 4, 0, 0 };
        check(TIFFSetField(tif, TIFFTAG_DNGVERSION, version), "DNG version");
        const uint8_t backward[4] = { 1, 1, 0, 0 };
        check(TIFFSetField(tif, TIFFTAG_DNGBACKWARDVERSION, backward), "DNG backward version");
        check(TIFFSetField(tif, TIFFTAG_MAKE, "Renumbra"), "make");
        check(TIFFSetField(tif, TIFFTAG_MODEL, "Test Camera"), "model");
        check(TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Renumbra Test Camera"), "camera model");
        // Set only here, so a file made without the DNG tags carries no orientation.
        check(TIFFSetField(tif, TIFFTAG_ORIENTATION, p.orientation), "orientation");
        // The sensor sees linear sRGB: XYZ (D65) to camera is XYZ to linear sRGB.
        const float xyzToCamera[9]
            = { 3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f, 0.0415f, 0.0557f, -0.2040f, 1.0570f };
        check(TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, xyzToCamera), "colour matrix");
        check(TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21), "illuminant"); // D65
        // Equal values mean that equal raw levels are already neutral, so white balance leaves the
        // quadrant colours alone.
        const float neutral[3] = { 1, 1, 1 };
        check(TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral), "as-shot neutral");
    }

} // namespace

std::string makeDng(const DngPicture& p)
{
    // Even sides keep the 2 x 2 mosaic cells whole at the right and bottom edges.
    check(p.width > 0 && p.height > 0 && p.width % 2 == 0 && p.height % 2 == 0, "odd or empty sides");
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/renumbra-dng-XXXXXX";
    // mkstemp replaces the X's in `path` itself, so the name is valid only from here on. The
    // descriptor is not needed, as libtiff reopens the file by name.
    const int fd = mkstemp(path.data());
    check(fd >= 0, "no temporary file");
    ::close(fd);
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    check(tif, "cannot open the temporary file");
    const bool preview = !p.previewJpeg.empty();
    // With a preview, IFD0 holds one picture and a SubIFD the other.
    toff_t subIfd = 0;
    // Comes before either picture is written, so the tags land in IFD0 whichever picture that
    // holds.
    if (p.dngTags)
        writeDngTags(tif, p);
    if (preview && p.previewInIfd0) {
        // Announces one SubIFD with a placeholder offset of 0. It must be set before IFD0 is
        // written: libtiff then takes the next directory written as the child and fills in its
        // offset.
        check(TIFFSetField(tif, TIFFTAG_SUBIFD, 1, &subIfd), "SubIFD");
        writePreviewIfd(tif, p.previewJpeg);
        check(TIFFWriteDirectory(tif), "IFD0");
        writeRawIfd(tif, p);
    } else {
        if (preview)
            check(TIFFSetField(tif, TIFFTAG_SUBIFD, 1, &subIfd), "SubIFD");
        writeRawIfd(tif, p);
        if (preview) {
            check(TIFFWriteDirectory(tif), "IFD0");
            writePreviewIfd(tif, p.previewJpeg);
        }
    }
    // Finishes the directory still open: the SubIFD when there is a preview, otherwise IFD0
    // itself.
    check(TIFFWriteDirectory(tif), "last IFD");
    // Closing flushes what libtiff still holds, so it has to precede the reading.
    TIFFClose(tif);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::unlink(path.c_str());
    check(!bytes.empty(), "nothing written");
    return bytes;
}

std::string quadrantJpeg(int width, int height, bool detail)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // A fixed start gives the same noise on every call, so the encoder's input is repeatable.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Lit lit = quadrant(x, y, width, height);
            unsigned char* px = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3];
            px[0] = lit.r ? 230 : 20;
            px[1] = lit.g ? 230 : 20;
            px[2] = lit.b ? 230 : 20;
            if (detail) {
                // Noise of +-15 and a thin grid of edges every 37 pixels.
                seed = seed * 1103515245u + 12345u;
                // The top five bits give 0 to 31, hence -15 to 16. One value serves all three
                // channels, so it shifts brightness rather than hue.
                const int noise = static_cast<int>(seed >> 27) - 15;
                const bool edge = x % 37 == 0 || y % 37 == 0;
                for (int c = 0; c < 3; ++c) {
                    // An edge inverts the colour: 230 becomes 25 and 20 becomes 235. Noise keeps
                    // 20 and 230 within 5 to 246, so the clamp below matters only if those levels
                    // change.
                    const int v = edge ? 255 - px[c] : px[c] + noise;
                    px[c] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
                }
            }
        }
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // With `jpeg` null and `size` 0 TurboJPEG allocates the buffer, which is why tjFree releases
    // it. The pitch of 0 means rows without padding, as `rgb` is laid out.
    const int rc = tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0);
    std::string bytes = rc == 0 ? std::string(reinterpret_cast<char*>(jpeg), size) : std::string();
    tjFree(jpeg);
    tjDestroy(tj);
    // Checked last, after the buffer and the handle are released, so a failed encoding leaks
    // neither.
    check(rc == 0, "JPEG encoder");
    return bytes;
}

} // namespace testsupport
