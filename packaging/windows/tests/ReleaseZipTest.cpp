// The portable zip as a user meets it: unpacked into a fresh folder (by
// RunUnpacked.cmake, which names the folder in RENUMBRA_UNPACKED), its
// Renumbra.exe started with twenty photos on the command line, and then
// worked by the keyboard alone.
//
// The keys are real keyboard input (SendInput): Wine puts them into the
// input queue of the foreground window's thread, so they come out of the
// program's own GetMessage loop and go through its menu keys, the dialog
// navigation (Tab, Enter, the mnemonics) and TranslateMessage, as a user's
// presses do. The program's window is made the foreground one first, and
// the test runs alone (RUN_SERIAL): another test's window appearing would
// take the keyboard.

#include "platform/win32/WideText.h"
#include "tests/support/TempDir.h"
#include "win32/Resources.h"
#include "win32/tests/ProgramDriver.h"

#include <gtest/gtest.h>
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using platform::win32::Cp932FromUtf8;
using platform::win32::Narrow;
using platform::win32::Wide;
using testsupport::exists;
using testsupport::NamesIn;
using testsupport::readFile;
using testsupport::TempDir;
using wintest::Box;
using wintest::RunningProgram;
using wintest::WaitFor;

namespace {

std::string Unpacked()
{
    wchar_t folder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"RENUMBRA_UNPACKED", folder, MAX_PATH);
    return Narrow(folder);
}

// A real JPEG of one colour written by Windows' own encoder.
void WriteJpeg(const std::string& path, UINT width, UINT height, BYTE red, BYTE green, BYTE blue)
{
    IWICImagingFactory* factory = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                  reinterpret_cast<void**>(&factory)),
        S_OK);
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    HRESULT result = factory->CreateStream(&stream);
    if (SUCCEEDED(result))
        result = stream->InitializeFromFilename(Wide(path).c_str(), GENERIC_WRITE);
    if (SUCCEEDED(result))
        result = factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder);
    if (SUCCEEDED(result))
        result = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(result))
        result = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(result))
        result = frame->Initialize(nullptr);
    if (SUCCEEDED(result))
        result = frame->SetSize(width, height);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(result))
        result = frame->SetPixelFormat(&format);
    const UINT stride = width * 3;
    std::vector<BYTE> pixels(size_t(stride) * height);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = blue;
        pixels[i + 1] = green;
        pixels[i + 2] = red;
    }
    if (SUCCEEDED(result))
        result = frame->WritePixels(height, stride, UINT(pixels.size()), pixels.data());
    if (SUCCEEDED(result))
        result = frame->Commit();
    if (SUCCEEDED(result))
        result = encoder->Commit();
    if (frame)
        frame->Release();
    if (encoder)
        encoder->Release();
    if (stream)
        stream->Release();
    factory->Release();
    ASSERT_EQ(result, S_OK) << path;
}

// Presses and lets go of keys as the keyboard would send them.
class Keyboard {
public:
    void press(WORD key) { send({ down(key), up(key) }); }
    // A key held with another: Ctrl+Z, Alt+V.
    void chord(WORD held, WORD key) { send({ down(held), down(key), up(key), up(held) }); }
    // Characters no key of the layout makes: typed as an input method
    // gives them, each one a WM_CHAR to the focused control.
    void type(const std::wstring& text)
    {
        std::vector<INPUT> inputs;
        for (wchar_t c : text) {
            INPUT input {};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE;
            inputs.push_back(input);
            input.ki.dwFlags |= KEYEVENTF_KEYUP;
            inputs.push_back(input);
        }
        send(inputs);
    }

private:
    static INPUT down(WORD key)
    {
        INPUT input {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        return input;
    }
    static INPUT up(WORD key)
    {
        INPUT input = down(key);
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        return input;
    }
    static void send(std::vector<INPUT> inputs)
    {
        ASSERT_EQ(SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    }
};

// The preview's client height for its width, as the picture's proportions give it.
bool PreviewHasProportions(HWND preview, int width, int height)
{
    RECT client {};
    GetClientRect(preview, &client);
    return client.right > 0 && client.bottom == client.right * height / width;
}

class ReleaseZip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Unpacked().empty()) << "run through RunUnpacked.cmake";
        ASSERT_EQ(NamesIn(Unpacked()), (std::vector<std::string> { "README.txt", "Renumbra.exe", "wic.spi" }));
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    TempDir files;
};

TEST_F(ReleaseZip, TwentyPhotosPreviewConvertAndUndoByTheKeyboardAndTheSettingsStayInCodePage932)
{
    // Twenty photos in a folder of Japanese name, each of its own colour;
    // the odd ones are wide, the even ones tall.
    const std::string photos = files / "写真";
    ASSERT_TRUE(CreateDirectoryW(Wide(photos).c_str(), nullptr));
    std::vector<std::string> paths;
    std::map<std::string, std::string> contents; // path -> bytes
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        snprintf(name, sizeof name, "DSC%05d.JPG", 200 - i * 7);
        const std::string path = photos + "\\" + name;
        const bool wide = i % 2 == 1;
        WriteJpeg(path, wide ? 64 : 30, wide ? 32 : 60, BYTE(i * 12), BYTE(250 - i * 12), 128);
        paths.push_back(path);
        contents[path] = readFile(path);
    }
    const std::string exe = Unpacked() + "\\Renumbra.exe";
    RunningProgram program(exe, paths);
    EXPECT_EQ(program.text(program.window()), "ファイル名一括変更ツール Renumbra");
    ASSERT_EQ(program.gridRows(), 20);
    // The status line is written at the end of the start, after the window appeared.
    EXPECT_TRUE(WaitFor([&] { return program.statusPanel(1) == "20ﾌｧｲﾙ"; })) << program.statusPanel(1);

    // The program starts with the focus on Button1; it must hold the keyboard.
    ASSERT_TRUE(WaitFor([&] {
        program.activate();
        return GetForegroundWindow() == program.window() && program.focus() == program.control(IDC_BUTTON1);
    }));
    Keyboard keys;
    const auto focusOn = [&](int id) { return WaitFor([&] { return program.focus() == program.control(id); }, 5000); };

    // 表示(&V) → イメージ表示(&I): the preview shows the first row's photo,
    // decoded by the zip's wic.spi, in its proportions.
    keys.chord(VK_MENU, 'V');
    ASSERT_TRUE(program.waitForWindow(L"#32768")) << "the menu did not open";
    keys.press('I');
    const HWND preview = program.waitForWindow(L"TForm3");
    ASSERT_TRUE(preview);
    EXPECT_TRUE(WaitFor([&] { return program.text(preview) == paths[0]; })) << program.text(preview);
    EXPECT_TRUE(WaitFor([&] { return PreviewHasProportions(preview, 64, 32); }));
    EXPECT_TRUE(focusOn(IDC_BUTTON1)) << "the preview takes no focus";

    // Tab through the side panel; the fixed string typed into Edit1.
    keys.press(VK_TAB);
    ASSERT_TRUE(focusOn(IDC_EDIT1));
    keys.type(L"旅行");
    EXPECT_TRUE(WaitFor([&] { return program.text(program.control(IDC_EDIT1)) == "旅行"; }))
        << program.text(program.control(IDC_EDIT1));
    keys.press(VK_TAB);
    ASSERT_TRUE(focusOn(IDC_EDIT2));
    keys.press(VK_TAB);
    ASSERT_TRUE(focusOn(IDC_EDIT3));
    keys.press(VK_TAB);
    ASSERT_TRUE(focusOn(IDC_BUTTON2));

    // Enter on "変換", Enter on the confirmation (Yes is its default).
    keys.press(VK_RETURN);
    Box question = program.waitForBox();
    ASSERT_TRUE(question.window);
    EXPECT_EQ(question.caption, "最終確認");
    EXPECT_EQ(question.text, "旅行001.JPG の様に変換します。\nよろしいですか？");
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == question.window; }, 5000));
    keys.press(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(question.window); }));
    ASSERT_TRUE(WaitFor([&] { return program.gridCell(2, 20) == "旅行020.JPG"; })) << program.gridCell(2, 20);
    std::vector<std::string> expected;
    for (size_t i = 0; i < paths.size(); ++i) {
        char name[32];
        snprintf(name, sizeof name, "%03zu.JPG", i + 1);
        expected.push_back("旅行" + std::string(name));
        EXPECT_EQ(readFile(photos + "\\" + expected.back()), contents[paths[i]]) << expected.back();
    }
    std::vector<std::string> onDisk = NamesIn(photos);
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(onDisk, expected);

    // Ctrl+Z, and Enter on its question: every photo has its name back.
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == program.window(); }, 5000));
    keys.chord(VK_CONTROL, 'Z');
    question = program.waitForBox();
    ASSERT_TRUE(question.window);
    EXPECT_EQ(question.caption, "アンドゥ");
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == question.window; }, 5000));
    keys.press(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return program.gridCell(2, 20).empty(); }));
    for (const std::string& path : paths)
        EXPECT_EQ(readFile(path), contents[path]) << path;
    EXPECT_EQ(NamesIn(photos).size(), 20u);

    // On to the grid, one row down: the preview follows with the tall photo.
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == program.window(); }, 5000));
    keys.press(VK_TAB);
    ASSERT_TRUE(focusOn(IDC_BITBTN1));
    keys.press(VK_TAB);
    ASSERT_TRUE(focusOn(IDC_SG1));
    keys.press(VK_DOWN);
    EXPECT_TRUE(WaitFor([&] { return program.text(preview) == paths[1]; })) << program.text(preview);
    EXPECT_TRUE(WaitFor([&] { return PreviewHasProportions(preview, 30, 60); }));

    // Alt+C, the mnemonic of "閉じる(&C)", ends the program, which writes
    // its settings beside itself in code page 932.
    keys.chord(VK_MENU, 'C');
    ASSERT_TRUE(program.waitForExit());
    const std::string ini = readFile(Unpacked() + "\\Renumbra.ini");
    const size_t lastDir = ini.find("[LAST DIR]");
    ASSERT_NE(lastDir, std::string::npos) << ini;
    EXPECT_EQ(ini.find("DIR=" + Cp932FromUtf8(photos + "\\"), lastDir), ini.find("DIR=", lastDir)) << ini;
    EXPECT_EQ(ini.find(photos), std::string::npos) << "no UTF-8 in the file";
    EXPECT_NE(ini.find("IMGFLG=1"), std::string::npos) << ini;
}

} // namespace
