/*
 * Decides from the times passed to step() when long work lets its window paint and when its dialog
 * appears, and turns the work's counts into the dialog's text and bar. The first step() after
 * finish() opens a new run, which restarts both clocks and clears an earlier cancel.
 */
#include "shell/ProgressPolicy.h"

#include <algorithm>
#include <climits>

namespace shell {

namespace {

    std::string Count(std::size_t value, ProgressPolicy::Unit unit)
    {
        return std::to_string(unit == ProgressPolicy::Unit::Bytes ? value / (1024 * 1024) : value);
    }

    int Steps(std::size_t value)
    {
        return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
    }

} // namespace

ProgressPolicy::Step ProgressPolicy::step(Clock::time_point now)
{
    Step step;
    if (!m_running) {
        m_running = true;
        m_cancelled = false;
        m_start = now;
        m_lastEvents = now;
        step.started = true;
    }
    // A dialog that is due skips the paint interval, so it appears on the first step at or after
    // the delay.
    const bool dialogDue = !m_dialogShown && now - m_start >= m_delay;
    if (m_cancelled || (!dialogDue && now - m_lastEvents < EventInterval))
        return step;
    m_lastEvents = now;
    if (dialogDue) {
        m_dialogShown = true;
        step.showDialog = true;
    }
    step.refresh = true;
    return step;
}

bool ProgressPolicy::finish()
{
    m_dialogShown = false;
    // The cancel flag is left set, so cancelled() still answers after the run ends.
    const bool wasRunning = m_running;
    m_running = false;
    return wasRunning;
}

std::string ProgressText(
    const std::string& label, std::size_t done, std::size_t total, ProgressPolicy::Unit unit)
{
    const std::string suffix = unit == ProgressPolicy::Unit::Bytes ? " MB" : "";
    return label + " " + Count(done, unit) + " / " + Count(total, unit) + suffix;
}

ProgressBar ProgressBarOf(std::size_t done, std::size_t total, ProgressPolicy::Unit unit)
{
    // 3 GiB in bytes would exceed an int, but in kilobytes it is 3145728 steps.
    const std::size_t scale = unit == ProgressPolicy::Unit::Bytes ? 1024 : 1;
    return { Steps(total / scale), Steps(done / scale) };
}

} // namespace shell
