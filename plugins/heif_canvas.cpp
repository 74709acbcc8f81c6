/*
 * Walks the nested boxes of a HEIF file in memory to the description of a derived primary image
 * and reads the canvas size from it. The top level yields `meta`, whose children give the primary
 * item's number, its type and its location; that location leads to the grid or overlay data. Each
 * step works on a Cursor limited to its own box, so a bad length cannot lead a read outside it.
 * Cursor failures stick, which lets callers make several reads and test ok() once before using the
 * values. Box bodies point into the caller's bytes, which must stay in place during the call.
 */
#include "plugins/heif_canvas.h"

#include <cstring>

namespace spi {

namespace {

    // A bounded view of bytes, read big-endian; a read past the end fails
    // and makes every later read fail too.
    class Cursor {
    public:
        Cursor(const uint8_t* data, size_t size)
            : m_data(data)
            , m_size(size)
        {
        }

        bool ok() const { return m_ok; }
        // Zero after a failure, so nextBox stops on a failed cursor as it does at the end.
        size_t left() const { return m_ok ? m_size - m_pos : 0; }
        const uint8_t* here() const { return m_data + m_pos; }

        uint64_t read(int bytes)
        {
            // m_pos never passes m_size, so the subtraction cannot wrap. A width of 0 succeeds and
            // yields 0, which findLocation needs for absent fields; widths above 8 fail.
            if (!m_ok || bytes < 0 || bytes > 8 || static_cast<size_t>(bytes) > m_size - m_pos) {
                m_ok = false;
                return 0;
            }
            uint64_t v = 0;
            for (int i = 0; i < bytes; ++i)
                v = v << 8 | m_data[m_pos++];
            return v;
        }

        void skip(uint64_t bytes)
        {
            if (!m_ok || bytes > m_size - m_pos)
                m_ok = false;
            else
                m_pos += static_cast<size_t>(bytes);
        }

    private:
        const uint8_t* m_data;
        size_t m_size;
        size_t m_pos = 0;
        bool m_ok = true;
    };

    struct Box {
        char type[4] {};
        const uint8_t* body = nullptr;
        size_t size = 0; // of the body
    };

    // The next box at the cursor; false at the end or on a bad length.
    bool nextBox(Cursor& c, Box& box)
    {
        if (c.left() < 8)
            return false;
        const uint8_t* start = c.here();
        const size_t available = c.left();
        uint64_t length = c.read(4);
        std::memcpy(box.type, c.here(), 4);
        c.skip(4);
        size_t header = 8;
        // A length of 1 means that a 64-bit length follows the type; 0 means that the box runs to
        // the end of its parent.
        if (length == 1) {
            length = c.read(8);
            header = 16;
        } else if (length == 0) {
            length = available;
        }
        // The length includes the header: 24 with an 8-byte header leaves a 16-byte body. A length
        // below the header would wrap the subtraction that follows.
        if (!c.ok() || length < header || length > available)
            return false;
        box.body = start + header;
        box.size = static_cast<size_t>(length - header);
        c.skip(length - header);
        return c.ok();
    }

    bool is(const Box& box, const char* type)
    {
        return std::memcmp(box.type, type, 4) == 0;
    }

    // Where an item's data starts: in the file, or in the `idat` box.
    struct Location {
        bool found = false;
        bool inIdat = false;
        uint64_t offset = 0;
    };

    // Field widths come from the box itself: sizes of 0x4400 mean 4-byte offsets and lengths and
    // no base offset. Only the first extent's offset is kept.
    Location findLocation(const Box& iloc, uint32_t item)
    {
        Cursor c(iloc.body, iloc.size);
        const auto version = static_cast<int>(c.read(1));
        c.skip(3);
        const auto sizes = c.read(2);
        const int offsetSize = static_cast<int>(sizes >> 12 & 15);
        const int lengthSize = static_cast<int>(sizes >> 8 & 15);
        const int baseSize = static_cast<int>(sizes >> 4 & 15);
        const int indexSize = version >= 1 ? static_cast<int>(sizes & 15) : 0;
        const uint64_t count = c.read(version < 2 ? 2 : 4);
        for (uint64_t i = 0; i < count && c.ok(); ++i) {
            const auto id = static_cast<uint32_t>(c.read(version < 2 ? 2 : 4));
            const int method = version >= 1 ? static_cast<int>(c.read(2) & 15) : 0;
            c.skip(2); // data reference index
            const uint64_t base = c.read(baseSize);
            const uint64_t extents = c.read(2);
            uint64_t first = 0;
            for (uint64_t e = 0; e < extents && c.ok(); ++e) {
                // Unused fields are still read, to keep the cursor in step with the next extent.
                c.read(indexSize);
                const uint64_t offset = c.read(offsetSize);
                c.read(lengthSize);
                if (e == 0)
                    first = offset;
            }
            // Method 0 counts from the start of the file and method 1 from the `idat` body; other
            // methods are not followed.
            if (c.ok() && id == item && extents > 0 && method <= 1)
                return { true, method == 1, base + first };
        }
        return {};
    }

    // The item type of `item` in the `iinf` box, as four characters.
    bool findType(const Box& iinf, uint32_t item, char type[4])
    {
        Cursor c(iinf.body, iinf.size);
        const auto version = c.read(1);
        c.skip(3);
        c.skip(version == 0 ? 2 : 4); // the entry count; the boxes that follow say it again
        Box infe;
        while (c.ok() && nextBox(c, infe)) {
            if (!is(infe, "infe"))
                continue;
            Cursor e(infe.body, infe.size);
            const auto infeVersion = e.read(1);
            e.skip(3);
            // Entries before version 2 carry no four-character item type.
            if (infeVersion < 2)
                continue;
            const auto id = static_cast<uint32_t>(e.read(infeVersion == 2 ? 2 : 4));
            e.skip(2); // protection index
            if (e.ok() && id == item && e.left() >= 4) {
                std::memcpy(type, e.here(), 4);
                return true;
            }
        }
        return false;
    }

} // namespace

bool derivedCanvas(const uint8_t* data, size_t size, int64_t& width, int64_t& height)
{
    Cursor top(data, size);
    Box box, meta;
    bool haveMeta = false;
    while (!haveMeta && nextBox(top, box))
        if (is(box, "meta")) {
            meta = box;
            haveMeta = true;
        }
    if (!haveMeta || meta.size < 4)
        return false;
    Cursor in(meta.body + 4, meta.size - 4); // after the version and flags
    Box pitm {}, iinf {}, iloc {}, idat {};
    // If a type repeats, the last box wins; a type not met keeps a null body.
    while (nextBox(in, box)) {
        if (is(box, "pitm"))
            pitm = box;
        else if (is(box, "iinf"))
            iinf = box;
        else if (is(box, "iloc"))
            iloc = box;
        else if (is(box, "idat"))
            idat = box;
    }
    if (!pitm.body || !iinf.body || !iloc.body)
        return false;
    Cursor p(pitm.body, pitm.size);
    const auto pitmVersion = p.read(1);
    p.skip(3);
    const auto primary = static_cast<uint32_t>(p.read(pitmVersion == 0 ? 2 : 4));
    char type[4];
    if (!p.ok() || !findType(iinf, primary, type))
        return false;
    const bool grid = std::memcmp(type, "grid", 4) == 0;
    if (!grid && std::memcmp(type, "iovl", 4) != 0)
        return false;
    const Location where = findLocation(iloc, primary);
    if (!where.found)
        return false;
    const uint8_t* base = where.inIdat ? idat.body : data;
    const size_t limit = where.inIdat ? idat.size : size;
    if (!base || where.offset >= limit)
        return false;
    // For a grid, bytes 00 00 01 02 0F C0 0B D0 give 16-bit sides, skip 01 02, and yield 4032 by
    // 3024.
    Cursor d(base + where.offset, limit - static_cast<size_t>(where.offset));
    d.skip(1); // version
    const int sideBytes = (d.read(1) & 1) ? 4 : 2;
    // A grid's rows and columns, or an overlay's fill colour (four 16-bit values).
    d.skip(grid ? 2 : 8);
    // Both outputs are written even when the data runs out, so they count only if the result is
    // true.
    width = static_cast<int64_t>(d.read(sideBytes));
    height = static_cast<int64_t>(d.read(sideBytes));
    return d.ok();
}

} // namespace spi
