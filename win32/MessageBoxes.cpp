/*
 * Shows message boxes and the multi-select open dialog, converting between the program's UTF-8
 * strings and the wide strings Windows takes. The three box methods go through Box; chooseFiles
 * lends Windows a large buffer, lets ChosenFiles split the answer into full paths and narrows each
 * one.
 */
#include "win32/MessageBoxes.h"

#include "core/Errors.h"
#include "platform/win32/WideText.h"
#include "ui/AppTitle.h"

#include <cderr.h>
#include <commdlg.h>

using platform::win32::Narrow;
using platform::win32::Wide;

namespace win32face {

namespace {

    int Box(HWND owner, const std::string& text, const std::string& caption, UINT type)
    {
        // The converted strings are temporaries that live to the end of this statement, so they
        // outlast the open box.
        return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), type);
    }

    // The filters: text and pattern pairs, each ended by a NUL, the list by a second.
    const wchar_t Filters[] = L"すべてのファイル(*.*)\0*.*\0"
                              L"画像ファイル(jpg.bmp.gif.tif.j6i)\0*.jpg;*.bmp;*.gif;*.tif;*.j6i\0";

    // Room for a few thousand chosen names.
    constexpr DWORD AnswerLength = 1 << 20;

} // namespace

bool MessageBoxes::confirm(const std::string& text, const std::string& caption)
{
    // A box that could not be shown returns 0, which counts as No.
    return Box(m_owner, text, caption, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON1) == IDYES;
}

void MessageBoxes::inform(const std::string& text, const std::string& caption)
{
    Box(m_owner, text, caption, MB_OK | MB_ICONINFORMATION);
}

void MessageBoxes::simple(const std::string& text)
{
    Box(m_owner, text, app::ApplicationTitle, MB_OK);
}

std::vector<std::string> MessageBoxes::chooseFiles()
{
    // The buffer is about a million wide characters, so it lives on the heap. Its zeros also mean
    // that no file name is proposed.
    std::wstring answer(AnswerLength, L'\0');
    // Held in a local because the dialog structure keeps only a pointer to it.
    const std::wstring folder = Wide(m_folder);
    OPENFILENAMEW dialog {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_owner;
    dialog.lpstrFilter = Filters;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = answer.data();
    dialog.nMaxFile = AnswerLength;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // OFN_EXPLORER also sets the form of a multiple answer: parts separated by NULs, which
    // ChosenFiles relies on.
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST
        | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    std::vector<std::string> paths;
    if (!GetOpenFileNameW(&dialog)) {
        // Cancelled, or an answer too long for the buffer.
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
            throw core::UserError("選択したファイルが多すぎます");
        return paths;
    }
    for (const std::wstring& path : ChosenFiles(answer.c_str()))
        paths.push_back(Narrow(path));
    return paths;
}

std::vector<std::wstring> ChosenFiles(const wchar_t* answer)
{
    std::vector<std::wstring> parts;
    // Steps over each part and its NUL until an empty part ends the list: after "C:\Pics", 7
    // characters, the next part starts 8 further on.
    for (const wchar_t* part = answer; *part; part += parts.back().size() + 1)
        parts.emplace_back(part);
    // A single part is already a full path, and an empty answer gives an empty list.
    if (parts.size() <= 1)
        return parts;
    // A folder and its names.
    std::wstring folder = parts.front();
    // A drive root such as "C:\" already ends with a backslash; "C:\Pics" needs one before a name
    // is joined.
    if (folder.back() != L'\\')
        folder += L'\\';
    std::vector<std::wstring> files;
    for (size_t i = 1; i < parts.size(); ++i)
        files.push_back(folder + parts[i]);
    return files;
}

} // namespace win32face
