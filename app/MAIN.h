#pragma once

#include "app/MainHooks.h"
#include "core/FileTable.h"
#include "core/ListContext.h"
#include "core/ListState.h"
#include "shell/WindowPlaces.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class FileGrid;
class FileTableModel;
class ImagePreview;
class PlannedNames;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QMimeData;
class QPushButton;
class QStatusBar;
class QTimer;
class SpiPictureSource;
class TForm3;
class TSpiload;
class UpDown;

namespace core {
class Dialogs;
class Journal;
}
namespace platform {
class ShootingTimes;
}

// The main window "ファイル名一括変更ツール Renumbra": the side panel, the
// file grid SG1 over the file table, the status line and the menus. Every
// handler runs inside the one error guard and forwards to the core.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Designed client area (menu bar excluded, status line included).
    static constexpr int DesignClientWidth = shell::MainDesignClient.width;
    static constexpr int DesignClientHeight = shell::MainDesignClient.height;
    static constexpr int MaxClientWidth = shell::MainMaxClientWidth;

    // The command line's file paths, byte for byte. The commands talk to the
    // user through `dialogs`, or through message boxes and the open dialog
    // OpenDialog1 when none is given (app::MessageBoxes, which makes the
    // dialog each time "選択" needs it and lets it go when it closes).
    explicit TForm1(const std::vector<std::string>& arguments, core::Dialogs* dialogs = nullptr);
    ~TForm1() override;

    QPushButton* Button1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button2;
    QLineEdit* Edit3;
    UpDown* UpDown1;
    FileGrid* SG1;
    QPushButton* BitBtn1;
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QMenuBar* MainMenu1;
    QMenu* K1;
    QAction* KS1;
    QAction* KO1; // opens the last finished batch of the journal
    QAction* N1;
    QAction* KX1;
    QMenu* H1;
    QAction* KM1;
    QAction* N2;
    QAction* KA1;
    QMenu* PM1;
    QAction* KD1;
    QMenu* KE1;
    QAction* KU1;
    QAction* K2;
    QAction* KS2;
    QAction* K3;
    QAction* N3;
    QStatusBar* SB1;
    QMenu* KV1;
    QAction* K4;
    QAction* SUSIEPlugin1;
    QAction* K5;
    QAction* K6;
    QAction* N4;
    QAction* DarkSide1;
    QAction* ShootingSort1; // Edit menu "撮影日ソート(&P)"
    QAction* ShootingSort2; // popup menu "撮影日ソート"
    QAction* SameNumber1; // Edit menu "拡張子違いは同番号(&R)", checkable, off at first

    // The list and its state, for the windows and parts that work on them.
    core::FileTable& table() { return m_table; }
    core::ListState& listState() { return m_state; }
    MainHooks& hooks() { return m_hooks; }
    FileTableModel& model() { return *m_model; }
    // The View menu's planned names in column 2 (PlannedNames.h).
    PlannedNames& plannedNames() { return *m_planned; }

    // The client area: the window less its menu bar.
    int clientWidth() const;
    int clientHeight() const;
    void setClientSize(int width, int height);

    // The text of status panel 0 or 1.
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // The settings file that the first showing loads and every closing
    // saves. Unset, it is the running program's Renumbra.ini (beside the
    // executable or in the user's configuration folder, see
    // ProgramLayout.h), worked out afresh each time; tests point it at a
    // file of their own.
    void setSettingsFile(std::string path) { m_settingsFile = std::move(path); }
    std::string settingsFile() const;

    // The journal of conversions where the program's layout keeps it
    // (ProgramLayout.h): beside a portable settings file, in the user's
    // state folder for an installed program.
    core::Journal& journal();

    // Loads the table from a drop of files and folders (text/uri-list).
    void WMDropFiles(const QMimeData& data);

    // The preview (PreviewLink.cpp). ShowSelectedImage redraws SG1, then
    // asks for the current row's picture when the preview window is shown
    // (the rows a held key passes are merged into one request); ClearImage
    // puts the preview into its no-picture state; ResetImage does so
    // without fitting the window's height again (leaving DarkSide).
    void ShowSelectedImage();
    void ClearImage();
    void ResetImage();
    // The preview of Form3 over the plug-in host, made at the first need;
    // null without either.
    ImagePreview* preview();

public slots:
    void Button1Click();
    void KO1Click();
    void Button2Click();
    void KU1Click();
    void KD1Click();
    void KE1Click();
    void KS2Click();
    void K6Click();
    void ShootingSort1Click();
    void KX1Click();
    void KM1Click();
    void KA1Click();
    void SUSIEPlugin1Click();
    void K4Click();
    void KV1Click();
    void DarkSide1Click();
    void SG1Click();
    void SG1KeyPress(char key);
    void SG1RowMoved(int from, int to);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createComponents();
    void createMenus();
    void setHintsAndNames();
    void connectHandlers();

    void FormCreate(const std::vector<std::string>& arguments);
    void FormShow();
    void FormResize();
    void FormClose();

    // The hooks of the settings file and the plug-in host (FormHooks.cpp).
    void LoadSettingsHook();
    void LoadPluginsHook();
    void SaveSettingsHook();

    core::ListContext list();
    void ShowCurrentPicture();

    core::FileTable m_table;
    core::ListState m_state;
    MainHooks m_hooks;
    FileTableModel* m_model = nullptr;
    PlannedNames* m_planned = nullptr;
    std::unique_ptr<core::Dialogs> m_ownDialogs;
    core::Dialogs* m_dialogs = nullptr;
    QLabel* m_statusPanels[2] = { nullptr, nullptr };
    bool m_shown = false;
    std::string m_settingsFile;
    std::unique_ptr<core::Journal> m_journal;
    // The shooting times read so far this session.
    std::unique_ptr<platform::ShootingTimes> m_shootingTimes;
    std::unique_ptr<SpiPictureSource> m_pictureSource;
    std::unique_ptr<ImagePreview> m_preview;
    TForm3* m_previewForm = nullptr; // what m_preview was made for
    TSpiload* m_previewHost = nullptr;
    QTimer* m_heldKeyTimer = nullptr;
};
