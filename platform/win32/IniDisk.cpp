#include "platform/IniDisk.h"

#include "platform/DurableFile.h"
#include "platform/win32/WideText.h"

#include <windows.h>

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

} // namespace

std::optional<std::string> ReadWhole(const std::string& path)
{
    if (std::optional<std::string> text = ReadWholeFile(path))
        return text;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return std::string();
    return std::nullopt;
}

std::string FileText(std::string_view text)
{
    return win32::Cp932FromUtf8(text);
}

std::string ProgramText(std::string_view value, size_t maxBytes)
{
    return win32::Utf8FromCp932(CutCp932(value, maxBytes));
}

bool Rewrite(const std::string& path, const std::function<std::string(const std::string&)>& edit)
{
    const DWORD attributes = ::GetFileAttributesW(win32::Wide(path).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    const std::optional<std::string> text = ReadWhole(path);
    if (!text)
        return false;
    return RewriteDurably(path, edit(*text));
}

} // namespace platform::inidisk
