#include "win32/FormSettings.h"

#include "app/ProgramLayout.h"
#include "platform/IniFile.h"
#include "platform/win32/WideText.h"
#include "shell/OnOffSetting.h"
#include "shell/Settings.h"
#include "win32/IMG.h"
#include "win32/MAIN.h"
#include "win32/Resources.h"
#include "win32/SETDIR.h"
#include "win32/Screens.h"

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

        // Each window's keys are gathered as they are read and applied
        // together at its last key, its width, by the shell's rule: a place
        // that leaves the window reachable is kept, sizes are cut to the
        // screen (win32/Screens.h).
        void setPlace(WindowPlace place, int value) override
        {
            if (!m_places.take(place, value))
                return;
            switch (place) {
            case WindowPlace::MainClientWidth:
                placeMainWindow();
                break;
            case WindowPlace::PreviewWidth:
                if (Form3) {
                    win32face::PlaceSideWindow(Form3->handle(), m_places.preview);
                    Form3->keepOnScreen();
                }
                keep(Form3 ? Form3->handle() : nullptr, m_places.preview, m_kept.previewLeft,
                    m_kept.previewTop, m_kept.previewWidth);
                break;
            default:
                win32face::PlaceSideWindow(m_form.darkSide().handle(), m_places.darkSide);
                keep(m_form.darkSide().handle(), m_places.darkSide, m_kept.darkSideLeft, m_kept.darkSideTop,
                    m_kept.darkSideWidth);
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
        void placeMainWindow()
        {
            // What the frame, caption and menu bar add to the client area.
            const RECT outer = outerRect();
            const shell::Size around { int(outer.right - outer.left) - m_form.clientWidth(),
                int(outer.bottom - outer.top) - m_form.clientHeight() };
            const shell::Size client = shell::MainClientSize(m_places.main, around,
                { TForm1::DesignClientWidth, TForm1::DesignClientHeight }, win32face::CurrentScreens());
            m_form.setClientSize(client.width, client.height);
            SetWindowPos(m_form.handle(), nullptr, shell::FromFile(m_places.main.left),
                shell::FromFile(m_places.main.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            win32face::KeepReachable(m_form.handle());
        }

        // A side window takes its place at once (hidden or not) and the
        // form keeps the place it took; without the window the keys are
        // kept as read.
        static void keep(HWND window, const shell::SideWindowPlace& place, int& left, int& top, int& width)
        {
            const shell::Rect frame = window ? win32face::FrameOf(window)
                                             : shell::Rect { place.left, place.top, place.outerWidth, 0 };
            left = frame.x;
            top = frame.y;
            width = frame.width;
        }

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
        shell::GatheredPlaces m_places;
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
