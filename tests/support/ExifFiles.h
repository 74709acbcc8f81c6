#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// EXIF keys as exiv2 names them ("Exif.Photo.DateTimeOriginal") with the
// text of each value ("2024:05:01 10:00:00", "1/125" for a rational).
using ExifFields = std::vector<std::pair<std::string, std::string>>;

enum class PictureKind { Jpeg, Png };

// Writes a new one-pixel picture to `path` with the fields in its EXIF
// block (none: a picture without EXIF), made by exiv2's own writer; throws
// when it cannot.
void WritePicture(const std::string& path, PictureKind kind, const ExifFields& fields);

// The DateTimeOriginal field alone, and with its sub-seconds and offset;
// blank parts are left out.
ExifFields ShotAt(
    const std::string& dateTime, const std::string& subSeconds = "", const std::string& offset = "");

// A little-endian TIFF of `size` bytes whose only IFD, at `ifdAt`, points
// to an EXIF IFD that holds DateTimeOriginal `date`: the date lies as far
// into the file as `ifdAt` says. exiv2 reads a TIFF from the whole of its
// bytes. Made byte by byte, without exiv2. `fields` more fields in IFD0
// (exiv2 reads up to 255) share the bytes between the header and IFD0 as
// their values: a reader of every field reaches all over the file.
std::string TiffWithDateAt(uint32_t ifdAt, size_t size, const std::string& date, uint16_t fields = 0);

} // namespace testsupport
