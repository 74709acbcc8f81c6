/*
 * Carries out the preview controller's decisions on the form: the public calls go to m_controller,
 * which acts through the private PreviewWindow overrides. Resizes travel the other way, from the
 * form's clientResized signal into the controller. The form fits its height from Image1's Tag, so
 * the Tag is set before the size changes.
 */
#include "preview/ImagePreview.h"

#include "preview/IMG.h"
#include "preview/PreviewPixels.h"
#include "preview/StretchImage.h"
#include "shell/PreviewFit.h"
#include "ui/ErrorGuard.h"

#include <QObject>

ImagePreview::ImagePreview(TForm3& form, shell::PictureLoading& source, ErrorReport report)
    : m_form(form)
    , m_report(std::move(report))
    , m_controller(*this, source)
{
    // Each resize of the window is a handler of its own, run in the guard by the window.
    m_resized = QObject::connect(&m_form, &TForm3::clientResized, [this] { m_controller.windowResized(); });
}

ImagePreview::~ImagePreview()
{
    // The connected lambda captures this, so it must be cut before m_controller is destroyed.
    QObject::disconnect(m_resized);
}

void ImagePreview::ShowSelectedImage(const core::FileTable& table, bool darkSideOn)
{
    m_controller.showSelected(table, darkSideOn);
}

void ImagePreview::Clear()
{
    // Forgetting comes first because ClearImage changes the height, and the resize that follows
    // calls back into the controller.
    m_controller.forget();
    ClearImage(m_form);
}

void ImagePreview::Reset()
{
    m_controller.forget();
    ResetImage(m_form);
}

bool ImagePreview::visible() const
{
    return m_form.isVisible();
}

shell::Size ImagePreview::pictureBox() const
{
    return ShellSize(m_form.PictureBox());
}

bool ImagePreview::showPicture(const shell::PreviewPicture& picture)
{
    const std::optional<int> aspect = shell::AspectValue(picture.size);
    if (!aspect)
        return false;
    m_form.Image1->setVisible(true);
    m_form.Image1->setTag(*aspect);
    const int narrower
        = shell::NarrowerClientWidth(picture.size, *aspect, m_form.width(), m_form.MaxClientHeight());
    if (narrower != m_form.width())
        m_form.resize(std::min(narrower, QWIDGETSIZE_MAX), m_form.height());
    // The width is read again because the resize above may have narrowed it.
    m_form.setClientHeight(shell::FittedClientHeight(picture.size, m_form.width()));
    m_form.Image1->setPicture(ImageOf(picture));
    return true;
}

void ImagePreview::replacePixels(const shell::PreviewPicture& picture)
{
    m_form.Image1->setPicture(ImageOf(picture));
}

shell::Size ImagePreview::pixelsOnShow() const
{
    if (!m_form.Image1->isVisible())
        return {};
    return ShellSize(m_form.Image1->picture().size());
}

void ImagePreview::showNoPicture()
{
    ClearImage(m_form);
}

void ImagePreview::setCaption(const std::string& caption)
{
    m_form.setCaption(caption);
}

void ImagePreview::showError(std::exception_ptr error)
{
    if (m_report)
        m_report(error);
    else
        app::Guard([&] { std::rethrow_exception(error); });
}

void ImagePreview::ClearImage(TForm3& form)
{
    ResetImage(form);
    // At width 300 the default Tag gives 300 / 1.3636, truncated to 220. A window already 220 high
    // goes to 221, so a resize happens and the fit brings it back.
    form.setClientHeight(form.height() + 1);
}

void ImagePreview::ResetImage(TForm3& form)
{
    form.Image1->setVisible(false);
    form.Image1->clearPicture();
    form.setCaption(TForm3::PlainCaption);
    form.Image1->setTag(TForm3::DefaultAspect);
}
