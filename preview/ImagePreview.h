#pragma once

#include "core/FileTable.h"
#include "shell/PreviewController.h"

#include <QMetaObject>

#include <exception>
#include <functional>

class TForm3;

// The preview window's wiring to the shell's preview controller: the
// controller decides which picture is wanted and when it is shown, this
// shows it in Form3. One lives as long as the window.
class ImagePreview : private shell::PreviewWindow {
public:
    // How an error that came with a picture is told; by default it is
    // raised in the one error guard, which shows the program's error box.
    using ErrorReport = std::function<void(std::exception_ptr)>;

    ImagePreview(TForm3& form, shell::PictureLoading& source, ErrorReport report = {});
    ~ImagePreview() override;

    // Refreshes the preview for the table's current row. The caller redraws
    // the grid first. Does nothing for an empty row or a hidden window.
    // Returns at once: a picture read ahead is shown before it returns,
    // any other when the loader delivers it (a row change meanwhile makes it
    // stale and shows the newer row instead). An unreadable native file is
    // told when its result arrives, and the window keeps its previous
    // picture and caption. Once shown, the next and previous rows are read
    // ahead.
    void ShowSelectedImage(const core::FileTable& table, bool darkSideOn);

    // Whether a picture for the current row is on its way.
    bool waiting() const { return m_controller.waiting(); }

    // ClearImage and ResetImage below, after which nothing is wanted any more.
    void Clear();
    void Reset();

    // The no-picture state: Image1 hidden, caption "イメージ", the default
    // aspect value, and the client height one pixel larger so that the
    // window fits it again.
    static void ClearImage(TForm3& form);

    // The no-picture state without the height change, for the closing of
    // the DarkSide window.
    static void ResetImage(TForm3& form);

    // Where the files of the rows beside the current one are now.
    static std::vector<std::string> Neighbours(const core::FileTable& table, int row)
    {
        return shell::PreviewController::Neighbours(table, row);
    }

private:
    bool visible() const override;
    shell::Size pictureBox() const override;
    bool showPicture(const shell::PreviewPicture& picture) override;
    void replacePixels(const shell::PreviewPicture& picture) override;
    shell::Size pixelsOnShow() const override;
    void showNoPicture() override;
    void setCaption(const std::string& caption) override;
    void showError(std::exception_ptr error) override;

    TForm3& m_form;
    ErrorReport m_report;
    shell::PreviewController m_controller;
    QMetaObject::Connection m_resized;
};
