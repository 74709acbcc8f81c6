#pragma once

#include <exception>
#include <memory>
#include <string>

class QMessageBox;
class QWidget;

namespace app {

// The application's standard error box: the error's text followed by ".",
// the application title as caption, the stop icon and an OK button.
std::unique_ptr<QMessageBox> MakeErrorBox(const std::string& what, QWidget* parent = nullptr);

// Shows the standard error box modally.
void ShowErrorBox(const std::string& what);

// Runs one event handler. An exception that escapes it ends the handler
// there and is shown in the standard error box; the program goes on and
// what the handler did before the error keeps its effect. Qt never sees
// the exception. Returns false when the handler ended by an error.
template <class Handler> bool Guard(Handler&& handler) noexcept
{
    try {
        try {
            handler();
            return true;
        } catch (const std::exception& error) {
            ShowErrorBox(error.what());
        } catch (...) {
            ShowErrorBox("不明なエラーです");
        }
    } catch (...) {
        // Even the error box failed (no memory, say): nothing more to tell.
    }
    return false;
}

// Runs what a window asks while it paints (a cell's text, colour or tip).
// A box from there would be painted over and asked for again at once, so
// an error shows nothing: the cell keeps what it had. Returns false then.
template <class Handler> bool GuardWhilePainting(Handler&& handler) noexcept
{
    try {
        handler();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace app
