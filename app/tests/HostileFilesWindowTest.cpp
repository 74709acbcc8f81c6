// Files that fight back, through the main window: pictures rewritten while
// the shooting-time sort reads them, and FIFOs where the program's own
// files should be. None of them may stop the program or hold it for ever;
// a watchdog ends a test that waits (SIGALRM) instead of letting it hang.
#include "app/tests/MainWindowFixture.h"

#include "core/Journal.h"
#include "tests/support/ExifFiles.h"

#include <QAction>
#include <QLineEdit>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Names = std::vector<std::string>;

class HostileFilesWindowTest : public apptest::MainWindowTest {
protected:
    void TearDown() override
    {
        ::alarm(0);
        MainWindowTest::TearDown();
    }
};

// Photos still being copied in: each is cut short and written again, over
// and over, while the sort reads them. Their dates lie 3 MB into 4 MB files
// after 250 other fields that fill the file, so the whole file
// is read and parsed at length; a reader that let the library map the file
// died of SIGBUS the first time a mapped page was cut off beneath it.
TEST_F(HostileFilesWindowTest, TheShootingSortSurvivesPhotosRewrittenWhileItReadsThem)
{
    const Names dates = { "2024:05:01 00:00:05", "2024:05:01 00:00:04", "2024:05:01 00:00:03",
        "2024:05:01 00:00:02", "2024:05:01 00:00:01", "2024:05:01 00:00:00" };
    std::vector<std::string> paths, contents;
    for (size_t i = 0; i < dates.size(); ++i) {
        contents.push_back(testsupport::TiffWithDateAt(3 << 20, 4 << 20, dates[i], 250));
        paths.push_back(dir.write("shot" + std::to_string(i) + ".tif", contents.back()));
    }
    start(paths);
    ::alarm(120);

    // Each file is emptied and copied again in pieces, as a copy goes, by
    // a copier of its own.
    std::atomic<bool> copying { true };
    std::vector<std::thread> copiers;
    for (size_t i = 0; i < paths.size(); ++i)
        copiers.emplace_back([&, i] {
            const int fd = ::open(paths[i].c_str(), O_WRONLY | O_CLOEXEC);
            constexpr size_t Piece = 256 << 10;
            while (copying) {
                [[maybe_unused]] const int cut = ::ftruncate(fd, 0);
                for (size_t at = 0; at < contents[i].size(); at += Piece) {
                    [[maybe_unused]] const ssize_t put = ::pwrite(fd, contents[i].data() + at,
                        std::min(Piece, contents[i].size() - at), static_cast<off_t>(at));
                }
            }
            ::close(fd);
        });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int sorts = 0;
    while (std::chrono::steady_clock::now() < until) {
        form->ShootingSort1->trigger();
        ++sorts;
    }
    copying = false;
    for (std::thread& copier : copiers)
        copier.join();
    EXPECT_EQ(column(core::FileTable::Name).size(), paths.size()) << "every row stays";

    // Whole again: every date is read, the latest written name last.
    form->ShootingSort1->trigger();
    EXPECT_EQ(column(core::FileTable::Name),
        (Names { "shot5.tif", "shot4.tif", "shot3.tif", "shot2.tif", "shot1.tif", "shot0.tif" }))
        << sorts << " sorts while the files were rewritten";
}

// A FIFO where the settings file or the journal lies: a plain open of one
// waits for a writer for ever, a plain read of one opened for reading and
// writing never ends. The window comes up at once with the defaults, and
// the FIFOs are left as they are.
TEST_F(HostileFilesWindowTest, FifosInPlaceOfTheSettingsAndTheJournalDoNotHoldTheStart)
{
    const struct {
        const char* label;
        bool settings, journal;
    } cases[] = {
        { "settings", true, false },
        { "journal", false, true },
        { "both", true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const testsupport::TempDir folder;
        std::vector<std::string> fifos;
        if (c.settings)
            fifos.push_back(folder / "Renumbra.ini");
        if (c.journal)
            fifos.push_back(folder / core::Journal::FileName);
        for (const std::string& fifo : fifos)
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

        ::alarm(30);
        stop();
        form = std::make_unique<TForm1>(std::vector<std::string> {}, &dialogs);
        form->setSettingsFile(folder / "Renumbra.ini");
        dialogs.asked.clear();
        form->show();
        QApplication::processEvents();
        ::alarm(0);

        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(dialogs.asked.empty()) << "no batch to restore";
        EXPECT_EQ(form->Edit3->text(), "3") << "the default digit count";
        for (const std::string& fifo : fifos) {
            struct stat st;
            ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << fifo;
        }
        stop();
    }
}

} // namespace
