#pragma once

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

} // namespace testsupport
