#pragma once

#include <string>

namespace platform {
class IniFile;
}

namespace shell {

// The settings file Renumbra.ini and its keys, read into the windows and
// written back from them; the faces say where the file lies.

// The places of the three windows, in the order of the "LOCATE" keys.
enum class WindowPlace {
    MainLeft,
    MainTop,
    MainClientHeight,
    MainClientWidth,
    PreviewLeft,
    PreviewTop,
    PreviewWidth, // outer width
    DarkSideLeft,
    DarkSideTop,
    DarkSideWidth, // outer width
};

// The controls and windows that hold each setting between load and save.
// There is no settings object: loading puts each value straight into its
// place, saving reads it back from there.
class SettingsTargets {
public:
    virtual ~SettingsTargets() = default;

    virtual void setPluginFolder(const std::string& folder) = 0;

    virtual void setPreviewShown(bool shown) = 0;
    virtual bool previewShown() const = 0;

    // The text of the digit-count field Edit3.
    virtual void setDigitCountText(const std::string& text) = 0;
    virtual std::string digitCountText() const = 0;

    // Applied one by one as each is read; a hidden window keeps and gives
    // its last place.
    virtual void setPlace(WindowPlace place, int value) = 0;
    virtual int place(WindowPlace place) const = 0;
    // The main window's outer width as it stands now (frame included).
    virtual int mainOuterWidth() const = 0;

    // Row 1 to 9 of the destination table.
    virtual void setDestination(int row, const std::string& directory, const std::string& description) = 0;
    virtual std::string destinationDirectory(int row) const = 0;
    virtual std::string destinationDescription(int row) const = 0;

    // The file-selection dialog's initial folder; blank for none, so that it
    // opens where the system chooses.
    virtual void setChooserFolder(const std::string& folder) = 0;
    // The full path in the first row of the file table (cell (3, 1)).
    virtual std::string firstRowPath() const = 0;
};

// Reads the settings file at iniPath and applies every value to the targets,
// in the file's key order. A missing file, section or key, or an integer key
// that holds no integer, gives the default; nothing is created. So does a
// file that cannot be read (a FIFO or a device in its place) and one too
// large to read (platform::MaxIniFileBytes), for which the result is false:
// SettingsTooLargeMessage is then for the user, and saves leave the file
// alone. pluginFolder and chooserFolder (each ending with "/") are the
// defaults of the plug-in folder and of the dialog's initial folder.
bool LoadSettings(const std::string& iniPath, const std::string& pluginFolder,
    const std::string& chooserFolder, SettingsTargets& targets);
// The same from a file already read.
bool LoadSettings(const platform::IniFile& file, const std::string& pluginFolder,
    const std::string& chooserFolder, SettingsTargets& targets);

// "<path> は大きすぎるため読み書きしません".
std::string SettingsTooLargeMessage(const std::string& iniPath);

// Writes every setting but the plug-in folder into a file already read,
// together with whatever else has been set in it, with one replace of the
// file: one read, every key applied, one new file renamed over the old one.
// Throws core::UserError "<path> に書き込めません" when the write fails; no
// key is then written. A digit-count field that holds no integer keeps the
// file's "SCALE" value; every other key is still written, then the error
// "'<text>' は整数ではありません" is thrown. A file too large to read is left
// as it is, without an error.
void SaveSettings(platform::IniFile& file, const SettingsTargets& targets);

} // namespace shell
