#include "shell/Settings.h"

#include "core/DarkSideMove.h"
#include "core/Errors.h"
#include "core/Integers.h"
#include "core/PathParts.h"
#include "platform/IniFile.h"

#include <optional>

namespace shell {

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

} // namespace

bool LoadSettings(const std::string& iniPath, const std::string& pluginFolder,
    const std::string& chooserFolder, SettingsTargets& targets)
{
    return LoadSettings(platform::IniFile(iniPath), pluginFolder, chooserFolder, targets);
}

bool LoadSettings(const platform::IniFile& file, const std::string& pluginFolder,
    const std::string& chooserFolder, SettingsTargets& targets)
{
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
    return file.state() != platform::IniFile::State::TooLarge;
}

std::string SettingsTooLargeMessage(const std::string& iniPath)
{
    return iniPath + " は大きすぎるため読み書きしません";
}

void SaveSettings(platform::IniFile& file, const SettingsTargets& targets)
{
    // The start said so already: a file too large to read is left alone.
    if (file.state() == platform::IniFile::State::TooLarge)
        return;
    file.set("IMG VIEW", "IMGFLG", targets.previewShown() ? "1" : "0");

    // A field that holds no integer must not cost the other settings: its
    // key keeps the file's value and the error comes after the write.
    const std::string digitCount = targets.digitCountText();
    const std::optional<int32_t> digits = core::ParseInt32(digitCount);
    if (digits)
        file.set("SCALE", "SCALE", std::to_string(*digits));

    for (const auto& entry : PlaceKeys)
        file.set("LOCATE", entry.key, std::to_string(targets.place(entry.place)));
    for (int row = 1; row <= core::DestinationKeys; ++row) {
        const std::string directory = targets.destinationDirectory(row);
        file.set("DIR", std::to_string(row),
            directory.empty() ? std::string() : directory + "," + targets.destinationDescription(row));
    }
    file.set("LAST DIR", "DIR", core::FolderPart(targets.firstRowPath()));

    // One replace of the file with every key.
    if (!file.commit())
        throw core::UserError(file.path() + " に書き込めません");
    if (!digits)
        core::ThrowNotAnInteger(digitCount);
}

} // namespace shell
