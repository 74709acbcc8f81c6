#pragma once

#include "FileGrid.h"
#include "FileTableModel.h"
#include "Forms.h"
#include "MAIN.h"
#include "PlaceholderWindows.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QApplication>
#include <QPushButton>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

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
        QTimer::singleShot(0, [this, answer] { poll(answer); });
    }
    const std::optional<SeenBox>& seen() const { return m_seen; }

private:
    void poll(QMessageBox::StandardButton answer)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (++m_tries < 200)
                QTimer::singleShot(5, [this, answer] { poll(answer); });
            return;
        }
        SeenBox seen;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        m_seen = seen;
        box->button(answer)->click();
    }
    std::optional<SeenBox> m_seen;
    int m_tries = 0;
};

// A shown TForm1 with scripted dialogs, a temporary folder and placeholder
// preview and DarkSide windows (hidden).
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_preview = std::make_unique<PlaceholderWindow>("Form3", "イメージ", 300, 220);
        m_darkSide = std::make_unique<PlaceholderWindow>("Form4", "Wellcome DarkSide!", 300, 200);
        Form3 = m_preview.get();
        Form4 = m_darkSide.get();
    }
    void TearDown() override
    {
        form.reset();
        Form3 = nullptr;
        Form4 = nullptr;
    }

    // Creates and shows the main window with the given command line.
    TForm1& start(const std::vector<std::string>& arguments = {})
    {
        form = std::make_unique<TForm1>(arguments, &dialogs);
        // Never the settings beside the test program.
        form->setSettingsFile(settingsDir / "Renumbra.ini");
        form->show();
        QApplication::processEvents();
        return *form;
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
    coretest::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QWidget> m_preview;
    std::unique_ptr<QWidget> m_darkSide;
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
