#include "win32/Fonts.h"

namespace win32face {

namespace {

    int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
    {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
    }

    bool HasFace(HDC dc, const wchar_t* face)
    {
        LOGFONTW wanted {};
        wanted.lfCharSet = SHIFTJIS_CHARSET;
        lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
        bool found = false;
        EnumFontFamiliesExW(dc, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
        return found;
    }

} // namespace

HFONT CreateDesignFont(int pixels, bool boldItalic)
{
    LOGFONTW font {};
    font.lfHeight = -pixels;
    font.lfWeight = boldItalic ? FW_BOLD : FW_NORMAL;
    font.lfItalic = boldItalic;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpynW(font.lfFaceName, DesignFaceName().c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

std::wstring DesignFaceName()
{
    // The design face first, then the Japanese UI faces of later systems
    // and the IPA face that stands in for it elsewhere.
    static const wchar_t* const Faces[] = {
        L"ＭＳ Ｐゴシック",
        L"MS PGothic",
        L"MS UI Gothic",
        L"Meiryo UI",
        L"Yu Gothic UI",
        L"IPAPGothic",
    };
    HDC dc = GetDC(nullptr);
    std::wstring chosen;
    for (const wchar_t* face : Faces) {
        if (HasFace(dc, face)) {
            chosen = face;
            break;
        }
    }
    ReleaseDC(nullptr, dc);
    // No such face: an empty name lets the font mapper take any face of the
    // Shift-JIS character set.
    return chosen;
}

DesignFonts::DesignFonts()
    : m_form(CreateDesignFont(12))
    , m_controls(CreateDesignFont(13))
{
}

DesignFonts::~DesignFonts()
{
    DeleteObject(m_form);
    DeleteObject(m_controls);
}

} // namespace win32face
