#pragma once

// A LibRaw input over part of an open file, read with pread through a small
// window: a raw file holds tens of megabytes of sensor data, and showing its
// embedded preview needs only its directories and the preview's bytes.
// It notes a read that runs past the end of the input: a structure cut
// off, as in a truncated file. Each read from the file is a checkpoint of
// the decode; a stop is thrown as LibRaw's own cancel.

#include <libraw/libraw_datastream.h>

#include <cstdint>
#include <memory>

namespace spi {

class RawInput final : public LibRaw_abstract_datastream {
public:
    // The bytes [offset, offset + size) of the descriptor, which stays open
    // and is never moved (pread only).
    RawInput(int fd, int64_t offset, int64_t size);
    // True once a read ran past the end of the input.
    bool cutShort() const { return m_cutShort; }

    int valid() override { return m_window != nullptr; }
    int read(void* out, size_t size, size_t count) override;
    int seek(INT64 offset, int whence) override;
    INT64 tell() override { return m_pos; }
    INT64 size() override { return m_size; }
    int get_char() override;
    char* gets(char* out, int size) override;
    int scanf_one(const char* format, void* value) override;
    int eof() override { return m_pos >= m_size; }
    void* make_jas_stream() override { return nullptr; }

private:
    // Makes the window hold the byte at m_pos; false at the end or on a read error.
    bool fill();
    // Up to `count` bytes at position `pos` of the input; how many were read.
    int64_t readAt(uint8_t* out, int64_t count, int64_t pos) const;

    static constexpr int64_t WindowBytes = 64 * 1024;
    int m_fd;
    int64_t m_offset;
    int64_t m_size;
    int64_t m_pos = 0;
    std::unique_ptr<uint8_t[]> m_window;
    int64_t m_windowStart = 0; // position of m_window[0]
    int64_t m_windowLength = 0;
    bool m_cutShort = false;
};

} // namespace spi
