// The main of every test program that drives real windows: one
// QApplication on the offscreen platform, then GoogleTest.
#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// How many of Qt's pool threads this process still has. Qt names each
// QThreadPool thread "Thread (pooled)"; the kernel keeps 15 bytes of it,
// which is all of it.
int PooledThreads()
{
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "Thread (pooled)")
            ++count;
    }
    return count;
}

// Painting and smooth scaling hand work to Qt's GUI thread pool. Its
// threads are detached: QApplication's destructor waits until each has
// finished its work, but a pool thread lets go of its Qt thread data only
// in a thread-exit destructor that runs after that, and libQt6Core deletes
// that destructor's key when it is finalized at exit. A pool thread that has
// not exited by then (on a busy machine) never runs it, and LeakSanitizer
// reports the thread data (152 bytes, allocated by QThread's constructor).
// Waiting here until the pool threads are gone puts their exit before the
// program's.
void AwaitPooledThreadsGone()
{
    using namespace std::chrono_literals;
    for (int tries = 0; tries < 2000 && PooledThreads() > 0; ++tries)
        std::this_thread::sleep_for(5ms);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    AwaitPooledThreadsGone();
    return status;
}
