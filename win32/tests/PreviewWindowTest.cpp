// The preview window in the test's own process: the current row's picture
// decoded by the program's BMP reader or by wic, the window's proportions,
// the caption, the View menu's toggle and its check mark.

#include "platform/win32/WideText.h"
#include "tests/support/TempDir.h"
#include "win32/IMG.h"
#include "win32/MAIN.h"
#include "win32/ProgramClasses.h"
#include "win32/Resources.h"
#include "win32/WindowText.h"
#include "win32/tests/Pictures.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using platform::win32::Wide;
using testsupport::TempDir;
using win32face::WideWindowText;

namespace {

constexpr uint32_t TopRow = 0xFF2040C0;
constexpr uint32_t OtherRows = 0xFF10E030;

// A 24-bit BMP whose top row has its own colour.
std::string Bmp(int width, int height)
{
    return wintest::Bmp(width, height, TopRow, OtherRows);
}

RECT Client(HWND window)
{
    RECT client {};
    GetClientRect(window, &client);
    return client;
}

// The client area as the window paints it, read back pixel by pixel.
class Painted {
public:
    explicit Painted(HWND window)
        : m_size(Client(window))
        , m_dc(CreateCompatibleDC(nullptr))
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_size.right;
        info.bmiHeader.biHeight = -m_size.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(m_dc), PRF_CLIENT);
    }
    ~Painted()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // 0xRRGGBB, as the picture's pixels are written.
    uint32_t at(int x, int y) const
    {
        const COLORREF c = GetPixel(m_dc, x, y);
        return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
    int width() const { return m_size.right; }
    int height() const { return m_size.bottom; }

private:
    RECT m_size;
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

class PreviewWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        win32face::RegisterProgramClasses(GetModuleHandleW(nullptr));
    }

    void SetUp() override
    {
        // wic alone in the plug-in folder.
        const std::string plugin = std::string("wic") + spihost::ClassicSpiHost::PluginSuffix;
        ASSERT_TRUE(CopyFileW(Wide(std::string(RENUMBRA_WIN32_OUTPUT) + "/" + plugin).c_str(),
            Wide(m_plugins / plugin).c_str(), FALSE));
        m_preview.loading().loadPlugins(m_plugins.path());
        ASSERT_NE(m_preview.loading().host().firstPlugin(), nullptr);
        Form3 = &m_preview;
    }

    void TearDown() override { Form3 = nullptr; }

    // Runs the window's messages until the picture wanted has been shown
    // and the read-ahead behind it is done.
    void settle()
    {
        const ULONGLONG deadline = GetTickCount64() + 10000;
        MSG message;
        while (GetTickCount64() < deadline) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            if (!m_preview.controller().waiting() && m_preview.loading().idle())
                break;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        ASSERT_FALSE(m_preview.controller().waiting());
        ASSERT_TRUE(m_preview.loading().idle());
    }

    TempDir m_plugins;
    TempDir m_files;
    TForm3 m_preview;
};

TEST_F(PreviewWindow, FollowsTheCurrentRowWithTheProportionsOfItsPicture)
{
    const std::string photo = m_files / "photo.jpg";
    ASSERT_TRUE(CopyFileW(
        Wide(std::string(RENUMBRA_WIN32_PICTURES) + "/photo.jpg").c_str(), Wide(photo).c_str(), FALSE));
    const struct {
        std::string path;
        int width, height; // the picture's; 0 for none
        int aspect, clientHeight; // at a client width of 300
    } rows[] = {
        { m_files.write("wide.bmp", Bmp(640, 480)), 640, 480, 13333, 225 },
        { photo, 48, 32, 15000, 200 },
        { m_files.write("tall.bmp", Bmp(300, 600)), 300, 600, 5000, 600 },
        { m_files.write("note.txt", "no picture"), 0, 0, 13636, 220 },
        { m_files.write("broken.jpg", "not a JPEG"), 0, 0, 13636, 220 },
    };
    std::vector<std::string> paths;
    for (const auto& row : rows)
        paths.push_back(row.path);
    TForm1 form(paths);
    m_preview.setShown(true);
    ASSERT_EQ(Client(m_preview.handle()).right, 300);
    form.ShowSelectedImage();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].path);
        if (i > 0)
            SendMessageW(form.SG1, WM_KEYDOWN, VK_DOWN, 0);
        settle();
        EXPECT_EQ(form.table().currentRow(), int(i) + 1);
        EXPECT_EQ(WideWindowText(m_preview.handle()), Wide(rows[i].path));
        EXPECT_EQ(m_preview.aspect(), rows[i].aspect);
        EXPECT_EQ(Client(m_preview.handle()).right, 300);
        EXPECT_EQ(Client(m_preview.handle()).bottom, rows[i].clientHeight);
        const platform::Bitmap* shown = m_preview.bitmapOnShow();
        if (rows[i].width == 0) {
            EXPECT_EQ(shown, nullptr);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width, rows[i].width);
        EXPECT_EQ(shown->height, rows[i].height);
        if (rows[i].path.ends_with(".bmp")) {
            // Top row first, as the window stretches it.
            EXPECT_EQ(shown->at(0, 0) | 0xFF000000u, TopRow);
            EXPECT_EQ(shown->at(shown->width - 1, shown->height - 1) | 0xFF000000u, OtherRows);
            // Stretched over the whole client area, the right way up.
            const Painted painted(m_preview.handle());
            EXPECT_EQ(painted.at(0, 0), TopRow & 0xFFFFFF);
            EXPECT_EQ(painted.at(painted.width() - 1, painted.height() - 1), OtherRows & 0xFFFFFF);
            EXPECT_EQ(painted.at(painted.width() / 2, painted.height() / 2), OtherRows & 0xFFFFFF);
        }
    }
}

TEST_F(PreviewWindow, HeightAloneSpringsBackToTheProportions)
{
    TForm1 form({ m_files.write("wide.bmp", Bmp(640, 480)) });
    m_preview.setShown(true);
    form.ShowSelectedImage();
    settle();
    RECT outer {};
    GetWindowRect(m_preview.handle(), &outer);
    SetWindowPos(m_preview.handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + 70,
        SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Client(m_preview.handle()).bottom, 225);
    // A wider window: the height follows the width.
    SetWindowPos(m_preview.handle(), nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top,
        SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Client(m_preview.handle()).right, 400);
    EXPECT_EQ(Client(m_preview.handle()).bottom, 300);
}

// Three rows of pictures of their own sizes, the first on show and the
// second read ahead behind it.
class ReadAhead : public PreviewWindow {
protected:
    void SetUp() override
    {
        PreviewWindow::SetUp();
        form = std::make_unique<TForm1>(std::vector<std::string> { first, second, third });
        m_preview.setShown(true);
        form->ShowSelectedImage();
        settle();
    }
    void step(WPARAM key) { SendMessageW(form->SG1, WM_KEYDOWN, key, 0); }

    const std::string first = m_files.write("a.bmp", Bmp(40, 20));
    const std::string second = m_files.write("b.bmp", Bmp(30, 60));
    const std::string third = m_files.write("c.bmp", Bmp(50, 50));
    std::unique_ptr<TForm1> form;
    HostPictureLoading& loading = m_preview.loading();
};

// The row after the one on show is decoded ahead; stepping onto it shows
// its picture at once, from the key's own handling, without a decode.
TEST_F(ReadAhead, SteppingToARowReadAheadShowsItsPictureWithoutANewDecode)
{
    EXPECT_EQ(loading.decodesOf(first), 1);
    EXPECT_EQ(loading.decodesOf(second), 1) << "the next row is read ahead";
    EXPECT_EQ(loading.decodes(), 2);

    step(VK_DOWN);
    // Shown before any message of the loader comes round.
    EXPECT_FALSE(m_preview.controller().waiting());
    ASSERT_NE(m_preview.bitmapOnShow(), nullptr);
    EXPECT_EQ(m_preview.bitmapOnShow()->width, 30);
    EXPECT_EQ(m_preview.bitmapOnShow()->height, 60);
    EXPECT_EQ(WideWindowText(m_preview.handle()), Wide(second));
    settle();
    EXPECT_EQ(loading.decodesOf(second), 1);
    EXPECT_EQ(loading.decodesOf(third), 1) << "the rows beside it are read ahead in turn";
    EXPECT_EQ(loading.decodes(), 3) << "the first row, kept, is not decoded again";

    // Back up: the picture kept is shown at once too.
    step(VK_UP);
    ASSERT_NE(m_preview.bitmapOnShow(), nullptr);
    EXPECT_EQ(m_preview.bitmapOnShow()->width, 40);
    settle();
    EXPECT_EQ(loading.decodes(), 3);
}

// A picture read ahead is kept for the file as it was: one written over
// or removed since shows what the disk holds now.
TEST_F(ReadAhead, AFileChangedOrRemovedAfterItWasReadAheadIsNotShownStale)
{
    ASSERT_EQ(loading.decodesOf(second), 1);

    m_files.write("b.bmp", Bmp(64, 16));
    step(VK_DOWN);
    settle();
    ASSERT_NE(m_preview.bitmapOnShow(), nullptr);
    EXPECT_EQ(m_preview.bitmapOnShow()->width, 64);
    EXPECT_EQ(m_preview.bitmapOnShow()->height, 16);
    EXPECT_EQ(m_preview.aspect(), 40000);
    EXPECT_EQ(loading.decodesOf(second), 2);

    ASSERT_EQ(loading.decodesOf(third), 1);
    ASSERT_TRUE(DeleteFileW(Wide(third).c_str()));
    step(VK_DOWN);
    settle();
    EXPECT_EQ(form->table().currentRow(), 3);
    EXPECT_EQ(m_preview.bitmapOnShow(), nullptr) << "no picture of a file that is gone";
    EXPECT_EQ(m_preview.aspect(), TForm3::DefaultAspect);
}

// The preview goes while its worker is still decoding a row ahead: the
// decode ends, nothing is delivered to the window that is gone, and the
// loader's messages still queued find no one.
TEST_F(PreviewWindow, QuittingWhileAReadAheadRunsIsClean)
{
    const std::string first = m_files.write("a.bmp", Bmp(40, 20));
    const std::string large = m_files.write("large.bmp", Bmp(4000, 3000));
    // A loaded machine may let the worker finish the large picture before
    // the window goes: the whole start is made again, a few times at most,
    // until the window goes during the read-ahead.
    bool busy = false;
    for (int attempt = 0; attempt < 5 && !busy; ++attempt) {
        TForm1 form({ first, large });
        {
            TForm3 preview;
            Form3 = &preview;
            preview.setShown(true);
            form.ShowSelectedImage();
            const ULONGLONG deadline = GetTickCount64() + 10000;
            MSG message;
            while (preview.controller().waiting() && GetTickCount64() < deadline) {
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&message);
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            }
            Form3 = nullptr;
            ASSERT_NE(preview.bitmapOnShow(), nullptr);
            busy = !preview.loading().idle();
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    EXPECT_TRUE(busy) << "the large picture was still being read ahead";
    Form3 = &m_preview;
}

// The pixels of a picture as the test pictures' .argb files keep them: width
// and height, then 0xAARRGGBB words, the top row first (little-endian).
std::vector<uint32_t> ArgbPixels(const std::string& argbFile, int& width, int& height)
{
    const std::string bytes = testsupport::readFile(argbFile);
    const auto word = [&](size_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | uint8_t(bytes[at + size_t(i)]);
        return value;
    };
    width = int(word(0));
    height = int(word(4));
    std::vector<uint32_t> pixels;
    for (size_t at = 8; at + 4 <= bytes.size(); at += 4)
        pixels.push_back(word(at));
    return pixels;
}

// An icon file whose one entry is this PNG picture.
std::string IconOfPng(const std::string& png, int width, int height)
{
    std::string file;
    for (const auto& [value, bytes] : { std::pair { 0u, 2 }, { 1u, 2 }, { 1u, 2 },
             { uint32_t(width & 0xFF), 1 }, { uint32_t(height & 0xFF), 1 }, { 0u, 2 }, { 1u, 2 }, { 32u, 2 },
             { uint32_t(png.size()), 4 }, { 22u, 4 } })
        wintest::PutLe(file, value, bytes);
    return file + png;
}

// The window's face colour, as 0xRRGGBB.
uint32_t FaceColour()
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 | GetBValue(face);
}

// Icons are read by the program's own reader, with no plug-in: a DIB icon
// with its mask, a 32-bit one, and one whose entry is a PNG picture (decoded
// by Windows' own imaging component). Transparent parts show the window's
// face colour.
TEST_F(PreviewWindow, IconsShowTheirPixels)
{
    const std::string pictures = RENUMBRA_WIN32_PICTURES;
    const std::string program = m_files / "Renumbra.ico";
    ASSERT_TRUE(CopyFileW(Wide(RENUMBRA_WIN32_ICON).c_str(), Wide(program).c_str(), FALSE));
    const std::string deep = m_files / "deep.ico";
    ASSERT_TRUE(CopyFileW(Wide(pictures + "/icon.ico").c_str(), Wide(deep).c_str(), FALSE));
    // PNG pictures in icons: an opaque one, and one whose transparency
    // goes from full on the left to nearly none on the right.
    const std::string png
        = m_files.write("png.ico", IconOfPng(testsupport::readFile(pictures + "/palette.png"), 20, 12));
    const std::string alpha
        = m_files.write("alpha.ico", IconOfPng(testsupport::readFile(pictures + "/alpha.png"), 40, 24));
    // No plug-in at all: the icons are the program's own to read.
    TForm3 preview;
    Form3 = &preview;
    TForm1 form({ program, deep, png, alpha });
    preview.setShown(true);
    const auto shown = [&] {
        const ULONGLONG deadline = GetTickCount64() + 10000;
        MSG message;
        while ((preview.controller().waiting() || !preview.loading().idle()) && GetTickCount64() < deadline) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        return preview.bitmapOnShow();
    };
    const uint32_t face = FaceColour();

    form.ShowSelectedImage();
    const platform::Bitmap* bitmap = shown();
    ASSERT_NE(bitmap, nullptr) << "the program's own icon";
    EXPECT_EQ(bitmap->width, 32);
    EXPECT_EQ(bitmap->height, 32);
    EXPECT_EQ(bitmap->at(0, 0) & 0xFFFFFF, face) << "a corner its mask leaves out";
    EXPECT_EQ(bitmap->at(16, 16) & 0xFFFFFF, 0x44A560u);
    const Painted painted(preview.handle());
    EXPECT_EQ(painted.at(1, 1), face);
    EXPECT_EQ(painted.at(painted.width() / 2, painted.height() / 2), 0x44A560u);

    int width = 0, height = 0;
    for (const auto& [path, argb] : { std::pair { deep, pictures + "/icon.ico.argb" },
             std::pair { png, pictures + "/palette.png.argb" } }) {
        SCOPED_TRACE(path);
        SendMessageW(form.SG1, WM_KEYDOWN, VK_DOWN, 0);
        bitmap = shown();
        ASSERT_NE(bitmap, nullptr);
        const std::vector<uint32_t> expected = ArgbPixels(argb, width, height);
        ASSERT_EQ(bitmap->width, width);
        ASSERT_EQ(bitmap->height, height);
        // Opaque pictures: every pixel as the picture holds it.
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differing += (bitmap->at(x, y) & 0xFFFFFF) != (expected[size_t(y * width + x)] & 0xFFFFFF);
        EXPECT_EQ(differing, 0);
    }

    SendMessageW(form.SG1, WM_KEYDOWN, VK_DOWN, 0);
    bitmap = shown();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 40);
    EXPECT_EQ(bitmap->at(0, 0) & 0xFFFFFF, face) << "a transparent pixel";
    EXPECT_NE(bitmap->at(39, 0) & 0xFFFFFF, face);
    Form3 = &m_preview;
}

TEST_F(PreviewWindow, ViewMenuTogglesTheWindowAndItsCheckMark)
{
    const std::string first = m_files.write("a.bmp", Bmp(40, 20));
    const std::string second = m_files.write("b.bmp", Bmp(20, 40));
    TForm1 form({ first, second });
    const HMENU view = GetSubMenu(form.MainMenu1, 2);
    auto checked = [&] {
        SendMessageW(form.handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 2);
        return (GetMenuState(form.MainMenu1, IDM_K4, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    EXPECT_FALSE(GetMenuState(form.MainMenu1, IDM_K4, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(checked());

    SendMessageW(form.handle(), WM_COMMAND, IDM_K4, 0);
    settle();
    EXPECT_TRUE(IsWindowVisible(m_preview.handle()));
    EXPECT_TRUE(checked());
    EXPECT_EQ(WideWindowText(m_preview.handle()), Wide(first));
    EXPECT_EQ(m_preview.aspect(), 20000);

    // Hidden, the window is left alone by row changes; shown again, it
    // catches up with the current row.
    SendMessageW(form.handle(), WM_COMMAND, IDM_K4, 0);
    EXPECT_FALSE(IsWindowVisible(m_preview.handle()));
    EXPECT_FALSE(checked());
    SendMessageW(form.SG1, WM_KEYDOWN, VK_DOWN, 0);
    settle();
    EXPECT_EQ(WideWindowText(m_preview.handle()), Wide(first));
    SendMessageW(form.handle(), WM_COMMAND, IDM_K4, 0);
    settle();
    EXPECT_EQ(WideWindowText(m_preview.handle()), Wide(second));
    EXPECT_EQ(m_preview.aspect(), 5000);

    // The close box hides the window.
    SendMessageW(m_preview.handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(m_preview.handle()));
    EXPECT_FALSE(checked());
}

} // namespace
