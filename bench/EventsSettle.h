#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <chrono>
#include <unistd.h>

namespace bench {

// Runs the event loop until it has had nothing to do for `quiet`, and
// returns the moment of the last event it handled: when the window has
// finished what a command (or its start) set off, work in other threads
// that posts back to it included, such as a file system model filling in.
inline std::chrono::steady_clock::time_point SettleEvents(
    std::chrono::milliseconds quiet = std::chrono::milliseconds(300))
{
    using Clock = std::chrono::steady_clock;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    Clock::time_point last = Clock::now();
    const Clock::time_point giveUp = last + std::chrono::seconds(30);
    while (Clock::now() - last < quiet && Clock::now() < giveUp) {
        if (dispatcher->processEvents(QEventLoop::AllEvents))
            last = Clock::now();
        else
            ::usleep(200);
    }
    return last;
}

} // namespace bench
