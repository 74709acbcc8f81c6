#pragma once

// Picture files written byte by byte for the window tests.

#include <cstdint>
#include <string>

namespace wintest {

// Appends a little-endian value of `bytes` bytes.
inline void PutLe(std::string& file, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        file += char((value >> (8 * i)) & 0xFF);
}

// A 24-bit BMP stored bottom-up: the top row in one colour (0xRRGGBB), the
// other rows in another.
inline std::string Bmp(int width, int height, uint32_t topRow, uint32_t otherRows)
{
    const uint32_t stride = (uint32_t(width) * 3 + 3) / 4 * 4;
    std::string file;
    PutLe(file, 0x4D42, 2);
    PutLe(file, 54 + stride * uint32_t(height), 4);
    PutLe(file, 0, 4);
    PutLe(file, 54, 4);
    PutLe(file, 40, 4);
    PutLe(file, uint32_t(width), 4);
    PutLe(file, uint32_t(height), 4);
    PutLe(file, 1, 2);
    PutLe(file, 24, 2);
    PutLe(file, 0, 4);
    PutLe(file, stride * uint32_t(height), 4);
    for (int i = 0; i < 4; ++i)
        PutLe(file, 0, 4);
    const auto row = [&](uint32_t colour) {
        std::string line;
        for (int x = 0; x < width; ++x)
            PutLe(line, colour, 3);
        line.append(stride - uint32_t(width) * 3, '\0');
        return line;
    };
    const std::string other = row(otherRows);
    for (int y = height - 1; y > 0; --y)
        file += other;
    return file + row(topRow);
}

} // namespace wintest
