#include "win32/FormSettings.h"

#include "app/ProgramLayout.h"
#include "platform/IniFile.h"
#include "platform/win32/WideText.h"
#include "shell/OnOffSetting.h"
#include "shell/Settings.h"
#include "win32/MAIN.h"
#include "win32/Resources.h"
#include "win32/SETDIR.h"

namespace win32face {

namespace {

    using platform::win32::Narrow;
    using platform::win32::Wide;
    using shell::WindowPlace;

    // Where each setting lives: the main window, its digit-count field, the
    // list state, the open dialog and, for the windows this face does not
    // show yet, the values the form keeps for them.
    class FormTargets : public shell::SettingsTargets {
    public:
        explicit FormTargets(TForm1& form)
            : m_form(form)
            , m_kept(form.keptSettings())
        {
        }

        void setPluginFolder(const std::string& folder) override { m_form.listState().PluginFolder = folder; }
        void setPreviewShown(bool shown) override { m_kept.previewShown = shown; }
        bool previewShown() const override { return m_kept.previewShown; }

        void setDigitCountText(const std::string& text) override
        {
            SetWindowTextW(m_form.Edit3, Wide(text).c_str());
        }
        std::string digitCountText() const override
        {
            wchar_t text[64] = {};
            GetWindowTextW(m_form.Edit3, text, 64);
            return Narrow(text);
        }

        void setPlace(WindowPlace place, int value) override
        {
            RECT outer = outerRect();
            switch (place) {
            case WindowPlace::MainLeft:
                SetWindowPos(m_form.handle(), nullptr, value, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                break;
            case WindowPlace::MainTop:
                SetWindowPos(m_form.handle(), nullptr, outer.left, value, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                break;
            case WindowPlace::MainClientHeight:
                m_form.setClientSize(m_form.clientWidth(), value);
                break;
            case WindowPlace::MainClientWidth:
                m_form.setClientSize(value, m_form.clientHeight());
                break;
            default:
                *kept(place) = value;
                break;
            }
        }

        int place(WindowPlace place) const override
        {
            const RECT outer = outerRect();
            switch (place) {
            case WindowPlace::MainLeft:
                return outer.left;
            case WindowPlace::MainTop:
                return outer.top;
            case WindowPlace::MainClientHeight:
                return m_form.clientHeight();
            case WindowPlace::MainClientWidth:
                return m_form.clientWidth();
            default:
                return *const_cast<FormTargets*>(this)->kept(place);
            }
        }

        int mainOuterWidth() const override
        {
            const RECT outer = outerRect();
            return outer.right - outer.left;
        }

        void setDestination(int row, const std::string& directory, const std::string& description) override
        {
            m_form.darkSide().setDirectory(row, directory);
            m_form.darkSide().setDescription(row, description);
        }
        std::string destinationDirectory(int row) const override { return m_form.darkSide().directory(row); }
        std::string destinationDescription(int row) const override
        {
            return m_form.darkSide().description(row);
        }

        void setChooserFolder(const std::string& folder) override
        {
            m_form.dialogs().setChooserFolder(folder);
        }
        std::string firstRowPath() const override
        {
            // The settings file is code page 932: a folder it cannot hold
            // would come back as another one ("?" for each such character),
            // so the dialog then opens where the system chooses.
            const std::string& path = m_form.table().cell(core::FileTable::Path, 1);
            return platform::win32::FitsCp932(path) ? path : std::string();
        }

    private:
        RECT outerRect() const
        {
            // The restored place of a window that is minimised or maximised.
            WINDOWPLACEMENT placement {};
            placement.length = sizeof placement;
            GetWindowPlacement(m_form.handle(), &placement);
            if (IsIconic(m_form.handle()) || IsZoomed(m_form.handle()))
                return placement.rcNormalPosition;
            RECT outer;
            GetWindowRect(m_form.handle(), &outer);
            return outer;
        }

        int* kept(WindowPlace place)
        {
            switch (place) {
            case WindowPlace::PreviewLeft:
                return &m_kept.previewLeft;
            case WindowPlace::PreviewTop:
                return &m_kept.previewTop;
            case WindowPlace::PreviewWidth:
                return &m_kept.previewWidth;
            case WindowPlace::DarkSideLeft:
                return &m_kept.darkSideLeft;
            case WindowPlace::DarkSideTop:
                return &m_kept.darkSideTop;
            default:
                return &m_kept.darkSideWidth;
            }
        }

        TForm1& m_form;
        TForm1::KeptSettings& m_kept;
    };

} // namespace

std::string LoadFormSettings(TForm1& form)
{
    FormTargets targets(form);
    const ProgramLayout layout = RunningProgramLayout();
    const platform::IniFile file(layout.settingsFile); // read once, whatever its size or kind
    const bool read = shell::LoadSettings(file, layout.pluginFolder, layout.chooserFolder, targets);
    CheckMenuItem(form.MainMenu1, IDM_SAMENUMBER1,
        MF_BYCOMMAND | (shell::LoadOnOff(file, shell::SameNumberSetting) ? MF_CHECKED : MF_UNCHECKED));
    form.setPlanShown(shell::LoadOnOff(file, shell::PlanViewSetting));
    return read ? std::string() : shell::SettingsTooLargeMessage(layout.settingsFile);
}

void SaveFormSettings(TForm1& form)
{
    // The options are set first and every key goes in one replace of the
    // file; a digit count that is no integer ends the save with an error
    // once the other keys are written. An installed copy's first close
    // makes its settings folder.
    const std::string path = RunningProgramLayout().settingsFile;
    MakeParentFolders(path);
    platform::IniFile file(path);
    shell::SaveOnOff(file, shell::SameNumberSetting,
        GetMenuState(form.MainMenu1, IDM_SAMENUMBER1, MF_BYCOMMAND) & MF_CHECKED);
    shell::SaveOnOff(file, shell::PlanViewSetting, form.plannedNames().isShown());
    shell::SaveSettings(file, FormTargets(form));
}

} // namespace win32face
