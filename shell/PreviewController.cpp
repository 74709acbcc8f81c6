#include "shell/PreviewController.h"

#include "core/FileLocation.h"
#include "core/PathParts.h"
#include "plugins/abi/PictureGeometry.h"

#include <memory>

namespace shell {

namespace {

    picturegeometry::Size Geometry(Size size)
    {
        return { size.width, size.height };
    }

} // namespace

PreviewController::PreviewController(PreviewWindow& window, PictureLoading& loading)
    : m_window(window)
    , m_loading(loading)
    , m_alive(std::make_shared<PreviewController*>(this))
{
}

PreviewController::~PreviewController() = default;

std::vector<std::string> PreviewController::Neighbours(const core::FileTable& table, int row)
{
    std::vector<std::string> paths;
    for (const int next : { row + 1, row - 1 })
        if (next >= 1 && next < table.rowCount())
            if (std::optional<std::string> path = core::CurrentLocation(table, next))
                paths.push_back(std::move(*path));
    return paths;
}

void PreviewController::showSelected(const core::FileTable& table, bool darkSideOn)
{
    const int row = table.currentRow();
    const std::string& loaded = table.cell(core::FileTable::Path, row);
    if (loaded.empty() || !m_window.visible())
        return;

    const std::optional<std::string> path = core::CurrentLocation(table, row);
    if (!path) {
        // A row whose file operation failed: nothing to decode. The caption
        // names the mark where the file's path would be.
        const std::string& mark = table.cell(core::FileTable::Result, row);
        forget();
        m_window.showNoPicture();
        m_window.setCaption(darkSideOn ? mark : core::FolderPart(loaded) + mark);
        return;
    }

    const Size box = m_window.pictureBox();
    const std::uint64_t request = ++m_request;
    std::vector<std::string> around = Neighbours(table, row);
    if (std::optional<PreviewPicture> ready = m_loading.cached(*path, box)) {
        m_waiting = false;
        m_loading.abandon();
        deliver(request, *path, around, box, *ready);
        return;
    }
    m_waiting = true;
    std::weak_ptr<PreviewController*> alive = m_alive;
    m_loading.want(*path, box,
        [alive, request, path = *path, around = std::move(around), box](const PreviewPicture& picture) {
            if (const std::shared_ptr<PreviewController*> self = alive.lock())
                (*self)->deliver(request, path, around, box, picture);
        });
}

void PreviewController::deliver(std::uint64_t request, const std::string& path,
    const std::vector<std::string>& around, Size box, const PreviewPicture& picture)
{
    if (request != m_request)
        return; // a newer row change has taken over
    m_waiting = false;
    if (picture.error) {
        // The picture and caption on show stay; the user learns why.
        m_window.showError(picture.error);
        return;
    }
    show(path, picture);
    m_loading.readAhead(around, box);
}

void PreviewController::show(const std::string& path, const PreviewPicture& picture)
{
    // The old picture is no longer decoded again while this one is fitted.
    m_onShow.reset();
    if (picture.empty() || !m_window.showPicture(picture))
        m_window.showNoPicture();
    else
        m_onShow = OnShow { path, picture.size };
    m_window.setCaption(path);
}

void PreviewController::forget()
{
    ++m_request;
    m_waiting = false;
    m_onShow.reset();
    m_loading.abandon();
}

void PreviewController::windowResized()
{
    if (!m_onShow || m_waiting || !m_window.visible())
        return;
    const Size pixels = m_window.pixelsOnShow();
    if (pixels.empty())
        return;
    const Size box = m_window.pictureBox();
    if (picturegeometry::Covers(Geometry(pixels), Geometry(m_onShow->size), Geometry(box)))
        return; // shrinking, or a picture at full size: what is there serves
    // Not waited for: the stretched smaller picture stays until the larger one is ready.
    const std::uint64_t request = ++m_request;
    const OnShow shown = *m_onShow;
    std::weak_ptr<PreviewController*> alive = m_alive;
    m_loading.want(shown.path, box, [alive, request, shown](const PreviewPicture& picture) {
        const std::shared_ptr<PreviewController*> self = alive.lock();
        if (!self)
            return;
        PreviewController& controller = **self;
        if (controller.m_request == request && !picture.empty() && picture.size == shown.size)
            controller.m_window.replacePixels(picture);
    });
}

} // namespace shell
