#include "ShootingTimes.h"

#include "ExifReader.h"
#include "FileDescriptor.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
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
    : m_threads(std::max(threads, 1u))
{
}

std::optional<Instant> ShootingTimes::readOne(const std::string& path)
{
    // One descriptor for the check and the read, so the key and the bytes
    // belong to one file. Not blocking: a FIFO in a file's place must not
    // hang the sort.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const Entry key { static_cast<int64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
        static_cast<int64_t>(status.st_mtim.tv_nsec), std::nullopt };
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(path);
        if (found != m_entries.end() && found->second.size == key.size
            && found->second.modifiedSeconds == key.modifiedSeconds
            && found->second.modifiedNanoseconds == key.modifiedNanoseconds)
            return found->second.time;
    }
    Entry entry = key;
    entry.time = ReadShootingTime(fd.get(), path);
    const std::lock_guard lock(m_mutex);
    ++m_filesRead;
    if (m_entries.size() >= MaxEntries)
        m_entries.clear();
    m_entries.insert_or_assign(path, entry);
    return entry.time;
}

std::vector<std::optional<Instant>> ShootingTimes::read(const std::vector<std::string>& paths)
{
    std::vector<std::optional<Instant>> times(paths.size());
    std::atomic<size_t> next { 0 };
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < paths.size();) {
            try {
                times[i] = readOne(paths[i]);
            } catch (...) {
                times[i] = std::nullopt; // out of memory for one entry: that file sorts by its file time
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
    return times;
}

} // namespace platform
