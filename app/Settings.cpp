#include "app/Settings.h"

#include "app/ProgramLayout.h"
#include "core/DarkSideMove.h"
#include "core/Errors.h"
#include "core/Integers.h"
#include "core/PathParts.h"
#include "platform/IniFile.h"

#include <optional>

namespace {

// A default that stands for the main window's outer width at that moment.
constexpr int MainOuterWidth = -1;

const struct {
    const char* key;
    WindowPlace place;
    int defaultValue;
} PlaceKeys[] = {
    { "MAINX", WindowPlace::MainLeft, 200 },
    { "MAINY", WindowPlace::MainTop, 200 },
    { "MAINH", WindowPlace::MainClientHeight, 295 },
    { "MAINW", WindowPlace::MainClientWidth, 410 },
    { "IMGX", WindowPlace::PreviewLeft, 100 },
    { "IMGY", WindowPlace::PreviewTop, 100 },
    { "IMGW", WindowPlace::PreviewWidth, MainOuterWidth },
    { "DIRX", WindowPlace::DarkSideLeft, 300 },
    { "DIRY", WindowPlace::DarkSideTop, 300 },
    { "DIRW", WindowPlace::DarkSideWidth, MainOuterWidth },
};

// Writes one key or ends the save with the error the user sees.
void Write(platform::IniFile& file, const char* section, const std::string& key, const std::string& value)
{
    if (!file.writeString(section, key, value))
        throw core::UserError(file.path() + " に書き込めません");
}

} // namespace

std::string SettingsFilePath()
{
    return RunningProgramLayout().settingsFile;
}

void LoadSettings(const std::string& iniPath, const std::string& pluginFolder,
    const std::string& chooserFolder, SettingsTargets& targets)
{
    const platform::IniFile file(iniPath);
    targets.setPluginFolder(file.readString("SPI PASS", "PASS", pluginFolder));
    targets.setPreviewShown(file.readInteger("IMG VIEW", "IMGFLG", 0) != 0);
    targets.setDigitCountText(std::to_string(file.readInteger("SCALE", "SCALE", 3)));
    for (const auto& entry : PlaceKeys) {
        const int defaultValue
            = entry.defaultValue == MainOuterWidth ? targets.mainOuterWidth() : entry.defaultValue;
        targets.setPlace(entry.place, file.readInteger("LOCATE", entry.key, defaultValue));
    }
    for (int row = 1; row <= core::DestinationKeys; ++row) {
        // Directory and description split at the first comma; without one
        // the row stays as it is.
        const std::string entry = file.readString("DIR", std::to_string(row), std::string());
        const size_t comma = entry.find(',');
        if (comma != std::string::npos)
            targets.setDestination(row, entry.substr(0, comma), entry.substr(comma + 1));
    }
    targets.setChooserFolder(file.readString("LAST DIR", "DIR", chooserFolder));
}

void SaveSettings(const std::string& iniPath, const SettingsTargets& targets)
{
    // A folder that cannot be made shows as the first write's error.
    MakeParentFolders(iniPath);
    platform::IniFile file(iniPath);
    Write(file, "IMG VIEW", "IMGFLG", targets.previewShown() ? "1" : "0");

    // A field that holds no integer must not cost the other settings: its
    // key keeps the file's value and the error comes after the last write.
    const std::string digitCount = targets.digitCountText();
    const std::optional<int32_t> digits = core::ParseInt32(digitCount);
    if (digits)
        Write(file, "SCALE", "SCALE", std::to_string(*digits));

    for (const auto& entry : PlaceKeys)
        Write(file, "LOCATE", entry.key, std::to_string(targets.place(entry.place)));
    for (int row = 1; row <= core::DestinationKeys; ++row) {
        const std::string directory = targets.destinationDirectory(row);
        Write(file, "DIR", std::to_string(row),
            directory.empty() ? std::string() : directory + "," + targets.destinationDescription(row));
    }
    Write(file, "LAST DIR", "DIR", core::FolderPart(targets.firstRowPath()));

    if (!digits)
        core::ThrowNotAnInteger(digitCount);
}
