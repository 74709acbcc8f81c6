// The four windows as the program entry makes them, and what of them
// reaches the screen before the settings are read.
#include "app/Forms.h"
#include "app/MAIN.h"
#include "preview/IMG.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Counts the showings of the preview window, whoever asks for them.
class PreviewShowings : public QObject {
public:
    PreviewShowings() { qApp->installEventFilter(this); }
    ~PreviewShowings() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TForm3*>(watched))
            ++count;
        return false;
    }
};

// With the preview off in the settings, the preview window never reaches
// the screen, however long the main window's first showing takes; with it
// on, it is shown once.
TEST(StartUpWindows, TheSettingsAloneShowThePreview)
{
    testsupport::TempDir settings, state, photos;
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    std::vector<std::string> files;
    for (int i = 0; i < 2000; ++i)
        files.push_back(photos.write("p" + std::to_string(i) + ".jpg"));
    const struct {
        const char* name;
        const char* settings;
        int showings;
    } cases[] = {
        { "no settings file", nullptr, 0 },
        { "preview off", "[IMG VIEW]\nIMGFLG=0\n", 0 },
        { "preview on", "[IMG VIEW]\nIMGFLG=1\n", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.settings)
            settings.write("Renumbra.ini", c.settings);
        else
            ::unlink((settings / "Renumbra.ini").c_str());
        PreviewShowings showings;
        app::Forms forms(files);
        Form1->setSettingsFile(settings / "Renumbra.ini");
        EXPECT_FALSE(Form3->isVisible()) << "shown before the settings were read";
        Form1->show();
        QApplication::processEvents();
        EXPECT_EQ(Form1->table().rowCount(), 2001);
        EXPECT_EQ(showings.count, c.showings);
        EXPECT_EQ(Form3->isVisible(), c.showings > 0);
        Form3->hide();
        Form1->hide();
    }
    unsetenv("XDG_STATE_HOME");
}

} // namespace
