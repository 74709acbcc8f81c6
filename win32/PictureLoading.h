#pragma once

#include "platform/Dib.h"
#include "platform/FileIdentity.h"
#include "shell/KeptPictures.h"
#include "shell/PreviewController.h"
#include "spihost/win32/ClassicSpiHost.h"

#include <windows.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The pixels of a decoded picture as the preview paints them.
class BitmapPixels : public shell::Pixels {
public:
    explicit BitmapPixels(std::shared_ptr<const platform::Bitmap> bitmap)
        : bitmap(std::move(bitmap))
    {
    }
    std::shared_ptr<const platform::Bitmap> bitmap;
};

// The pictures of the preview, decoded by the classic plug-in host (BMP and
// ICO by the program's own readers, a picture with an alpha channel laid
// over the window's face colour) on one worker thread, which makes every call
// into the plug-ins: classic plug-ins are not made to be entered by two
// threads. The wanted picture (the row the user is on) goes before any
// read-ahead and a newer want replaces one not yet begun, so fast row
// changes never queue decodes; a decode under way runs to its end (the host
// cannot stop a plug-in), and a want it no longer serves is not delivered.
// The last few pictures are kept for a file as it is on disk: one that has
// changed or gone since is decoded again. Finished pictures are handed to
// the window thread by a message to the window (TForm3 forwards it to
// deliverFinished). Everything but the worker runs on the window thread;
// the destructor stops the worker after the decode it is in.
class HostPictureLoading : public shell::PictureLoading {
public:
    // `window` receives the message that delivers the finished pictures.
    explicit HostPictureLoading(HWND window);
    ~HostPictureLoading() override;
    HostPictureLoading(const HostPictureLoading&) = delete;
    HostPictureLoading& operator=(const HostPictureLoading&) = delete;

    static constexpr UINT DeliverMessage = WM_APP + 30;
    // A few pictures, and no more bytes than this (the newest is kept
    // whatever its size).
    static constexpr int MaxEntries = 4;
    static constexpr std::size_t MaxBytes = std::size_t(64) << 20;

    void loadPlugins(const std::string& folder);
    // Calls the `done` of the want the worker has finished, if it is still
    // the newest, and tells the user of plug-ins the host dropped.
    void deliverFinished();

    std::optional<shell::PreviewPicture> cached(const std::string& path, shell::Size box) override;
    void want(const std::string& path, shell::Size box, Done done) override;
    void abandon() override;
    // Replaces the files to read ahead; those kept already are skipped.
    void readAhead(const std::vector<std::string>& paths, shell::Size box) override;

    // The host, for a look at its plug-ins while no decode runs.
    spihost::ClassicSpiHost& host() { return m_host; }
    // How many decodes the worker has run; how many of the last few were
    // of this file. Whether it has nothing to do.
    int decodes() const;
    int decodesOf(const std::string& path) const;
    bool idle() const;

private:
    // A file as it is on disk: which file the name stands for, its size
    // and its last write.
    struct Stamp {
        std::string path;
        platform::FileIdentity identity;
        bool operator==(const Stamp& other) const;
    };
    static std::optional<Stamp> StampOf(const std::string& path);
    struct Finished {
        std::uint64_t want = 0;
        shell::PreviewPicture picture;
    };

    void start();
    void run();
    shell::PreviewPicture decode(const std::string& path);
    // The picture kept for the file as `now` finds it. The lock is held.
    std::optional<shell::PreviewPicture> lookup(const std::string& path, const std::optional<Stamp>& now);
    void post();

    HWND m_window;
    spihost::ClassicSpiHost m_host;
    // Held around every entry into the host: the worker's decodes and the
    // window thread's loading of the plug-ins.
    std::mutex m_hostLock;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    struct Job {
        std::string path;
        std::uint64_t want = 0; // the want it serves, 0 for a read-ahead
    };
    std::optional<Job> m_want; // the wanted file, not yet begun
    std::uint64_t m_wants = 0; // the newest want; older ones are not delivered
    Done m_done; // the newest want's, called on the window thread only
    std::deque<std::string> m_ahead;
    shell::KeptPictures<Stamp, shell::PreviewPicture> m_cache { MaxEntries, MaxBytes };
    std::deque<Finished> m_finished;
    std::vector<std::string> m_reports;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_worker;
};
