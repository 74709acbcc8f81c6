/*
 * Builds EXIF test data in two ways: through exiv2, which writes a new picture from key and text
 * pairs, and by hand, laying out a little-endian TIFF at offsets the caller picks. The pairs made
 * for a shot's date can go straight into the picture writer. The hand-made TIFF doesn't touch
 * exiv2.
 */
#include "tests/support/ExifFiles.h"

// exiv2 0.27 hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace testsupport {

void WritePicture(const std::string& path, PictureKind kind, const ExifFields& fields)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::create(
        kind == PictureKind::Jpeg ? Exiv2::ImageType::jpeg : Exiv2::ImageType::png, path);
    Exiv2::ExifData exif;
    // A repeated key keeps its last value, since exif[key] finds the entry already there.
    for (const auto& [key, value] : fields)
        exif[key] = value;
    image->setExifData(exif);
    image->writeMetadata();
}

ExifFields ShotAt(const std::string& dateTime, const std::string& subSeconds, const std::string& offset)
{
    ExifFields fields { { "Exif.Photo.DateTimeOriginal", dateTime } };
    if (!subSeconds.empty())
        fields.emplace_back("Exif.Photo.SubSecTimeOriginal", subSeconds);
    if (!offset.empty())
        fields.emplace_back("Exif.Photo.OffsetTimeOriginal", offset);
    return fields;
}

std::string TiffWithDateAt(uint32_t ifdAt, size_t size, const std::string& date, uint16_t fields)
{
    // The zero fill also ends the date text. Nothing checks bounds in the writers below, so size
    // must reach exifAt + 18 + date.size() + 1: with ifdAt 8, no fields and a 19-character date,
    // 26 + 18 + 20 = 64 bytes.
    std::string tiff(size, '\0');
    const auto put16 = [&](size_t at, uint16_t v) {
        tiff[at] = char(v & 0xFF);
        tiff[at + 1] = char(v >> 8);
    };
    const auto put32 = [&](size_t at, uint32_t v) {
        put16(at, uint16_t(v & 0xFFFF));
        put16(at + 2, uint16_t(v >> 16));
    };
    // One IFD entry: tag, type, count, value or offset.
    const auto entry = [&](size_t at, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        put16(at, tag);
        put16(at + 2, type);
        put32(at + 4, count);
        put32(at + 8, value);
    };
    tiff.replace(0, 4, "II*\0", 4);
    put32(4, ifdAt);
    // IFD0: the EXIF IFD's place, then the other fields (tags in order),
    // their values spread between the header and IFD0.
    const uint32_t exifAt = ifdAt + 2 + 12 * (1 + uint32_t(fields)) + 4;
    put16(ifdAt, uint16_t(1 + fields));
    entry(ifdAt + 2, 0x8769, 4, 1, exifAt);
    // With ifdAt 1016 and 10 fields each value gets 100 bytes, the first at 16 and the last ending
    // at 1016, where IFD0 starts.
    const uint32_t fieldBytes = fields && ifdAt > 16 ? (ifdAt - 16) / fields : 0;
    for (uint32_t i = 0; i < fields; ++i)
        entry(ifdAt + 2 + 12 * (1 + i), uint16_t(0xA000 + i), 7, fieldBytes, 16 + fieldBytes * i);
    put32(exifAt - 4, 0);
    // The EXIF IFD: DateTimeOriginal alone.
    put16(exifAt, 1);
    entry(exifAt + 2, 0x9003, 2, uint32_t(date.size() + 1), exifAt + 18);
    put32(exifAt + 14, 0);
    tiff.replace(exifAt + 18, date.size(), date);
    return tiff;
}

} // namespace testsupport

#pragma GCC diagnostic pop
