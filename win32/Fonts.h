#pragma once

#include <windows.h>

#include <string>

namespace win32face {

// The face the windows are designed in, "ＭＳ Ｐゴシック", or where it is
// missing the first Japanese UI face the system has.
std::wstring DesignFaceName();

// A Shift-JIS character set font of the design face, `pixels` high.
HFONT CreateDesignFont(int pixels, bool boldItalic = false);

// The main window's fonts: the form's own, 12 pixels high, and the one of
// its edit fields, labels and grid, 13 pixels high. Both are Shift-JIS
// character set fonts of the design face.
class DesignFonts {
public:
    DesignFonts();
    ~DesignFonts();
    DesignFonts(const DesignFonts&) = delete;
    DesignFonts& operator=(const DesignFonts&) = delete;

    HFONT form() const { return m_form; }
    HFONT controls() const { return m_controls; }

private:
    HFONT m_form;
    HFONT m_controls;
};

} // namespace win32face
