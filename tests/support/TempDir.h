#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include "platform/win32/WideText.h"

#include <random>
#include <windows.h>
// windows.h defines these as nothing; tests use them as names.
#undef far
#undef near

// POSIX's mkdir with a mode, which the tests call to make folders (the mode
// means nothing to Windows).
inline int mkdir(const char* path, int)
{
    return ::CreateDirectoryW(platform::win32::Wide(path).c_str(), nullptr) ? 0 : -1;
}
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testsupport {

#ifdef _WIN32
// The separator of the paths the tests build.
constexpr char Separator = '\\';

inline void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry;
    const HANDLE listing = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (listing != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = path + L"\\" + name;
            ::SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                ::DeleteFileW(full.c_str());
        } while (::FindNextFileW(listing, &entry));
        ::FindClose(listing);
    }
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(path.c_str());
}
#else
constexpr char Separator = '/';
#endif

// A fresh folder under $TMPDIR (or /tmp; on Windows the user's temporary
// folder) that is removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& base = "")
    {
        std::string root = base;
#ifdef _WIN32
        if (root.empty()) {
            wchar_t buffer[MAX_PATH + 1];
            const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
            root = platform::win32::Narrow(std::wstring_view(buffer, n));
        }
        if (!root.empty() && (root.back() == '\\' || root.back() == '/'))
            root.pop_back();
        static std::minstd_rand random(::GetCurrentProcessId() ^ std::random_device {}());
        for (int attempt = 0;; ++attempt) {
            const std::string candidate = root + "\\renumbra-test-" + std::to_string(random());
            if (::CreateDirectoryW(platform::win32::Wide(candidate).c_str(), nullptr)) {
                m_path = candidate;
                break;
            }
            if (attempt > 100)
                throw std::runtime_error("cannot make a folder in " + root);
        }
#else
        if (root.empty()) {
            const char* tmp = std::getenv("TMPDIR");
            root = tmp && *tmp ? tmp : "/tmp";
        }
        std::string pattern = root + "/renumbra-test-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed in " + root);
        m_path = pattern;
#endif
    }
    ~TempDir()
    {
#ifdef _WIN32
        RemoveTree(platform::win32::Wide(m_path));
#else
        const std::string command = "chmod -R u+rwx '" + m_path + "' 2>/dev/null; rm -rf '" + m_path + "'";
        [[maybe_unused]] int rc = std::system(command.c_str());
#endif
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing separator.
    const std::string& path() const { return m_path; }
    // The folder followed by the separator and the given name.
    std::string operator/(const std::string& name) const { return m_path + Separator + name; }

    // Writes a file below the folder and returns its full path.
    std::string write(const std::string& name, const std::string& content = "x") const;

private:
    std::string m_path;
};

#ifdef _WIN32
inline bool exists(const std::string& path)
{
    return ::GetFileAttributesW(platform::win32::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(platform::win32::Wide(path).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(platform::win32::Wide(path).c_str(), std::ios::binary);
    out << content;
}
#else
inline bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}
#endif

#ifdef _WIN32
// Renames without replacing, as std::rename does on Linux; 0 on success.
inline int Rename(const std::string& from, const std::string& to)
{
    return ::MoveFileW(platform::win32::Wide(from).c_str(), platform::win32::Wide(to).c_str()) ? 0 : -1;
}

// The names in a folder (not "." and ".."), sorted by bytes.
inline std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    const HANDLE listing = ::FindFirstFileW((platform::win32::Wide(folder) + L"\\*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot list " + folder);
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(platform::win32::Narrow(name));
    } while (::FindNextFileW(listing, &entry));
    ::FindClose(listing);
    std::sort(names.begin(), names.end());
    return names;
}

inline bool IsRegularFile(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(platform::win32::Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder on another disk than the temporary folder: drive S:, which the
// test prefix maps to /dev/shm (scripts/wine-env).
inline std::string AnotherDisk()
{
    return "S:\\";
}
#else
inline int Rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str());
}

inline std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool IsRegularFile(const std::string& path)
{
    return std::filesystem::is_regular_file(path);
}

inline std::string AnotherDisk()
{
    return "/dev/shm";
}
#endif

inline std::string TempDir::write(const std::string& name, const std::string& content) const
{
    const std::string full = *this / name;
    writeFile(full, content);
    return full;
}

// Gives each test of a fixture its own temporary folder.
class TempDirTest : public ::testing::Test {
protected:
    TempDir dir;
};

} // namespace testsupport
