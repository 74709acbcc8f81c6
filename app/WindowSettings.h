#pragma once

#include "shell/Settings.h"
#include "shell/WindowPlaces.h"

class QWidget;
class TForm1;

namespace core {
class Dialogs;
}

// Where each setting lives in the running program: the main window and its
// digit-count field, the preview window Form3, the DarkSide window Form4 and
// its destination table, the list state's plug-in folder and the open
// dialog, reached through the main window's dialogs.
//
// Geometry: a window's left and top edges are those of its frame. The main
// window's client area is the window inside frame and caption, less its
// menu bar (the status line belongs to it), as TForm1 counts it. The
// preview and DarkSide windows keep their outer width: the width of the
// frame, which is the inner width plus whatever frame the window system
// draws (none on the offscreen platform, and none before a window was
// first shown). A window that does not exist (in tests that do without it)
// takes nothing and gives 0 and blanks. Where the places put the windows is
// the shell's rule (shell/WindowPlaces.h).
class WindowSettings : public shell::SettingsTargets {
public:
    WindowSettings(TForm1& form, core::Dialogs& dialogs);

    void setPluginFolder(const std::string& folder) override;

    void setPreviewShown(bool shown) override;
    bool previewShown() const override;

    void setDigitCountText(const std::string& text) override;
    std::string digitCountText() const override;

    void setPlace(shell::WindowPlace place, int value) override;
    int place(shell::WindowPlace place) const override;
    int mainOuterWidth() const override;

    void setDestination(int row, const std::string& directory, const std::string& description) override;
    std::string destinationDirectory(int row) const override;
    std::string destinationDescription(int row) const override;

    void setChooserFolder(const std::string& folder) override;
    std::string firstRowPath() const override;

private:
    TForm1& m_form;
    core::Dialogs& m_dialogs;
    // The keys read so far of each window, applied at its width.
    shell::GatheredPlaces m_places;
};
