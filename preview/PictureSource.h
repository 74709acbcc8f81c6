#pragma once

#include <QImage>
#include <QSize>

#include <string>

class PictureLoader;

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

    // The worker that decodes this file in the background, or null when the
    // file is decoded by SetFile and LoadPicture on the calling thread.
    virtual PictureLoader* LoaderFor(const std::string&) { return nullptr; }
    // Notes the file that a loader decodes in the background.
    virtual void NameFile(const std::string&) { }
};
