#pragma once

// Builds device-independent bitmaps byte by byte for tests.

#include <cstdint>
#include <string>
#include <vector>

namespace dibtest {

using Data = std::vector<uint8_t>;

inline void Put16(Data& d, uint32_t v)
{
    d.push_back(uint8_t(v));
    d.push_back(uint8_t(v >> 8));
}
inline void Put32(Data& d, uint32_t v)
{
    Put16(d, v);
    Put16(d, v >> 16);
}
inline Data operator+(Data a, const Data& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The fields of an info header (40 bytes) or of a V4 (108) or V5 (124) header.
struct Info {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    uint32_t size = 40;
    std::vector<uint32_t> masks; // V4/V5: in the header; a 40-byte header: after it
    std::vector<uint32_t> palette; // 0xRRGGBB, written as BGR0 after the header and masks
};

inline Data InfoHeader(const Info& info)
{
    Data d;
    Put32(d, info.size);
    Put32(d, uint32_t(info.width));
    Put32(d, uint32_t(info.height));
    Put16(d, 1);
    Put16(d, info.bitCount);
    Put32(d, info.compression);
    Put32(d, 0); // image size
    Put32(d, 2835);
    Put32(d, 2835);
    Put32(d, info.colorsUsed);
    Put32(d, 0);
    if (info.size > 40) {
        for (size_t i = 0; i < 4; ++i)
            Put32(d, i < info.masks.size() ? info.masks[i] : 0);
        d.resize(info.size, 0);
    } else {
        for (uint32_t mask : info.masks)
            Put32(d, mask);
    }
    for (uint32_t c : info.palette)
        Put32(d, c & 0xFFFFFF);
    return d;
}

// A 12-byte core header and its RGB-triple colour table.
inline Data CoreHeader(
    uint16_t width, uint16_t height, uint16_t bitCount, const std::vector<uint32_t>& palette = {})
{
    Data d;
    Put32(d, 12);
    Put16(d, width);
    Put16(d, height);
    Put16(d, 1);
    Put16(d, bitCount);
    for (uint32_t c : palette) {
        d.push_back(uint8_t(c));
        d.push_back(uint8_t(c >> 8));
        d.push_back(uint8_t(c >> 16));
    }
    return d;
}

// Stored rows, each padded with zeros to a multiple of four bytes.
inline Data Rows(const std::vector<Data>& rows)
{
    Data d;
    for (const Data& row : rows) {
        d.insert(d.end(), row.begin(), row.end());
        d.resize((d.size() + 3) / 4 * 4, 0);
    }
    return d;
}

// A BMP file: file header, then the header block, then the pixels.
inline Data BmpFile(const Data& header, const Data& bits)
{
    Data d { 'B', 'M' };
    Put32(d, uint32_t(14 + header.size() + bits.size()));
    Put32(d, 0);
    Put32(d, uint32_t(14 + header.size()));
    return d + header + bits;
}

inline std::string Text(const Data& d)
{
    return std::string(d.begin(), d.end());
}

} // namespace dibtest
