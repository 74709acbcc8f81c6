#pragma once

#include "preview/DecodedPicture.h"
#include "shell/PreviewPicture.h"

#include <QImage>
#include <QSize>

// The Qt face's pixels in the shell's picture, and back.
struct ImagePixels : shell::Pixels {
    explicit ImagePixels(QImage pixels)
        : image(std::move(pixels))
    {
    }
    QImage image;
};

inline shell::Size ShellSize(QSize size)
{
    return { size.width(), size.height() };
}

inline QSize WindowSize(shell::Size size)
{
    return { size.width, size.height };
}

inline shell::PreviewPicture ToPreview(const DecodedPicture& decoded)
{
    shell::PreviewPicture picture;
    if (!decoded.pixels.isNull())
        picture.pixels = std::make_shared<ImagePixels>(decoded.pixels);
    picture.pixelSize = ShellSize(decoded.pixels.size());
    picture.size = ShellSize(decoded.size);
    picture.error = decoded.error;
    return picture;
}

// The image of a picture made by ToPreview; a null image for none.
inline QImage ImageOf(const shell::PreviewPicture& picture)
{
    const auto* pixels = dynamic_cast<const ImagePixels*>(picture.pixels.get());
    return pixels ? pixels->image : QImage();
}
