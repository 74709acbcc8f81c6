// The windows' texts drawn in the fonts they are drawn in, glyph by glyph:
// none may come out as the font's missing-glyph box, or as nothing. Where
// Wine lacks a Japanese face, a replacement of the design face or the
// Japanese locale, the title bar, the menus and the controls show boxes;
// drawn here through the same GDI text path (with the fallbacks from
// face to face the windows get), the same characters come out as the same
// boxes.

#include "platform/win32/WideText.h"
#include "tests/support/TempDir.h"
#include "win32/About.h"
#include "win32/MAIN.h"
#include "win32/ProgramClasses.h"
#include "win32/WindowText.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using platform::win32::Narrow;
using testsupport::TempDir;
using win32face::WideWindowText;

namespace {

// One character drawn black on white into a cell of its own.
class GlyphCell {
public:
    GlyphCell()
        : m_dc(CreateCompatibleDC(nullptr))
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = Size;
        info.bmiHeader.biHeight = -Size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        SetTextColor(m_dc, RGB(0, 0, 0));
        SetBkMode(m_dc, TRANSPARENT);
    }
    ~GlyphCell()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    GlyphCell(const GlyphCell&) = delete;
    GlyphCell& operator=(const GlyphCell&) = delete;

    std::vector<uint32_t> draw(HFONT font, wchar_t c)
    {
        GdiFlush();
        std::fill(m_bits, m_bits + Size * Size, 0xFFFFFFu);
        const HGDIOBJ before = SelectObject(m_dc, font);
        TextOutW(m_dc, 4, 4, &c, 1);
        SelectObject(m_dc, before);
        GdiFlush();
        return std::vector<uint32_t>(m_bits, m_bits + Size * Size);
    }

private:
    static constexpr int Size = 64;
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

bool Blank(const std::vector<uint32_t>& cell)
{
    for (uint32_t pixel : cell)
        if ((pixel & 0xFFFFFF) != 0xFFFFFF)
            return false;
    return true;
}

// The characters of the text that the font draws as its missing glyph (as
// a character no face has comes out) or not at all; blank when every one
// has a glyph of its own.
std::string Unshown(HFONT font, const std::wstring& text)
{
    GlyphCell cell;
    // An unassigned code point: no face has it.
    const std::vector<uint32_t> missing = cell.draw(font, L'\x0378');
    std::set<wchar_t> seen;
    std::wstring unshown;
    for (wchar_t c : text) {
        if (c <= L' ' || c == L'&' || c == L'\x3000' || !seen.insert(c).second)
            continue;
        const std::vector<uint32_t> drawn = cell.draw(font, c);
        if (Blank(drawn) || drawn == missing)
            unshown += c;
    }
    return Narrow(unshown);
}

HFONT FontOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

// Every item's text of the menu and of its submenus.
std::wstring MenuTexts(HMENU menu)
{
    std::wstring texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION);
        texts += text;
        if (HMENU sub = GetSubMenu(menu, i))
            texts += MenuTexts(sub);
    }
    return texts;
}

// The system's fonts of the title bars, the menus and the message boxes.
struct SystemFonts {
    SystemFonts()
    {
        NONCLIENTMETRICSW metrics {};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        caption = CreateFontIndirectW(&metrics.lfCaptionFont);
        menu = CreateFontIndirectW(&metrics.lfMenuFont);
        message = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    ~SystemFonts()
    {
        DeleteObject(caption);
        DeleteObject(menu);
        DeleteObject(message);
    }
    HFONT caption;
    HFONT menu;
    HFONT message;
};

class Glyphs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        win32face::RegisterProgramClasses(GetModuleHandleW(nullptr));
    }
};

TEST_F(Glyphs, TheWindowsTextsHaveAGlyphForEveryCharacter)
{
    TempDir folder;
    TForm1 form({ folder.write("花火大会.jpg") });
    TForm2 about;
    const SystemFonts system;

    const struct {
        const char* where;
        HFONT font;
        std::wstring text;
    } texts[] = {
        { "title bar", system.caption, WideWindowText(form.handle()) },
        { "menus", system.menu, MenuTexts(form.MainMenu1) },
        { "Button1", FontOf(form.Button1), WideWindowText(form.Button1) },
        { "Button2", FontOf(form.Button2), WideWindowText(form.Button2) },
        { "BitBtn1", FontOf(form.BitBtn1), WideWindowText(form.BitBtn1) },
        { "labels", FontOf(form.Label1),
            WideWindowText(form.Label1) + WideWindowText(form.Label2) + WideWindowText(form.Label3) },
        // The grid's header and a Japanese file name in its rows, the status line.
        { "grid", FontOf(form.SG1), L"変換前変換後花火大会" },
        { "status line", FontOf(form.SB1), L"ﾌｫﾙﾀﾞﾌｧｲﾙ" },
        { "About title", FontOf(about.Label1), WideWindowText(about.Label1) },
        { "message boxes", system.message,
            L"最終確認の様に変換します。よろしいですか？全ての変更を元に戻しますアンドゥ"
            L"前回の変換が途中で終わっています。元のファイル名に戻しますか？（件のファイル、先頭は）" },
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.where);
        ASSERT_TRUE(t.font) << "no font";
        ASSERT_FALSE(t.text.empty());
        EXPECT_EQ(Unshown(t.font, t.text), "") << Narrow(t.text);
    }
}

TEST_F(Glyphs, CharactersAFaceLacksAreToldApart)
{
    // The check itself: Wine's Symbol face has Greek letters where Latin
    // ones are asked for and no kana or kanji, and no face stands in for
    // it, as none stands in for the title bar's face in the C locale.
    LOGFONTW symbol {};
    symbol.lfHeight = -13;
    lstrcpynW(symbol.lfFaceName, L"Symbol", LF_FACESIZE);
    const HFONT font = CreateFontIndirectW(&symbol);
    wchar_t face[LF_FACESIZE] = {};
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ before = SelectObject(dc, font);
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, before);
    DeleteDC(dc);
    EXPECT_EQ(Narrow(face), "Symbol");
    EXPECT_EQ(Unshown(font, L"Rアn名"), "ア名");
    DeleteObject(font);
}

} // namespace
