#include "platform/IniDisk.h"

#include "platform/DurableFile.h"
#include "platform/win32/FileTimes.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <algorithm>

// On Windows the settings file is code page 932, byte for byte as the
// private-profile calls write it, so an existing Shift-JIS file keeps working.
// Texts are converted at this edge: UTF-8 inside, 932 in the file.
namespace platform::inidisk {

namespace {

    // Cuts a code page 932 text to at most `bytes` bytes without splitting
    // a double-byte character.
    std::string_view CutCp932(std::string_view text, size_t bytes)
    {
        if (text.size() <= bytes)
            return text;
        size_t end = 0;
        while (end < bytes) {
            const auto byte = static_cast<unsigned char>(text[end]);
            const size_t width = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? 2 : 1;
            if (end + width > bytes)
                break;
            end += width;
        }
        return text.substr(0, end);
    }

    // Reads the rest of the file, up to `count` bytes; nothing when a read fails.
    std::optional<size_t> ReadInto(HANDLE file, char* data, size_t count)
    {
        size_t filled = 0;
        while (filled < count) {
            DWORD got = 0;
            const DWORD piece = static_cast<DWORD>(std::min<size_t>(count - filled, size_t(1) << 30));
            if (!::ReadFile(file, data + filled, piece, &got, nullptr))
                return std::nullopt;
            if (got == 0)
                break;
            filled += got;
        }
        return filled;
    }

} // namespace

IniFile::Contents Read(const std::string& path, size_t maxBytes)
{
    // One handle for the status and the bytes; only a file on a disk is read.
    IniFile::Contents contents;
    const win32::Handle file(win32::OpenForReading(path));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            contents.state = IniFile::State::Missing;
        return contents;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file.get(), &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return contents;
    const uint64_t size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const int64_t ticks = win32::Ticks(info.ftLastWriteTime);
    contents.stamp = { info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
        size, ticks / 10000000, (ticks % 10000000) * 100 };
    if (size > maxBytes) {
        contents.state = IniFile::State::TooLarge;
        return contents;
    }
    // One byte more than the limit shows a file that grew while it was read.
    std::string bytes(static_cast<size_t>(size) + 1, '\0');
    size_t filled = 0;
    for (;;) {
        const std::optional<size_t> got = ReadInto(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (!got)
            return contents;
        filled += *got;
        if (filled < bytes.size())
            break;
        if (filled > maxBytes) {
            contents.state = IniFile::State::TooLarge;
            return contents;
        }
        bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    bytes.resize(filled);
    contents.text = std::move(bytes);
    contents.state = IniFile::State::Read;
    return contents;
}

std::string FileText(std::string_view text)
{
    return win32::Cp932FromUtf8(text);
}

std::string ProgramText(std::string_view value, size_t maxBytes)
{
    return win32::Utf8FromCp932(CutCp932(value, maxBytes));
}

bool Rewrite(const std::string& path, size_t maxBytes, IniFile::Contents& known,
    const std::function<std::string(const std::string&)>& edit)
{
    const DWORD attributes = ::GetFileAttributesW(win32::Wide(path).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    // Someone else's write since the read is kept.
    using State = IniFile::State;
    const IniFile::Contents now
        = exists ? Read(path, maxBytes) : IniFile::Contents { State::Missing, {}, {} };
    if (now.state != known.state || !(now.stamp == known.stamp))
        known = now;
    if (known.state != State::Read && known.state != State::Missing)
        return false;
    std::string text = edit(known.text);
    if (!RewriteDurably(path, text))
        return false;
    known = Read(path, maxBytes);
    return known.state == State::Read;
}

} // namespace platform::inidisk
