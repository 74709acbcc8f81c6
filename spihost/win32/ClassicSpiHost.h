#pragma once

// The plug-in host of the Windows program: the classic interface of
// plugins/abi/spi_abi_win32.h, with every call guarded and every result
// checked. Texts are UTF-8 inside the program; a plug-in gets UTF-16 through
// its W calls where it has them, otherwise the name in the ANSI code page,
// its short 8.3 name when the code page cannot hold the name, or the
// picture in memory when there is no such short name.

#include "platform/Dib.h"
#include "platform/DynamicLibrary.h"
#include "plugins/abi/spi_abi_win32.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace spihost {

// One loaded plug-in library: an entry of the host's list.
class ClassicSpiPlugin {
public:
    ClassicSpiPlugin() = default;
    // Unloads the library, unless a call into it faulted: code that faulted
    // may have left the library's own state half made, which its unload
    // code would trip over.
    ~ClassicSpiPlugin();
    ClassicSpiPlugin(const ClassicSpiPlugin&) = delete;
    ClassicSpiPlugin& operator=(const ClassicSpiPlugin&) = delete;

    // Loads the library at `path` (UTF-8) and binds its entry points by
    // name, each plain or stdcall-decorated ("_IsSupported@8"). Usable when
    // it exports "IsSupported", "GetPictureInfo" and "GetPicture".
    bool Load(const std::string& path);

    const std::string& path() const { return m_path; }
    ClassicSpiPlugin* next() const { return m_next.get(); }

    SpiWinIsSupported IsSupported = nullptr;
    SpiWinGetPictureInfo GetPictureInfo = nullptr;
    SpiWinGetPicture GetPicture = nullptr;
    // Bound and never called.
    SpiWinOtherEntry GetPreview = nullptr;
    SpiWinOtherEntry GetArchiveInfo = nullptr;
    SpiWinOtherEntry GetFile = nullptr;
    // Optional: used instead of the A calls when present.
    SpiWinIsSupportedW IsSupportedW = nullptr;
    SpiWinGetPictureInfoW GetPictureInfoW = nullptr;
    SpiWinGetPictureW GetPictureW = nullptr;

private:
    friend class ClassicSpiHost;
    platform::DynamicLibrary m_library;
    std::string m_path;
    bool m_faulted = false;
    std::unique_ptr<ClassicSpiPlugin> m_next;
};

// The host: the list of usable plug-ins, the current file and the picture
// last loaded. Plug-ins are entered by one thread at a time.
class ClassicSpiHost {
public:
    // Told, in the user's words, when a plug-in is dropped from the list.
    using Report = std::function<void(const std::string& message)>;
    // Reads a native file (".BMP", ".ICO", ".WMF", ".EMF"); without one,
    // native files have no picture.
    using NativeReader = std::function<platform::Bitmap(const std::string& path)>;

    // The libraries this build loads: 32-bit ".spi", 64-bit ".sph".
#ifdef _WIN64
    static constexpr const char* PluginSuffix = ".sph";
#else
    static constexpr const char* PluginSuffix = ".spi";
#endif

    explicit ClassicSpiHost(Report report = {});
    // Drops the picture, then unloads the plug-ins from the first to the last.
    ~ClassicSpiHost();
    ClassicSpiHost(const ClassicSpiHost&) = delete;
    ClassicSpiHost& operator=(const ClassicSpiHost&) = delete;

    // Loads every library of `folder` whose name ends in PluginSuffix, in
    // the order the folder lists them, keeping the usable ones. The folder
    // text is used as given: the pattern is folder + "\*" + suffix and each
    // path folder + "\" + name.
    void LoadPlugins(const std::string& folder);
    // Loads one library and appends it to the list when usable.
    bool AddPlugin(const std::string& path);

    // Keeps the path and its upper-cased extension; true when the file can
    // be shown: its extension is native or a plug-in accepts it.
    bool SetFile(const std::string& path);
    bool FindPlugin();
    // Decodes the current file into bitmap(); true when it holds the picture.
    bool LoadPicture();

    // The whole decode of `path` with one plug-in of the list: its info,
    // the budget check, its picture, the checks of the blocks, the copy.
    // An empty bitmap on any failure; a plug-in that faults is dropped.
    platform::Bitmap DecodeWith(ClassicSpiPlugin& plugin, const std::string& path);
    // Whether `plugin` accepts `path` (false also when it faults and is dropped).
    bool Accepts(ClassicSpiPlugin& plugin, const std::string& path);

    void SetNativeReader(NativeReader reader)
    {
        m_nativeReader = std::move(reader);
    }
    // Whether a name the ANSI code page cannot hold may go as its 8.3 name;
    // when not (or the volume has none), the picture goes in memory.
    void SetShortNamesAllowed(bool allowed)
    {
        m_shortNames = allowed;
    }

    const platform::Bitmap& bitmap() const
    {
        return m_bitmap;
    }
    const std::string& folder() const
    {
        return m_folder;
    }
    const std::string& file() const
    {
        return m_file;
    }
    const std::string& extension() const
    {
        return m_extension;
    }
    ClassicSpiPlugin* firstPlugin() const
    {
        return m_first.get();
    }
    ClassicSpiPlugin* chosenPlugin() const
    {
        return m_chosen;
    }

private:
    struct Name;
    Name NameFor(const std::string& path) const;
    // Takes a plug-in that faulted out of the list and tells the user.
    void Drop(ClassicSpiPlugin& plugin);

    Report m_report;
    NativeReader m_nativeReader;
    bool m_shortNames = true;
    std::string m_folder;
    std::string m_file;
    std::string m_extension;
    std::unique_ptr<ClassicSpiPlugin> m_first;
    ClassicSpiPlugin* m_chosen = nullptr;
    // Dropped plug-ins stay loaded (see ~ClassicSpiPlugin) until the host goes.
    std::vector<std::unique_ptr<ClassicSpiPlugin>> m_dropped;
    platform::Bitmap m_bitmap;
};

} // namespace spihost
