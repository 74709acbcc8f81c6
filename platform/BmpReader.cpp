/*
 * Checks the 14-byte file header of a BMP itself, then leaves the info header and the pixels to
 * the DIB functions, passing their errors to ThrowDibError.
 */
#include "platform/BmpReader.h"

#include "platform/PictureFile.h"

namespace platform {

namespace {

    constexpr size_t FileHeaderBytes = 14;

} // namespace

Bitmap ReadBmp(Bytes file)
{
    if (file.empty())
        return {};
    // A one-byte file skips this test and ends as a read error below.
    if (file.size() >= 2 && (file[0] != 'B' || file[1] != 'M'))
        ThrowInvalidBitmap();
    if (file.size() < FileHeaderBytes)
        ThrowStreamReadError();
    // Little-endian: hex bytes 36 00 00 00 give 54, the least offset accepted after 40 header
    // bytes.
    const size_t pixelOffset
        = size_t(file[10]) | size_t(file[11]) << 8 | size_t(file[12]) << 16 | size_t(file[13]) << 24;
    DibLayout layout;
    if (DibError error = ReadDibLayout(file.subspan(FileHeaderBytes), layout); error != DibError::None)
        ThrowDibError(error);
    if (pixelOffset < FileHeaderBytes + layout.headerBytes)
        ThrowInvalidBitmap(); // the pixels would overlap the headers
    if (pixelOffset > file.size())
        ThrowStreamReadError();
    Bitmap bitmap;
    if (DibError error = DecodeDibBitmap(layout, file.subspan(pixelOffset), bitmap); error != DibError::None)
        ThrowDibError(error);
    return bitmap;
}

Bitmap ReadBmpFile(const std::string& path)
{
    const std::vector<uint8_t> data = ReadPictureFile(path);
    return ReadBmp(data);
}

} // namespace platform
