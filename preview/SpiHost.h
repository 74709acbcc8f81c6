#pragma once

#include "platform/DynamicLibrary.h"
#include "plugins/abi/spi_abi.h"
#include "preview/DecodedPicture.h"
#include "preview/PictureLoader.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>
#include <string>

// One loaded image-loader plug-in: an entry of the host's list.
class TSpi_plugin {
public:
    TSpi_plugin() = default;
    // Unloads the library if one was loaded.
    ~TSpi_plugin() = default;
    TSpi_plugin(const TSpi_plugin&) = delete;
    TSpi_plugin& operator=(const TSpi_plugin&) = delete;

    // Loads the library at `path` and binds its entry points by name.
    // True when the plug-in is usable: it exports "IsSupported",
    // "GetPictureInfo" and "GetPicture".
    bool Load(const std::string& path);

    TSpi_plugin* next() const { return m_next.get(); }

    // The entry points, null where the library does not export the name.
    // The last three are bound and never called.
    SpiIsSupported IsSupported = nullptr;
    SpiGetPictureInfo GetPictureInfo = nullptr;
    SpiGetPicture GetPicture = nullptr;
    SpiOtherEntry GetPreview = nullptr;
    SpiOtherEntry GetArchiveInfo = nullptr;
    SpiOtherEntry GetFile = nullptr;
    // Optional: the picture made for a box; without it GetPicture is called.
    SpiGetPictureScaled GetPictureScaled = nullptr;

private:
    friend class TSpiload;
    platform::DynamicLibrary m_library;
    std::unique_ptr<TSpi_plugin> m_next;
};

// The plug-in host: the list of usable plug-ins, the current file and the
// picture last loaded. One instance lives for the whole run.
// Plug-ins are entered by one thread at a time: every call into one holds
// the host's plug-in lock. Decode may run on any thread; the rest belongs to
// the window thread.
class TSpiload {
public:
    TSpiload();
    // Drops the picture, then unloads the plug-ins from the first to the last.
    ~TSpiload();
    TSpiload(const TSpiload&) = delete;
    TSpiload& operator=(const TSpiload&) = delete;

    // Loads every "*.spi" library (any letter case) of `folder`, in the order
    // the folder lists them, keeping the usable ones. The folder text is used
    // as given: each path is folder + "/" + name.
    void LoadPlugins(const std::string& folder);

    // Keeps the path and its upper-cased extension; true when the file can be
    // shown: its extension is native or a plug-in accepts it.
    bool SetFile(const std::string& path);

    // True for a native extension; otherwise asks each plug-in in turn whether
    // it reads the current file and makes the first that does the chosen one.
    bool FindPlugin();

    // Decodes the current file into the bitmap; true when it now holds the
    // picture. Native files are read by the BMP or icon reader, which throw
    // platform::UserError (core::UserError) for a file that is unreadable.
    // A plug-in's picture is made for the box set by SetBox.
    bool LoadPicture();

    // The largest size the picture is shown at, in device pixels; an empty
    // box (the default) asks for the full picture. A plug-in picture larger
    // than the box needs is handed over reduced (see DecodedPicture.h).
    void SetBox(QSize box) { m_box = box; }

    // Keeps the path and its extension as SetFile does, without asking the
    // plug-ins: for a file that Decode will read on another thread.
    void NameFile(const std::string& path);

    // The whole decode of a file for a box, touching none of the host's own
    // fields: a native file by the program's readers (an unreadable one
    // gives their error with the picture), any other by the first plug-in
    // that accepts it; empty when no plug-in shows it. The plug-in is
    // handed a progress callback that asks `wanted` (when given) and stops
    // the decode once it answers false.
    DecodedPicture Decode(const std::string& path, QSize box, const PictureLoader::Wanted& wanted = {}) const;

    // The picture last loaded, possibly reduced; a null image before the
    // first load and after a failed one. ARGB32 for pictures with
    // transparency, RGB32 otherwise.
    const QImage& bitmap() const { return m_bitmap; }
    // The size of the picture last loaded as the plug-in reports it (the
    // bitmap's own size for a native file); empty when bitmap() is null.
    QSize pictureSize() const { return m_pictureSize; }

    // Decodes on a worker thread for the preview (created at the first call,
    // from the window thread); stopped before any plug-in is unloaded.
    PictureLoader& loader();

    const std::string& folder() const { return m_folder; }
    const std::string& file() const { return m_file; }
    const std::string& extension() const { return m_extension; }
    const TSpi_plugin* firstPlugin() const { return m_firstPlugin.get(); }
    const TSpi_plugin* chosenPlugin() const { return m_chosenPlugin; }

    // ".BMP", ".ICO", ".WMF" and ".EMF": read by the program itself.
    static bool IsNativeExtension(const std::string& extension);

private:
    bool LoadNativePicture();
    bool LoadPluginPicture();
    // The first plug-in that accepts the file; the plug-in lock is held.
    TSpi_plugin* Probe(const std::string& path) const;
    // GetPictureInfo, then GetPictureScaled or GetPicture; the lock is held.
    // `wanted`, when given, answers the plug-in's progress callback.
    static DecodedPicture DecodeWith(
        const TSpi_plugin& plugin, const std::string& path, QSize box, const PictureLoader::Wanted* wanted);

    std::string m_folder;
    std::string m_file;
    std::string m_extension;
    std::unique_ptr<TSpi_plugin> m_firstPlugin;
    TSpi_plugin* m_chosenPlugin = nullptr;
    QImage m_bitmap;
    QSize m_pictureSize;
    QSize m_box;
    mutable std::mutex m_pluginCalls;
    std::unique_ptr<PictureLoader> m_loader;
};
