#include "app/ProgramLayout.h"

#include "core/Journal.h"
#include "platform/DurableFile.h"
#include "platform/ExecutablePath.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

const char* const SettingsFileName = "Renumbra.ini";
// Below the installation prefix, the folder one level above bin/.
const char* const InstalledPluginFolder = "lib/renumbra/plugins/";

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// "/usr/bin/" -> "/usr/"; a folder without a parent gives blank.
std::string ParentFolder(const std::string& folder)
{
    if (folder.size() < 2)
        return std::string();
    const size_t slash = folder.rfind('/', folder.size() - 2);
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string ConfigFolder(const UserFolders& user)
{
    // A relative $XDG_CONFIG_HOME is invalid and ignored.
    if (!user.configHome.empty() && user.configHome.front() == '/')
        return WithSlash(user.configHome);
    if (!user.home.empty())
        return WithSlash(user.home) + ".config/";
    return std::string();
}

std::string StateFolder(const UserFolders& user)
{
    if (!user.stateHome.empty() && user.stateHome.front() == '/')
        return WithSlash(user.stateHome) + "Renumbra/";
    if (!user.home.empty())
        return WithSlash(user.home) + ".local/state/Renumbra/";
    return std::string();
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : std::string();
}

} // namespace

ProgramLayout LayoutOf(const std::string& executableFolder, const UserFolders& user)
{
    ProgramLayout layout;
    layout.pluginFolder = executableFolder;
    layout.chooserFolder = executableFolder;
    layout.settingsFile = executableFolder + SettingsFileName;
    const std::string stateFolder = StateFolder(user);
    layout.journalFolders = { executableFolder };
    if (!stateFolder.empty())
        layout.journalFolders.push_back(stateFolder);

    const std::string prefix = ParentFolder(executableFolder);
    const std::string configFolder = ConfigFolder(user);
    if (prefix.empty() || !IsFolder(prefix + InstalledPluginFolder))
        return layout;
    layout.installed = true;
    layout.pluginFolder = prefix + InstalledPluginFolder;
    if (!user.home.empty())
        layout.chooserFolder = WithSlash(user.home);
    // A settings file beside the executable keeps the program portable;
    // without a configuration folder there is nowhere else to go.
    if (Exists(layout.settingsFile) || configFolder.empty())
        return layout;
    layout.settingsFile = configFolder + "Renumbra/" + SettingsFileName;
    layout.oldJournalFolder = configFolder + "Renumbra/";
    layout.journalFolders.clear();
    if (!stateFolder.empty())
        layout.journalFolders.push_back(stateFolder);
    return layout;
}

ProgramLayout RunningProgramLayout()
{
    return LayoutOf(platform::ExecutableFolder(),
        { Environment("XDG_CONFIG_HOME"), Environment("HOME"), Environment("XDG_STATE_HOME") });
}

bool MakeParentFolders(const std::string& file)
{
    const size_t slash = file.rfind('/');
    return slash == std::string::npos || slash == 0 || platform::MakeFolders(file.substr(0, slash));
}

bool MoveOldJournal(const std::string& oldFolder, const std::string& newFolder)
{
    const std::string journal = core::Journal::FileName;
    if (!Exists(oldFolder + journal) && !Exists(oldFolder + journal + ".1"))
        return true;
    if (Exists(newFolder + journal) || Exists(newFolder + journal + ".1")
        || !MakeParentFolders(newFolder + journal))
        return false;
    // The older part first: should the second move fail, the newer part
    // stays where it is still read.
    for (const std::string& name : { journal + ".1", journal }) {
        if (!Exists(oldFolder + name))
            continue;
        // ::rename, not a copy: another copy of the program still writing to
        // it goes on writing to the same file at its new place.
        if (::rename((oldFolder + name).c_str(), (newFolder + name).c_str()) != 0)
            return false;
    }
    return true;
}
