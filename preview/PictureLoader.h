#pragma once

#include "preview/DecodedPicture.h"
#include "shell/KeptPictures.h"

#include <QObject>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// A file as it is on disk: a cached picture is shown only for a file that
// still has the path, size and modification time it was decoded from.
struct FileStamp {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeSeconds = 0;
    long mtimeNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file; nothing for anything else or a missing file.
std::optional<FileStamp> StampOf(const std::string& path);

// Decodes pictures for the preview on one worker thread and keeps the last
// few in a small cache. A wanted picture (the row the user is on) goes
// before any read-ahead, and a newer want replaces one not yet begun, so
// fast row changes never queue decodes. A decode the user has passed is
// abandoned: the decode function asks `wanted` as it goes (the plug-ins'
// progress callback), and it answers no once a want of another file has
// come or abandon() was called. The worker starts at the first request;
// the destructor stops it (after the decode it is in, if any).
// Everything but the worker itself runs on the window thread.
class PictureLoader {
public:
    // Whether the decode under way is still of use; false asks it to stop.
    using Wanted = std::function<bool()>;
    using DecodeFunction
        = std::function<DecodedPicture(const std::string& path, QSize box, const Wanted& wanted)>;
    using Done = std::function<void(const DecodedPicture&)>;

    // A few pictures, and no more bytes than this.
    static constexpr int MaxEntries = 4;
    static constexpr qsizetype MaxBytes = qsizetype(64) << 20;

    explicit PictureLoader(DecodeFunction decode);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // The picture decoded earlier for the file as it is now, when it covers
    // what the box needs.
    std::optional<DecodedPicture> Cached(const std::string& path, QSize box);

    // Decodes the file for the box before anything read ahead, then calls
    // `done` on the window thread with the picture (empty when there is
    // none). A want not yet delivered is dropped, and its `done` never
    // called; a decode under way of another file is abandoned.
    void Want(const std::string& path, QSize box, Done done);

    // Drops the want not yet delivered and abandons its decode.
    void Abandon();

    // Replaces the files to read ahead; those in the cache are skipped.
    void ReadAhead(const std::vector<std::string>& paths, QSize box);

    // How many decodes the worker has run, how many of them were of this
    // file.
    int decodes() const;
    int decodesOf(const std::string& path) const;
    // Whether the worker has nothing to do.
    bool idle() const;

private:
    struct Job {
        std::string path;
        QSize box;
        Done done; // null for a read-ahead
        std::uint64_t want = 0; // the want it serves, 0 for a read-ahead
    };
    void Start();
    void Run();
    void Insert(const FileStamp& stamp, const DecodedPicture& picture);
    // Cached() for a file whose stamp has just been taken.
    std::optional<DecodedPicture> Lookup(
        const std::string& path, const std::optional<FileStamp>& now, QSize box);
    void Deliver(std::uint64_t want, Done done, const DecodedPicture& picture);
    // Whether the decode under way still serves someone; the lock is held.
    bool RunningWanted() const;

    DecodeFunction m_decode;
    // Lives on the window thread; the worker posts results to it.
    std::unique_ptr<QObject> m_receiver;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_want;
    std::deque<Job> m_ahead;
    shell::KeptPictures<FileStamp, DecodedPicture> m_cache { MaxEntries, std::size_t(MaxBytes) };
    std::uint64_t m_wants = 0; // the newest want; 0 when nothing is wanted
    std::string m_wantedPath; // its file
    Job m_running; // the job under way while m_busy (its done moved out)
    bool m_abandoned = false; // the job under way is of no more use
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_worker;
};
