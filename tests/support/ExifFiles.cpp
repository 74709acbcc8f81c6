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

} // namespace testsupport

#pragma GCC diagnostic pop
