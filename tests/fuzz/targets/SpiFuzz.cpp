// libFuzzer driver for one image-loader plug-in, linked with its sources: the
// input becomes a file (a memfd, reached as /proc/self/fd/N) and goes through
// the entry points as the host calls them, the scaled one with a box that
// the input's length chooses (so the reductions by every factor are reached).

#include "plugins/spi_common.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int inputFile()
{
    static const int fd = memfd_create("spi-fuzz", MFD_CLOEXEC);
    return fd;
}

bool writeInput(int fd, const uint8_t* data, size_t size)
{
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return lseek(fd, 0, SEEK_SET) == 0;
}

} // namespace

// The AV1 decoder library leaks a few bytes on some malformed streams; that is
// not the plug-in's to fix and would stop every run.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libdav1d\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = inputFile();
    if (fd < 0 || !writeInput(fd, data, size))
        abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    IsSupported(path.c_str(), static_cast<uint32_t>(fd));
    SpiPictureInfo info {};
    GetPictureInfo(path.c_str(), 0, SPI_SOURCE_FILE, &info);
    SpiHandle header = nullptr;
    SpiHandle bits = nullptr;
    if (GetPicture(path.c_str(), 0, SPI_SOURCE_FILE, &header, &bits, nullptr, 0) == 0) {
        free(header);
        free(bits);
    }
    const auto boxWidth = static_cast<int32_t>(1 + size % 61);
    const auto boxHeight = static_cast<int32_t>(1 + size / 61 % 47);
    if (GetPictureScaled(path.c_str(), 0, SPI_SOURCE_FILE, boxWidth, boxHeight, &header, &bits, nullptr, 0)
        == 0) {
        free(header);
        free(bits);
    }
    return 0;
}
