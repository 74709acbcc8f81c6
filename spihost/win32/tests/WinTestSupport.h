#pragma once

// What the Windows host tests share: the folders beside the test program,
// a fresh temporary folder per test, and files written by UTF-8 name.

#include "platform/win32/WideText.h"
#include "spihost/win32/PluginText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace wintest {

// The test program's folder, ending with "\".
inline std::string ProgramFolder()
{
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring folder(path, n);
    return platform::win32::Narrow(folder.substr(0, folder.find_last_of(L'\\') + 1));
}

// A test plug-in built beside the test program ("honest", "crash", ...), or wic.
inline std::string TestPlugin(const std::string& name)
{
#ifdef _WIN64
    const char* suffix = ".sph";
#else
    const char* suffix = ".spi";
#endif
    return ProgramFolder() + "plugins\\" + name + "\\" + name + suffix;
}

inline std::string Picture(const std::string& name)
{
    return ProgramFolder() + "pictures\\" + name;
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(platform::win32::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

inline std::string ReadBytes(const std::string& path)
{
    const HANDLE file = CreateFileW(platform::win32::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

inline bool CopyInto(const std::string& from, const std::string& to)
{
    return CopyFileW(platform::win32::Wide(from).c_str(), platform::win32::Wide(to).c_str(), FALSE) != 0;
}

// A fresh folder under the temporary folder, removed with what it holds
// (one level of subfolders) when the test ends.
class TempFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t base[MAX_PATH] = {};
        ASSERT_NE(GetTempPathW(MAX_PATH, base), 0u);
        // Process ids come round again soon under Wine: a folder left by an
        // earlier run may have the name, and the next one is tried.
        LARGE_INTEGER now {};
        QueryPerformanceCounter(&now);
        for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
            const std::wstring name = std::wstring(base) + L"renumbra-spihost-"
                + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(now.QuadPart + attempt);
            if (CreateDirectoryW(name.c_str(), nullptr))
                dir = platform::win32::Narrow(name) + "\\";
        }
        ASSERT_FALSE(dir.empty()) << "no temporary folder: error " << GetLastError();
    }
    void TearDown() override
    {
        if (!dir.empty()) // never the current folder, when SetUp failed
            Remove(platform::win32::Wide(dir));
    }

    std::string write(const std::string& name, const std::string& bytes)
    {
        EXPECT_TRUE(WriteBytes(dir + name, bytes)) << name;
        return dir + name;
    }

    std::string dir;

private:
    static void Remove(const std::wstring& folder)
    {
        WIN32_FIND_DATAW entry {};
        const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = entry.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(folder + name + L"\\");
                else
                    DeleteFileW((folder + name).c_str());
            } while (FindNextFileW(search, &entry));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }
};

} // namespace wintest
