#include "platform/ExifReader.h"

#include "platform/FileDescriptor.h"

// exiv2 0.27 hands out std::auto_ptr, deprecated since C++11; this file is
// the only one that holds its types.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include <algorithm>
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

    std::optional<Instant> ShootingTimeOf(Exiv2::Image::AutoPtr image)
    {
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        // One pass by tag number, cheaper than a lookup by key name for each;
        // the group is asked only of the few that match (maker notes reuse
        // numbers).
        std::string date, subSeconds, offset;
        for (const Exiv2::Exifdatum& datum : image->exifData()) {
            const uint16_t tag = datum.tag();
            std::string* field = tag == 0x9003 ? &date // DateTimeOriginal
                : tag == 0x9291                ? &subSeconds // SubSecTimeOriginal
                : tag == 0x9011                ? &offset // OffsetTimeOriginal
                                               : nullptr;
            if (field && datum.groupName() == "Photo")
                *field = datum.toString();
        }
        return ShootingInstant(date, subSeconds, offset);
    }

    // Runs one exiv2 read; anything it throws means "no date".
    template <typename Open> std::optional<Instant> Guarded(Open open)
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
    return ReadShootingTime(fd.get(), path, static_cast<uint64_t>(status.st_size));
}

std::optional<Instant> ReadShootingTime(int fd, const std::string& path, uint64_t size)
{
    thread_local std::vector<uint8_t> window(ExifWindowBytes);
    // A file's size saves the read that would only find its end.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, window.size()));
    size_t filled = 0;
    while (filled < wanted) {
        const ssize_t got = ::read(fd, window.data() + filled, wanted - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    if (const std::optional<Instant> time = ShootingTimeOfBytes(window.data(), filled))
        return time;
    if (size <= window.size())
        return std::nullopt; // that was the whole file
    // A file of its own, never a name that exiv2 would take for a web
    // address or standard input.
    return Guarded(
        [&] { return Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(path))); });
}

} // namespace platform

#pragma GCC diagnostic pop
