#pragma once

#include <windows.h>

// The About box "Abort" as a Win32 window of the class "TForm2": client area
// 313 x 188, centred on the screen, the design face 15 pixels high, the
// title in blue bold italic, the version label and an OK button. It exists
// from start to end and is only shown, modally, and hidden.
class TForm2 {
public:
    static constexpr const wchar_t* ClassName = L"TForm2";

    TForm2();
    ~TForm2();
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

    // Shows the box over the disabled owner until OK or the close box.
    void ShowModal(HWND owner);

    HWND handle() const { return m_window; }
    HWND Label1 = nullptr;
    HWND Label3 = nullptr;
    HWND Button1 = nullptr;

    static void RegisterWindowClass(HINSTANCE instance);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    HFONT m_font;
    HFONT m_titleFont;
    bool m_open = false;
};

// The program's About box, from start to end; null before it is made.
extern TForm2* Form2;
