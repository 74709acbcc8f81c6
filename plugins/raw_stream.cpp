#include "plugins/raw_stream.h"

#include "plugins/spi_common.h"

#include <libraw/libraw_const.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace spi {

RawInput::RawInput(int fd, int64_t offset, int64_t size)
    : m_fd(fd)
    , m_offset(offset)
    , m_size(size < 0 ? 0 : size)
    , m_window(new (std::nothrow) uint8_t[WindowBytes])
{
}

int64_t RawInput::readAt(uint8_t* out, int64_t count, int64_t pos) const
{
    // LibRaw's decoders read as they go: each read from the file is a
    // checkpoint, and a stop unwinds through LibRaw as its own cancel does.
    if (checkpoint(pos, m_size) != Ok)
        throw LIBRAW_EXCEPTION_CANCELLED_BY_CALLBACK;
    return static_cast<int64_t>(readFrom(m_fd, out, static_cast<size_t>(count), m_offset + pos));
}

bool RawInput::fill()
{
    if (m_pos >= m_size)
        return false;
    if (m_pos >= m_windowStart && m_pos < m_windowStart + m_windowLength)
        return true;
    const int64_t want = m_size - m_pos < WindowBytes ? m_size - m_pos : WindowBytes;
    m_windowStart = m_pos;
    m_windowLength = readAt(m_window.get(), want, m_pos);
    return m_windowLength > 0;
}

int RawInput::read(void* out, size_t size, size_t count)
{
    if (size == 0 || count == 0 || m_pos >= m_size)
        return 0;
    const int64_t left = m_size - m_pos;
    const uint64_t asked = static_cast<uint64_t>(size) * count;
    const bool pastEnd = asked / size != count || asked > static_cast<uint64_t>(left);
    m_cutShort = m_cutShort || pastEnd;
    const int64_t want = pastEnd ? left : static_cast<int64_t>(asked);
    auto* to = static_cast<uint8_t*>(out);
    int64_t done = 0;
    if (want >= WindowBytes) {
        // Large blocks (sensor data, the preview) go straight to the caller.
        done = readAt(to, want, m_pos);
        m_pos += done;
    } else {
        while (done < want && fill()) {
            const int64_t inWindow = m_windowStart + m_windowLength - m_pos;
            const int64_t n = want - done < inWindow ? want - done : inWindow;
            std::memcpy(to + done, m_window.get() + (m_pos - m_windowStart), static_cast<size_t>(n));
            done += n;
            m_pos += n;
        }
    }
    m_cutShort = m_cutShort || done < want; // the file ended early or could not be read
    return static_cast<int>(static_cast<size_t>(done) / size);
}

int RawInput::seek(INT64 offset, int whence)
{
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = m_pos;
    else if (whence == SEEK_END)
        base = m_size;
    else if (whence != SEEK_SET)
        return -1;
    // A position past the end is kept (reads there give nothing), as a file allows.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return -1;
    m_pos = base + offset;
    return 0;
}

int RawInput::get_char()
{
    if (!fill())
        return -1;
    return m_window[static_cast<size_t>(m_pos++ - m_windowStart)];
}

char* RawInput::gets(char* out, int size)
{
    if (size <= 0)
        return nullptr;
    int n = 0;
    while (n < size - 1) {
        const int c = get_char();
        if (c < 0)
            break;
        out[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    out[n] = '\0';
    return n > 0 ? out : nullptr;
}

int RawInput::scanf_one(const char* format, void* value)
{
    // One number (the only use the library makes of it): skip blanks, take a token.
    char token[32];
    int n = 0;
    int c = get_char();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0')
        c = get_char();
    while (c >= 0 && n < static_cast<int>(sizeof token) - 1 && c != ' ' && c != '\t' && c != '\n' && c != '\r'
        && c != '\0') {
        token[n++] = static_cast<char>(c);
        c = get_char();
    }
    token[n] = '\0';
    if (n == 0)
        return -1;
    return std::sscanf(token, format, value);
}

} // namespace spi
