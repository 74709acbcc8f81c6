// The settings file through the real windows: loaded when the main window is
// first shown, saved whenever it closes.
#include "app/tests/MainWindowFixture.h"

#include "app/DarkSideLink.h"
#include "darkside/SETDIR.h"
#include "platform/ExecutablePath.h"
#include "preview/IMG.h"
#include "ui/AppTitle.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <sys/stat.h>

using apptest::SeenBox;
using testsupport::readFile;

namespace {

// Presses OK on every modal message box that comes up while it lives, and
// keeps what each showed.
class BoxWatch {
public:
    // A modal box runs its own event loop inside the call that raised it, so the code under test
    // stays blocked until the box is answered. The timer keeps ticking in that nested loop, which
    // is how poll() gets to press the button.
    BoxWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    std::vector<SeenBox> seen;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The cast gives null both when nothing modal is up and when the modal widget is something
        // else, such as a file dialog, which is then left alone.
        if (!box)
            return;
        // Everything is copied before the click, because the click ends the box and its owner may
        // then destroy it.
        seen.push_back(
            { box->windowTitle(), box->text(), box->icon(), box->standardButtons(), QMessageBox::NoButton });
        // The box must offer OK, since button() returns null for a button it lacks. One box is
        // answered per tick; a second one raised later is met by a later tick.
        box->button(QMessageBox::Ok)->click();
    }
    QTimer m_timer;
};

// The numeric values 0, 1 and 2 also serve EveryWayOfClosingSaves, which derives a different
// window position from each.
enum class Closing { CloseBox, BitBtn1, KX1 };

// One run of the program: the main window, the preview window (shown as it
// is created) and the DarkSide window with its destination table, made in
// the program's order; then the main window is shown. Closing it ends the run.
class WindowSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { end(); }

    std::string iniPath() const { return dir / "Renumbra.ini"; }
    // Must run before start(), since the first showing of the main window reads the file.
    void writeIni(const std::string& text) const { dir.write("Renumbra.ini", text); }

    // Starts a run with the settings file at `ini` (by default iniPath()).
    // Without scripted dialogs the window uses its own open dialog.
    TForm1& start(const std::vector<std::string>& arguments = {}, bool scripted = true, std::string ini = {})
    {
        // A test may start several runs in a row. Ending the previous one first keeps a single set
        // of windows alive, and the file left in `dir` carries over to the next run.
        end();
        // Clears what the scripted dialogs recorded in the last run, so chooserFolders holds this
        // run's calls and no others.
        dialogs = {};
        form = std::make_unique<TForm1>(arguments, scripted ? &dialogs : nullptr);
        // The path has to be set before show(), otherwise the load would go to the program's own
        // settings file.
        form->setSettingsFile(ini.empty() ? iniPath() : ini);
        m_preview = std::make_unique<TForm3>();
        // The global pointers are set before the main window is shown, because loading the
        // settings also places the preview and DarkSide windows.
        Form3 = m_preview.get();
        Form3->show();
        // The link needs the main window and the DarkSide window needs the link, which fixes the
        // order of these steps and, reversed, the order in end().
        m_darkSideLink = std::make_unique<DarkSideLink>(*form);
        m_darkSide = std::make_unique<TForm4>(*m_darkSideLink);
        Form4 = m_darkSide.get();
        form->show();
        QApplication::processEvents();
        return *form;
    }

    // Closes the main window in one of its three ways; the boxes that came
    // up meanwhile.
    std::vector<SeenBox> close(Closing way = Closing::CloseBox)
    {
        // Has to exist before the closing call, because an error box comes up inside that call and
        // blocks it.
        BoxWatch watch;
        switch (way) {
        case Closing::CloseBox:
            // Closes through the native window, as the title bar's close box does. The handle
            // exists only once the window has been shown, so start() must come first.
            form->windowHandle()->close();
            break;
        case Closing::BitBtn1:
            form->BitBtn1->click();
            break;
        case Closing::KX1:
            form->KX1->trigger();
            break;
        }
        QApplication::processEvents();
        // Even a failed save must not keep the window open, so this holds for every test that
        // closes.
        EXPECT_FALSE(form->isVisible()) << "the main window still stands";
        return watch.seen;
    }

    // The DarkSide window goes before the main window it works on.
    void end()
    {
        // The globals are cleared before anything is destroyed, so that nothing running during the
        // teardown can follow them to a dead window. Resetting an empty pointer does nothing, so
        // end() may run twice or before any start().
        Form3 = nullptr;
        Form4 = nullptr;
        m_darkSide.reset();
        m_darkSideLink.reset();
        form.reset();
        m_preview.reset();
    }

    // Valid only between start() and end().
    TForm4& darkSide() { return *m_darkSide; }

    testsupport::TempDir dir;
    coretest::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

private:
    std::unique_ptr<TForm3> m_preview;
    std::unique_ptr<DarkSideLink> m_darkSideLink;
    std::unique_ptr<TForm4> m_darkSide;
};

// Most callers put a line break at the end of `part`, so that a search for MAINX=40 does not also
// match MAINX=400.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(WindowSettingsTest, AFirstStartTakesTheDefaultsAndCreatesNothing)
{
    start({}, false);
    // start() has put the preview on the screen, so finding it hidden shows that loading without a
    // file turns it off.
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_EQ(form->Edit3->text(), "3");
    EXPECT_EQ(form->pos(), QPoint(200, 200));
    EXPECT_EQ(form->clientWidth(), 410);
    EXPECT_EQ(form->clientHeight(), 295);
    // Without a stored width both side windows take the main window's outer width. It depends on
    // the frame the desktop draws, so it is measured here.
    const int mainOuterWidth = form->frameGeometry().width();
    EXPECT_EQ(Form3->pos(), QPoint(100, 100));
    EXPECT_EQ(Form3->frameGeometry().width(), mainOuterWidth);
    EXPECT_EQ(Form4->pos(), QPoint(300, 300));
    EXPECT_EQ(Form4->frameGeometry().width(), mainOuterWidth);
    // Joining the two texts gives an empty string only if both are empty.
    for (int row = 1; row <= 9; ++row)
        EXPECT_EQ(darkSide().directory(row) + darkSide().description(row), "") << row;
    EXPECT_EQ(form->listState().PluginFolder, platform::ExecutableFolder());
    EXPECT_TRUE(form->findChildren<QFileDialog*>().isEmpty()) << "no dialog before 選択 needs it";
    // Must be made before the click, because the open dialog is modal and the click does not
    // return until it is dismissed.
    apptest::FileDialogAnswerer cancel;
    form->Button1->click();
    ASSERT_TRUE(cancel.seen());
    EXPECT_EQ(cancel.seen()->folder, platform::ExecutableFolder());
    // The window has not been closed yet, so this covers loading and using the dialog: neither
    // creates the file.
    EXPECT_FALSE(testsupport::exists(iniPath()));

    // The program's own file, which the test pointed elsewhere.
    EXPECT_EQ(TForm1({}, &dialogs).settingsFile(), platform::ExecutableFolder() + "Renumbra.ini");
}

TEST_F(WindowSettingsTest, AFirstRunWritesTheWholeFile)
{
    testsupport::TempDir camera;
    const std::string photo = camera.write("IMG_0001.JPG");
    start({ photo });
    // With no file the preview starts hidden, so a single trigger turns it on, and the file gets
    // IMGFLG=1.
    form->K4->trigger(); // the preview on
    ASSERT_TRUE(Form3->isVisible());
    darkSide().setDirectory(1, "/photos/cats/");
    darkSide().setDescription(1, "ねこ");
    // Row 2 gets a directory but no description and is written with a trailing comma,
    // "2=/photos/dogs/,". The untouched rows have no directory and are written bare, as in "3=".
    darkSide().setDirectory(2, "/photos/dogs/");
    const std::string outer = std::to_string(form->frameGeometry().width());

    EXPECT_TRUE(close().empty());
    // Compares the whole text, so the order of sections and keys is checked too. The last folder
    // is that of the listed photo.
    EXPECT_EQ(readFile(iniPath()),
        "[IMG VIEW]\nIMGFLG=1\n"
        "[SCALE]\nSCALE=3\n"
        "[LOCATE]\nMAINX=200\nMAINY=200\nMAINH=295\nMAINW=410\n"
        "IMGX=100\nIMGY=100\nIMGW="
            + outer + "\nDIRX=300\nDIRY=300\nDIRW=" + outer
            + "\n"
              "[DIR]\n1=/photos/cats/,ねこ\n2=/photos/dogs/,\n3=\n4=\n5=\n6=\n7=\n8=\n9=\n"
              "[LAST DIR]\nDIR="
            + camera.path() + "/\n");
}

// Any non-zero flag such as 2 turns the preview on and is saved back as 1. A digit count of 9 is
// taken as it stands, while "abc" is no number and gives way to the default 3.
TEST_F(WindowSettingsTest, PreviewFlagAndDigitCount)
{
    const struct {
        const char* file;
        bool preview;
        const char* digitCount;
        const char* saved;
    } cases[] = {
        { "[IMG VIEW]\nIMGFLG=2\n[SCALE]\nSCALE=9\n", true, "9", "[IMG VIEW]\nIMGFLG=1\n[SCALE]\nSCALE=9\n" },
        { "[IMG VIEW]\nIMGFLG=0\n[SCALE]\nSCALE=abc\n", false, "3",
            "[IMG VIEW]\nIMGFLG=0\n[SCALE]\nSCALE=3\n" },
    };
    for (const auto& c : cases) {
        writeIni(c.file);
        start();
        EXPECT_EQ(Form3->isVisible(), c.preview) << c.file;
        EXPECT_EQ(form->Edit3->text().toStdString(), c.digitCount) << c.file;
        EXPECT_TRUE(close().empty());
        // Sections already in the file keep their place and the missing ones follow them, so the
        // expected text is the beginning of the file.
        EXPECT_TRUE(readFile(iniPath()).starts_with(c.saved)) << readFile(iniPath());
    }
}

TEST_F(WindowSettingsTest, PlacesAreTakenAsTheyStandAndSavedAsTheyAreLeft)
{
    // IMGW is left out on purpose: the preview must then take the main window's width, and take it
    // after the 800 asked for in MAINW has been cut to the limit.
    writeIni(
        "[LOCATE]\nMAINX=20\nMAINY=30\nMAINH=400\nMAINW=800\nIMGX=5\nIMGY=6\nDIRX=7\nDIRY=8\nDIRW=444\n");
    start();
    EXPECT_EQ(form->pos(), QPoint(20, 30));
    EXPECT_EQ(form->clientHeight(), 400);
    EXPECT_EQ(form->clientWidth(), TForm1::MaxClientWidth) << "the resize limits hold for a loaded width";
    EXPECT_EQ(Form3->pos(), QPoint(5, 6));
    EXPECT_EQ(Form3->frameGeometry().width(), form->frameGeometry().width()) << "after the clamped width";
    EXPECT_EQ(Form4->pos(), QPoint(7, 8));
    EXPECT_EQ(Form4->frameGeometry().width(), 444);

    // Moved and resized by the user; DarkSide shown and hidden again gives
    // its last place.
    form->move(40, 50);
    form->setClientSize(500, 320);
    Form3->move(60, 70);
    Form3->resize(350, Form3->height());
    // resize() sets the width without the frame, but IMGW stores the width with it. The expected
    // number is therefore read back here, not assumed to be 350.
    const int previewOuterWidth = Form3->frameGeometry().width();
    // DarkSide was never shown when its width was set: its frame, known
    // only now, does not widen it.
    Form4->show();
    QApplication::processEvents();
    EXPECT_EQ(Form4->frameGeometry().width(), 444);
    Form4->move(80, 90);
    Form4->hide();
    EXPECT_TRUE(close().empty());
    const std::string saved = readFile(iniPath());
    for (const std::string line : { "MAINX=40", "MAINY=50", "MAINH=320", "MAINW=500", "IMGX=60", "IMGY=70",
             "DIRX=80", "DIRY=90", "DIRW=444" })
        EXPECT_TRUE(Contains(saved, line + "\n")) << line << "\n" << saved;
    EXPECT_TRUE(Contains(saved, "IMGW=" + std::to_string(previewOuterWidth) + "\n")) << saved;
}

TEST_F(WindowSettingsTest, PlacesFromTheFileKeepEveryWindowReachable)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect's right() and bottom() name the last column and row inside the area, so adding 1 gives
    // the first position wholly off the screen.
    const std::string right = std::to_string(area.right() + 1), bottom = std::to_string(area.bottom() + 1);
    // These three stand in for a coordinate in the table and lie far below any real one used
    // there, so they cannot be mistaken for a position.
    constexpr int Anywhere = -1000000; // any place within the screen
    constexpr int RightEdge = -2000000; // the frame flush with the screen's right edge
    constexpr int OffLeft = -3000000; // the frame over the screen's left edge (by what the frame lets)
    const struct {
        const char* name;
        std::string locate;
        int mainX, mainY;
    } cases[] = {
        // Cut to the screen, and left where they are: partly off it, but reachable.
        { "the largest sizes", "MAINH=2147483647\nMAINW=2147483647\nIMGW=2147483647\nDIRW=2147483647\n", 200,
            200 },
        { "the largest places",
            "MAINX=2147483647\nMAINY=2147483647\nIMGX=2147483647\nIMGY=2147483647\nDIRX=2147483647\n"
            "DIRY=2147483647\n",
            RightEdge, Anywhere },
        { "the smallest places and sizes",
            "MAINX=-2147483648\nMAINY=-2147483648\nMAINH=-2147483648\nMAINW=-2147483648\nIMGX=-2147483648\n"
            "IMGY=-2147483648\nIMGW=-2147483648\nDIRX=-2147483648\nDIRY=-2147483648\nDIRW=-2147483648\n",
            area.left(), area.top() },
        { "a screen that is gone", "MAINX=" + right + "\nMAINY=" + bottom + "\nIMGX=-3000\nDIRY=5000\n",
            RightEdge, Anywhere },
        { "a window that fits stays where it was",
            "MAINX=" + std::to_string(area.right() + 1 - 500) + "\nMAINY=0\n", area.right() + 1 - 500, 0 },
        { "a window with its title strip on the screen stays",
            "MAINX=" + std::to_string(area.right() + 1 - 100) + "\n", area.right() + 1 - 100, 200 },
        { "a window partly off the left edge stays", "MAINX=-30\nMAINY=0\n", OffLeft, 0 },
        { "a window with too little on the screen comes back just so far",
            "MAINX=" + std::to_string(area.right() + 1 - 99) + "\n", RightEdge, 200 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The preview is switched on so that all three windows are on the screen and have real
        // frames to measure.
        writeIni("[IMG VIEW]\nIMGFLG=1\n[LOCATE]\n" + c.locate);
        start();
        Form4->show();
        QApplication::processEvents();
        // The element type is spelled out because the three pointers have different types, from
        // which the compiler could not deduce a common one.
        for (QWidget* window : std::initializer_list<QWidget*> { form.get(), Form3, Form4 }) {
            SCOPED_TRACE(window->objectName().toStdString());
            const QRect frame = window->frameGeometry();
            // A window counts as reachable when at least 100 by 40 pixels of its top strip lie on
            // the screen. On a screen 800 wide starting at 0, x = 700 leaves columns 700 to 799,
            // exactly 100, and the window stays. At x = 701 only 99 are left and it is moved until
            // its right edge meets the screen's.
            const QRect strip = QRect(frame.topLeft(), QSize(frame.width(), 40)).intersected(area);
            EXPECT_TRUE(strip.width() >= 100 && strip.height() >= 40 && frame.width() <= area.width()
                && frame.height() <= area.height())
                << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        }
        const QRect mainFrame = form->frameGeometry();
        if (c.mainX == RightEdge) {
            // The right edges are compared because x would depend on the frame's width.
            EXPECT_EQ(mainFrame.right(), area.right());
        } else if (c.mainX == OffLeft) {
            EXPECT_LT(mainFrame.x(), area.left());
        } else if (c.mainX != Anywhere) {
            EXPECT_EQ(mainFrame.x(), c.mainX);
        }
        if (c.mainY != Anywhere) {
            EXPECT_EQ(mainFrame.y(), c.mainY);
        }
        // Sizes outside the limits are brought to them: the most negative MAINH and MAINW cannot
        // shrink the window below its design size, and the largest MAINW stops at the maximum.
        EXPECT_GE(form->clientWidth(), TForm1::DesignClientWidth);
        EXPECT_LE(form->clientWidth(), TForm1::MaxClientWidth);
        EXPECT_GE(form->clientHeight(), TForm1::DesignClientHeight);

        // What is saved is the place the window took.
        const int mainClientHeight = form->clientHeight();
        Form4->hide();
        EXPECT_TRUE(close().empty());
        const std::string saved = readFile(iniPath());
        for (const std::string& line : { "MAINX=" + std::to_string(mainFrame.x()),
                 "MAINY=" + std::to_string(mainFrame.y()), "MAINH=" + std::to_string(mainClientHeight) })
            EXPECT_TRUE(Contains(saved, line + "\n")) << line << "\n" << saved;
    }
}

TEST_F(WindowSettingsTest, DestinationsRoundTripThroughTheTable)
{
    // 表 (0x95 0x5C) in the code page of old archives: bytes, not text.
    const std::string shiftJis = "\x95\x5c\x8e\xa6";
    // A line is split at its first comma, so "/a/,x,y" gives "/a/" and "x,y". Row 5 has no comma
    // and loads as two empty fields, although it names a directory; row 6 has nothing before the
    // comma and loads as a description alone.
    writeIni("[DIR]\n"
             "1=/写真/ねこ/,ねこ\n"
             "2=/old/,"
        + shiftJis
        + "\n"
          "4=/a/,x,y\n"
          "5=/a/\n"
          "6=,memo\n"
          "8=/a/,\n");
    start();
    const struct {
        int row;
        std::string directory, description;
    } loaded[] = {
        { 1, "/写真/ねこ/", "ねこ" },
        { 2, "/old/", shiftJis },
        { 3, "", "" },
        { 4, "/a/", "x,y" },
        { 5, "", "" },
        { 6, "", "memo" },
        { 8, "/a/", "" },
    };
    for (const auto& row : loaded) {
        EXPECT_EQ(darkSide().directory(row.row), row.directory) << row.row;
        EXPECT_EQ(darkSide().description(row.row), row.description) << row.row;
    }

    // A directory typed with a comma in it is written as it stands.
    darkSide().setDirectory(7, "/a,b/");
    darkSide().setDescription(7, "old");
    EXPECT_TRUE(close().empty());
    const std::string saved = readFile(iniPath());
    // A row without a directory is saved bare, whatever its description. That is why row 5 comes
    // out as "5=" and row 6 loses its memo.
    const std::vector<std::string> lines { "1=/写真/ねこ/,ねこ", "2=/old/," + shiftJis, "3=", "4=/a/,x,y",
        "5=", "6=", "7=/a,b/,old", "8=/a/,", "9=" };
    // The line break on both sides makes each match a whole line, so "3=" cannot be satisfied by a
    // longer entry.
    for (const std::string& line : lines)
        EXPECT_TRUE(Contains(saved, "\n" + line + "\n")) << line;

    // The next start splits at the directory's own comma; the memo of row 6 is gone.
    start();
    // Row 7 was saved as "7=/a,b/,old". Its first comma is the one inside the directory, so the
    // text after it moves into the description.
    EXPECT_EQ(darkSide().directory(7), "/a");
    EXPECT_EQ(darkSide().description(7), "b/,old");
    EXPECT_EQ(darkSide().description(6), "");
    EXPECT_EQ(darkSide().description(2), shiftJis);
}

TEST_F(WindowSettingsTest, AnEmptyTableWritesAnEmptyStartingFolder)
{
    writeIni("[LAST DIR]\nDIR=/camera/\n");
    start();
    // The stored folder is handed to the file chooser once, during loading.
    EXPECT_EQ(dialogs.chooserFolders, (std::vector<std::string> { "/camera/" }));
    // No photos were listed in this run, so the save replaces /camera/ with an empty value instead
    // of keeping it.
    EXPECT_TRUE(close().empty());
    EXPECT_TRUE(Contains(readFile(iniPath()), "[LAST DIR]\nDIR=\n")) << readFile(iniPath());

    start();
    // An empty folder is still passed on to the chooser, not skipped.
    EXPECT_EQ(dialogs.chooserFolders, (std::vector<std::string> { "" }));
}

TEST_F(WindowSettingsTest, HandWrittenLinesSurviveASave)
{
    writeIni("; kept by hand\n"
             "[SPI PASS]\nPASS=/opt/spi/\n"
             "[Other]\nkey=value\n"
             "[LOCATE]\nMAINX=50\nEXTRA=1\n");
    start();
    // A PASS given in the file takes the place of the program's folder, the default seen on a
    // first start.
    EXPECT_EQ(form->listState().PluginFolder, "/opt/spi/");
    EXPECT_TRUE(close().empty());
    const std::string saved = readFile(iniPath());
    // Values are replaced where they stand, so the comment, the unknown section and the order of
    // the sections remain. EXTRA, an unknown key in a section the program does write, must survive
    // as well.
    EXPECT_TRUE(
        saved.starts_with("; kept by hand\n[SPI PASS]\nPASS=/opt/spi/\n[Other]\nkey=value\n[LOCATE]\n"))
        << saved;
    EXPECT_TRUE(Contains(saved, "MAINX=50\n")) << saved;
    EXPECT_TRUE(Contains(saved, "EXTRA=1\n")) << saved;
}

TEST_F(WindowSettingsTest, AnUnwritableFileIsReportedAndKeptAndTheWindowCloses)
{
    const std::string old = "[SCALE]\nSCALE=4\n";
    // The save needs both the file and its folder to be writable. A read-only file in a writable
    // folder must not be swapped for a new one, and a writable file in a read-only folder is
    // refused too. Permission bits do not bind root, so these cases need an ordinary user.
    const struct {
        const char* name;
        bool file; // the settings file exists
        mode_t fileMode;
        mode_t folderMode;
    } cases[] = {
        { "read-only file", true, 0444, 0755 },
        { "read-only folder", true, 0644, 0555 },
        { "read-only folder, no file yet", false, 0644, 0555 },
    };
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        const std::string ini = folder / "Renumbra.ini";
        if (c.file) {
            folder.write("Renumbra.ini", old);
            ASSERT_EQ(chmod(ini.c_str(), c.fileMode), 0);
        }
        // Comes after the file is written, because a folder with mode 0555 accepts no new entries.
        ASSERT_EQ(chmod(folder.path().c_str(), c.folderMode), 0);
        start({}, true, ini);
        // Differs from the stored 4, so a write that went through in spite of the error would show
        // in the file.
        form->Edit3->setText("5");

        const std::vector<SeenBox> boxes = close();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].text.toStdString(), ini + " に書き込めません.") << c.name;
        EXPECT_EQ(boxes[0].caption, app::ApplicationTitle) << c.name;
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical) << c.name;
        if (c.file)
            EXPECT_EQ(readFile(ini), old) << c.name;
        else
            EXPECT_FALSE(testsupport::exists(ini)) << c.name;
        // Removing a folder's entries needs write permission on it, so the permission is given
        // back before `folder` goes out of scope.
        chmod(folder.path().c_str(), 0755);
    }
}

TEST_F(WindowSettingsTest, ADigitCountThatIsNoIntegerKeepsTheOldOneAndSavesTheRest)
{
    writeIni("[SCALE]\nSCALE=4\n[LOCATE]\nMAINX=10\n[DIR]\n3=/old/,x\n");
    start();
    form->Edit3->setText("abc");
    form->move(60, 70);
    // Changes the directory alone; the description "x" loaded from the file stays with the row and
    // is saved as "3=/new/,x".
    darkSide().setDirectory(3, "/new/");

    const std::vector<SeenBox> boxes = close();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "'abc' は整数ではありません.");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    const std::string saved = readFile(iniPath());
    // The invalid digit count costs only its own value: SCALE remains 4, while the new position is
    // saved after it. MAINY was not in the file and is added right behind MAINX.
    EXPECT_TRUE(saved.starts_with("[SCALE]\nSCALE=4\n[LOCATE]\nMAINX=60\nMAINY=70\n")) << saved;
    EXPECT_TRUE(Contains(saved, "3=/new/,x\n")) << saved;
    EXPECT_TRUE(Contains(saved, "[LAST DIR]\nDIR=\n")) << saved;
}

TEST_F(WindowSettingsTest, EveryWayOfClosingSaves)
{
    for (const Closing way : { Closing::CloseBox, Closing::BitBtn1, Closing::KX1 }) {
        // Deleting the file makes sure that what is read below was written by this way of closing.
        // On the first pass there is no file, and the failed removal does no harm.
        std::remove(iniPath().c_str());
        start();
        // Gives x = 10, 11 and 12 in turn, so each way of closing has its own number to find in
        // the file.
        form->move(10 + int(way), 20);
        EXPECT_TRUE(close(way).empty());
        EXPECT_TRUE(Contains(readFile(iniPath()), "MAINX=" + std::to_string(10 + int(way)) + "\nMAINY=20\n"))
            << int(way);
    }
}

// An installed program's first close: the settings folder does not exist
// yet, and every part of the settings reaches the file, the planned-names
// switch included.
TEST_F(WindowSettingsTest, TheFirstCloseMakesTheSettingsFolder)
{
    // Neither "config" nor the folder inside it exists yet, so the save has to create two levels.
    const std::string ini = dir / "config/Renumbra/Renumbra.ini";
    start({}, true, ini);
    QAction* planView = form->findChild<QAction*>("PlanView1");
    // findChild() gives null when no action has this object name; the assertion ends the test
    // before the pointer is used.
    ASSERT_NE(planView, nullptr);
    // The switch starts off without a settings file, so one trigger turns it on and SHOW=1 is
    // expected.
    planView->trigger();
    EXPECT_TRUE(close().empty()) << "an error box came up";
    const std::string saved = readFile(ini);
    EXPECT_TRUE(Contains(saved, "MAINX=200")) << saved;
    EXPECT_TRUE(Contains(saved, "[PLAN VIEW]\nSHOW=1")) << saved;
}

} // namespace
