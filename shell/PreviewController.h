#pragma once

#include "core/FileTable.h"
#include "shell/PreviewPicture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// Where the preview's pictures come from: a loader that decodes off the
// window's thread and keeps the last few pictures.
class PictureLoading {
public:
    using Done = std::function<void(const PreviewPicture&)>;

    virtual ~PictureLoading() = default;

    // The picture decoded earlier for the file as it is now, when it covers
    // what the box needs.
    virtual std::optional<PreviewPicture> cached(const std::string& path, Size box) = 0;
    // Decodes the file for the box before anything read ahead and calls
    // `done` later, on the window's thread, from its event loop (never from
    // inside this call). A newer want replaces one not yet delivered, whose
    // `done` is then never called, and a decode under way of another file
    // is abandoned.
    virtual void want(const std::string& path, Size box, Done done) = 0;
    // Nothing is wanted any more: a want not yet delivered is dropped and
    // its decode abandoned.
    virtual void abandon() = 0;
    // Replaces the files to read ahead.
    virtual void readAhead(const std::vector<std::string>& paths, Size box) = 0;
};

// The preview window as the controller drives it.
class PreviewWindow {
public:
    virtual ~PreviewWindow() = default;

    // Whether the window is shown; a hidden one is left alone.
    virtual bool visible() const = 0;
    // The box pictures are decoded for.
    virtual Size pictureBox() const = 0;
    // Shows the picture with the window fitted to its proportions; false
    // when the picture has none to keep, and the window is left to
    // showNoPicture.
    virtual bool showPicture(const PreviewPicture& picture) = 0;
    // The same picture with more pixels, for a window that grew: the
    // proportions stay.
    virtual void replacePixels(const PreviewPicture& picture) = 0;
    // The pixels on show, empty when none.
    virtual Size pixelsOnShow() const = 0;
    // The no-picture state.
    virtual void showNoPicture() = 0;
    // The caption, a byte string (a path, a mark).
    virtual void setCaption(const std::string& caption) = 0;
    // Tells the user why a file could not be shown (the program's error
    // box); the picture and caption on show stay.
    virtual void showError(std::exception_ptr error) = 0;
};

// Keeps the preview on the current row: which file is wanted, what is on
// show, and what is read ahead. A row change asks the loader and returns at
// once; the picture is shown when the loader delivers it, unless a newer
// row change has taken over by then. Nothing waits and nothing calls back
// up into the caller: a key pressed while a picture is on its way simply
// changes what is wanted. Lives as long as the window; runs on its thread.
class PreviewController {
public:
    PreviewController(PreviewWindow& window, PictureLoading& loading);
    // A delivery that comes after the controller is gone finds no one.
    ~PreviewController();
    PreviewController(const PreviewController&) = delete;
    PreviewController& operator=(const PreviewController&) = delete;

    // Shows the table's current row. Does nothing for an empty row or a
    // hidden window. A row whose file has no known place shows the
    // no-picture state under its mark (in DarkSide the mark alone, since
    // column 2 is the path there). A picture at hand is shown at once;
    // otherwise the old one stays until the new one arrives. Once shown, the
    // rows beside it are read ahead.
    void showSelected(const core::FileTable& table, bool darkSideOn);

    // The window went to its no-picture state: nothing is wanted or on show.
    void forget();

    // The window changed its size: a picture on show whose pixels no longer
    // cover the box is decoded again for it, the smaller one staying until
    // then.
    void windowResized();

    // Whether a picture for the current row is on its way.
    bool waiting() const { return m_waiting; }

    // Where the files of the rows beside `row` are now (the next first).
    static std::vector<std::string> Neighbours(const core::FileTable& table, int row);

private:
    struct OnShow {
        std::string path;
        Size size; // the picture's own size
    };

    void deliver(std::uint64_t request, const std::string& path, const std::vector<std::string>& around,
        Size box, const PreviewPicture& picture);
    void show(const std::string& path, const PreviewPicture& picture);

    PreviewWindow& m_window;
    PictureLoading& m_loading;
    std::uint64_t m_request = 0; // the newest want; older deliveries are stale
    bool m_waiting = false;
    std::optional<OnShow> m_onShow; // a decoded picture that can be decoded again larger
    // Held by the loader's callbacks as a weak pointer, so that one
    // delivered after the controller is gone does nothing.
    std::shared_ptr<PreviewController*> m_alive;
};

} // namespace shell
