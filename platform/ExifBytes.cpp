/*
 * Finds the time a picture was taken by walking its container to the embedded EXIF data.
 * ExifShootingTime tells JPEG, PNG and WebP apart by their first bytes and treats anything else as
 * a bare TIFF structure. Each container walker steps from block to block until it finds EXIF data,
 * and passes that through FromExifBlock to FromTiff. There a Tiff object reads two directories in
 * turn, and the texts found go to ShootingInstant.
 */
#include "platform/ExifBytes.h"

#include "platform/IntegerText.h"

#include <string>
#include <string_view>

namespace platform {

namespace {

    using Span = std::basic_string_view<uint8_t>;

    uint32_t Big32(const uint8_t* p)
    {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }

    uint32_t Little32(const uint8_t* p)
    {
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    bool StartsWith(Span bytes, std::string_view prefix)
    {
        return bytes.size() >= prefix.size()
            && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    }

    // A TIFF structure: a header, then IFDs of 12-byte entries.
    class Tiff {
    public:
        explicit Tiff(Span bytes)
            : m_bytes(bytes)
        {
        }

        // Has to succeed before the other methods are used, because it sets the byte order that
        // u16 and u32 follow. The eight bytes checked here cover the order mark, the magic number
        // and the first directory's offset.
        bool header(uint32_t& firstIfd)
        {
            if (m_bytes.size() < 8)
                return false;
            if (m_bytes[0] == 'I' && m_bytes[1] == 'I')
                m_little = true;
            else if (m_bytes[0] == 'M' && m_bytes[1] == 'M')
                m_little = false;
            else
                return false;
            // 42 for TIFF; Olympus ("RO", "SR") and Panasonic (0x55) raw
            // files write their own number and keep the layout.
            const uint16_t magic = u16(2);
            if (magic != 42 && magic != 0x4F52 && magic != 0x5352 && magic != 0x55)
                return false;
            firstIfd = u32(4);
            return true;
        }

        // Calls f(tag, type, count, valueOffset-or-inline-offset) for each entry.
        template <class F> bool entries(uint32_t ifd, F f)
        {
            // The header fills the first eight bytes, so no directory can start there; this also
            // turns away an offset of 0.
            if (ifd < 8 || ifd > m_bytes.size() || m_bytes.size() - ifd < 2)
                return false;
            const uint16_t count = u16(ifd);
            // Checks the whole table at once, so f can read its entry's four-byte field without a
            // test of its own. With 100 bytes and a directory at 8, (100 - 8 - 2) / 12 allows 7
            // entries.
            if ((m_bytes.size() - ifd - 2) / 12 < count)
                return false;
            for (uint16_t i = 0; i < count; ++i) {
                const size_t at = ifd + 2 + size_t(i) * 12;
                f(u16(at), u16(at + 2), u32(at + 4), at + 8);
            }
            return true;
        }

        // An ASCII value's bytes, or blank when they are out of bounds.
        std::string_view ascii(uint16_t type, uint32_t count, size_t field) const
        {
            if (type != 2 && type != 7) // ASCII, or UNDEFINED as some writers use
                return {};
            size_t at = field;
            // Up to four bytes are stored in the entry itself; a longer value has its offset
            // there. A date text of 20 bytes is therefore read from elsewhere in the block, after
            // a bounds check.
            if (count > 4) {
                at = u32(field);
                if (at > m_bytes.size() || m_bytes.size() - at < count)
                    return {};
            }
            return { reinterpret_cast<const char*>(m_bytes.data() + at), count };
        }

        uint32_t u32(size_t at) const { return m_little ? Little32(&m_bytes[at]) : Big32(&m_bytes[at]); }

    private:
        uint16_t u16(size_t at) const
        {
            return m_little ? uint16_t(m_bytes[at] | m_bytes[at + 1] << 8)
                            : uint16_t(m_bytes[at] << 8 | m_bytes[at + 1]);
        }

        Span m_bytes;
        bool m_little = true;
    };

    std::optional<Instant> FromTiff(Span bytes)
    {
        Tiff tiff(bytes);
        uint32_t ifd0 = 0;
        if (!tiff.header(ifd0))
            return std::nullopt;
        uint32_t exifIfd = 0;
        // A directory that cannot be read leaves exifIfd at 0, which ends the search below.
        tiff.entries(ifd0, [&](uint16_t tag, uint16_t, uint32_t, size_t field) {
            if (tag == 0x8769) // the EXIF sub-IFD
                exifIfd = tiff.u32(field);
        });
        if (exifIfd == 0)
            return std::nullopt;
        std::string_view date, subSeconds, offset;
        tiff.entries(exifIfd, [&](uint16_t tag, uint16_t type, uint32_t count, size_t field) {
            std::string_view* text = tag == 0x9003 ? &date // DateTimeOriginal
                : tag == 0x9291                    ? &subSeconds // SubSecTimeOriginal
                : tag == 0x9011                    ? &offset // OffsetTimeOriginal
                                                   : nullptr;
            // With a repeated tag the first value that is not blank wins. The views point into
            // `bytes`, so nothing is copied.
            if (text && text->empty())
                *text = tiff.ascii(type, count, field);
        });
        // A value ends at its first NUL.
        for (std::string_view* text : { &date, &subSeconds, &offset })
            *text = text->substr(0, text->find('\0'));
        return ShootingInstant(date, subSeconds, offset);
    }

    // The TIFF block behind "Exif\0\0", or the bytes themselves when they
    // start with a TIFF header (as some writers leave the prefix out).
    std::optional<Instant> FromExifBlock(Span block)
    {
        if (StartsWith(block, std::string_view("Exif\0\0", 6)))
            block.remove_prefix(6);
        return FromTiff(block);
    }

    std::optional<Instant> FromJpeg(Span bytes)
    {
        // Starts behind the two-byte start-of-image marker.
        size_t at = 2;
        while (at + 4 <= bytes.size()) {
            if (bytes[at] != 0xFF)
                return std::nullopt;
            const uint8_t marker = bytes[at + 1];
            if (marker == 0xFF) { // fill byte
                ++at;
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan
                return std::nullopt;
            // These markers stand alone, with no length behind them.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                at += 2;
                continue;
            }
            // The length counts its own two bytes but not the marker: a length of 16 means 14
            // bytes of data and a step of 18.
            const size_t length = size_t(bytes[at + 2]) << 8 | bytes[at + 3];
            if (length < 2 || bytes.size() - at - 2 < length)
                return std::nullopt;
            const Span segment = bytes.substr(at + 4, length - 2);
            // Other data can use the same marker, so a segment without the prefix is passed over
            // and the walk goes on.
            if (marker == 0xE1 && StartsWith(segment, std::string_view("Exif\0\0", 6)))
                return FromExifBlock(segment);
            at += 2 + length;
        }
        return std::nullopt;
    }

    // ImageMagick's and exiv2's text form: "\nexif\n   <length>\n<hex digits>".
    std::optional<Instant> FromRawProfile(Span text)
    {
        size_t at = 0;
        int lines = 0;
        // Skips the three line ends before the digits. The stated length is not used; the digits
        // themselves decide the size, up to 1 MiB.
        while (at < text.size() && lines < 3)
            if (text[at++] == '\n')
                ++lines;
        std::basic_string<uint8_t> block;
        int high = -1;
        for (; at < text.size() && block.size() < (size_t(1) << 20); ++at) {
            const int digit = HexDigitValue(text[at]);
            // Line breaks between the digits are passed over, even in the middle of a pair. The
            // digits 4 and 9 join to 0x49, and a single digit left at the end is dropped.
            if (digit < 0)
                continue;
            if (high < 0) {
                high = digit;
            } else {
                block.push_back(static_cast<uint8_t>(high << 4 | digit));
                high = -1;
            }
        }
        return FromExifBlock(block);
    }

    std::optional<Instant> FromPng(Span bytes)
    {
        // Chunks begin after the eight-byte signature. Each has 12 bytes besides its data: length
        // and type before it, a checksum, not verified here, after it.
        size_t at = 8;
        while (at + 12 <= bytes.size()) {
            const uint32_t length = Big32(&bytes[at]);
            const Span type = bytes.substr(at + 4, 4);
            if (bytes.size() - at - 12 < length)
                return std::nullopt;
            const Span data = bytes.substr(at + 8, length);
            if (StartsWith(type, "eXIf"))
                return FromExifBlock(data);
            // The 22 bytes are the keyword and the NUL that ends it; the profile text follows.
            if (StartsWith(type, "tEXt") && StartsWith(data, std::string_view("Raw profile type exif\0", 22)))
                return FromRawProfile(data.substr(22));
            if (StartsWith(type, "IEND"))
                return std::nullopt;
            at += 12 + length;
        }
        return std::nullopt;
    }

    std::optional<Instant> FromWebp(Span bytes)
    {
        size_t at = 12;
        while (at + 8 <= bytes.size()) {
            const uint32_t length = Little32(&bytes[at + 4]);
            if (bytes.size() - at - 8 < length)
                return std::nullopt;
            if (StartsWith(bytes.substr(at, 4), "EXIF"))
                return FromExifBlock(bytes.substr(at + 8, length));
            // Chunks are padded to an even length: 5 bytes of data make a step of 8 + 5 + 1 = 14.
            at += 8 + length + (length & 1);
        }
        return std::nullopt;
    }

} // namespace

std::optional<Instant> ExifShootingTime(const uint8_t* data, size_t size)
{
    if (!data)
        return std::nullopt;
    const Span bytes(data, size);
    if (StartsWith(bytes, "\xFF\xD8"))
        return FromJpeg(bytes);
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return FromPng(bytes);
    if (StartsWith(bytes, "RIFF") && bytes.size() >= 12 && StartsWith(bytes.substr(8), "WEBP"))
        return FromWebp(bytes);
    // Raw camera files built on TIFF get here, and so does unknown data, which Tiff::header turns
    // away.
    return FromTiff(bytes);
}

} // namespace platform
