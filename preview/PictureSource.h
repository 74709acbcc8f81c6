#pragma once

#include <QImage>

#include <string>

// Where the preview's pictures come from: the plug-in host in the program.
// SetFile names the file and tells whether it can be shown at all;
// LoadPicture decodes it; Picture is the picture last decoded.
// A native file that cannot be read makes LoadPicture throw.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    virtual bool SetFile(const std::string& path) = 0;
    virtual bool LoadPicture() = 0;
    virtual QImage Picture() const = 0;
};
