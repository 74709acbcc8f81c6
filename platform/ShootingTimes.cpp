#include "platform/ShootingTimes.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

// What both systems share: the cache and the readers. Each system's own
// status call is readOne (ShootingTimeOfFile.cpp).
namespace platform {

namespace {

    // Below this many files per thread, starting threads costs more than it saves.
    constexpr size_t FilesPerThread = 32;

    // A bound on what one session keeps: past it the cache starts afresh, which
    // costs a second read of each file and nothing else.
    constexpr size_t MaxEntries = 1'000'000;

} // namespace

ShootingTimes::ShootingTimes(unsigned threads)
    // A few threads: each file costs the parser some microseconds, and past
    // eight the file system's locks set the pace.
    : m_threads(threads ? threads : std::clamp(std::thread::hardware_concurrency(), 2u, 8u))
{
}

std::optional<Instant> ShootingTimes::timeOf(
    const std::string& path, const Version& version, const std::function<std::optional<Instant>()>& readTime)
{
    Shard& shard = shardOf(path);
    {
        const std::lock_guard lock(shard.mutex);
        const auto found = shard.entries.find(path);
        if (found != shard.entries.end() && found->second.version == version)
            return found->second.time;
    }
    const Entry entry { version, readTime() };
    m_filesRead.fetch_add(1, std::memory_order_relaxed);
    const std::lock_guard lock(shard.mutex);
    if (shard.entries.size() >= MaxEntries / Shards)
        shard.entries.clear();
    shard.entries.insert_or_assign(path, entry);
    return entry.time;
}

ShootingTimes::Shard& ShootingTimes::shardOf(const std::string& path)
{
    return m_shards[std::hash<std::string> {}(path) % Shards];
}

std::vector<ShootingTimes::File> ShootingTimes::read(const std::vector<std::string>& paths)
{
    std::vector<File> files(paths.size());
    std::atomic<size_t> next { 0 };
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < paths.size();) {
            try {
                files[i] = readOne(paths[i]);
            } catch (...) {
                // Out of memory for one entry: that file sorts by its file time.
                files[i] = { std::nullopt, LocalTimeText(LastWriteTime(paths[i])) };
            }
        }
    };
    const unsigned threads
        = static_cast<unsigned>(std::clamp<size_t>(paths.size() / FilesPerThread, 1, m_threads));
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the others share the work
        }
    }
    work();
    for (std::thread& worker : workers)
        worker.join();
    return files;
}

} // namespace platform
