// The preview's decodes on its worker, through the real window and the
// program's plug-ins: pictures read ahead, files changed under the cache,
// row changes faster than decoding, the window growing and the tall picture.
#include "core/DarkSideMove.h"
#include "core/Dialogs.h"
#include "core/PathParts.h"
#include "plugins/abi/spi_abi.h"
#include "preview/IMG.h"
#include "preview/ImagePreview.h"
#include "preview/PictureLoader.h"
#include "preview/SpiPictureSource.h"
#include "preview/StretchImage.h"
#include "preview/tests/PreviewFixture.h"
#include "preview/tests/fixtures/FixtureStats.h"

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

class ReadAheadTest : public PreviewFixture {
protected:
    // Lets the worker finish what it has (the reads ahead) and hands its
    // results to the window.
    void settle()
    {
        QElapsedTimer clock;
        clock.start();
        // AwaitPicture stops once the wanted picture is shown; this goes on until the loader has
        // nothing left, reads ahead included, which the decode counts below depend on. The time
        // limit lets a stuck worker fail the checks instead of hanging the test.
        while (!host.loader().idle() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // One more round, for a result that was still queued for the window when the worker became
        // idle.
        QCoreApplication::processEvents();
    }
    // The count runs on over all files, so a test compares it with an earlier reading or relies on
    // a new host.
    int decodes() { return host.loader().decodes(); }
    // Reads the picture as decoded, not the stretched pixmap, so smooth scaling has no part in the
    // colour.
    QColor shownColour() { return form.Image1->picture().pixelColor(1, 1); }
    // Within what a JPEG's loss moves a flat colour.
    static bool Near(QColor got, QColor want)
    {
        return std::abs(got.red() - want.red()) <= 4 && std::abs(got.green() - want.green()) <= 4
            && std::abs(got.blue() - want.blue()) <= 4;
    }
};

// The DarkSide table's side: the move itself is the program's own.
class OneDestination : public core::Destinations {
public:
    explicit OneDestination(std::string folder)
        : m_folder(std::move(folder))
    {
    }
    // Digit 1 is the key the test presses; other digits have no folder.
    std::string directory(int digit) const override { return digit == 1 ? m_folder : ""; }

private:
    std::string m_folder;
};

// Plays the list and its modes for the move, with DarkSide and the preview both on. When the move
// selects a row it calls selected, which must be set by then: calling an empty std::function
// throws.
class PreviewHooks : public core::ListView, public core::ListModes {
public:
    std::function<void()> selected;
    void currentRowSelected() override { selected(); }
    bool darkSideOn() const override { return true; }
    bool previewOn() const override { return true; }
};

TEST_F(ReadAheadTest, DarkSideStepShowsThePictureReadAheadAndFindsMovedFiles)
{
    testsupport::TempDir sorted;
    const std::string a = picture("a.png", 640, 480, Qt::red);
    const std::string b = picture("b.jpg", 300, 600, Qt::green);
    const std::string c = picture("c.png", 400, 400, Qt::blue);
    load({ a, b, c });
    show(1, true);
    EXPECT_EQ(form.windowTitle(), title(a));
    settle();
    // Row 3 is not read yet: only the next row is read ahead.
    ASSERT_EQ(decodes(), 2) << "the row shown and the next one";

    core::ListState state;
    PreviewHooks hooks;
    hooks.selected = [&] { preview.ShowSelectedImage(table, true); };
    coretest::ScriptedDialogs dialogs;
    core::Progress progress;
    core::BatchJournal journal;
    // The move steps on to row 2 and raises its selection, which shows that row through the hook.
    // The test handles no events between this call and the checks, so b.jpg is in the window only
    // because its picture was already decoded.
    core::MoveByKey(
        { table, state, hooks, hooks, dialogs, progress, journal }, OneDestination(sorted.path() + "/"), '1');
    ASSERT_EQ(table.cell(core::FileTable::Result, 1), sorted / "a.png");
    ASSERT_EQ(table.currentRow(), 2);
    EXPECT_EQ(host.loader().decodesOf(b), 1) << "the next picture was at hand";
    EXPECT_EQ(form.windowTitle(), title(b));
    EXPECT_TRUE(form.Image1->isVisible());
    EXPECT_EQ(form.Image1->Tag(), 5000);
    EXPECT_TRUE(Near(shownColour(), Qt::green)) << shownColour().name().toStdString();

    // The moved file is read ahead, and shown, where it is now.
    settle();
    // The new path counts as a new file: it is decoded once where it is now, and showing it
    // afterwards takes that result without another decode.
    EXPECT_EQ(host.loader().decodesOf(sorted / "a.png"), 1);
    show(1, true);
    EXPECT_EQ(host.loader().decodesOf(sorted / "a.png"), 1);
    EXPECT_EQ(form.windowTitle(), title(sorted / "a.png"));
    EXPECT_EQ(shownColour(), QColor(Qt::red));
}

TEST_F(ReadAheadTest, FileChangedAfterItWasReadAheadIsDecodedAgain)
{
    struct Case {
        const char* change;
        std::function<void(const std::string&)> apply;
    };
    const auto stampLater = [](const std::string& path) {
        struct stat st { };
        ::stat(path.c_str(), &st);
        // Keeps the access time and moves the modification time ten seconds on. A rewrite that
        // follows quickly could otherwise carry the same time as the file already read.
        const timespec times[2] = { st.st_atim, { st.st_mtim.tv_sec + 10, st.st_mtim.tv_nsec } };
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    };
    const Case cases[] = {
        { "rewritten",
            [&](const std::string& path) {
                QImage image(300, 600, QImage::Format_RGB32);
                image.fill(Qt::yellow);
                image.save(QString::fromLocal8Bit(path.c_str()));
                stampLater(path);
            } },
        // Same bytes, newer time: the cache cannot tell it is the same picture.
        { "touched", stampLater },
        { "replaced",
            [&](const std::string& path) {
                // The rename puts another file, with its own times, at the path, so no stamp is
                // set here.
                const std::string other = picture("other.png", 300, 600, Qt::yellow);
                ::rename(other.c_str(), path.c_str());
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string a = picture("a.png", 640, 480, Qt::red);
        const std::string b = picture("b.png", 640, 480, Qt::green);
        load({ a, b });
        show(1);
        // Waits until b.png has been read ahead in its old state. Changed any earlier, it might be
        // decoded only once, in its new state, and the test would prove nothing.
        settle();
        // The rounds use the same path on one host, so the count carries over and only its growth
        // can be checked.
        const int before = host.loader().decodesOf(b);
        c.apply(b);
        show(2);
        EXPECT_EQ(host.loader().decodesOf(b), before + 1);
        EXPECT_EQ(form.windowTitle(), title(b));
        const bool yellow = std::string(c.change) != "touched";
        EXPECT_EQ(shownColour(), QColor(yellow ? Qt::yellow : Qt::green));
        EXPECT_EQ(form.Image1->Tag(), yellow ? 5000 : 13333);
        // Lets the reads ahead finish before the next round writes the same files again.
        settle();
    }
}

TEST_F(ReadAheadTest, RowChangesDuringADecodeDecodeOnlyTheRowLandedOn)
{
    // The pictures are large so that a decode lasts a while, and each has its own shade of red, 40
    // for row 1 up to 240 for row 6, which tells whose picture is shown.
    std::vector<std::string> paths;
    for (int i = 1; i <= 6; ++i)
        paths.push_back(picture("p" + std::to_string(i) + ".png", 2400, 1600, QColor(40 * i, 0, 0)));
    load(paths);
    // Keys pressed while row 1 is decoded: the window takes them at once.
    for (int row = 2; row <= 6; ++row)
        QTimer::singleShot(0, &form, [this, row] { select(row); });
    // Asks for row 1 and then handles events while it waits, so the five timers fire inside this
    // call and each selects a later row. The wait ends with the picture of the row asked for last,
    // row 6.
    show(1);
    EXPECT_EQ(form.windowTitle(), title(paths[5]));
    EXPECT_EQ(shownColour(), QColor(240, 0, 0));
    int passedOver = 0;
    for (int row = 2; row <= 5; ++row)
        passedOver += host.loader().decodesOf(paths[row - 1]);
    // One is allowed, because the worker may take up a row just before the next selection replaces
    // it.
    EXPECT_LE(passedOver, 1) << "rows 2 to 5 were passed over, not queued";
    EXPECT_EQ(host.loader().decodesOf(paths[5]), 1);
    settle();
}

TEST_F(ReadAheadTest, GrowingPastTheReducedPictureDecodesAgainAndShrinkingDoesNot)
{
    load({ picture("big.png", 3000, 2000, Qt::darkCyan) });
    show(1);
    const QSize first = form.Image1->picture().size();
    EXPECT_LT(first.width(), 3000) << "a 300-pixel window needs no 3000-pixel picture";
    EXPECT_GE(first.width(), TForm3::MinBoxSide);
    settle();
    const int before = decodes();

    // The picture was reduced for a 300-pixel window, so this width needs more pixels than it has.
    // The check that follows comes before any event is handled and so still sees the old picture.
    form.resize(1800, 1);
    EXPECT_EQ(form.Image1->picture().size(), first) << "the smaller picture stays until the larger is ready";
    settle();
    EXPECT_EQ(decodes(), before + 1);
    const QSize larger = form.Image1->picture().size();
    // The height is the limit: 1800 wide would need 1800 / 1.5 = 1200, and 1024 x 1.5 = 1536.
    EXPECT_GE(larger.width(), 1536); // the picture fitted into 1800 x 1024
    EXPECT_EQ(form.Image1->Tag(), 15000);
    EXPECT_EQ(form.windowTitle(), title(dir / "big.png"));

    form.resize(400, 1);
    settle();
    // The larger picture covers the smaller window too, so the count stays where it was.
    EXPECT_EQ(decodes(), before + 1);
    EXPECT_EQ(form.Image1->picture().size(), larger);
}

TEST_F(ReadAheadTest, HugeDeclaredPicturesAreShownReducedOrNotAtAllWithinTheBudget)
{
    // A 35-byte GIF whose screen is 16384 x 16384, and a one-bit PNG of that
    // size (32 KB): a few bytes that would be a gigabyte at full size.
    const unsigned char gif[] = { 'G', 'I', 'F', '8', '9', 'a', 0x00, 0x40, 0x00, 0x40, 0x80, 0, 0, 0, 0, 0,
        255, 255, 255, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B };
    const std::string gifPath
        = dir.write("huge.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
    const std::string pngPath = dir / "huge.png";
    {
        // At one bit a pixel this takes 16384 x 16384 / 8 bytes = 32 MB, against 1 GB at four
        // bytes a pixel. The block releases it before the file is decoded.
        QImage mono(16384, 16384, QImage::Format_Mono);
        mono.fill(0);
        ASSERT_TRUE(mono.save(QString::fromLocal8Bit(pngPath.c_str())));
    }
    for (const std::string& path : { gifPath, pngPath }) {
        SCOPED_TRACE(path);
        load({ path });
        form.resize(300, 1);
        show(1);
        EXPECT_EQ(form.windowTitle(), title(path));
        const QImage& shown = form.Image1->picture();
        // Either outcome will do, a reduced picture or none, as long as the caption names the
        // file. A picture that is shown must keep the square proportions and stay within the
        // budget.
        if (form.Image1->isVisible()) {
            EXPECT_EQ(form.Image1->Tag(), 10000);
            EXPECT_LE(shown.width(), 2 * TForm3::MinBoxSide);
            EXPECT_LE(shown.sizeInBytes(), SPI_DECODE_BUDGET_BYTES);
        } else {
            EXPECT_TRUE(shown.isNull());
        }
        settle();
    }
}

TEST_F(ReadAheadTest, PictureTallerThanTheScreenMakesTheWindowNarrower)
{
    struct Case {
        int width, height, clientWidth;
        int aspect; // width / height x 10000
        bool narrower;
    } const cases[] = {
        { 300, 600, 300, 5000, false },
        { 300, 2000, 300, 1500, true },
        { 1000, 800, 1200, 12500, true },
        { 640, 480, 900, 13333, false },
    };
    // The third case asks for 1200 pixels, which needs a height of 1200 / 1.25 = 960. If the limit
    // were 800, the window would narrow to 800 x 1.25 = 1000.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        load({ picture("p" + std::to_string(c.height) + ".png", c.width, c.height, Qt::gray) });
        form.resize(c.clientWidth, 1);
        show(1);
        const int maxHeight = form.MaxClientHeight();
        ASSERT_GT(maxHeight, 0);
        EXPECT_EQ(form.Image1->Tag(), c.aspect);
        // The height may end below the limit, because the width is truncated first: with a limit
        // of 770 and aspect 1500, 115.5 becomes 115, and 115 / 0.15 gives 766.
        EXPECT_LE(form.height(), maxHeight);
        EXPECT_EQ(form.height(), int(std::trunc(form.width() / (c.aspect * 0.0001))))
            << "the aspect rule stays";
        if (c.narrower)
            EXPECT_EQ(form.width(), int(maxHeight * c.aspect * 0.0001));
        else
            EXPECT_EQ(form.width(), c.clientWidth);
        settle();
    }
}

} // namespace

namespace {

// A plug-in with the optional export and one without, through the window.
TEST(PluginCallsTest, WindowAsksForItsBoxWhereThePluginCanAndReducesOtherwise)
{
    struct Case {
        const char* fixture;
        bool scaledCall;
    } const cases[] = { { "scaled", true }, { "required", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        testsupport::TempDir dir;
        ::mkdir((dir / "plugins").c_str(), 0755);
        // The plug-in is copied into a folder of its own, so the host loads this one alone and no
        // other can take the picture.
        const std::string plugin = dir.write(std::string("plugins/") + c.fixture + ".spi",
            testsupport::readFile(std::string(FIXTURE_DIR) + "/" + c.fixture + ".spi"));
        const std::string picture = dir.write("photo.xyz", "SPI 6000 4000\n");
        TSpiload host;
        host.LoadPlugins(dir / "plugins");
        SpiPictureSource source(host);
        TForm3 form;
        form.show();
        // Sized before the row is shown, so that the box passed to the plug-in is the one for this
        // width.
        form.resize(1000, 1);
        ImagePreview preview(form, source);
        core::FileTable table;
        table.setCell(core::FileTable::Name, 1, "photo.xyz");
        table.setCell(core::FileTable::Path, 1, picture);
        preview.ShowSelectedImage(table, false);
        AwaitPicture(preview);

        // RTLD_NOLOAD gives a handle only if the library is already loaded, so this reaches the
        // very copy the host calls, counters included. It also adds a reference, which the dlclose
        // below gives back.
        void* library = ::dlopen(plugin.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        // The reference points into the library's own memory, so it is read before the handle is
        // closed.
        const FixtureStats& stats = *reinterpret_cast<FixtureStatsEntry>(::dlsym(library, "FixtureStats_"))();
        EXPECT_EQ(stats.getPictureScaled, c.scaledCall ? 1 : 0);
        EXPECT_EQ(stats.getPicture, c.scaledCall ? 0 : 1);
        if (c.scaledCall) {
            EXPECT_EQ(QSize(stats.lastBox[0], stats.lastBox[1]), form.PictureBox());
        }
        ::dlclose(library);
        EXPECT_EQ(form.windowTitle(), QString::fromLocal8Bit(picture.c_str()));
        EXPECT_EQ(form.Image1->Tag(), 15000) << "proportions of the picture itself";
        // The aspect comes from 6000 x 4000 and not from the reduced pixels: 1000 / 1.5 = 666.67,
        // truncated to 666.
        EXPECT_EQ(form.size(), QSize(1000, 666));
        const QSize pixels = form.Image1->picture().size();
        EXPECT_LT(pixels.width(), 6000);
        // Both plug-ins must end with a picture smaller than the original yet at least as wide as
        // the window, whether the plug-in reduced it or that was done after a full decode.
        EXPECT_GE(pixels.width(), 1000);
        EXPECT_EQ(form.Image1->scaledPicture().size(), form.size());
    }
}

} // namespace
