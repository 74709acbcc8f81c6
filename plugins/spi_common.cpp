/*
 * Carries out the exported plug-in calls and gives the format hooks their shared tools. The
 * picture calls open the path as a regular file, then pass a hook either the open source or its
 * bytes in memory. Decoding runs under a thread-local watch: checkpoint reports progress to the
 * host and records a stop, which outranks whatever the hook returns. Pixels end up in a Dib of
 * 24-bit BGR rows, written directly or averaged down by RowReducer, which needs start before the
 * first row and finish after the last. The Dib's buffers pass to the host only on success.
 */
#include "plugins/spi_common.h"

#include "plugins/abi/LargeBlock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <type_traits>
#include <unistd.h>

// Symbols with C linkage carry no parameter types, so a signature that drifted from the ABI would
// otherwise show only when the host calls it.
static_assert(std::is_same_v<decltype(&IsSupported), SpiIsSupported>);
static_assert(std::is_same_v<decltype(&GetPictureInfo), SpiGetPictureInfo>);
static_assert(std::is_same_v<decltype(&GetPicture), SpiGetPicture>);
static_assert(std::is_same_v<decltype(&GetPictureScaled), SpiGetPictureScaled>);

namespace spi {

namespace {

    void putLe16(uint8_t* p, uint32_t v)
    {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }

    // The low half goes first and putLe16 drops the higher bits, so 40 is stored as 28 00 00 00 in
    // hexadecimal on a machine of either byte order.
    void putLe32(uint8_t* p, uint32_t v)
    {
        putLe16(p, v);
        putLe16(p + 2, v >> 16);
    }

    // pread until `count` bytes or the end of the file; -1 on error.
    ssize_t readAt(int fd, uint8_t* out, size_t count, off_t offset)
    {
        size_t done = 0;
        while (done < count) {
            // pread may deliver less than asked, so each round continues after the bytes already
            // received. It leaves the descriptor's own position alone.
            const ssize_t n = ::pread(fd, out + done, count - done, offset + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            // The end of the file is not an error here: the short count is returned, and callers
            // compare it with what they asked for.
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(done);
    }

    bool isRegularFile(int fd)
    {
        struct stat st;
        return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }

    // Opens the picture named by the ABI arguments: the file `path` from `offset` on.
    // Opening does not block, so a FIFO put in the file's place cannot hang the
    // decode; anything but a regular file is then refused.
    class OpenSource {
    public:
        OpenSource() = default;
        // A copy would close the same descriptor a second time, perhaps after the number had been
        // reused.
        OpenSource(const OpenSource&) = delete;
        OpenSource& operator=(const OpenSource&) = delete;
        ~OpenSource()
        {
            if (source.fd >= 0)
                ::close(source.fd);
        }

        Result open(const char* path, intptr_t offset, uint32_t flag)
        {
            if (flag != SPI_SOURCE_FILE || !path || offset < 0)
                return BadArgument;
            // Stored in the member before the checks below, so the destructor also closes a file
            // that is refused.
            source.fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (source.fd < 0)
                return ReadError;
            struct stat st;
            // An offset equal to the file size is accepted and gives an empty source of size 0.
            if (::fstat(source.fd, &st) != 0 || !S_ISREG(st.st_mode) || offset > st.st_size)
                return ReadError;
            source.offset = offset;
            source.size = st.st_size - offset;
            return Ok;
        }

        Source source;
    };

    // How much of a file GetPictureInfo reads first: enough for the headers,
    // Exif blocks and colour profiles that come before a picture's size.
    constexpr int64_t SizeHeadBytes = 1 << 20;

    // Reads the whole picture of an open source, or only its first `head`
    // bytes where that is less.
    Result readSource(const Source& source, Bytes& out, int64_t head = 0)
    {
        // The limit applies to the whole source even when only its head is wanted, so an oversized
        // file is refused before anything is read.
        if (source.size > MaxInputBytes)
            return TooLarge;
        out.size = static_cast<size_t>(head > 0 && head < source.size ? head : source.size);
        // At least one byte is allocated, so an empty source still yields a non-null pointer.
        out.data.reset(new (std::nothrow) uint8_t[out.size ? out.size : 1]);
        if (!out.data)
            return NoMemory;
        // A short read fails too, for example when the file shrank after its size was taken.
        return readAt(source.fd, out.data.get(), out.size, source.offset) == static_cast<ssize_t>(out.size)
            ? Ok
            : ReadError;
    }

    // The displayed size of the picture of the ABI arguments, through the
    // plug-in's file hook or its hook over the whole picture.
    Result sizeOfSource(const char* path, intptr_t offset, uint32_t flag, int& width, int& height)
    {
        OpenSource open;
        if (const Result r = open.open(path, offset, flag); r != Ok)
            return r;
        if (readSizeFromFile)
            return readSizeFromFile(open.source, width, height);
        // Pictures say their size near their start: that much is read first,
        // and the whole file only when the size is not found in it.
        Bytes bytes;
        if (const Result r = readSource(open.source, bytes, SizeHeadBytes); r != Ok)
            return r;
        const Result r = readSize(bytes.data.get(), bytes.size, width, height);
        // Only BadData is worth a second try, and only if more bytes exist. A 300 KB file was read
        // whole the first time, so its result stands; a 5 MB file is read again in full.
        if (r != BadData || static_cast<int64_t>(bytes.size) == open.source.size)
            return r;
        if (const Result whole = readSource(open.source, bytes); whole != Ok)
            return whole;
        return readSize(bytes.data.get(), bytes.size, width, height);
    }

    // Chooses between the hooks as sizeOfSource does, but without a file hook it loads the whole
    // source at once, since pixel data may reach to the end.
    Result decodeOfSource(const char* path, intptr_t offset, uint32_t flag, const Box& box, Dib& dib)
    {
        OpenSource open;
        if (const Result r = open.open(path, offset, flag); r != Ok)
            return r;
        if (decodeFromFile)
            return decodeFromFile(open.source, box, dib);
        Bytes bytes;
        if (const Result r = readSource(open.source, bytes); r != Ok)
            return r;
        return decode(bytes.data.get(), bytes.size, box, dib);
    }

} // namespace

namespace {

    // CPU time of this thread in milliseconds, so waiting for the disk is not charged to the
    // decode. For example, 1 s and 250000000 ns give 1250.
    int64_t threadCpuMs()
    {
        timespec now {};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return int64_t { now.tv_sec } * 1000 + now.tv_nsec / 1000000;
    }

    int64_t cpuBudgetMs()
    {
        const char* lowered = std::getenv("RENUMBRA_SPI_CPU_BUDGET_MS");
        if (!lowered || !*lowered)
            return DecodeCpuBudgetMs;
        char* end = nullptr;
        const long long ms = std::strtoll(lowered, &end, 10);
        // The variable can shorten the budget but not extend it, because of the min. Text left
        // after the number, as in "500ms", or a negative value selects the default; 0 is accepted.
        return *end == '\0' && ms >= 0 ? std::min<int64_t>(ms, DecodeCpuBudgetMs) : DecodeCpuBudgetMs;
    }

    // The decode under way on this thread: the host's callback and the CPU
    // time by which it must end.
    struct Watch {
        bool active = false;
        SpiProgress progress = nullptr;
        intptr_t data = 0;
        int64_t deadlineMs = 0;
        // Set by the first stop and kept until the scope ends, so later checkpoints repeat the
        // same reason.
        Result stopped = Ok;
    };
    // Initial-exec: the plug-ins are loaded with dlopen, and a small static slot
    // keeps the watch out of dynamic TLS, which LeakSanitizer cannot walk.
    thread_local Watch watch __attribute__((tls_model("initial-exec")));

    // Arms the watch for one decode. The deadline is fixed on entry as the CPU time used so far
    // plus the budget, so earlier decodes on the same thread do not count against this one.
    class WatchScope {
    public:
        WatchScope(SpiProgress progress, intptr_t data)
        {
            watch = Watch { true, progress, data, threadCpuMs() + cpuBudgetMs(), Ok };
        }
        // Without this reset, a later checkpoint on this thread outside a decode could call a
        // callback that belongs to a finished one.
        ~WatchScope() { watch = Watch {}; }
        WatchScope(const WatchScope&) = delete;
        WatchScope& operator=(const WatchScope&) = delete;
    };

    // GetPicture and GetPictureScaled: the picture of the ABI arguments, for the box.
    Result decodeSource(const char* buf, intptr_t len, uint32_t flag, const Box& box, SpiHandle* bitmapInfo,
        SpiHandle* bits, SpiProgress progress, intptr_t data)
    {
        if (!bitmapInfo || !bits)
            return BadArgument;
        const WatchScope scope(progress, data);
        // Owns the pixel buffers until handOver, so each early return below frees them.
        Dib dib;
        const Result r = decodeOfSource(buf, len, flag, box, dib);
        if (watch.stopped != Ok)
            return watch.stopped; // whatever the decoder made of being stopped
        if (r != Ok)
            return r;
        if (!dib.bits())
            return BadData; // a hook that reported success without a picture
        dib.handOver(bitmapInfo, bits);
        return Ok;
    }

} // namespace

// Stopping is cooperative: the host's cancel and the deadline take effect only when a decoder
// calls this and gives up on a result other than Ok. Outside a decode it returns Ok without
// calling anyone.
Result checkpoint(int64_t done, int64_t total)
{
    // After a stop the host is not called again, even if the decoder goes on asking.
    if (!watch.active || watch.stopped != Ok)
        return watch.stopped;
    if (watch.progress) {
        // The callback takes 32-bit counts: larger ones are scaled down together.
        while (total > INT32_MAX) {
            // Halving both keeps their ratio: 3000000000 of 6000000000 becomes 750000000 of
            // 1500000000 after two rounds.
            total >>= 1;
            done >>= 1;
        }
        const auto num = static_cast<int32_t>(std::clamp<int64_t>(done, 0, total));
        if (watch.progress(num, static_cast<int32_t>(std::max<int64_t>(total, 0)), watch.data) != 0)
            return watch.stopped = Aborted;
    }
    if (threadCpuMs() > watch.deadlineMs)
        return watch.stopped = TimedOut;
    return Ok;
}

bool sizeAllowed(int64_t width, int64_t height)
{
    // The sides are checked first, so the product is only formed from positive values within
    // MaxSide.
    return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

// Adds up the memory a decode needs at its peak: input, working buffers, the DIB and a copy at
// four bytes per pixel. For 1001 x 500, a row of 3003 bytes is padded to 3004, so the DIB takes
// 1502000 bytes and the copy 2002000.
Result checkBudget(int64_t inputBytes, int64_t workingBytes, int64_t width, int64_t height)
{
    constexpr int64_t budget = SPI_DECODE_BUDGET_BYTES;
    // Each amount is compared with the budget on its own first, so that huge values are refused
    // before they can overflow the sum below.
    if (inputBytes < 0 || workingBytes < 0 || inputBytes > budget || workingBytes > budget
        || !sizeAllowed(width, height))
        return TooLarge;
    const int64_t dib = ((width * 3 + 3) & ~int64_t { 3 }) * height;
    const int64_t hostCopy = width * height * 4;
    return inputBytes + workingBytes + dib + hostCopy <= budget ? Ok : TooLarge;
}

size_t readHead(uint32_t fd, uint8_t* out, size_t count)
{
    return readFrom(static_cast<int>(fd), out, count, 0);
}

// Returns the bytes read, with a negative offset or a read error reported as 0. A caller that
// needs an exact amount must compare the result with count.
size_t readFrom(int fd, uint8_t* out, size_t count, int64_t offset)
{
    if (offset < 0)
        return 0;
    const ssize_t n = readAt(fd, out, count, static_cast<off_t>(offset));
    return n < 0 ? 0 : static_cast<size_t>(n);
}

Dib::~Dib()
{
    release();
}

// Also fine on an empty Dib or after handOver, since freeing a null pointer does nothing.
void Dib::release()
{
    std::free(m_header);
    std::free(m_bits);
    m_header = nullptr;
    m_bits = nullptr;
    m_width = m_height = 0;
    m_stride = 0;
}

// Call it on an empty Dib, because the pointers are set without freeing earlier ones. If only one
// of the two blocks can be had, it stays in its member and the destructor releases it.
Result Dib::allocate(int width, int height)
{
    if (!sizeAllowed(width, height))
        return TooLarge;
    m_width = width;
    m_height = height;
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes and a stride of 16, while
    // width 4 gives exactly 12.
    m_stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t { 3 };
    const size_t imageSize = m_stride * static_cast<size_t>(height);
    m_header = static_cast<uint8_t*>(std::calloc(1, 40));
    m_bits = static_cast<uint8_t*>(spi::AllocateLargeBlock(imageSize));
    if (!m_header || !m_bits)
        return NoMemory;
    putLe32(m_header, 40); // biSize
    putLe32(m_header + 4, static_cast<uint32_t>(width)); // biWidth
    putLe32(m_header + 8, static_cast<uint32_t>(height)); // biHeight > 0: bottom-up
    putLe16(m_header + 12, 1); // biPlanes
    putLe16(m_header + 14, 24); // biBitCount
    putLe32(m_header + 20, static_cast<uint32_t>(imageSize)); // biSizeImage
    // biCompression (BI_RGB), densities and colour counts stay 0.
    if (m_stride != static_cast<size_t>(width) * 3)
        for (int y = 0; y < height; ++y)
            std::memset(
                row(y) + static_cast<size_t>(width) * 3, 0, m_stride - static_cast<size_t>(width) * 3);
    return Ok;
}

void Dib::handOver(SpiHandle* bitmapInfo, SpiHandle* bits)
{
    *bitmapInfo = m_header;
    *bits = m_bits;
    // The host owns both blocks from here on; without clearing the pointers the destructor would
    // free them under it.
    m_header = nullptr;
    m_bits = nullptr;
}

RowReducer::~RowReducer()
{
    std::free(m_sums);
    std::free(m_rowSums);
}

// The Dib must already be allocated, since its width sizes the sums. A factor below 1 is taken as
// 1.
Result RowReducer::start(int width, int factor, bool fromBottom)
{
    m_width = width;
    m_factor = factor < 1 ? 1 : factor;
    m_fromBottom = fromBottom;
    // Factor 1 copies rows straight through and needs no sums.
    if (m_factor == 1 || m_sums)
        return Ok;
    const size_t count = static_cast<size_t>(m_dib.width()) * 3;
    m_sums = static_cast<uint64_t*>(std::calloc(count, sizeof(uint64_t)));
    m_rowSums = static_cast<uint64_t*>(std::calloc(count, sizeof(uint64_t)));
    return m_sums && m_rowSums ? Ok : NoMemory;
}

// Adds up one source row across each block of m_factor pixels, leaving three totals per output
// pixel in m_rowSums. With width 10 and factor 4 the blocks cover pixels 0-3, 4-7 and 8-9; the min
// keeps the last one inside the row.
void RowReducer::sumRow(const uint8_t* bgr)
{
    const int outWidth = m_dib.width();
    for (int j = 0; j < outWidth; ++j) {
        const int first = j * m_factor;
        const int last = std::min(first + m_factor, m_width);
        uint64_t b = 0, g = 0, r = 0;
        for (const uint8_t* p = bgr + static_cast<size_t>(first) * 3; p < bgr + static_cast<size_t>(last) * 3;
             p += 3) {
            b += p[0];
            g += p[1];
            r += p[2];
        }
        m_rowSums[3 * j] = b;
        m_rowSums[3 * j + 1] = g;
        m_rowSums[3 * j + 2] = r;
    }
}

void RowReducer::writeRow()
{
    // Rows beyond the DIB's height are dropped, but the block is still reset below so that
    // counting stays consistent.
    if (m_rowsOut < m_dib.height()) {
        // Row 0 is the top of the picture. Filling from the bottom, the first output row of a DIB
        // 100 high goes to row 99.
        const int y = m_fromBottom ? m_dib.height() - 1 - m_rowsOut : m_rowsOut;
        uint8_t* out = m_dib.row(y);
        const int outWidth = m_dib.width();
        for (int j = 0; j < outWidth; ++j) {
            // The same clipped width as in sumRow, so edge pixels average only what was really
            // added. In the example of width 10 and factor 4, the last block over 4 rows is
            // divided by 2 * 4 = 8.
            const uint64_t blockWidth = static_cast<uint64_t>(std::min(m_factor, m_width - j * m_factor));
            const uint64_t divisor = blockWidth * static_cast<uint64_t>(m_rowsInBlock);
            // Adding half the divisor rounds to nearest: a sum of 1021 over 8 pixels gives 1025 /
            // 8 = 128, where plain division would give 127.
            for (int c = 0; c < 3; ++c)
                out[3 * j + c] = static_cast<uint8_t>((m_sums[3 * j + c] + divisor / 2) / divisor);
        }
    }
    ++m_rowsOut;
    m_rowsInBlock = 0;
    std::memset(m_sums, 0, static_cast<size_t>(m_dib.width()) * 3 * sizeof(uint64_t));
}

// Says where row y of a stored w x h picture goes for an Exif orientation: the address of its
// first pixel and the byte step to the next one. For 5 to 8 a stored row becomes a column, so the
// DIB must be h wide and w high. Orientation 1 and unknown values leave the row as it is.
Placement placeRow(const Dib& dib, int orientation, int w, int h, int y)
{
    const ptrdiff_t pixel = 3;
    // The DIB is bottom-up: a row lower down is a line back in memory.
    const auto line = static_cast<ptrdiff_t>(dib.stride());
    switch (orientation) {
    case 2:
        return { dib.row(y) + ptrdiff_t(w - 1) * pixel, -pixel };
    case 3:
        return { dib.row(h - 1 - y) + ptrdiff_t(w - 1) * pixel, -pixel };
    case 4:
        return { dib.row(h - 1 - y), pixel };
    case 5:
        return { dib.row(0) + ptrdiff_t(y) * pixel, -line };
    // The picture is turned clockwise: with h = 3, stored row 0 starts at the top of column 2, the
    // rightmost, and each further pixel lies one line down, which is a negative step.
    case 6:
        return { dib.row(0) + ptrdiff_t(h - 1 - y) * pixel, -line };
    case 7:
        return { dib.row(w - 1) + ptrdiff_t(h - 1 - y) * pixel, line };
    case 8:
        return { dib.row(w - 1) + ptrdiff_t(y) * pixel, line };
    default:
        return { dib.row(y), pixel };
    }
}

// Takes one source row that stands for count equal rows, so a decoder need not repeat it. The row
// is summed across once and then weighted by how many of its copies fall in each block.
void RowReducer::pushRepeated(const uint8_t* bgr, int count)
{
    if (count <= 0)
        return;
    if (m_factor == 1) {
        for (; count > 0 && m_rowsOut < m_dib.height(); --count, ++m_rowsOut) {
            const int y = m_fromBottom ? m_dib.height() - 1 - m_rowsOut : m_rowsOut;
            std::memcpy(m_dib.row(y), bgr, static_cast<size_t>(m_width) * 3);
        }
        return;
    }
    sumRow(bgr);
    const size_t count3 = static_cast<size_t>(m_dib.width()) * 3;
    while (count > 0) {
        // Splits the copies at block borders. With factor 4, 3 rows already in the block and count
        // 6, it takes 1 and writes, takes 4 and writes, then keeps 1 for the next block.
        const int taken = std::min(count, m_factor - m_rowsInBlock);
        for (size_t i = 0; i < count3; ++i)
            m_sums[i] += m_rowSums[i] * static_cast<uint64_t>(taken);
        m_rowsInBlock += taken;
        count -= taken;
        if (m_rowsInBlock == m_factor)
            writeRow();
    }
}

// Writes the last, incomplete block: of 10 rows at factor 4, the final 2 are still waiting here
// and are averaged over 2 rows. After a complete block there is nothing pending, so it does
// nothing.
void RowReducer::finish()
{
    if (m_factor > 1 && m_rowsInBlock > 0)
        writeRow();
}

// Swaps red and blue, because the DIB stores blue first.
void putRgbRow(uint8_t* out, const uint8_t* rgb, int width)
{
    for (int x = 0; x < width; ++x, out += 3, rgb += 3) {
        out[0] = rgb[2];
        out[1] = rgb[1];
        out[2] = rgb[0];
    }
}

// The 24-bit DIB has no alpha, so transparency is resolved here by blending each colour with
// white.
void putRgbaRow(uint8_t* out, const uint8_t* rgba, int width)
{
    for (int x = 0; x < width; ++x, out += 3, rgba += 4) {
        const unsigned a = rgba[3];
        out[0] = overWhite(rgba[2], a);
        out[1] = overWhite(rgba[1], a);
        out[2] = overWhite(rgba[0], a);
    }
}

void putPremultipliedRgbaRow(uint8_t* out, const uint8_t* rgba, int width)
{
    for (int x = 0; x < width; ++x, out += 3, rgba += 4) {
        // The colours are already scaled by alpha, so only white's share has to be added: alpha
        // 100 leaves 155, and alpha 0 leaves the full 255.
        const unsigned white = 255u - rgba[3];
        out[0] = premultipliedOverWhite(rgba[2], white);
        out[1] = premultipliedOverWhite(rgba[1], white);
        out[2] = premultipliedOverWhite(rgba[0], white);
    }
}

} // namespace spi

extern "C" {

// The handle arrives unsigned, so a failed open's -1 appears as 4294967295; the cast to a signed
// type makes it negative again.
SPI_EXPORT int32_t IsSupported(const char* /*path*/, uint32_t fileHandle)
{
    // The host passes the result of a failed open as it is; such a file is not
    // ours, nor is anything but a regular file (reading a pipe could block).
    if (static_cast<int32_t>(fileHandle) < 0 || !spi::isRegularFile(static_cast<int>(fileHandle)))
        return 0;
    return spi::recognise(fileHandle) ? 1 : 0;
}

SPI_EXPORT int32_t GetPictureInfo(const char* buf, intptr_t len, uint32_t flag, SpiPictureInfo* info)
{
    if (!info)
        return spi::BadArgument;
    int width = 0;
    int height = 0;
    if (const spi::Result r = spi::sizeOfSource(buf, len, flag, width, height); r != spi::Ok)
        return r;
    // Applies the size limits that Dib::allocate uses, so a picture too large to decode is not
    // announced. The host's structure is filled only after this check and stays untouched on
    // failure.
    if (!spi::sizeAllowed(width, height))
        return spi::TooLarge;
    *info = SpiPictureInfo {};
    info->width = width;
    info->height = height;
    info->colorDepth = 24;
    info->hInfo = nullptr;
    return spi::Ok;
}

SPI_EXPORT int32_t GetPicture(const char* buf, intptr_t len, uint32_t flag, SpiHandle* bitmapInfo,
    SpiHandle* bits, SpiProgress progress, intptr_t data)
{
    return spi::decodeSource(buf, len, flag, spi::Box {}, bitmapInfo, bits, progress, data);
}

SPI_EXPORT int32_t GetPictureScaled(const char* buf, intptr_t len, uint32_t flag, int32_t maxWidth,
    int32_t maxHeight, SpiHandle* bitmapInfo, SpiHandle* bits, SpiProgress progress, intptr_t data)
{
    // Refused before the file is opened, so a hook reached from here gets a box of at least 1 x 1.
    if (maxWidth < 1 || maxHeight < 1)
        return spi::BadArgument;
    return spi::decodeSource(
        buf, len, flag, spi::Box { maxWidth, maxHeight }, bitmapInfo, bits, progress, data);
}

} // extern "C"
