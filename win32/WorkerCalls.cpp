/*
 * Passes a worker's calls on to the real view, modes, dialogs, side panel and destinations,
 * running each on the window's thread while the worker waits. Three runner calls carry them:
 * onWindowThread where the target may use the table, onWindowThreadWithoutTable where it does not,
 * and askOnWindowThread for boxes the user must answer. Because the worker waits, the lambdas can
 * capture arguments and locals by reference and write answers straight into the caller's
 * variables. A new forwarder has to choose its runner call by what its target touches.
 */
#include "win32/WorkerCalls.h"

namespace win32face {

namespace {

    // What a call made on the window's thread answers; none of them reads the table.
    template <class Answer, class Call> Answer Asked(const ProgressRunner& runner, Call&& call)
    {
        // Value-initialised, so Answer needs a default constructor; the window's thread overwrites
        // it before the worker returns it.
        Answer answer {};
        runner.onWindowThreadWithoutTable([&] { answer = call(); });
        return answer;
    }

} // namespace

void WorkerWindows::tableChanged()
{
    m_runner.onWindowThread([&] { m_view.tableChanged(); });
}

void WorkerWindows::rowChanged(int row)
{
    m_runner.onWindowThread([&] { m_view.rowChanged(row); });
}

void WorkerWindows::showStatus(const std::string& folderPanel, const std::string& countPanel)
{
    // Both panel texts arrive as arguments, hence the call without the table.
    m_runner.onWindowThreadWithoutTable([&] { m_view.showStatus(folderPanel, countPanel); });
}

void WorkerWindows::showSelectedImage()
{
    m_runner.onWindowThread([&] { m_view.showSelectedImage(); });
}

void WorkerWindows::clearImage()
{
    m_runner.onWindowThread([&] { m_view.clearImage(); });
}

void WorkerWindows::currentRowSelected()
{
    m_runner.onWindowThread([&] { m_view.currentRowSelected(); });
}

bool WorkerWindows::darkSideOn() const
{
    return Asked<bool>(m_runner, [&] { return m_modes.darkSideOn(); });
}

bool WorkerWindows::previewOn() const
{
    return Asked<bool>(m_runner, [&] { return m_modes.previewOn(); });
}

bool WorkerWindows::planShown() const
{
    return Asked<bool>(m_runner, [&] { return m_modes.planShown(); });
}

bool WorkerWindows::stemsShareNumbers() const
{
    return Asked<bool>(m_runner, [&] { return m_modes.stemsShareNumbers(); });
}

bool WorkerWindows::confirm(const std::string& text, const std::string& caption)
{
    bool yes = false;
    // The user may take any time here; the worker stays blocked until the box closes and yes is
    // set.
    m_runner.askOnWindowThread([&] { yes = m_dialogs.confirm(text, caption); });
    return yes;
}

void WorkerWindows::inform(const std::string& text, const std::string& caption)
{
    m_runner.askOnWindowThread([&] { m_dialogs.inform(text, caption); });
}

std::vector<std::string> WorkerWindows::chooseFiles()
{
    std::vector<std::string> files;
    m_runner.askOnWindowThread([&] { files = m_dialogs.chooseFiles(); });
    return files;
}

void WorkerWindows::setChooserFolder(const std::string& folder)
{
    m_runner.onWindowThreadWithoutTable([&] { m_dialogs.setChooserFolder(folder); });
}

std::string WorkerSidePanel::fixedString() const
{
    return Asked<std::string>(m_runner, [&] { return m_panel.fixedString(); });
}

std::string WorkerSidePanel::startNumber() const
{
    return Asked<std::string>(m_runner, [&] { return m_panel.startNumber(); });
}

void WorkerSidePanel::setStartNumber(const std::string& text)
{
    // Unlike the panel's getters, this write uses the call that allows table access.
    m_runner.onWindowThread([&] { m_panel.setStartNumber(text); });
}

std::string WorkerSidePanel::digitCount() const
{
    return Asked<std::string>(m_runner, [&] { return m_panel.digitCount(); });
}

std::string WorkerDestinations::directory(int digit) const
{
    return Asked<std::string>(m_runner, [&] { return m_destinations.directory(digit); });
}

} // namespace win32face
