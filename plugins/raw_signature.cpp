/*
 * Tells camera raw files from other pictures by content, with two separate tests. rawMagic
 * compares bytes already in memory with fixed signatures, while tiffBasedRaw reads an open
 * descriptor by position and walks the directories of a TIFF. For each directory, readIfd fills an
 * IfdFacts with the raw mark, the SubIFD offsets and the next offset, and tiffBasedRaw decides
 * from these where to go on. SubIFDs are followed one level deep, and the first raw mark ends the
 * walk.
 */
#include "plugins/raw_signature.h"

#include "plugins/spi_common.h"

#include <cstring>

namespace spi {

namespace {

    // Bounds on the walk, so that a hostile file cannot make it long.
    constexpr int MaxChainedIfds = 4;
    constexpr uint32_t MaxSubIfds = 8;
    constexpr unsigned MaxEntries = 1024;

    constexpr uint16_t TagPhotometric = 262;
    constexpr uint16_t TagCompression = 259;
    constexpr uint16_t TagSubIfds = 330;
    constexpr uint16_t TagDngVersion = 50706;
    constexpr unsigned PhotometricCfa = 32803;
    constexpr unsigned PhotometricLinearRaw = 34892;

    // Exactly `count` bytes at the offset, or false.
    bool readAt(int fd, uint8_t* out, size_t count, uint64_t offset)
    {
        // A short read counts as failure, so callers do not parse bytes that were not filled. The
        // range test comes first because a larger offset would turn negative in the cast.
        return offset <= uint64_t(INT64_MAX) && readFrom(fd, out, count, int64_t(offset)) == count;
    }

    struct Tiff {
        int fd;
        bool little;

        unsigned get16(const uint8_t* p) const { return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1]; }
        uint32_t get32(const uint8_t* p) const
        {
            return little ? get16(p) | uint32_t(get16(p + 2)) << 16 : uint32_t(get16(p)) << 16 | get16(p + 2);
        }
    };

    // Compressions that only raw converters know (Nikon, Sony, Pentax, Kodak).
    bool rawCompression(unsigned value)
    {
        return value == 34713 || value == 32767 || value == 65535 || value == 65000 || value == 262
            || value == 32769 || value == 32770;
    }

    // Use a fresh one for each directory: readIfd sets raw but does not clear it.
    struct IfdFacts {
        bool raw = false;
        uint32_t next = 0;
        uint32_t subIfds[MaxSubIfds] = {};
        uint32_t subIfdCount = 0;
    };

    // Reads one IFD: whether it marks raw data, its SubIFDs and the next IFD.
    bool readIfd(const Tiff& t, uint32_t offset, IfdFacts& facts)
    {
        uint8_t countBytes[2];
        if (offset == 0 || !readAt(t.fd, countBytes, 2, offset))
            return false;
        const unsigned count = t.get16(countBytes);
        if (count == 0 || count > MaxEntries)
            return false;
        // Sized for the largest accepted count, 1024 * 12 + 4 = 12292 bytes, so the count check
        // above must come before the read. The last 4 bytes hold the next IFD's offset.
        uint8_t entries[MaxEntries * 12 + 4];
        if (!readAt(t.fd, entries, count * 12 + 4, offset + 2uLL))
            return false;
        for (unsigned k = 0; k < count; ++k) {
            const uint8_t* e = entries + 12 * k;
            const unsigned tag = t.get16(e);
            const unsigned type = t.get16(e + 2);
            const uint32_t n = t.get32(e + 4);
            // A 16-bit value sits in the first two bytes of the value field in either byte order.
            const unsigned shortValue = t.get16(e + 8);
            if (tag == TagDngVersion)
                facts.raw = true;
            else if (tag == TagPhotometric
                && (shortValue == PhotometricCfa || shortValue == PhotometricLinearRaw))
                facts.raw = true;
            else if (tag == TagCompression && type == 3 && rawCompression(shortValue))
                facts.raw = true;
            else if (tag == TagSubIfds && (type == 4 || type == 13) && n > 0) {
                facts.subIfdCount = n < MaxSubIfds ? n : MaxSubIfds;
                // A single offset fits in the entry itself; with two or more, the field holds the
                // position of a list instead.
                if (n == 1) {
                    facts.subIfds[0] = t.get32(e + 8);
                } else {
                    uint8_t list[MaxSubIfds * 4];
                    // An unreadable list drops only the SubIFDs; the rest of this directory still
                    // counts.
                    if (!readAt(t.fd, list, facts.subIfdCount * 4, t.get32(e + 8)))
                        facts.subIfdCount = 0;
                    for (uint32_t i = 0; i < facts.subIfdCount; ++i)
                        facts.subIfds[i] = t.get32(list + 4 * i);
                }
            }
        }
        facts.next = t.get32(entries + count * 12);
        return true;
    }

} // namespace

bool rawMagic(const uint8_t* p, size_t n)
{
    // The length is tested before the compare, and sizes are passed explicitly because some
    // signatures contain zero bytes.
    auto at = [&](size_t offset, const char* bytes, size_t size) {
        return n >= offset + size && std::memcmp(p + offset, bytes, size) == 0;
    };
    return at(4, "ftypcrx ", 8) // Canon CR3
        || at(0, "FUJIFILM", 8) // Fujifilm RAF
        || at(0, "IIRO", 4) || at(0, "IIRS", 4) || at(0, "MMOR", 4) // Olympus ORF
        || at(0, "IIU\0", 4) // Panasonic RW2
        || at(0, "II\x1A\0\0\0HEAPCCDR", 14) // Canon CRW
        || at(0, "\0MRM", 4); // Minolta MRW
}

bool tiffBasedRaw(uint32_t fileHandle)
{
    const int fd = static_cast<int>(fileHandle);
    uint8_t head[16];
    if (!readAt(fd, head, sizeof head, 0))
        return false;
    Tiff t { fd, head[0] == 'I' };
    if (!(std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0))
        return false;
    if (head[8] == 'C' && head[9] == 'R') // Canon CR2 marks its header
        return true;
    uint32_t offset = t.get32(head + 4);
    // The limit also ends a chain that loops: an IFD naming itself as next is read four times,
    // then the answer is false.
    for (int chained = 0; chained < MaxChainedIfds && offset != 0; ++chained) {
        IfdFacts facts;
        if (!readIfd(t, offset, facts))
            return false;
        if (facts.raw)
            return true;
        for (uint32_t i = 0; i < facts.subIfdCount; ++i) {
            IfdFacts sub;
            // A SubIFD that cannot be read is skipped, whereas a bad IFD in the main chain ends
            // the walk.
            if (readIfd(t, facts.subIfds[i], sub) && sub.raw)
                return true;
        }
        offset = facts.next;
    }
    return false;
}

} // namespace spi
