#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace shell {

// When long work shows its progress, for both faces. The work calls step()
// before each file; the window gets to paint every EventInterval, and once
// the work has taken `delay` the progress dialog is shown with the count
// and a cancel button. Work that ends sooner shows nothing at all.
class ProgressPolicy {
public:
    using Clock = std::chrono::steady_clock;

    // What counts are of: files, or bytes of one file (shown in MB).
    enum class Unit { Files, Bytes };

    static constexpr std::chrono::milliseconds DefaultDelay { 500 };
    static constexpr std::chrono::milliseconds EventInterval { 30 };

    // What the face does at one step.
    struct Step {
        bool started = false; // the first step: the work now runs
        bool showDialog = false; // the dialog is due: show it now
        bool refresh = false; // let the window paint, and update the dialog's count
    };

    Step step(Clock::time_point now);
    // The user pressed cancel: the work stops before its next file.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    // The work ended; true when it had started.
    bool finish();

    bool running() const { return m_running; }
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }

private:
    std::chrono::milliseconds m_delay = DefaultDelay;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_dialogShown = false;
    Clock::time_point m_start;
    Clock::time_point m_lastEvents;
};

// The dialog's text: the label, then "done / total", in MB for bytes.
std::string ProgressText(
    const std::string& label, std::size_t done, std::size_t total, ProgressPolicy::Unit unit);

// The dialog's bar, in steps an int holds (bytes go by kilobytes).
struct ProgressBar {
    int maximum = 0;
    int value = 0;
};
ProgressBar ProgressBarOf(std::size_t done, std::size_t total, ProgressPolicy::Unit unit);

} // namespace shell
