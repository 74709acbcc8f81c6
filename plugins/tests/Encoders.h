#pragma once

// Small test pictures written with the decoder libraries' own encoders.

#include <cstdint>
#include <string>
#include <vector>

namespace spitest {

struct Rgba {
    uint8_t r, g, b, a;
};

// A picture of four solid quadrants: red top left, green top right,
// blue bottom left, yellow bottom right; `alpha` for every pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels; // top row first

    static Image quadrants(int width, int height, uint8_t alpha = 255);
    Rgba at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline const Rgba Red { 255, 0, 0, 255 };
inline const Rgba Green { 0, 255, 0, 255 };
inline const Rgba Blue { 0, 0, 255, 255 };
inline const Rgba Yellow { 255, 255, 0, 255 };

// Baseline JPEG (4:4:4); with an orientation 1..8 an APP1 Exif block holding it.
std::string encodeJpeg(const Image& image, int orientation = 0);
// A progressive JPEG with its colour sampled at half the resolution (4:2:0).
std::string encodeProgressiveJpeg(const Image& image);

// A CMYK JPEG with Adobe's marker, its values inverted as Adobe's programs
// write them (255 is no ink); stored as YCCK when `ycck` is set.
std::string encodeCmykJpeg(const Image& image, bool ycck);

// Flat grey pictures of any size, written row by row so that no picture is
// held whole: a baseline JPEG and an 8-bit grey PNG.
std::string encodeFlatJpeg(int width, int height, uint8_t grey);
std::string encodeFlatPng(int width, int height, uint8_t grey);

enum class PngKind { Rgba8, Rgb16Interlaced, Palette, Grey16 };
std::string encodePng(const Image& image, PngKind kind);

// One frame per image, each with a palette of its own distinct colours; pixels
// with alpha 0 in a frame use a transparent index.
// The logical screen and where the frames sit on it; a zero size means the
// first frame's size.
struct GifScreen {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};
std::string encodeGif(const std::vector<Image>& frames, GifScreen screen = {});

// One page per image, 8-bit RGB, or RGBA with unassociated alpha, in LZW
// strips of `rowsPerStrip` rows (0: one strip for the whole page), tagged
// with `orientation`.
std::string encodeTiff(
    const std::vector<Image>& pages, bool alpha = false, int rowsPerStrip = 4, int orientation = 1);

// A flat page of any size in one LZW strip, 8-bit RGB, written a line at a time.
std::string encodeFlatTiff(int width, int height, Rgba colour);

std::string encodeWebp(const Image& image, bool lossless, bool alpha);

enum class HeifCodec { Hevc, Av1 };
struct HeifOptions {
    bool alpha = false; // the image's alpha into an alpha plane of its own
    bool chroma444 = false; // colour at full resolution (AV1 only)
};
std::string encodeHeif(const Image& image, HeifCodec codec, HeifOptions options = {});
// libheif's own decode of a HEIF file to 8-bit RGBA (alpha 255 without an alpha plane).
Image decodeHeifRgba(const std::string& bytes);

} // namespace spitest
