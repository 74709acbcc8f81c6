#include "platform/ExifReader.h"

#include "platform/ExifDirect.h"
#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"

// exiv2 0.27 hands out std::auto_ptr, deprecated since C++11; this file is
// the only one that holds its types.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cstddef>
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

std::optional<Instant> Exiv2ShootingTime(const uint8_t* data, size_t size)
{
    if (size == 0 || size > static_cast<size_t>(std::numeric_limits<long>::max()))
        return std::nullopt;
    return Guarded([&] { return Exiv2::ImageFactory::open(data, static_cast<long>(size)); });
}

std::optional<Instant> ShootingTimeOfBytes(const uint8_t* data, size_t size)
{
    // The camera's own layout costs a few reads; exiv2 builds every field
    // of the block, some microseconds a file, and knows every other layout.
    if (const std::optional<Instant> time = DirectShootingTime(data, size))
        return time;
    return Exiv2ShootingTime(data, size);
}

std::optional<Instant> ReadShootingTime(const std::string& path)
{
    const FileDescriptor fd(OpenForReading(path));
    struct stat status;
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return ReadShootingTime(fd.get(), static_cast<uint64_t>(status.st_size));
}

std::optional<Instant> ReadShootingTime(int fd, uint64_t size)
{
    // Most files: the first window holds the date. It is read into a buffer
    // each thread keeps, and a file's size saves the read that would only
    // find its end.
    thread_local std::vector<uint8_t> window(ExifWindowBytes);
    const size_t head = static_cast<size_t>(std::min<uint64_t>(size, window.size()));
    const std::optional<size_t> got = ReadAt(fd, 0, window.data(), head);
    if (!got)
        return std::nullopt;
    if (const std::optional<Instant> time = ShootingTimeOfBytes(window.data(), *got))
        return time;
    if (*got < head || size <= head)
        return std::nullopt; // that was the whole file

    // The metadata lies further in: longer starts of the file, each sixteen
    // times the last, up to the whole file within the bound. The bytes are
    // copies: a file cut short or rewritten meanwhile only gives other bytes.
    std::vector<uint8_t> bytes(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(*got));
    const uint64_t bounded = std::min<uint64_t>(size, MaxExifFileBytes);
    while (bytes.size() < bounded) {
        const size_t had = bytes.size();
        bytes.resize(static_cast<size_t>(std::min<uint64_t>(uint64_t(had) * 16, bounded)));
        const std::optional<size_t> more = ReadAt(fd, had, bytes.data() + had, bytes.size() - had);
        if (!more)
            return std::nullopt;
        const bool end = had + *more < bytes.size();
        bytes.resize(had + *more);
        if (const std::optional<Instant> time = ShootingTimeOfBytes(bytes.data(), bytes.size()))
            return time;
        if (end)
            break;
    }
    return std::nullopt;
}

} // namespace platform

#pragma GCC diagnostic pop
