/*
 * Decodes pictures on a worker thread and hands them back to the window thread through a posted
 * message. want and readAhead leave jobs and wake run, which tries the cache, decodes on a miss
 * and queues a result for wants only; deliverFinished takes that queue and calls m_done.
 * m_hostLock guards entry to the plug-in host, m_mutex the jobs, cache, results and reports. A
 * decode does not hold m_mutex throughout, so the window thread can still look up kept pictures
 * meanwhile.
 */
#include "win32/PictureLoading.h"

#include "platform/BmpReader.h"
#include "platform/IcoReader.h"
#include "platform/win32/WideText.h"
#include "ui/ErrorGuard.h"

#include <objbase.h>

#include <algorithm>

namespace {

// A picture with an alpha channel laid over the window's face colour, where
// its transparent parts show the window's background; the window paints
// the pixels as they are.
platform::Bitmap Opaque(platform::Bitmap bitmap)
{
    if (!bitmap.hasAlpha)
        return bitmap;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Blue, green, red: the order of the pixel's bytes from the lowest up, so the channel index
    // serves both.
    const uint32_t under[3] = { GetBValue(face), GetGValue(face), GetRValue(face) };
    for (uint32_t& pixel : bitmap.pixels) {
        const uint32_t alpha = pixel >> 24;
        uint32_t laid = 0xFF000000u;
        for (int channel = 0; channel < 3; ++channel) {
            const uint32_t value = (pixel >> (8 * channel)) & 0xFF;
            // A weighted mean, rounded by the 127: value 200 at alpha 128 over a face value of 240
            // gives (25600 + 30480 + 127) / 255 = 220.
            laid |= ((value * alpha + under[channel] * (255 - alpha) + 127) / 255) << (8 * channel);
        }
        pixel = laid;
    }
    bitmap.hasAlpha = false;
    return bitmap;
}

} // namespace

bool HostPictureLoading::Stamp::operator==(const Stamp& other) const
{
    // Size and change are compared besides the identity itself, so a file rewritten under the same
    // name stops matching when either differs.
    return path == other.path && identity == other.identity && identity.size == other.identity.size
        && identity.change == other.identity.change;
}

std::optional<HostPictureLoading::Stamp> HostPictureLoading::StampOf(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(platform::win32::Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    if (std::optional<platform::FileIdentity> identity = platform::WholeIdentityOf(path))
        return Stamp { path, *identity };
    return std::nullopt;
}

HostPictureLoading::HostPictureLoading(HWND window)
    : m_window(window)
    , m_host([this](const std::string& message) {
        // Told on the window thread, where a box may be shown.
        {
            // The host may report while m_hostLock is held, so the lock order is m_hostLock, then
            // m_mutex. Taking them the other way round elsewhere could deadlock.
            const std::lock_guard lock(m_mutex);
            m_reports.push_back(message);
        }
        post();
    })
{
    m_host.SetNativeReader([this](const std::string& path) {
        return Opaque(
            m_host.extension() == ".ICO" ? platform::ReadIcoFile(path) : platform::ReadBmpFile(path));
    });
}

HostPictureLoading::~HostPictureLoading()
{
    {
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // A std::thread still joinable when destroyed ends the program; without a single want or
    // read-ahead there is no worker to join.
    if (m_worker.joinable())
        m_worker.join();
}

void HostPictureLoading::loadPlugins(const std::string& folder)
{
    const std::lock_guard lock(m_hostLock);
    m_host.LoadPlugins(folder);
}

void HostPictureLoading::start()
{
    // The worker is made on first use. Callers hold m_mutex here, so a new worker waits at its
    // first lock until the job is in place.
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
}

void HostPictureLoading::post()
{
    PostMessageW(m_window, DeliverMessage, 0, 0);
}

std::optional<shell::PreviewPicture> HostPictureLoading::cached(const std::string& path, shell::Size)
{
    // Every picture is decoded whole: one kept covers any box.
    const std::optional<Stamp> now = StampOf(path);
    // Taken only after the file has been looked up on disk, so a slow drive does not hold up the
    // worker at this lock.
    const std::lock_guard lock(m_mutex);
    return lookup(path, now);
}

std::optional<shell::PreviewPicture> HostPictureLoading::lookup(
    const std::string& path, const std::optional<Stamp>& now)
{
    if (const shell::PreviewPicture* kept = m_cache.find(path, now))
        return *kept;
    return std::nullopt;
}

void HostPictureLoading::want(const std::string& path, shell::Size, Done done)
{
    {
        const std::lock_guard lock(m_mutex);
        // Numbers start at 1, leaving 0 for read-aheads. If A is want 1 and B replaces it as want
        // 2, a finished A no longer matches m_wants and is dropped.
        m_want = Job { path, ++m_wants };
        start();
    }
    // Needs no lock: deliverFinished runs on this same thread, so it cannot look for the callback
    // before this is set.
    m_done = std::move(done);
    m_wake.notify_one();
}

void HostPictureLoading::abandon()
{
    {
        const std::lock_guard lock(m_mutex);
        m_want.reset();
        ++m_wants; // a picture already on its way to the window is stale too
    }
    m_done = nullptr;
}

void HostPictureLoading::readAhead(const std::vector<std::string>& paths, shell::Size box)
{
    std::deque<std::string> missing;
    for (const std::string& path : paths)
        if (!cached(path, box))
            missing.push_back(path);
    {
        // Locked only after the loop, because cached takes the same non-recursive mutex.
        const std::lock_guard lock(m_mutex);
        m_ahead = std::move(missing);
        if (!m_ahead.empty())
            start();
    }
    m_wake.notify_one();
}

void HostPictureLoading::deliverFinished()
{
    std::deque<Finished> finished;
    std::vector<std::string> reports;
    std::uint64_t newest = 0;
    {
        const std::lock_guard lock(m_mutex);
        // The queues are swapped out so that boxes and callbacks run without the lock; a callback
        // that calls want would otherwise deadlock.
        finished.swap(m_finished);
        reports.swap(m_reports);
        newest = m_wants;
    }
    for (const std::string& report : reports)
        app::ShowErrorBox(report);
    for (const Finished& picture : finished) {
        // A want replaced or abandoned meanwhile is not delivered.
        if (picture.want != newest || !m_done)
            continue;
        // Moved out before the call, so a callback that asks for another picture can set a new
        // m_done without losing it here.
        const Done done = std::move(m_done);
        m_done = nullptr;
        done(picture.picture);
    }
}

int HostPictureLoading::decodes() const
{
    const std::lock_guard lock(m_mutex);
    return m_cache.decodes();
}

int HostPictureLoading::decodesOf(const std::string& path) const
{
    const std::lock_guard lock(m_mutex);
    return m_cache.decodesOf(path);
}

bool HostPictureLoading::idle() const
{
    const std::lock_guard lock(m_mutex);
    // m_finished counts as work too: a decoded picture not yet delivered keeps this false.
    return !m_busy && !m_want && m_ahead.empty() && m_finished.empty();
}

shell::PreviewPicture HostPictureLoading::decode(const std::string& path)
{
    shell::PreviewPicture picture;
    try {
        const std::lock_guard lock(m_hostLock);
        if (m_host.SetFile(path) && m_host.LoadPicture()) {
            auto bitmap = std::make_shared<const platform::Bitmap>(m_host.bitmap());
            // The size is read before the next line moves the pointer away.
            picture.pixelSize = picture.size = { bitmap->width, bitmap->height };
            picture.pixels = std::make_shared<BitmapPixels>(std::move(bitmap));
        }
    } catch (...) {
        // A native file that could not be read: the user is told why.
        picture = {};
        // The exception travels inside the picture, since one leaving the worker's thread function
        // would end the program. A plain refusal by the host gives an empty picture without an
        // error.
        picture.error = std::current_exception();
    }
    return picture;
}

void HostPictureLoading::run()
{
    // COM for the plug-ins and readers that use Windows' own decoders.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // Cleared only here, after any result has been queued, so idle has no gap in which a
            // picture is neither being worked on nor finished.
            m_busy = false;
            m_wake.wait(lock, [&] { return m_stop || m_want || !m_ahead.empty(); });
            if (m_stop)
                break;
            if (m_want) {
                job = std::move(*m_want);
                m_want.reset();
            } else {
                job.path = std::move(m_ahead.front());
                m_ahead.pop_front();
            }
            // Set under the same lock that took the job out, for the same reason.
            m_busy = true;
        }
        // A picture read ahead while the user was on its neighbour is at hand.
        const std::optional<Stamp> before = StampOf(job.path);
        std::optional<shell::PreviewPicture> picture;
        {
            const std::lock_guard lock(m_mutex);
            picture = lookup(job.path, before);
        }
        if (!picture) {
            // A path without a stamp, such as a folder or a missing file, gives an empty picture
            // without entering the host.
            picture = before ? decode(job.path) : shell::PreviewPicture {};
            {
                const std::lock_guard lock(m_mutex);
                m_cache.counted(job.path);
            }
            // A file that changed while it was read is shown but not kept.
            if (before && !picture->empty() && !picture->error && StampOf(job.path) == before) {
                const auto* pixels = dynamic_cast<const BitmapPixels*>(picture->pixels.get());
                const std::lock_guard lock(m_mutex);
                // The cost counted against MaxBytes is four bytes a pixel: 1000 by 800 pixels
                // count as 3,200,000 bytes.
                m_cache.insert(
                    *before, *picture, pixels ? pixels->bitmap->pixels.size() * sizeof(uint32_t) : 0);
            }
        }
        // A read-ahead ends in the cache at most; only a want sends a message to the window.
        if (job.want != 0) {
            {
                const std::lock_guard lock(m_mutex);
                m_finished.push_back(Finished { job.want, std::move(*picture) });
            }
            post();
        }
    }
    // Only a successful initialization, S_FALSE included, is to be balanced by CoUninitialize.
    if (SUCCEEDED(com))
        CoUninitialize();
}
