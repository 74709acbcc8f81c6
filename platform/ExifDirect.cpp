#include "platform/ExifDirect.h"

#include <cstring>
#include <string_view>

namespace platform {

namespace {

    constexpr uint16_t ExifIfdPointer = 0x8769;
    constexpr uint16_t DateTimeOriginal = 0x9003;
    constexpr uint16_t SubSecTimeOriginal = 0x9291;
    constexpr uint16_t OffsetTimeOriginal = 0x9011;
    constexpr uint16_t AsciiType = 2, LongType = 4, IfdType = 13;
    constexpr size_t EntryBytes = 12;

    // A TIFF block: its bytes and its byte order.
    class Tiff {
    public:
        Tiff(const uint8_t* data, size_t size, bool bigEndian)
            : m_data(data)
            , m_size(size)
            , m_bigEndian(bigEndian)
        {
        }

        bool has(uint64_t at, uint64_t count) const { return at <= m_size && count <= m_size - at; }
        uint16_t u16(size_t at) const
        {
            return m_bigEndian ? uint16_t(m_data[at] << 8 | m_data[at + 1])
                               : uint16_t(m_data[at] | m_data[at + 1] << 8);
        }
        uint32_t u32(size_t at) const
        {
            const uint32_t a = u16(at), b = u16(at + 2);
            return m_bigEndian ? a << 16 | b : b << 16 | a;
        }
        std::string_view text(size_t at, size_t count) const
        {
            return { reinterpret_cast<const char*>(m_data) + at, count };
        }

    private:
        const uint8_t* m_data;
        size_t m_size;
        bool m_bigEndian;
    };

    // The entries of the IFD at `at` whose tag is one of `tags`, each found
    // once at most; false when the IFD or one of those entries lies out of
    // bounds or a tag comes twice.
    template <size_t N>
    bool FindEntries(const Tiff& tiff, uint32_t at, const uint16_t (&tags)[N], size_t (&entries)[N])
    {
        if (!tiff.has(at, 2))
            return false;
        const uint16_t count = tiff.u16(at);
        if (!tiff.has(uint64_t(at) + 2, uint64_t(count) * EntryBytes))
            return false;
        for (size_t& entry : entries)
            entry = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = at + 2 + i * EntryBytes;
            const uint16_t tag = tiff.u16(entry);
            for (size_t t = 0; t < N; ++t) {
                if (tag != tags[t])
                    continue;
                if (entries[t])
                    return false;
                entries[t] = entry;
            }
        }
        return true;
    }

    // The ASCII value of an entry up to its first NUL (empty for none);
    // false when it is of another type or out of bounds.
    bool AsciiValue(const Tiff& tiff, size_t entry, std::string_view& value)
    {
        if (!entry)
            return true;
        if (tiff.u16(entry + 2) != AsciiType)
            return false;
        const uint32_t count = tiff.u32(entry + 4);
        const uint64_t at = count <= 4 ? entry + 8 : tiff.u32(entry + 8);
        if (!tiff.has(at, count))
            return false;
        // The text ends at its first NUL, as exiv2 gives it.
        value = tiff.text(static_cast<size_t>(at), count);
        value = value.substr(0, value.find('\0'));
        return true;
    }

    std::optional<Instant> FromTiff(const uint8_t* data, size_t size)
    {
        if (size < 8)
            return std::nullopt;
        const bool little = std::memcmp(data, "II*\0", 4) == 0;
        const bool big = std::memcmp(data, "MM\0*", 4) == 0;
        if (!little && !big)
            return std::nullopt;
        const Tiff tiff(data, size, big);
        size_t pointer[1];
        if (!FindEntries(tiff, tiff.u32(4), { ExifIfdPointer }, pointer) || !pointer[0])
            return std::nullopt;
        const uint16_t type = tiff.u16(pointer[0] + 2);
        if ((type != LongType && type != IfdType) || tiff.u32(pointer[0] + 4) != 1)
            return std::nullopt;
        size_t fields[3];
        if (!FindEntries(tiff, tiff.u32(pointer[0] + 8),
                { DateTimeOriginal, SubSecTimeOriginal, OffsetTimeOriginal }, fields)
            || !fields[0])
            return std::nullopt;
        std::string_view date, subSeconds, offset;
        if (!AsciiValue(tiff, fields[0], date) || !AsciiValue(tiff, fields[1], subSeconds)
            || !AsciiValue(tiff, fields[2], offset))
            return std::nullopt;
        return ShootingInstant(date, subSeconds, offset);
    }

    // The TIFF block of a JPEG's first EXIF segment (APP1 "Exif\0\0"), met
    // before the picture data starts.
    std::optional<Instant> FromJpeg(const uint8_t* data, size_t size)
    {
        size_t at = 2;
        while (at + 4 <= size) {
            if (data[at] != 0xFF)
                return std::nullopt;
            const uint8_t marker = data[at + 1];
            if (marker == 0xFF) {
                ++at; // fill byte
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
                at += 2; // a marker without a length
                continue;
            }
            if (marker == 0xDA || marker == 0xD9)
                return std::nullopt; // the picture data or its end: no EXIF
            const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
            if (length < 2 || length > size - at - 2)
                return std::nullopt;
            if (marker == 0xE1 && length >= 8 && std::memcmp(data + at + 4, "Exif\0\0", 6) == 0)
                return FromTiff(data + at + 10, length - 8);
            at += 2 + length;
        }
        return std::nullopt;
    }

} // namespace

std::optional<Instant> DirectShootingTime(const uint8_t* data, size_t size)
{
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return FromJpeg(data, size);
    return FromTiff(data, size);
}

} // namespace platform
