// The preview controller with a scripted loader and window: what is wanted,
// what is shown, what stale deliveries do, and what is read ahead.
#include "shell/PreviewController.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

using shell::PreviewPicture;
using shell::Size;

// Plays the loader and the window around a PreviewController, so that the tests decide when, and
// in which order, pictures arrive. Selecting a row makes the controller look in the loader's cache
// and, if nothing is there, leave a want with a callback. The test calls that callback later, and
// the window's event list shows what the controller made of it. A callback stays in the list after
// its row was left, which is how late deliveries are played.
PreviewPicture Picture(Size size, Size pixels = {})
{
    PreviewPicture picture;
    // Having pixels sets this apart from the PreviewPicture {} that stands for a file without a
    // picture.
    picture.pixels = std::make_shared<shell::Pixels>();
    picture.size = size;
    // Without a second size the picture counts as decoded in full; { 3000, 2000 } with { 1500,
    // 1000 } is one decoded at half size.
    picture.pixelSize = pixels.empty() ? size : pixels;
    return picture;
}

// A loader that keeps every want until the test delivers it.
class ScriptedLoading : public shell::PictureLoading {
public:
    struct Want {
        std::string path;
        Size box;
        Done done;
    };
    std::map<std::string, PreviewPicture> cache;
    std::vector<Want> wants;
    std::vector<std::vector<std::string>> aheads;
    int abandons = 0;

    // The box is ignored: a picture put into the cache fits whatever size is asked for.
    std::optional<PreviewPicture> cached(const std::string& path, Size) override
    {
        const auto it = cache.find(path);
        return it == cache.end() ? std::nullopt : std::optional(it->second);
    }
    void want(const std::string& path, Size box, Done done) override
    {
        wants.push_back({ path, box, std::move(done) });
    }
    // Only counts. The wants stay callable, so a test can still deliver one that was given up.
    void abandon() override { ++abandons; }
    void readAhead(const std::vector<std::string>& paths, Size) override { aheads.push_back(paths); }
};

// A window that records what it was told.
class RecordingWindow : public shell::PreviewWindow {
public:
    bool shown = true;
    Size box { 1024, 1024 };
    // Size of the decoded pixels on show, which the controller reads through pixelsOnShow(); tests
    // may set it by hand.
    Size onShow;
    std::string caption = "イメージ";
    std::vector<std::string> events;
    int errors = 0;

    bool visible() const override { return shown; }
    Size pictureBox() const override { return box; }
    bool showPicture(const PreviewPicture& picture) override
    {
        // False refuses the picture, and the controller then turns to showNoPicture().
        if (picture.size.height == 0)
            return false;
        onShow = picture.pixelSize;
        events.push_back("picture " + std::to_string(picture.size.width));
        return true;
    }
    void replacePixels(const PreviewPicture& picture) override
    {
        onShow = picture.pixelSize;
        // Logs the width of the decoded pixels, while showPicture logs the width of the picture
        // itself.
        events.push_back("pixels " + std::to_string(picture.pixelSize.width));
    }
    Size pixelsOnShow() const override { return onShow; }
    void showNoPicture() override
    {
        onShow = {};
        events.push_back("none");
    }
    void setCaption(const std::string& text) override { caption = text; }
    // Counted apart from events, so a test can see that an error left the display alone.
    void showError(std::exception_ptr) override { ++errors; }
};

class PreviewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Row 0 is not a file's row: four rows hold the files a, b and c in rows 1 to 3.
        table.setRowCount(4);
        for (int r = 1; r <= 3; ++r) {
            const std::string name = std::string(1, char('a' + r - 1)) + ".jpg";
            table.setCell(core::FileTable::Name, r, name);
            table.setCell(core::FileTable::Path, r, "/p/" + name);
        }
    }
    void select(int row)
    {
        table.setCurrentRow(row);
        controller.showSelected(table, false);
    }

    core::FileTable table;
    ScriptedLoading loading;
    RecordingWindow window;
    // Declared last, so it is built after the window and the loader it refers to and destroyed
    // before them.
    shell::PreviewController controller { window, loading };
};

TEST_F(PreviewControllerTest, ARowChangeAsksAndShowsWhenDeliveredThenReadsAhead)
{
    select(2);
    ASSERT_EQ(loading.wants.size(), 1u);
    EXPECT_EQ(loading.wants[0].path, "/p/b.jpg");
    EXPECT_EQ(loading.wants[0].box, (Size { 1024, 1024 }));
    EXPECT_TRUE(controller.waiting());
    EXPECT_TRUE(window.events.empty()) << "the old picture stays until the new one is there";

    loading.wants[0].done(Picture({ 640, 480 }));
    EXPECT_FALSE(controller.waiting());
    EXPECT_EQ(window.events, (std::vector<std::string> { "picture 640" }));
    EXPECT_EQ(window.caption, "/p/b.jpg");
    ASSERT_EQ(loading.aheads.size(), 1u);
    // The row below comes first, then the row above.
    EXPECT_EQ(loading.aheads[0], (std::vector<std::string> { "/p/c.jpg", "/p/a.jpg" }));
}

TEST_F(PreviewControllerTest, OnlyTheNewestRowIsShownWhateverOrderDeliveriesComeIn)
{
    select(1);
    select(2);
    select(3);
    ASSERT_EQ(loading.wants.size(), 3u);
    // The newest row's picture arrives first, so the two older ones come when nothing is awaited
    // any more and must not replace it.
    loading.wants[2].done(Picture({ 300, 600 }));
    loading.wants[0].done(Picture({ 640, 480 }));
    loading.wants[1].done(Picture({ 200, 100 }));
    EXPECT_EQ(window.events, (std::vector<std::string> { "picture 300" }));
    EXPECT_EQ(window.caption, "/p/c.jpg");
    EXPECT_EQ(loading.aheads.size(), 1u);
}

TEST_F(PreviewControllerTest, APictureAtHandIsShownAtOnceAndTheWantOnItsWayIsDropped)
{
    select(1);
    loading.cache["/p/b.jpg"] = Picture({ 640, 480 });
    select(2);
    EXPECT_FALSE(controller.waiting());
    EXPECT_EQ(loading.abandons, 1);
    EXPECT_EQ(window.events, (std::vector<std::string> { "picture 640" }));
    // The loader still holds row 1's callback, so the controller itself has to turn the delivery
    // away.
    loading.wants[0].done(Picture({ 999, 1 }));
    EXPECT_EQ(window.events.size(), 1u) << "row 1 came too late";
}

TEST_F(PreviewControllerTest, NoPictureErrorsMarksAndHiddenWindows)
{
    // A file without a picture: the no-picture state under its path.
    select(1);
    loading.wants.back().done(PreviewPicture {});
    EXPECT_EQ(window.events.back(), "none");
    EXPECT_EQ(window.caption, "/p/a.jpg");

    // A picture without proportions the window can keep.
    select(2);
    loading.wants.back().done(Picture({ 640, 0 }));
    EXPECT_EQ(window.events.back(), "none");
    EXPECT_EQ(window.caption, "/p/b.jpg");

    // An unreadable file: the error is told and nothing else changes.
    select(3);
    PreviewPicture failed;
    failed.error = std::make_exception_ptr(std::runtime_error("bad"));
    // The caption checked below is still row 2's, as a failed file changes neither picture nor
    // caption.
    const size_t before = window.events.size();
    loading.wants.back().done(failed);
    EXPECT_EQ(window.errors, 1);
    EXPECT_EQ(window.events.size(), before);
    EXPECT_EQ(window.caption, "/p/b.jpg");

    // A row with a mark: its mark where the path would be, nothing asked.
    const size_t asked = loading.wants.size();
    // The mark takes the place of the file name only, so the caption keeps the folder: /p/a.jpg
    // becomes /p/ and the mark.
    table.setCell(core::FileTable::Result, 1, "移動エラー");
    select(1);
    EXPECT_EQ(loading.wants.size(), asked);
    EXPECT_EQ(window.events.back(), "none");
    EXPECT_EQ(window.caption, "/p/移動エラー");

    // A hidden window and an empty row are left alone.
    window.shown = false;
    // Row 2 has a path and no mark, so only the hidden window can keep it from being asked for.
    select(2);
    window.shown = true;
    table.setCell(core::FileTable::Path, 3, "");
    select(3);
    EXPECT_EQ(loading.wants.size(), asked);
}

// The user has moved on: the error of a file passed is not told, and
// DarkSide captions a marked row with its mark alone.
TEST_F(PreviewControllerTest, AStaleFailureIsDroppedWithItsResult)
{
    select(1);
    select(2);
    PreviewPicture failed;
    failed.error = std::make_exception_ptr(std::runtime_error("bad"));
    // Row 1's failure must not end the wait for row 2 either, which the waiting() check below
    // covers.
    loading.wants[0].done(failed);
    EXPECT_EQ(window.errors, 0);
    EXPECT_TRUE(controller.waiting());
    loading.wants[1].done(failed);
    EXPECT_EQ(window.errors, 1);
    EXPECT_TRUE(loading.aheads.empty()) << "nothing is read ahead of a file that failed";

    table.setCell(core::FileTable::Result, 3, "移動エラー");
    table.setCurrentRow(3);
    controller.showSelected(table, true);
    EXPECT_EQ(window.caption, "移動エラー");
}

TEST_F(PreviewControllerTest, ForgettingMakesEveryDeliveryStale)
{
    select(1);
    // No other row is selected afterwards: forget() alone has to make the outstanding callback
    // stale.
    controller.forget();
    EXPECT_FALSE(controller.waiting());
    EXPECT_EQ(loading.abandons, 1);
    loading.wants[0].done(Picture({ 640, 480 }));
    EXPECT_TRUE(window.events.empty());
}

TEST_F(PreviewControllerTest, AGrownWindowDecodesAgainOnlyWhenThePixelsFallShort)
{
    window.box = { 1024, 800 };
    select(1);
    // 1500 by 1000 pixels cover the 1024 by 800 box both ways, so the first resize asks for
    // nothing. A box of 2400 by 1800 is larger than they are, and the same file is wanted again.
    loading.wants[0].done(Picture({ 3000, 2000 }, { 1500, 1000 }));

    controller.windowResized(); // the pixels still cover the box
    EXPECT_EQ(loading.wants.size(), 1u);

    window.box = { 2400, 1800 };
    controller.windowResized();
    ASSERT_EQ(loading.wants.size(), 2u);
    EXPECT_EQ(loading.wants[1].path, "/p/a.jpg");
    EXPECT_EQ(loading.wants[1].box, window.box);
    loading.wants[1].done(Picture({ 3000, 2000 }, { 3000, 2000 }));
    // The larger decode comes through replacePixels, not showPicture, so it is logged as "pixels".
    EXPECT_EQ(window.events.back(), "pixels 3000");
    EXPECT_EQ(window.caption, "/p/a.jpg");

    // A larger decode that arrives after a row change is not shown.
    window.box = { 4000, 4000 };
    // The last delivery left the full 3000 by 2000 on show. Setting a smaller size makes the
    // pixels fall short once more, so the resize leaves a third want.
    window.onShow = { 1500, 1000 };
    controller.windowResized();
    select(2);
    // Index 2 is the larger decode of row 1; row 2's own want came after it.
    loading.wants[2].done(Picture({ 3000, 2000 }));
    EXPECT_EQ(window.events.back(), "pixels 3000");
    EXPECT_EQ(window.events.size(), 2u);
}

TEST_F(PreviewControllerTest, ADeliveryAfterTheControllerIsGoneDoesNothing)
{
    // The loader and the window outlive the controller made in the block below, and so does the
    // callback it left in wants.
    ScriptedLoading loader;
    RecordingWindow shown;
    {
        shell::PreviewController gone(shown, loader);
        table.setCurrentRow(1);
        gone.showSelected(table, false);
    }
    loader.wants[0].done(Picture({ 640, 480 }));
    EXPECT_TRUE(shown.events.empty());
}

} // namespace
