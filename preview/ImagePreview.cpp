#include "preview/ImagePreview.h"

#include "core/FileLocation.h"
#include "core/PathParts.h"
#include "preview/DecodedPicture.h"
#include "preview/IMG.h"
#include "preview/PictureLoader.h"
#include "preview/PictureSource.h"
#include "preview/StretchImage.h"
#include "ui/ErrorGuard.h"

#include <QPointer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

// Shows a decoded picture, its proportions from the picture's own size;
// false when it has none to keep (a height of 0, or an aspect value that
// truncates to 0). A window that would be taller than the screen is made
// narrower, so that the whole picture is on the screen.
bool ShowPicture(TForm3& form, const DecodedPicture& picture)
{
    const double width = picture.size.width();
    const double height = picture.size.height();
    if (picture.empty() || height <= 0 || width <= 0)
        return false;
    const double aspect = std::trunc(width / height * 10000);
    if (aspect < 1 || aspect > INT_MAX)
        return false;

    form.Image1->setVisible(true);
    form.Image1->setTag(static_cast<int>(aspect));
    const int maxHeight = form.MaxClientHeight();
    if (maxHeight > 0 && height / (width / form.width()) > maxHeight) {
        // The widest client whose fitted height (width / aspect) stays on the screen.
        const int narrower = std::max(1, int(std::min(maxHeight * aspect * 0.0001, double(QWIDGETSIZE_MAX))));
        form.resize(narrower, form.height());
    }
    form.setClientHeight(height / (width / form.width()));
    form.Image1->setPicture(picture.pixels);
    return true;
}

// The picture (or the no-picture state) under the path as its caption.
void Show(TForm3& form, const std::string& path, const DecodedPicture& picture, PictureLoader* loader)
{
    form.FinishRequest();
    form.setShown({}); // the old picture is no longer decoded again while this one is fitted
    if (!ShowPicture(form, picture))
        ImagePreview::ClearImage(form);
    else if (loader)
        form.setShown({ path, picture.size, loader });
    form.setCaption(path);
}

} // namespace

ImagePreview::ImagePreview(TForm3& form, PictureSource& source)
    : m_form(form)
    , m_source(source)
{
}

std::vector<std::string> ImagePreview::Neighbours(const core::FileTable& table, int row)
{
    std::vector<std::string> paths;
    for (const int next : { row + 1, row - 1 })
        if (next >= 1 && next < table.rowCount())
            if (std::optional<std::string> path = core::CurrentLocation(table, next))
                paths.push_back(std::move(*path));
    return paths;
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

    const QSize box = m_form.PictureBox();
    std::vector<std::string> around = Neighbours(table, row);
    // Only plug-in files are read ahead; native ones are read when shown.
    std::erase_if(around, [&](const std::string& near) { return !m_source.LoaderFor(near); });
    PictureLoader* loader = m_source.LoaderFor(*path);
    if (!loader) {
        // SetFile and LoadPicture may throw (an unreadable native file);
        // nothing in the window has changed before they return.
        const bool loadedPicture = m_source.SetFile(*path) && m_source.LoadPicture();
        m_form.CancelRequest();
        // Native pictures are read whole, so their pixels have their size.
        const QImage pixels = loadedPicture ? m_source.Picture() : QImage();
        const DecodedPicture picture { pixels, pixels.size() };
        Show(m_form, *path, picture, nullptr);
        if (!around.empty())
            m_source.LoaderFor(around.front())->ReadAhead(around, box);
        return;
    }

    m_source.NameFile(*path);
    const quint64 request = m_form.NewRequest();
    if (std::optional<DecodedPicture> ready = loader->Cached(*path, box)) {
        Show(m_form, *path, *ready, loader);
        loader->ReadAhead(around, box);
        return;
    }
    QPointer<TForm3> form(&m_form);
    loader->Want(
        *path, box, [form, request, path = *path, around, box, loader](const DecodedPicture& picture) {
            // Delivered from the event loop: a handler of its own.
            app::Guard([&] {
                if (!form || form->request() != request)
                    return; // a newer row change has taken over
                Show(*form, path, picture, loader);
                loader->ReadAhead(around, box);
            });
        });
    m_form.WaitForRequest();
}

void ImagePreview::ClearImage(TForm3& form)
{
    ResetImage(form);
    form.setClientHeight(form.height() + 1);
}

void ImagePreview::ResetImage(TForm3& form)
{
    form.CancelRequest();
    form.Image1->setVisible(false);
    form.Image1->clearPicture();
    form.setCaption(TForm3::PlainCaption);
    form.Image1->setTag(TForm3::DefaultAspect);
}
