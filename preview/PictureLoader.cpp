/*
 * Hands picture requests to one worker thread and the results back. Want and ReadAhead leave jobs
 * under m_mutex and wake Run, which takes the want first, tries the cache, and otherwise decodes
 * with the mutex released. Deliver posts the outcome to m_receiver's thread, where the want's
 * number is compared with m_wants, so a result overtaken by a newer request is dropped at the last
 * moment.
 */
#include "preview/PictureLoader.h"

#include "preview/PictureFit.h"

#include <QMetaObject>

#include <algorithm>

#include <sys/stat.h>

// Device and inode tell apart a file renamed into the place of another, even when size and time
// agree.
std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp { path, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec };
}

// The receiver belongs to the thread that constructs the loader, so the results are delivered
// there.
PictureLoader::PictureLoader(DecodeFunction decode)
    : m_decode(std::move(decode))
    , m_receiver(std::make_unique<QObject>())
{
}

PictureLoader::~PictureLoader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Joined before the receiver goes, because Run may still post to it; not joinable if nothing
    // was ever requested.
    if (m_worker.joinable())
        m_worker.join();
    // Results posted but not yet delivered go with the receiver.
    m_receiver.reset();
}

void PictureLoader::Start()
{
    // Callers hold m_mutex; a worker once started stays joinable until the destructor, so there is
    // never a second.
    if (!m_worker.joinable())
        m_worker = std::thread([this] { Run(); });
}

std::optional<DecodedPicture> PictureLoader::Cached(const std::string& path, QSize box)
{
    return Lookup(path, StampOf(path), box);
}

std::optional<DecodedPicture> PictureLoader::Lookup(
    const std::string& path, const std::optional<FileStamp>& now, QSize box)
{
    const std::lock_guard lock(m_mutex);
    // The pointer leads into the cache, which the worker may change, so the picture is copied out
    // before the lock ends.
    const DecodedPicture* kept = m_cache.find(path, now);
    if (!kept || !picturefit::Covers(kept->pixels.size(), kept->size, box))
        return std::nullopt;
    return *kept;
}

void PictureLoader::Want(const std::string& path, QSize box, Done done)
{
    {
        const std::lock_guard lock(m_mutex);
        // The new number outdates earlier results: if want 3 is being decoded, m_wants becomes 4
        // and 3 is dropped on delivery.
        m_want = Job { path, box, std::move(done), ++m_wants };
        m_wantedPath = path;
        // A read-ahead of this very file goes on: the want finds it in the cache.
        if (m_busy && m_running.path != path)
            m_abandoned = true;
        Start();
    }
    m_wake.notify_one();
}

void PictureLoader::Abandon()
{
    const std::lock_guard lock(m_mutex);
    m_want.reset();
    ++m_wants; // a picture already on its way to the window is stale too
    m_wantedPath.clear();
    // A read-ahead has want 0 and runs on, since its picture may still be of use in the cache.
    if (m_busy && m_running.want != 0)
        m_abandoned = true;
}

bool PictureLoader::RunningWanted() const
{
    return !m_abandoned;
}

void PictureLoader::ReadAhead(const std::vector<std::string>& paths, QSize box)
{
    std::vector<std::string> missing;
    // Checked before the lock below is taken: Cached locks the same non-recursive mutex and reads
    // the file's stamp from disk.
    for (const std::string& path : paths)
        if (!Cached(path, box))
            missing.push_back(path);
    {
        const std::lock_guard lock(m_mutex);
        m_ahead.clear();
        for (const std::string& path : missing)
            m_ahead.push_back(Job { path, box, nullptr });
        if (!m_ahead.empty())
            Start();
    }
    m_wake.notify_one();
}

int PictureLoader::decodes() const
{
    const std::lock_guard lock(m_mutex);
    return m_cache.decodes();
}

int PictureLoader::decodesOf(const std::string& path) const
{
    const std::lock_guard lock(m_mutex);
    return m_cache.decodesOf(path);
}

bool PictureLoader::idle() const
{
    const std::lock_guard lock(m_mutex);
    return !m_busy && !m_want && m_ahead.empty();
}

void PictureLoader::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // Cleared here so that each way back to the top of the loop, a cache hit included,
            // ends the job.
            m_busy = false;
            m_wake.wait(lock, [&] { return m_stop || m_want || !m_ahead.empty(); });
            if (m_stop)
                return;
            if (m_want) {
                job = std::move(*m_want);
                m_want.reset();
            } else {
                job = std::move(m_ahead.front());
                m_ahead.pop_front();
            }
            m_busy = true;
            m_abandoned = false;
            // The copy leaves out done, which the worker moves without the lock.
            m_running = Job { job.path, job.box, nullptr, job.want };
        }
        // A picture read ahead while the user was on its neighbour is at hand.
        const std::optional<FileStamp> before = StampOf(job.path);
        if (std::optional<DecodedPicture> hit = Lookup(job.path, before, job.box)) {
            if (job.done)
                Deliver(job.want, std::move(job.done), *hit);
            continue;
        }
        // Takes the mutex itself, so m_decode must be called without it.
        const Wanted wanted = [this] {
            const std::lock_guard lock(m_mutex);
            return RunningWanted();
        };
        // A file without a stamp is not decoded; its want still gets an empty picture.
        DecodedPicture picture = before ? m_decode(job.path, job.box, wanted) : DecodedPicture {};
        {
            const std::lock_guard lock(m_mutex);
            m_cache.counted(job.path);
        }
        // A file that changed while it was read is shown but not kept.
        if (before && !picture.empty() && StampOf(job.path) == before)
            Insert(*before, picture);
        if (job.done)
            Deliver(job.want, std::move(job.done), picture);
    }
}

void PictureLoader::Insert(const FileStamp& stamp, const DecodedPicture& picture)
{
    const std::lock_guard lock(m_mutex);
    m_cache.insert(stamp, picture, std::size_t(picture.bytes()));
}

void PictureLoader::Deliver(std::uint64_t want, Done done, const DecodedPicture& picture)
{
    // Queued to the receiver's thread; dropped if the receiver is gone
    // first, which happens only with the loader. A want replaced or
    // abandoned meanwhile is not delivered.
    QMetaObject::invokeMethod(
        m_receiver.get(),
        [this, want, done = std::move(done), picture] {
            {
                const std::lock_guard lock(m_mutex);
                if (want != m_wants)
                    return;
            }
            // Called after the lock is released, so done may itself call Want or Abandon.
            done(picture);
        },
        Qt::QueuedConnection);
}
