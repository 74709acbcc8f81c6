// The steps of the main window's showing and closing that belong to the
// settings file and to the plug-in host.
#include "ExecutablePath.h"
#include "Forms.h"
#include "MAIN.h"
#include "SpiHost.h"

void TForm1::LoadSettingsHook()
{
    // The settings file is read here: window places, the preview on or off,
    // the digit count, PluginFolder, the DarkSide destinations and the open
    // dialog's starting folder. Until then the plug-in folder is the one
    // the settings file gives when it names none: the executable's folder.
    m_state.PluginFolder = platform::ExecutableFolder();
}

void TForm1::LoadPluginsHook()
{
    if (Spiload)
        Spiload->LoadPlugins(m_state.PluginFolder);
}

void TForm1::SaveSettingsHook()
{
    // The settings file is written here.
}
