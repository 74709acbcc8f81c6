// The steps of the main window's showing and closing that belong to the
// settings file and to the plug-in host.
#include "MAIN.h"

void TForm1::LoadSettingsHook()
{
    // The settings file is read here: window places, the preview on or off,
    // the digit count, PluginFolder, the DarkSide destinations and the open
    // dialog's starting folder.
}

void TForm1::LoadPluginsHook()
{
    // The plug-in host loads the plug-ins of m_state.PluginFolder here.
}

void TForm1::SaveSettingsHook()
{
    // The settings file is written here.
}
