#include "platform/ShootingTimes.h"

#include "platform/ExifReader.h"
#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace platform {

namespace {

    // Below this many files per thread, starting threads costs more than it saves.
    constexpr size_t FilesPerThread = 32;

    // A bound on what one session keeps: past it the cache starts afresh, which
    // costs a second read of each file and nothing else.
    constexpr size_t MaxEntries = 1'000'000;

} // namespace

ShootingTimes::ShootingTimes(unsigned threads)
    // A few threads: each file costs exiv2 some microseconds of parsing,
    // and past eight the file system's locks set the pace.
    : m_threads(threads ? threads : std::clamp(std::thread::hardware_concurrency(), 2u, 8u))
{
}

ShootingTimes::File ShootingTimes::readOne(const std::string& path)
{
    // One descriptor for the status and the read, so the cache key and the
    // bytes belong to one file. Not blocking: a FIFO in a file's place must
    // not hang the sort.
    const FileDescriptor fd(OpenForReading(path));
    struct stat status;
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0)
        return { std::nullopt, LocalTimeText(LastWriteTime(path)) }; // unreadable, perhaps not gone
    File file { std::nullopt, LocalTimeText(status.st_mtime) };
    if (!S_ISREG(status.st_mode))
        return file;
    const Entry key { static_cast<int64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
        static_cast<int64_t>(status.st_mtim.tv_nsec), std::nullopt };
    Shard& shard = shardOf(path);
    {
        const std::lock_guard lock(shard.mutex);
        const auto found = shard.entries.find(path);
        if (found != shard.entries.end() && found->second.size == key.size
            && found->second.modifiedSeconds == key.modifiedSeconds
            && found->second.modifiedNanoseconds == key.modifiedNanoseconds) {
            file.taken = found->second.time;
            return file;
        }
    }
    Entry entry = key;
    entry.time = file.taken = ReadShootingTime(fd.get(), static_cast<uint64_t>(status.st_size));
    m_filesRead.fetch_add(1, std::memory_order_relaxed);
    const std::lock_guard lock(shard.mutex);
    if (shard.entries.size() >= MaxEntries / Shards)
        shard.entries.clear();
    shard.entries.insert_or_assign(path, entry);
    return file;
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
