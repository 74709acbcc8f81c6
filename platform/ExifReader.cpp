#include "ExifReader.h"

#include "FileDescriptor.h"

// exiv2 0.27 hands out std::auto_ptr, deprecated since C++11; this file is
// the only one that holds its types.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {

// exiv2's global set-up, done once before any thread reads: its XMP parser
// must be initialised before concurrent use, its warnings about damaged
// files are not ours to print, and HEIF, AVIF and CR3 (ISO media files) are
// read only once switched on.
void PrepareExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
    });
}

std::string Text(const Exiv2::ExifData& exif, const char* key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    return found == exif.end() ? std::string() : found->toString();
}

std::optional<Instant> ShootingTimeOf(Exiv2::Image::AutoPtr image)
{
    if (!image.get())
        return std::nullopt;
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    if (exif.empty())
        return std::nullopt;
    return ShootingInstant(Text(exif, "Exif.Photo.DateTimeOriginal"), Text(exif, "Exif.Photo.SubSecTimeOriginal"),
        Text(exif, "Exif.Photo.OffsetTimeOriginal"));
}

// Runs one exiv2 read; anything it throws means "no date".
template <typename Open>
std::optional<Instant> Guarded(Open open)
{
    try {
        PrepareExiv2();
        return ShootingTimeOf(open());
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

std::optional<Instant> ShootingTimeOfBytes(const uint8_t* data, size_t size)
{
    if (size == 0 || size > static_cast<size_t>(std::numeric_limits<long>::max()))
        return std::nullopt;
    return Guarded([&] { return Exiv2::ImageFactory::open(data, static_cast<long>(size)); });
}

std::optional<Instant> ReadShootingTime(const std::string& path)
{
    // Not blocking: a FIFO put in a regular file's place must not hang the sort.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return ReadShootingTime(fd.get(), path);
}

std::optional<Instant> ReadShootingTime(int fd, const std::string& path)
{
    thread_local std::vector<uint8_t> window(ExifWindowBytes);
    size_t filled = 0;
    while (filled < window.size()) {
        const ssize_t got = ::read(fd, window.data() + filled, window.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    if (const std::optional<Instant> time = ShootingTimeOfBytes(window.data(), filled))
        return time;
    if (filled < window.size())
        return std::nullopt; // that was the whole file
    // A file of its own, never a name that exiv2 would take for a web
    // address or standard input.
    return Guarded([&] { return Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(path))); });
}

} // namespace platform

#pragma GCC diagnostic pop
