#include "ImagePreview.h"

#include "FileLocation.h"
#include "IMG.h"
#include "PathParts.h"
#include "PictureSource.h"
#include "StretchImage.h"

#include <climits>
#include <cmath>
#include <optional>

ImagePreview::ImagePreview(TForm3& form, PictureSource& source)
    : m_form(form)
    , m_source(source)
{
}

void ImagePreview::ShowSelectedImage(const core::FileTable& table, bool darkSideOn)
{
    const int row = table.currentRow();
    const std::string& loaded = table.cell(core::FileTable::Path, row);
    if (loaded.empty() || !m_form.isVisible())
        return;

    const std::optional<std::string> path = core::CurrentLocation(table, row);
    if (!path) {
        // A row whose file operation failed: nothing to decode. The caption
        // names the mark where the file's path would be.
        const std::string& mark = table.cell(core::FileTable::Result, row);
        ClearImage(m_form);
        m_form.setCaption(darkSideOn ? mark : core::FolderPart(loaded) + mark);
        return;
    }

    // SetFile and LoadPicture may throw (an unreadable native file); nothing
    // in the window has changed before they return.
    const bool loadedPicture = m_source.SetFile(*path) && m_source.LoadPicture();
    if (!loadedPicture || !ShowPicture(m_source.Picture()))
        ClearImage(m_form);
    m_form.setCaption(*path);
}

bool ImagePreview::ShowPicture(const QImage& picture)
{
    const double width = picture.width();
    const double height = picture.height();
    if (height <= 0 || width <= 0)
        return false;
    const double aspect = std::trunc(width / height * 10000);
    if (aspect < 1 || aspect > INT_MAX)
        return false;

    m_form.Image1->setVisible(true);
    m_form.Image1->setTag(static_cast<int>(aspect));
    m_form.setClientHeight(height / (width / m_form.width()));
    m_form.Image1->setPicture(picture);
    return true;
}

void ImagePreview::ClearImage(TForm3& form)
{
    ResetImage(form);
    form.setClientHeight(form.height() + 1);
}

void ImagePreview::ResetImage(TForm3& form)
{
    form.Image1->setVisible(false);
    form.Image1->clearPicture();
    form.setCaption(TForm3::PlainCaption);
    form.Image1->setTag(TForm3::DefaultAspect);
}
