// DarkSide keys typed faster than pictures come, through the real windows
// and the program's plug-ins: each key is handled to its end before the
// next, every key moves its file once, and the picture of the row the last
// key lands on follows at once.
#include "app/tests/MainWindowFixture.h"

#include "preview/ImagePreview.h"
#include "preview/StretchImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <sys/stat.h>

namespace {

class DarkSideKeyBurstTest : public apptest::MainWindowTest { };

TEST_F(DarkSideKeyBurstTest, ThirtyKeysFortyMillisecondsApartMoveEachFileOnceWithoutNesting)
{
    constexpr int Keys = 30;
    ASSERT_EQ(::mkdir((dir / "sorted").c_str(), 0755), 0);
    std::vector<std::string> paths;
    for (int i = 0; i <= Keys; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(i * 8, 255 - i * 8, 128));
        const std::string path = dir / ("p" + std::to_string(100 + i) + ".png");
        ASSERT_TRUE(image.save(QString::fromLocal8Bit(path.c_str()), "PNG"));
        paths.push_back(path);
    }
    writeSettings("[SPI PASS]\nPASS=" RENUMBRA_PLUGIN_DIR "\n[IMG VIEW]\nIMGFLG=1\n");
    Form3->show();
    start(paths);
    Form4->setDirectory(1, dir / "sorted/");
    form->DarkSide1->trigger();
    ASSERT_TRUE(Form4->isVisible());
    form->SG1->setFocus();

    // Each key is one event handled from the event loop; a nested loop
    // inside one would let the next key's timer run inside it.
    int depth = 0;
    int deepest = 0;
    int pressed = 0;
    QElapsedTimer lastKey;
    QTimer keys;
    keys.setInterval(40);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        QTest::keyClick(form->SG1, Qt::Key_1);
        --depth;
        if (++pressed == Keys) {
            keys.stop();
            lastKey.start();
        }
    });
    keys.start();

    const std::string last = paths[Keys];
    const QString lastCaption = QString::fromLocal8Bit(last.c_str());
    QElapsedTimer clock;
    clock.start();
    const auto lastShown = [&] {
        return pressed == Keys && Form3->windowTitle() == lastCaption && Form3->Image1->isVisible()
            && !form->preview()->waiting();
    };
    while (!lastShown() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
    const qint64 afterLastKey = lastKey.isValid() ? lastKey.elapsed() : -1;

    EXPECT_EQ(deepest, 1) << "a key was handled inside another";
    ASSERT_EQ(pressed, Keys);
    ASSERT_TRUE(lastShown());
    EXPECT_LE(afterLastKey, 200) << "ms from the last key to its row's picture";
    EXPECT_EQ(Form3->Image1->picture().pixelColor(1, 1), QColor(Keys * 8, 255 - Keys * 8, 128));

    // Every key moved its own row's file, once, and the last row stays.
    EXPECT_EQ(table().currentRow(), Keys + 1);
    for (int r = 1; r <= Keys; ++r) {
        const std::string moved = dir / ("sorted/" + std::filesystem::path(paths[r - 1]).filename().string());
        EXPECT_EQ(cell(core::FileTable::Result, r), moved) << r;
        EXPECT_TRUE(std::filesystem::exists(moved)) << r;
        EXPECT_FALSE(std::filesystem::exists(paths[r - 1])) << r;
    }
    EXPECT_EQ(cell(core::FileTable::Result, Keys + 1), "");
    EXPECT_TRUE(std::filesystem::exists(last));
}

} // namespace
