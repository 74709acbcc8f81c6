// The steps of the main window's showing and closing that belong to the
// settings file and to the plug-in host.
#include "app/MAIN.h"

#include "app/Forms.h"
#include "app/PlannedNames.h"
#include "app/ProgramLayout.h"
#include "app/Settings.h"
#include "app/WindowSettings.h"
#include "core/Journal.h"
#include "platform/IniFile.h"
#include "preview/SpiHost.h"
#include "shell/OnOffSetting.h"
#include "shell/Settings.h"
#include "ui/ErrorGuard.h"

std::string TForm1::settingsFile() const
{
    return m_settingsFile.empty() ? SettingsFilePath() : m_settingsFile;
}

core::Journal& TForm1::journal()
{
    // Worked out afresh, as the settings file is. A settings file of the
    // tests' own keeps the journal beside it, as a portable folder does.
    std::vector<std::string> folders;
    if (!m_settingsFile.empty()) {
        folders = core::JournalFolders(m_settingsFile);
    } else {
        const ProgramLayout layout = RunningProgramLayout();
        folders = layout.journalFolders;
        // An installed program's journal once lived in its configuration
        // folder: moved to the state folder, or read where it is.
        if (!layout.oldJournalFolder.empty() && !folders.empty()
            && !MoveOldJournal(layout.oldJournalFolder, folders.front()))
            folders.push_back(layout.oldJournalFolder);
    }
    // The journal names its folders without the closing "/".
    for (std::string& folder : folders)
        if (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
    if (!m_journal || m_journal->folders() != folders)
        m_journal = std::make_unique<core::Journal>(std::move(folders));
    return *m_journal;
}

void TForm1::LoadSettingsHook()
{
    // Window places, the preview on or off, the digit count, PluginFolder,
    // the DarkSide destinations and the open dialog's starting folder.
    WindowSettings targets(*this, *m_dialogs);
    const ProgramLayout layout = RunningProgramLayout();
    const std::string path = m_settingsFile.empty() ? layout.settingsFile : m_settingsFile;
    const platform::IniFile file(path); // read once, whatever its size or kind
    const bool read = shell::LoadSettings(file, layout.pluginFolder, layout.chooserFolder, targets);
    m_planned->setShown(shell::LoadOnOff(file, shell::PlanViewSetting));
    SameNumber1->setChecked(shell::LoadOnOff(file, shell::SameNumberSetting));
    if (!read)
        app::ShowErrorBox(shell::SettingsTooLargeMessage(path));
}

void TForm1::LoadPluginsHook()
{
    if (Spiload)
        Spiload->LoadPlugins(m_state.PluginFolder);
}

void TForm1::SaveSettingsHook()
{
    // An error ends the save and is shown by the close handler's guard;
    // the window closes all the same. The switches are set first and every
    // key goes in one replace of the file. The first close of an installed
    // program makes the settings folder before the file is written.
    const std::string path = settingsFile();
    MakeParentFolders(path);
    platform::IniFile file(path);
    shell::SaveOnOff(file, shell::PlanViewSetting, m_planned->isShown());
    shell::SaveOnOff(file, shell::SameNumberSetting, SameNumber1->isChecked());
    shell::SaveSettings(file, WindowSettings(*this, *m_dialogs));
}
