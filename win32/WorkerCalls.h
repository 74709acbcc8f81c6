#pragma once

#include "core/Conversion.h"
#include "core/DarkSideMove.h"
#include "core/Dialogs.h"
#include "core/ListModes.h"
#include "core/ListView.h"
#include "win32/ProgressRunner.h"

#include <string>
#include <vector>

namespace win32face {

// What a command on the runner's worker thread sees of the windows: each
// call is made on the window's thread, the worker waiting for it; message
// boxes and the open dialog with the windows taking input again.
class WorkerWindows : public core::ListView, public core::ListModes, public core::Dialogs {
public:
    WorkerWindows(
        const ProgressRunner& runner, core::ListView& view, core::ListModes& modes, core::Dialogs& dialogs)
        : m_runner(runner)
        , m_view(view)
        , m_modes(modes)
        , m_dialogs(dialogs)
    {
    }

    void tableChanged() override;
    void rowChanged(int row) override;
    void showStatus(const std::string& folderPanel, const std::string& countPanel) override;
    void showSelectedImage() override;
    void clearImage() override;
    void currentRowSelected() override;

    bool darkSideOn() const override;
    bool previewOn() const override;
    bool planShown() const override;
    bool stemsShareNumbers() const override;

    bool confirm(const std::string& text, const std::string& caption) override;
    void inform(const std::string& text, const std::string& caption) override;
    std::vector<std::string> chooseFiles() override;
    void setChooserFolder(const std::string& folder) override;

private:
    const ProgressRunner& m_runner;
    core::ListView& m_view;
    core::ListModes& m_modes;
    core::Dialogs& m_dialogs;
};

// The side panel's fields, read and written on the window's thread.
class WorkerSidePanel : public core::SidePanel {
public:
    WorkerSidePanel(const ProgressRunner& runner, core::SidePanel& panel)
        : m_runner(runner)
        , m_panel(panel)
    {
    }
    std::string fixedString() const override;
    std::string startNumber() const override;
    void setStartNumber(const std::string& text) override;
    std::string digitCount() const override;

private:
    const ProgressRunner& m_runner;
    core::SidePanel& m_panel;
};

// The DarkSide destinations as the window's thread holds them.
class WorkerDestinations : public core::Destinations {
public:
    WorkerDestinations(const ProgressRunner& runner, const core::Destinations& destinations)
        : m_runner(runner)
        , m_destinations(destinations)
    {
    }
    std::string directory(int digit) const override;

private:
    const ProgressRunner& m_runner;
    const core::Destinations& m_destinations;
};

} // namespace win32face
