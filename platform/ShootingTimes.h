#pragma once

#include "platform/ExifTime.h"
#include "platform/FileTime.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// The shooting times of many files, read in parallel and kept for the
// session: a file is read again only when its size or last-write time has
// changed since (or it was replaced by another under the same path with
// both the same, which this cannot see). One object is meant to live as
// long as the program; it is safe to use from one thread at a time.
class ShootingTimes {
public:
    // What one look at a file found.
    struct File {
        // When its picture was taken; nothing when the file holds no date
        // (or is no regular file, or cannot be read).
        std::optional<Instant> taken;
        // Its last-write time as LocalTimeText(LastWriteTime(path)) gives it,
        // read by the same look (time 0 when its status cannot be read).
        TimeText written;
    };

    // 0 threads: as many as the machine has cores, from 2 to 8.
    explicit ShootingTimes(unsigned threads = 0);

    // One look at each path, in parallel. Never throws for a file; all
    // readers have finished when it returns.
    std::vector<File> read(const std::vector<std::string>& paths);

    // How many files have been read from disk so far (the rest came from
    // the cache).
    size_t filesRead() const { return m_filesRead.load(); }

private:
    // One version of a file: its size and last-write time.
    struct Version {
        int64_t size;
        int64_t modifiedSeconds;
        int64_t modifiedNanoseconds;
        bool operator==(const Version&) const = default;
    };
    struct Entry {
        Version version;
        std::optional<Instant> time;
    };

    // A part of the cache with its own lock, so that readers seldom wait
    // for each other.
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };
    static constexpr size_t Shards = 64;

    // One look at one file (the system's own status call).
    File readOne(const std::string& path);
    Shard& shardOf(const std::string& path);
    // The time kept for this version of the file, or else the one that
    // `readTime` reads (and that is kept from then on).
    std::optional<Instant> timeOf(
        const std::string& path, const Version& version, const std::function<std::optional<Instant>()>& readTime);

    unsigned m_threads;
    std::array<Shard, Shards> m_shards;
    std::atomic<size_t> m_filesRead { 0 };
};

} // namespace platform
