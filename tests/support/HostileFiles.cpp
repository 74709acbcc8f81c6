#include "tests/support/HostileFiles.h"

#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

    void put16(std::string& out, uint32_t v)
    {
        out += static_cast<char>(v >> 8 & 0xFF);
        out += static_cast<char>(v & 0xFF);
    }

    void put32(std::string& out, uint32_t v)
    {
        put16(out, v >> 16);
        put16(out, v & 0xFFFF);
    }

    // A marker segment: marker, length, body.
    std::string segment(uint8_t marker, const std::string& body)
    {
        std::string out { '\xFF', static_cast<char>(marker) };
        put16(out, static_cast<uint32_t>(body.size() + 2));
        return out + body;
    }

    // Entropy-coded bits, most significant first, with 0xFF stuffed.
    class BitWriter {
    public:
        void put(uint32_t bits, int count)
        {
            for (int i = count - 1; i >= 0; --i) {
                m_byte = static_cast<uint8_t>(m_byte << 1 | (bits >> i & 1));
                if (++m_count == 8)
                    flushByte();
            }
        }
        // Pads the last byte with ones, as the end of a scan is.
        std::string finish()
        {
            while (m_count != 0)
                put(1, 1);
            return std::move(m_out);
        }

    private:
        void flushByte()
        {
            m_out += static_cast<char>(m_byte);
            if (m_byte == 0xFF)
                m_out += '\0';
            m_byte = 0;
            m_count = 0;
        }
        std::string m_out;
        uint8_t m_byte = 0;
        int m_count = 0;
    };

    // One AC scan of nothing: runs of empty blocks. The AC table gives the
    // run symbols 0x00..0xE0 four-bit codes 0..14.
    std::string emptyAcScan(int64_t blocks)
    {
        BitWriter bits;
        while (blocks > 0) {
            const int64_t run = blocks < 32767 ? blocks : 32767;
            int r = 0;
            while ((int64_t { 2 } << r) <= run)
                ++r;
            bits.put(static_cast<uint32_t>(r), 4); // symbol r << 4, coded as r
            if (r > 0)
                bits.put(static_cast<uint32_t>(run - (int64_t { 1 } << r)), r);
            blocks -= run;
        }
        return bits.finish();
    }

    std::string scanHeader(int ss, int se, int ah, int al)
    {
        std::string body { 1, 1, 0 }; // one component, id 1, tables 0 and 0
        body += static_cast<char>(ss);
        body += static_cast<char>(se);
        body += static_cast<char>(ah << 4 | al);
        return segment(0xDA, body);
    }

    // Finds a box by its type anywhere in `bytes` and returns it whole.
    std::string findBox(const std::string& bytes, const char* type)
    {
        const size_t at = bytes.find(type);
        if (at == std::string::npos || at < 4)
            throw std::runtime_error(std::string("no box ") + type);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at - 4);
        const size_t length = size_t { p[0] } << 24 | size_t { p[1] } << 16 | size_t { p[2] } << 8 | p[3];
        if (length < 8 || at - 4 + length > bytes.size())
            throw std::runtime_error(std::string("bad box ") + type);
        return bytes.substr(at - 4, length);
    }

    std::string box(const char* type, const std::string& body)
    {
        std::string out;
        put32(out, static_cast<uint32_t>(body.size() + 8));
        return out + type + body;
    }

    std::string fullBox(const char* type, int version, const std::string& body)
    {
        std::string head;
        put32(head, static_cast<uint32_t>(version) << 24);
        return box(type, head + body);
    }

    std::string ispe(uint32_t width, uint32_t height)
    {
        std::string body;
        put32(body, width);
        put32(body, height);
        return fullBox("ispe", 0, body);
    }

} // namespace

std::string flatProgressiveJpeg(int width, int height, int scans)
{
    if (scans < 2 || scans > 1 + 63 * 14)
        throw std::invalid_argument("scans");
    const int64_t blocks = int64_t { (width + 7) / 8 } * ((height + 7) / 8);
    std::string out { '\xFF', '\xD8' };
    out += segment(0xDB, std::string(1, '\0') + std::string(64, '\1')); // table 0, all ones
    std::string frame { 8 };
    put16(frame, static_cast<uint32_t>(height));
    put16(frame, static_cast<uint32_t>(width));
    frame += std::string { 1, 1, 0x11, 0 }; // one component, id 1, 1x1, table 0
    out += segment(0xC2, frame);
    // DC table 0: one symbol (difference category 0) with the code "0";
    // AC table 0: the fifteen run symbols with four-bit codes.
    std::string tables { 0x00, 1 };
    tables += std::string(15, '\0');
    tables += '\0';
    tables += std::string { 0x10, 0, 0, 0, 15 };
    tables += std::string(12, '\0');
    for (int r = 0; r <= 14; ++r)
        tables += static_cast<char>(r << 4);
    out += segment(0xC4, tables);
    // The DC scan: every block's difference is 0, one bit each.
    out += scanHeader(0, 0, 0, 0);
    {
        BitWriter bits;
        for (int64_t b = 0; b < blocks; ++b)
            bits.put(0, 1);
        out += bits.finish();
    }
    // AC scans, one coefficient at a time: a first scan at point 13, then
    // its refinements down to point 0, then the next coefficient.
    const std::string empty = emptyAcScan(blocks);
    int written = 1;
    for (int k = 1; k <= 63 && written < scans; ++k)
        for (int al = 13; al >= 0 && written < scans; --al, ++written)
            out += scanHeader(k, k, al == 13 ? 0 : al + 1, al) + empty;
    out += std::string { '\xFF', '\xD9' };
    return out;
}

std::string heifGrid(
    const std::string& heic, int width, int height, uint32_t canvasWidth, uint32_t canvasHeight)
{
    const std::string hvcC = findBox(heic, "hvcC");
    const std::string tile = findBox(heic, "mdat").substr(8);
    const auto build = [&](uint32_t tileOffset) {
        std::string hdlr;
        put32(hdlr, 0);
        hdlr += "pict";
        hdlr += std::string(13, '\0'); // reserved, empty name
        std::string pitm;
        put16(pitm, 1);
        const auto infe = [](uint32_t id, const char* type) {
            std::string body;
            put16(body, id);
            put16(body, 0);
            body += type;
            body += '\0';
            return fullBox("infe", 2, body);
        };
        std::string iinf;
        put16(iinf, 2);
        iinf += infe(1, "grid") + infe(2, "hvc1");
        std::string dimg;
        put16(dimg, 1);
        put16(dimg, 1);
        put16(dimg, 2);
        const std::string iref = fullBox("iref", 0, box("dimg", dimg));
        const std::string ipco
            = box("ipco", hvcC + ispe(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
        std::string ipma;
        put32(ipma, 2);
        put16(ipma, 1);
        ipma += std::string { 1, 2 }; // the grid: its ispe (property 2)
        put16(ipma, 2);
        ipma += std::string { 2, static_cast<char>(0x81), 2 }; // the tile: hvcC (essential), ispe
        const std::string iprp = box("iprp", ipco + fullBox("ipma", 0, ipma));
        std::string grid { 0, 1, 0, 0 }; // version 0, 32-bit sides, one row, one column
        put32(grid, canvasWidth);
        put32(grid, canvasHeight);
        std::string iloc { 0x44, 0x00 }; // 4-byte offsets and lengths, no base offset
        put16(iloc, 2);
        put16(iloc, 1); // the grid, in idat
        put16(iloc, 1);
        put16(iloc, 0);
        put16(iloc, 1);
        put32(iloc, 0);
        put32(iloc, static_cast<uint32_t>(grid.size()));
        put16(iloc, 2); // the tile, in the file
        put16(iloc, 0);
        put16(iloc, 0);
        put16(iloc, 1);
        put32(iloc, tileOffset);
        put32(iloc, static_cast<uint32_t>(tile.size()));
        const std::string meta = fullBox("meta", 0,
            fullBox("hdlr", 0, hdlr) + fullBox("pitm", 0, pitm) + fullBox("iloc", 1, iloc)
                + fullBox("iinf", 0, iinf) + iref + iprp + box("idat", grid));
        std::string ftyp = "heic";
        put32(ftyp, 0);
        ftyp += "mif1heic";
        return box("ftyp", ftyp) + meta;
    };
    const std::string head = build(0);
    return build(static_cast<uint32_t>(head.size() + 8)) + box("mdat", tile);
}

std::string jpegWithMpfPreview(const std::string& main, const std::string& preview, uint32_t previewType)
{
    // After SOI and any APP0/APP1 segments, as cameras place it.
    size_t at = 2;
    while (at + 4 <= main.size() && static_cast<uint8_t>(main[at]) == 0xFF
        && (static_cast<uint8_t>(main[at + 1]) == 0xE0 || static_cast<uint8_t>(main[at + 1]) == 0xE1))
        at += 2 + (size_t { static_cast<uint8_t>(main[at + 2]) } << 8 | static_cast<uint8_t>(main[at + 3]));
    // The MP header (a big-endian TIFF header) and its index IFD of three
    // entries, then the two MP entries.
    const uint32_t entriesAt = 8 + 2 + 3 * 12 + 4;
    const auto body = [&](uint32_t mainSize, uint32_t previewOffset) {
        std::string mp = "MM";
        put16(mp, 42);
        put32(mp, 8);
        put16(mp, 3);
        put16(mp, 0xB000); // version
        put16(mp, 7);
        put32(mp, 4);
        mp += "0100";
        put16(mp, 0xB001); // number of images
        put16(mp, 4);
        put32(mp, 1);
        put32(mp, 2);
        put16(mp, 0xB002); // the MP entries
        put16(mp, 7);
        put32(mp, 32);
        put32(mp, entriesAt);
        put32(mp, 0); // no attribute IFD
        put32(mp, 0x20030000); // representative, baseline primary image
        put32(mp, mainSize);
        put32(mp, 0);
        put32(mp, 0);
        put32(mp, previewType);
        put32(mp, static_cast<uint32_t>(preview.size()));
        put32(mp, previewOffset);
        put32(mp, 0);
        return segment(0xE2, std::string("MPF\0", 4) + mp);
    };
    const size_t segmentSize = body(0, 0).size();
    const auto mainSize = static_cast<uint32_t>(main.size() + segmentSize);
    // Offsets count from the MP header, 8 bytes into the segment.
    const auto previewOffset = static_cast<uint32_t>(mainSize - (at + 8));
    return main.substr(0, at) + body(mainSize, previewOffset) + main.substr(at) + preview;
}

} // namespace testsupport
