#pragma once

#include "app/DarkSideLink.h"
#include "app/FileGrid.h"
#include "app/FileTableModel.h"
#include "app/Forms.h"
#include "app/MAIN.h"
#include "darkside/SETDIR.h"
#include "preview/IMG.h"
#include "preview/SpiHost.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// Waits for the next modal `Dialog` (looking every 5 ms, for about a second)
// and hands it to `answer`.
template <class Dialog, class Answer> void AnswerNextModal(Answer answer, int triesLeft = 200)
{
    QTimer::singleShot(triesLeft == 200 ? 0 : 5, [answer, triesLeft] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            answer(*dialog);
        else if (triesLeft > 0)
            AnswerNextModal<Dialog>(answer, triesLeft - 1);
    });
}

// What a modal message box showed before it was answered.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Answers the next modal QMessageBox (pressing `answer`) once it is up,
// and records what it showed.
class BoxAnswerer {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer)
    {
        AnswerNextModal<QMessageBox>([this, answer](QMessageBox& box) {
            SeenBox seen;
            seen.caption = box.windowTitle();
            seen.text = box.text();
            seen.icon = box.icon();
            seen.buttons = box.standardButtons();
            seen.defaultButton
                = box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::NoButton;
            m_seen = seen;
            box.button(answer)->click();
        });
    }
    const std::optional<SeenBox>& seen() const { return m_seen; }

private:
    std::optional<SeenBox> m_seen;
};

// What the open dialog showed when it came up.
struct SeenFileDialog {
    QString name; // its object name
    std::string folder; // the folder it opened in, bytes, ending with "/"
    bool parentedToMainWindow = false;
};

// Answers the next modal QFileDialog once it is up: chooses `files` (full
// paths in one folder) and accepts, or cancels when there are none.
class FileDialogAnswerer {
public:
    explicit FileDialogAnswerer(std::vector<std::string> files = {})
        : m_files(std::move(files))
    {
        AnswerNextModal<QFileDialog>([this](QFileDialog& dialog) { answer(dialog); });
    }
    const std::optional<SeenFileDialog>& seen() const { return m_seen; }

private:
    void answer(QFileDialog& dialog)
    {
        SeenFileDialog seen;
        seen.name = dialog.objectName();
        seen.folder = QFile::encodeName(dialog.directory().absolutePath()).toStdString() + "/";
        seen.parentedToMainWindow = qobject_cast<TForm1*>(dialog.parentWidget()) != nullptr;
        m_seen = seen;
        if (m_files.empty()) {
            dialog.reject();
            return;
        }
        QStringList names;
        for (const std::string& file : m_files)
            names << QFile::decodeName(QByteArray::fromStdString(file));
        dialog.setDirectory(QFileInfo(names.first()).absolutePath());
        dialog.selectFile(names.size() == 1 ? names.first() : "\"" + names.join("\" \"") + "\"");
        static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept checks the choice
    }
    std::vector<std::string> m_files;
    std::optional<SeenFileDialog> m_seen;
};

// A shown TForm1 with scripted dialogs, a temporary folder, the preview
// window and the DarkSide window (both hidden), and a plug-in host that
// loads the program's plug-ins when the main window is first shown.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The journal's fallback folder is the test's own too.
        setenv("XDG_STATE_HOME", stateDir.path().c_str(), 1);
        m_preview = std::make_unique<TForm3>();
        Form3 = m_preview.get();
        Spiload = &m_spiload;
    }
    void TearDown() override
    {
        stop();
        Form3 = nullptr;
        Spiload = nullptr;
        unsetenv("XDG_STATE_HOME");
    }

    // Creates and shows the main window with the given command line, and
    // the DarkSide window that belongs to it.
    TForm1& start(const std::vector<std::string>& arguments = {})
    {
        stop();
        form = std::make_unique<TForm1>(arguments, &dialogs);
        // Never the settings beside the test program.
        form->setSettingsFile(settingsDir / "Renumbra.ini");
        m_darkSideLink = std::make_unique<DarkSideLink>(*form);
        m_darkSide = std::make_unique<TForm4>(*m_darkSideLink);
        Form4 = m_darkSide.get();
        form->show();
        QApplication::processEvents();
        return *form;
    }

    // The settings file that start() loads; without one every setting
    // takes its default.
    void writeSettings(const std::string& text) { settingsDir.write("Renumbra.ini", text); }

    // The DarkSide window goes before the main window it works on.
    void stop()
    {
        Form4 = nullptr;
        m_darkSide.reset();
        m_darkSideLink.reset();
        form.reset();
    }

    // The files written into the temporary folder, as full paths.
    std::vector<std::string> files(const std::vector<std::string>& names)
    {
        std::vector<std::string> paths;
        for (const auto& name : names)
            paths.push_back(dir.write(name, name));
        return paths;
    }

    // Drops URLs given as a raw text/uri-list onto the main window with a real drop event.
    void dropUriList(const QByteArray& uriList);
    void dropPaths(const std::vector<std::string>& paths);

    core::FileTable& table() { return form->table(); }
    std::string cell(int column, int row) { return table().cell(column, row); }
    std::vector<std::string> column(int c)
    {
        std::vector<std::string> texts;
        for (int r = 1; r < table().rowCount(); ++r)
            texts.push_back(table().cell(c, r));
        return texts;
    }
    QString panel(int p) { return form->statusPanelText(p); }
    std::string folderPanel() { return ("ﾌｫﾙﾀﾞ " + dir.path() + "/"); }

    testsupport::TempDir dir;
    testsupport::TempDir settingsDir;
    testsupport::TempDir stateDir;
    coretest::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
    TSpiload m_spiload;
    std::unique_ptr<TForm3> m_preview;
    std::unique_ptr<DarkSideLink> m_darkSideLink;
    std::unique_ptr<TForm4> m_darkSide;
};

inline void MainWindowTest::dropUriList(const QByteArray& uriList)
{
    QMimeData data;
    data.setData("text/uri-list", uriList);
    // Dropped onto the grid, as a user would; the window takes it.
    QWidget* target = form->SG1->viewport();
    const QPointF at = target->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

inline void MainWindowTest::dropPaths(const std::vector<std::string>& paths)
{
    QList<QUrl> urls;
    for (const auto& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(path)));
    QMimeData data;
    data.setUrls(urls);
    dropUriList(data.data("text/uri-list"));
}

} // namespace apptest
