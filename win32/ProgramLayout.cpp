// Where the Windows program keeps its settings: a portable program, its
// Renumbra.ini beside the executable, its plug-ins in the same folder.
#include "app/ProgramLayout.h"

#include "platform/ExecutablePath.h"

ProgramLayout RunningProgramLayout()
{
    ProgramLayout layout;
    const std::string folder = platform::ExecutableFolder();
    layout.pluginFolder = folder;
    layout.chooserFolder = folder;
    layout.settingsFile = folder + "Renumbra.ini";
    return layout;
}

bool MakeParentFolders(const std::string&)
{
    // The executable's folder exists.
    return true;
}
