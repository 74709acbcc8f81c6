// Where the Windows program keeps its settings (win32/ProgramLayout.h).
#include "win32/ProgramLayout.h"

#include "platform/DurableFile.h"
#include "platform/ExecutablePath.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace win32face {

namespace {

    const char* const SettingsFileName = "Renumbra.ini";

    bool IsFile(const std::string& path)
    {
        const DWORD attributes = GetFileAttributesW(platform::win32::Wide(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool IsAbsolute(const std::string& path)
    {
        const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
        const bool share = path.size() >= 3 && (path[0] == '\\' || path[0] == '/') && path[1] == path[0];
        return drive || share;
    }

    // The folder with one separator at its end; blank for an unknown one.
    std::string KnownFolder(const std::string& folder)
    {
        if (!IsAbsolute(folder))
            return std::string();
        return folder.back() == '\\' || folder.back() == '/' ? folder : folder + '\\';
    }

    std::string Environment(const wchar_t* name)
    {
        const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
        if (needed == 0)
            return std::string();
        std::wstring value(needed, L'\0');
        value.resize(GetEnvironmentVariableW(name, value.data(), needed));
        return platform::win32::Narrow(value);
    }

} // namespace

ProgramLayout LayoutOf(const std::string& executableFolder, const UserFolders& user)
{
    ProgramLayout layout;
    layout.pluginFolder = executableFolder;
    layout.chooserFolder = executableFolder;
    layout.settingsFile = executableFolder + SettingsFileName;
    const std::string appData = KnownFolder(user.appData);
    // A settings file beside the executable keeps the copy portable; without
    // a known %APPDATA% there is nowhere else to go.
    if (!IsFile(executableFolder + InstalledMark) || IsFile(layout.settingsFile) || appData.empty())
        return layout;
    layout.installed = true;
    layout.settingsFile = appData + "Renumbra\\" + SettingsFileName;
    if (const std::string profile = KnownFolder(user.profile); !profile.empty())
        layout.chooserFolder = profile;
    return layout;
}

} // namespace win32face

ProgramLayout RunningProgramLayout()
{
    return win32face::LayoutOf(platform::ExecutableFolder(),
        { win32face::Environment(L"APPDATA"), win32face::Environment(L"USERPROFILE") });
}

bool MakeParentFolders(const std::string& file)
{
    // An installed copy's first save makes %APPDATA%\Renumbra; a folder that
    // cannot be made shows as the write's error.
    const size_t separator = file.find_last_of("\\/");
    return separator == std::string::npos || platform::MakeFolders(file.substr(0, separator));
}
