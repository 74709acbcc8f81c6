#pragma once

// What every plug-in shares: the exported entry points, written once here
// over three hooks that each decoder file supplies, plus the DIB block, the
// row reducer, pixel writers, and the size caps and memory budget that keep
// hostile files bounded.

#include "plugins/abi/PictureGeometry.h"
#include "plugins/abi/spi_abi.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" {
SPI_EXPORT int32_t IsSupported(const char* path, uint32_t fileHandle);
SPI_EXPORT int32_t GetPictureInfo(const char* buf, intptr_t len, uint32_t flag, SpiPictureInfo* info);
SPI_EXPORT int32_t GetPicture(const char* buf, intptr_t len, uint32_t flag, SpiHandle* bitmapInfo,
    SpiHandle* bits, SpiProgress progress, intptr_t data);
SPI_EXPORT int32_t GetPictureScaled(const char* buf, intptr_t len, uint32_t flag, int32_t maxWidth,
    int32_t maxHeight, SpiHandle* bitmapInfo, SpiHandle* bits, SpiProgress progress, intptr_t data);
}

namespace spi {

// Results handed back through the ABI; anything but Ok is a failure.
enum Result : int32_t {
    Ok = 0,
    BadArgument = 1, // null pointer, negative offset or a flag other than SPI_SOURCE_FILE
    ReadError = 2, // the file cannot be opened or read, or the offset lies past its end
    BadData = 3, // not this format, malformed or truncated
    TooLarge = 4, // declared size beyond the caps below, or more memory than the budget
    NoMemory = 5,
    Aborted = SPI_ABORTED, // the host's progress callback asked to stop
    TimedOut = 7, // the decode used up its CPU time (DecodeCpuBudgetMs)
};

// The CPU time one decode may take on its thread, after which the picture
// counts as unreadable: a hostile file of many scans or a huge sensor can
// otherwise cost minutes. The environment variable
// RENUMBRA_SPI_CPU_BUDGET_MS may lower it (never raise it), so that tests
// can reach it quickly. A sanitizer build runs the same decodes several
// times slower, so its budget is as many times larger.
#ifdef RENUMBRA_INSTRUMENTED
inline constexpr int64_t DecodeCpuBudgetMs = 2000 * 10;
#else
inline constexpr int64_t DecodeCpuBudgetMs = 2000;
#endif

// Between rows, scans or stages of a decode: tells the host's progress
// callback how far the decode is (`done` of `total`) and says whether to go
// on: Ok, or Aborted once the callback answered non-zero, or TimedOut once
// the decode's CPU time is spent. Once it has said stop it keeps saying so,
// and the entry point then fails with that reason whatever the decoder
// returns. Outside GetPicture and GetPictureScaled it always says Ok.
Result checkpoint(int64_t done, int64_t total);

// Caps on a picture: each side at most MaxSide pixels, at most MaxPixels in all.
// The fuzz build lowers the pixel cap so that its memory limit is not hit.
#ifndef RENUMBRA_SPI_MAX_PIXELS
#define RENUMBRA_SPI_MAX_PIXELS picturegeometry::MaxPixels
#endif
inline constexpr int64_t MaxSide = 30000;
inline constexpr int64_t MaxPixels = RENUMBRA_SPI_MAX_PIXELS;
// Files larger than this (after the offset) are refused before reading:
// their bytes are held whole while the picture is decoded.
inline constexpr int64_t MaxInputBytes = SPI_DECODE_BUDGET_BYTES;

// True when a width and height of a picture are positive and within the caps.
bool sizeAllowed(int64_t width, int64_t height);

// The box the host shows the picture in, in displayed pixels (after any
// turn). An unbounded box (the default) asks for the whole picture.
struct Box {
    int width = 0;
    int height = 0;
    bool bounded() const { return width > 0 && height > 0; }
};

// The largest whole factor by which a picture of width x height may shrink
// and still cover the box (at least as large as the picture fitted into
// it); 1 for an unbounded box or a picture that already fits.
inline int coverFactor(int64_t width, int64_t height, const Box& box)
{
    return picturegeometry::CoverFactor({ width, height }, { box.width, box.height });
}

// The picture of width x height fitted into the box, each side rounded up;
// the whole picture when it fits or the box is unbounded.
inline void fittedSize(int64_t width, int64_t height, const Box& box, int& outWidth, int& outHeight)
{
    const picturegeometry::Size fit = picturegeometry::Fitted({ width, height }, { box.width, box.height });
    outWidth = static_cast<int>(fit.width);
    outHeight = static_cast<int>(fit.height);
}

// A side of length `side` shrunk by `factor`, rounded up.
inline int reducedSide(int side, int factor)
{
    return static_cast<int>((int64_t { side } + factor - 1) / factor);
}

// Ok when a decode fits SPI_DECODE_BUDGET_BYTES, TooLarge otherwise, before
// any of its memory is sought. Counted: the file's bytes (`inputBytes`, held
// whole), the decoder's own working memory (`workingBytes`: full-size
// buffers, the library's row and coefficient buffers), the 24-bit DIB of
// width x height handed over, and the host's 32-bit copy of it.
Result checkBudget(int64_t inputBytes, int64_t workingBytes, int64_t width, int64_t height);

// The picture's bytes, from the offset to the end of the file.
struct Bytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

// Reads up to `count` bytes from the start of an open descriptor without
// moving its position; returns how many were read (0 on error).
size_t readHead(uint32_t fd, uint8_t* out, size_t count);
// The same from any offset: up to `count` bytes, fewer at the end of the
// file; 0 on error.
size_t readFrom(int fd, uint8_t* out, size_t count, int64_t offset);

// A bottom-up 24-bit BI_RGB DIB: a 40-byte BITMAPINFOHEADER and its pixel
// rows, both from malloc. Freed on destruction unless handed over.
class Dib {
public:
    Dib() = default;
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    ~Dib();

    // Allocates both blocks for a picture of this size (already within the caps).
    Result allocate(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    size_t stride() const { return m_stride; }
    uint8_t* bits() const { return m_bits; }
    // Row y counted from the top of the picture.
    uint8_t* row(int y) const { return m_bits + static_cast<size_t>(m_height - 1 - y) * m_stride; }
    // Gives both blocks to the caller, who frees them.
    void handOver(SpiHandle* bitmapInfo, SpiHandle* bits);
    // Frees both blocks, for another allocate().
    void release();

private:
    uint8_t* m_header = nullptr;
    uint8_t* m_bits = nullptr;
    size_t m_stride = 0;
    int m_width = 0;
    int m_height = 0;
};

// Turns rows of a picture into a DIB reduced by a whole factor: each pixel
// is the mean of the factor x factor block it stands for (smaller at the
// right and bottom edges). Rows come in one at a time, top to bottom, or
// bottom to top when `fromBottom` is set; with a factor of 1 they are copied
// as they are. Memory: two rows of sums of the reduced width.
class RowReducer {
public:
    // Writes into `dib`, which start() finds allocated at the reduced size.
    explicit RowReducer(const Dib& dib)
        : m_dib(dib)
    {
    }
    RowReducer(const RowReducer&) = delete;
    RowReducer& operator=(const RowReducer&) = delete;
    ~RowReducer();

    // For a picture `width` wide shrunk by `factor`: sets the sums aside
    // (NoMemory when that fails).
    Result start(int width, int factor, bool fromBottom = false);
    // One row of `width` B,G,R pixels.
    void push(const uint8_t* bgr) { pushRepeated(bgr, 1); }
    // The same row `count` times, at the cost of one.
    void pushRepeated(const uint8_t* bgr, int count);
    // Writes the last, partly filled row of blocks; call once after the last row.
    void finish();

private:
    void sumRow(const uint8_t* bgr);
    void writeRow();

    const Dib& m_dib;
    int m_width = 0;
    int m_factor = 1;
    bool m_fromBottom = false;
    uint64_t* m_sums = nullptr; // per reduced pixel and channel: block sums so far
    uint64_t* m_rowSums = nullptr; // the horizontal sums of the row being pushed
    int m_rowsInBlock = 0;
    int m_rowsOut = 0;
};

// A colour channel with alpha composited over white.
inline uint8_t overWhite(unsigned channel, unsigned alpha)
{
    return static_cast<uint8_t>((channel * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

// A premultiplied colour channel over white, given 255 - alpha.
inline uint8_t premultipliedOverWhite(unsigned channel, unsigned white)
{
    const unsigned sum = channel + white;
    return static_cast<uint8_t>(sum > 255u ? 255u : sum);
}

// Whether a TIFF (Exif) orientation turns the picture on its side.
inline bool swapsSides(int orientation)
{
    return orientation >= 5;
}

// Where stored row `y` of a picture w x h (as stored) lands in the DIB,
// turned by the TIFF (Exif) orientation: its first pixel and the step from
// one pixel to the next, which for a turned picture runs down a column.
struct Placement {
    uint8_t* first;
    ptrdiff_t step;
};
Placement placeRow(const Dib& dib, int orientation, int w, int h, int y);

// Writes `width` pixels of R,G,B bytes as B,G,R.
void putRgbRow(uint8_t* out, const uint8_t* rgb, int width);
// Writes `width` pixels of R,G,B,A bytes as B,G,R over white.
void putRgbaRow(uint8_t* out, const uint8_t* rgba, int width);
// The same for colour already multiplied by its alpha.
void putPremultipliedRgbaRow(uint8_t* out, const uint8_t* rgba, int width);

// The hooks each plug-in defines: recognise, and either readSize and decode,
// which are handed the whole picture in memory, or readSizeFromFile and
// decodeFromFile, which read only the parts of the file they need (a
// camera's raw file holds tens of megabytes of sensor data behind the
// preview it shows). The entry points use the file hooks where a plug-in
// defines them; the two pairs are weak so that a plug-in defines only one.

// Cheap recognition by content; fd is a regular file open at offset 0 and stays open.
bool recognise(uint32_t fd);
// The displayed size of the picture in data (after any orientation). data
// may hold only the start of the picture: BadData then makes the caller
// try again with the whole picture.
[[gnu::weak]] Result readSize(const uint8_t* data, size_t size, int& width, int& height);
// Decodes the picture into dib (which the hook allocates), whole for an
// unbounded box, otherwise reduced where the decoder can, proportions kept,
// to no less than covers the box. Before allocating pixels, the hook checks
// what it will hold with checkBudget.
[[gnu::weak]] Result decode(const uint8_t* data, size_t size, const Box& box, Dib& dib);

// The picture as an open file: a regular file, the picture from `offset`
// on, `size` bytes to the end of the file. Read it with pread only.
struct Source {
    int fd = -1;
    int64_t offset = 0;
    int64_t size = 0;
};
// readSize and decode for a plug-in that reads the file itself.
[[gnu::weak]] Result readSizeFromFile(const Source& source, int& width, int& height);
[[gnu::weak]] Result decodeFromFile(const Source& source, const Box& box, Dib& dib);

} // namespace spi
