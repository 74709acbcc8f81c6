/*
 * Turns the bytes of an icon file into one Bitmap. ReadIco passes "BM" data to ReadBmp; otherwise
 * it checks the directory, picks the best-scoring entry and sends its data to DecodeIconPng or
 * DecodeIconDib, depending on the signature. Malformed input ends in one of the Throw functions,
 * while an empty file gives a default Bitmap.
 */
#include "platform/IcoReader.h"

#include "platform/BmpReader.h"
#include "platform/IconPng.h"
#include "platform/PictureFile.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace platform {

namespace {

    // Little-endian: bytes 0x34 0x12 give 0x1234. The caller must have checked that both bytes are
    // there.
    uint16_t U16(Bytes b, size_t at)
    {
        return uint16_t(b[at] | b[at + 1] << 8);
    }
    uint32_t U32(Bytes b, size_t at)
    {
        return uint32_t(U16(b, at)) | uint32_t(U16(b, at + 2)) << 16;
    }

    constexpr size_t DirectoryBytes = 6;
    constexpr size_t EntryBytes = 16;
    constexpr uint8_t PngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

    // An icon's DIB header gives twice the picture's height: the colour rows are
    // followed by a 1-bit mask of the same size, 1 marking a transparent pixel.
    Bitmap DecodeIconDib(Bytes data)
    {
        DibLayout layout;
        if (DibError error = ReadDibLayout(data, layout); error != DibError::None)
            ThrowDibError(error);
        // A height of 1 would halve to no rows at all.
        if (layout.isRle() || layout.height < 2)
            ThrowInvalidBitmap();
        DibLayout colour = layout;
        colour.height = layout.height / 2;
        const bool alphaBytes = colour.bitCount == 32 && colour.compression == 0;
        if (alphaBytes)
            colour.masks[3] = 0xFF000000; // the fourth byte of a 32-bit icon is its alpha
        const Bytes bits = data.subspan(layout.headerBytes);
        Bitmap bitmap;
        if (DibError error = DecodeDibBitmap(colour, bits, bitmap); error != DibError::None)
            ThrowDibError(error);
        bitmap.hasAlpha = true;

        // A 32-bit icon whose alpha bytes are all zero was made for the mask alone.
        const bool useAlpha = alphaBytes
            && std::any_of(
                bitmap.pixels.begin(), bitmap.pixels.end(), [](uint32_t p) { return p >> 24 != 0; });
        if (useAlpha)
            return bitmap;
        // Every pixel is made opaque first, so the mask only has to clear the transparent ones.
        for (uint32_t& pixel : bitmap.pixels)
            pixel |= 0xFF000000;

        // The mask shares the colour picture's width and halved height. Palette entries 0 and 1
        // make each decoded pixel equal its mask bit.
        DibLayout mask = colour;
        mask.bitCount = 1;
        mask.compression = 0;
        mask.masks = {};
        mask.palette[0] = 0;
        mask.palette[1] = 1;
        mask.paletteSize = 2;
        // Rows are padded to 4 bytes: 48 pixels take two 32-bit units, 8 bytes.
        mask.stride = (uint64_t(mask.width) + 31) / 32 * 4;
        // The mask starts right after the colour rows: a stride of 128 over 32 rows puts it 4096
        // bytes in.
        const uint64_t colourBytes = colour.stride * uint64_t(colour.height);
        Bitmap transparent;
        // An icon without its mask (cut short after the colour rows) stays opaque.
        if (colourBytes <= bits.size()
            && DecodeDibBitmap(mask, bits.subspan(size_t(colourBytes)), transparent) == DibError::None) {
            for (size_t i = 0; i < bitmap.pixels.size(); ++i)
                if (transparent.pixels[i] == 1)
                    bitmap.pixels[i] = 0;
        }
        return bitmap;
    }

} // namespace

Bitmap ReadIco(Bytes file)
{
    if (file.empty())
        return {};
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M')
        return ReadBmp(file);
    // Tested before the directory's length, so a 4-byte file with a wrong start is an invalid
    // bitmap, while one with a right start is a read error.
    if (file.size() >= 4 && (U16(file, 0) != 0 || (U16(file, 2) != 1 && U16(file, 2) != 2)))
        ThrowInvalidBitmap();
    if (file.size() < DirectoryBytes)
        ThrowStreamReadError();
    const size_t count = U16(file, 4);
    if (count == 0)
        ThrowInvalidBitmap();
    if ((file.size() - DirectoryBytes) / EntryBytes < count)
        ThrowStreamReadError();

    size_t best = 0;
    // Tuples compare from left to right: area first, then the 16-bit field at 6, then the data
    // length. On a full tie the earlier entry stays.
    std::tuple<uint32_t, uint16_t, uint32_t> bestScore {};
    for (size_t i = 0; i < count; ++i) {
        const Bytes entry = file.subspan(DirectoryBytes + i * EntryBytes, EntryBytes);
        // One byte cannot hold 256, so 0 stands for it.
        const uint32_t width = entry[0] ? entry[0] : 256;
        const uint32_t height = entry[1] ? entry[1] : 256;
        const auto score = std::make_tuple(width * height, U16(entry, 6), U32(entry, 8));
        if (i == 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    const Bytes entry = file.subspan(DirectoryBytes + best * EntryBytes, EntryBytes);
    const size_t length = U32(entry, 8);
    const size_t offset = U32(entry, 12);
    // The offset is checked first so that the subtraction cannot wrap.
    if (offset > file.size() || length > file.size() - offset)
        ThrowStreamReadError();
    const Bytes data = file.subspan(offset, length);
    if (data.size() >= sizeof PngSignature
        && std::memcmp(data.data(), PngSignature, sizeof PngSignature) == 0)
        return DecodeIconPng(data);
    return DecodeIconDib(data);
}

Bitmap ReadIcoFile(const std::string& path)
{
    // This vector must outlive the decoding, which works on a view of its bytes.
    const std::vector<uint8_t> data = ReadPictureFile(path);
    return ReadIco(data);
}

} // namespace platform
