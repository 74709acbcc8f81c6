#include "spihost/win32/ClassicSpiHost.h"

#include "core/PathParts.h"
#include "platform/SetDIBits.h"
#include "spihost/SpiRules.h"
#include "spihost/win32/GuardedCall.h"
#include "platform/win32/WideText.h"
#include "spihost/win32/PluginText.h"

#include <optional>
#include <string>

namespace spihost {

namespace {

    // An entry point by its plain name, or as a 32-bit compiler decorates a
    // stdcall function with `argumentBytes` bytes of arguments.
    template <typename Entry>
    Entry Bind(const platform::DynamicLibrary& library, const char* name, int argumentBytes)
    {
        const std::string plain = name;
        const std::string at = "@" + std::to_string(argumentBytes);
        for (const std::string& spelling : { plain, "_" + plain + at, plain + at })
            if (void* address = library.symbol(spelling.c_str()))
                return reinterpret_cast<Entry>(address);
        return nullptr;
    }

    HANDLE OpenForReading(const std::wstring& path)
    {
        return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    // The whole file, for a plug-in that gets the picture in memory; nothing
    // when it cannot be read or would not leave room for the picture.
    std::optional<std::vector<uint8_t>> ReadWhole(const std::wstring& path)
    {
        const HANDLE file = OpenForReading(path);
        if (file == INVALID_HANDLE_VALUE)
            return std::nullopt;
        std::optional<std::vector<uint8_t>> bytes;
        LARGE_INTEGER size {};
        if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < SPI_DECODE_BUDGET_BYTES) {
            bytes.emplace(size_t(size.QuadPart));
            DWORD got = 0;
            if (!ReadFile(file, bytes->data(), DWORD(bytes->size()), &got, nullptr) || got != bytes->size())
                bytes.reset();
        }
        CloseHandle(file);
        return bytes;
    }

    // The two blocks of a picture: unlocked and freed on every path.
    struct PictureBlocks {
        SpiWinHandle header = nullptr;
        SpiWinHandle bits = nullptr;
        const uint8_t* headerData = nullptr;
        const uint8_t* bitsData = nullptr;
        size_t headerSize = 0;
        size_t bitsSize = 0;

        PictureBlocks() = default;
        PictureBlocks(const PictureBlocks&) = delete;
        PictureBlocks& operator=(const PictureBlocks&) = delete;
        ~PictureBlocks()
        {
            // A handle that is no block must not take the program down either.
            Guarded([&] {
                if (bitsData)
                    GlobalUnlock(bits);
                if (headerData)
                    GlobalUnlock(header);
                if (bits)
                    GlobalFree(bits);
                if (header)
                    GlobalFree(header);
            });
        }

        bool lock()
        {
            return Guarded([&] {
                headerSize = GlobalSize(header);
                bitsSize = GlobalSize(bits);
                headerData = static_cast<const uint8_t*>(GlobalLock(header));
                bitsData = static_cast<const uint8_t*>(GlobalLock(bits));
            }) && headerData
                && bitsData;
        }
    };

    std::string FileNameOf(const std::string& path)
    {
        const size_t slash = path.find_last_of("\\/:");
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

} // namespace

// How a plug-in gets one file: the UTF-16 name for its W calls, and for
// its A calls the name in the ANSI code page (the 8.3 name where the long
// one does not fit), or nothing: the picture then goes in memory.
struct ClassicSpiHost::Name {
    std::wstring wide;
    std::optional<std::string> ansi;
};

ClassicSpiPlugin::~ClassicSpiPlugin()
{
    if (m_faulted)
        new platform::DynamicLibrary(std::move(m_library)); // kept loaded on purpose, until the process ends
}

bool ClassicSpiPlugin::Load(const std::string& path)
{
    m_path = path;
    bool opened = false;
    // Its start-up code runs inside the load.
    if (!Guarded([&] { opened = m_library.open(path); })) {
        m_faulted = true; // never touched again
        return false;
    }
    if (!opened)
        return false;
    const platform::DynamicLibrary& library = m_library;
    IsSupported = Bind<SpiWinIsSupported>(library, "IsSupported", 8);
    GetPictureInfo = Bind<SpiWinGetPictureInfo>(library, "GetPictureInfo", 16);
    GetPicture = Bind<SpiWinGetPicture>(library, "GetPicture", 28);
    GetPreview = Bind<SpiWinOtherEntry>(library, "GetPreview", 28);
    GetArchiveInfo = Bind<SpiWinOtherEntry>(library, "GetArchiveInfo", 16);
    GetFile = Bind<SpiWinOtherEntry>(library, "GetFile", 24);
    IsSupportedW = Bind<SpiWinIsSupportedW>(library, "IsSupportedW", 8);
    GetPictureInfoW = Bind<SpiWinGetPictureInfoW>(library, "GetPictureInfoW", 16);
    GetPictureW = Bind<SpiWinGetPictureW>(library, "GetPictureW", 28);
    // Every picture goes through "GetPictureInfo", so a plug-in without it is of no use.
    return IsSupported && GetPictureInfo && GetPicture;
}

ClassicSpiHost::ClassicSpiHost(Report report)
    : m_report(std::move(report))
{
}

ClassicSpiHost::~ClassicSpiHost()
{
    m_bitmap = {};
    m_chosen = nullptr;
    while (m_first) {
        std::unique_ptr<ClassicSpiPlugin> rest = std::move(m_first->m_next);
        m_first = std::move(rest);
    }
}

void ClassicSpiHost::LoadPlugins(const std::string& folder)
{
    m_folder = folder;
    WIN32_FIND_DATAW entry {};
    const std::wstring pattern = platform::win32::Wide(m_folder + "\\*" + PluginSuffix);
    const HANDLE search
        = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = platform::win32::Narrow(entry.cFileName);
        // The pattern also matches by 8.3 name ("a.spix" as "A~1.SPI"): the long name decides.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && HasPluginSuffix(name, PluginSuffix))
            AddPlugin(m_folder + "\\" + name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

bool ClassicSpiHost::AddPlugin(const std::string& path)
{
    auto plugin = std::make_unique<ClassicSpiPlugin>();
    if (!plugin->Load(path)) {
        if (plugin->m_faulted)
            m_dropped.push_back(std::move(plugin));
        return false;
    }
    std::unique_ptr<ClassicSpiPlugin>* tail = &m_first;
    while (*tail)
        tail = &(*tail)->m_next;
    *tail = std::move(plugin);
    return true;
}

ClassicSpiHost::Name ClassicSpiHost::NameFor(const std::string& path) const
{
    Name name { platform::win32::Wide(path), std::nullopt };
    name.ansi = AnsiText(name.wide);
    if (!name.ansi && m_shortNames)
        name.ansi = ShortAnsiName(name.wide);
    return name;
}

void ClassicSpiHost::Drop(ClassicSpiPlugin& plugin)
{
    plugin.m_faulted = true;
    if (m_chosen == &plugin)
        m_chosen = nullptr;
    for (std::unique_ptr<ClassicSpiPlugin>* link = &m_first; *link; link = &(*link)->m_next) {
        if (link->get() != &plugin)
            continue;
        std::unique_ptr<ClassicSpiPlugin> dropped = std::move(*link);
        *link = std::move(dropped->m_next);
        m_dropped.push_back(std::move(dropped));
        break;
    }
    if (m_report)
        m_report("プラグイン「" + FileNameOf(plugin.m_path) + "」が異常終了したので、一覧から外しました");
}

bool ClassicSpiHost::Accepts(ClassicSpiPlugin& plugin, const std::string& path)
{
    if (plugin.m_faulted)
        return false;
    const Name name = NameFor(path);
    const HANDLE file = OpenForReading(name.wide);
    if (file == INVALID_HANDLE_VALUE)
        return false; // a file the plug-in could not read counts as refused
    // The head in place of the handle, for a plug-in that cannot open the file by any name.
    uint8_t head[SPI_WIN_HEAD_BYTES] = {};
    const bool inMemory = !plugin.IsSupportedW && !name.ansi;
    DWORD got = 0;
    if (inMemory && !ReadFile(file, head, sizeof head, &got, nullptr)) {
        CloseHandle(file);
        return false;
    }
    int32_t answer = 0;
    const bool returned = Guarded([&] {
        const uintptr_t dw = reinterpret_cast<uintptr_t>(file);
        if (plugin.IsSupportedW)
            answer = plugin.IsSupportedW(name.wide.c_str(), dw);
        else if (name.ansi)
            answer = plugin.IsSupported(name.ansi->c_str(), dw);
        else
            answer = plugin.IsSupported(LossyAnsiText(name.wide).c_str(), reinterpret_cast<uintptr_t>(head));
    });
    CloseHandle(file);
    if (!returned) {
        Drop(plugin);
        return false;
    }
    return answer != 0;
}

platform::Bitmap ClassicSpiHost::DecodeWith(ClassicSpiPlugin& plugin, const std::string& path)
{
    if (plugin.m_faulted)
        return {};
    const Name name = NameFor(path);
    std::optional<std::vector<uint8_t>> memory;
    if (!name.ansi && !(plugin.GetPictureInfoW && plugin.GetPictureW)) {
        memory = ReadWhole(name.wide);
        if (!memory)
            return {};
    }
    const auto memoryText = [&] { return reinterpret_cast<LPCSTR>(memory->data()); };
    const intptr_t memorySize = memory ? intptr_t(memory->size()) : 0;

    SpiWinPictureInfo info {};
    int32_t result = -1;
    if (!Guarded([&] {
            if (memory)
                result = plugin.GetPictureInfo(memoryText(), memorySize, SPI_WIN_SOURCE_MEMORY, &info);
            else if (plugin.GetPictureInfoW)
                result = plugin.GetPictureInfoW(name.wide.c_str(), 0, SPI_WIN_SOURCE_FILE, &info);
            else
                result = plugin.GetPictureInfo(name.ansi->c_str(), 0, SPI_WIN_SOURCE_FILE, &info);
        })) {
        Drop(plugin);
        return {};
    }
    if (result != SPI_WIN_OK)
        return {}; // a failed call hands nothing over, whatever the record holds
    Guarded([&] {
        if (info.hInfo)
            GlobalFree(info.hInfo);
    });
    const int width = info.width;
    const int height = info.height;
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > platform::MaxPixels)
        return {};
    // Refused before the plug-in sets aside a single pixel.
    if (!WithinDecodeBudget(ExpectedBlockBytes(width, height, info.colorDepth) + uint64_t(memorySize),
            uint64_t(width) * height))
        return {};

    PictureBlocks blocks;
    if (!Guarded([&] {
            if (memory)
                result = plugin.GetPicture(memoryText(), memorySize, SPI_WIN_SOURCE_MEMORY, &blocks.header,
                    &blocks.bits, nullptr, 0);
            else if (plugin.GetPictureW)
                result = plugin.GetPictureW(
                    name.wide.c_str(), 0, SPI_WIN_SOURCE_FILE, &blocks.header, &blocks.bits, nullptr, 0);
            else
                result = plugin.GetPicture(
                    name.ansi->c_str(), 0, SPI_WIN_SOURCE_FILE, &blocks.header, &blocks.bits, nullptr, 0);
        })) {
        blocks.header = blocks.bits = nullptr; // nothing of a faulted call is touched
        Drop(plugin);
        return {};
    }
    if (result != SPI_WIN_OK) {
        blocks.header = blocks.bits = nullptr;
        return {};
    }
    if (!blocks.header || !blocks.bits || !blocks.lock())
        return {};
    const platform::Bytes header(blocks.headerData, blocks.headerSize);
    const platform::Bytes bits(blocks.bitsData, blocks.bitsSize);
    // The blocks must hold what their header says before any pixel is set aside.
    platform::DibLayout layout;
    if (platform::CheckDIBits(width, height, bits, header, &layout) != platform::DibError::None)
        return {};
    platform::Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.hasAlpha = layout.hasAlpha();
    bitmap.pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
    const platform::PixelView target { bitmap.pixels.data(), width, height, size_t(width) };
    if (platform::SetDIBits(target, height, bits, header) == 0)
        return {};
    return bitmap;
}

bool ClassicSpiHost::SetFile(const std::string& path)
{
    // The last "." with no separator behind it; UTF-8 holds no ASCII byte
    // inside a character, so the bytes are searched as they are.
    std::string extension = core::ExtensionPart(path, core::PathSyntax::Posix);
    if (extension.find_first_of("\\:") != std::string::npos)
        extension.clear();
    m_extension = core::UpperAscii(extension);
    m_file = path;
    return FindPlugin();
}

bool ClassicSpiHost::FindPlugin()
{
    if (IsNativeExtension(m_extension))
        return true;
    // A plug-in that faults while asked is dropped and the next one asked.
    ClassicSpiPlugin* found
        = FirstAccepting(m_first.get(), [&](ClassicSpiPlugin& plugin) { return Accepts(plugin, m_file); });
    if (found)
        m_chosen = found;
    return found != nullptr;
}

bool ClassicSpiHost::LoadPicture()
{
    m_bitmap = {};
    if (IsNativeExtension(m_extension))
        m_bitmap = m_nativeReader ? m_nativeReader(m_file) : platform::Bitmap {};
    else if (m_chosen)
        m_bitmap = DecodeWith(*m_chosen, m_file);
    return !m_bitmap.empty();
}

} // namespace spihost
