#include "core/Collation.h"

#include "platform/win32/WideText.h"

#include <stdexcept>
#include <windows.h>

// The name sort on Windows: the system's own collation for Japanese
// (CompareStringEx's order, as sort keys), letter case ignored; width and
// kana type still count. Digit runs compare as characters.
namespace core {

namespace {

    constexpr DWORD KeyFlags = LCMAP_SORTKEY | NORM_IGNORECASE;

} // namespace

std::string CollationLocale()
{
    return "ja-JP";
}

SortKeyMaker::SortKeyMaker(const std::string& locale)
{
    // A name the system does not know sorts as the invariant locale ("").
    std::wstring name = platform::win32::Wide(locale);
    if (!::IsValidLocaleName(name.c_str()))
        name.clear();
    m_utf16.assign(name.begin(), name.end());
    m_utf16.push_back(0);
}

SortKeyMaker::~SortKeyMaker() = default;

std::string SortKeyMaker::key(std::string_view utf8)
{
    std::string out;
    appendKey(utf8, out);
    return out;
}

void SortKeyMaker::appendKey(std::string_view utf8, std::string& out)
{
    const std::wstring text = platform::win32::Wide(utf8);
    const auto* locale = reinterpret_cast<const wchar_t*>(m_utf16.data());
    const int length = static_cast<int>(text.size());
    if (length == 0)
        return; // the empty key sorts first
    const int needed = ::LCMapStringEx(locale, KeyFlags, text.data(), length, nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0)
        throw std::runtime_error("no sort key");
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(needed));
    ::LCMapStringEx(locale, KeyFlags, text.data(), length, reinterpret_cast<wchar_t*>(out.data() + start), needed,
        nullptr, nullptr, 0);
    // The key ends with a 0 byte, which the comparison does not need.
    while (out.size() > start && out.back() == '\0')
        out.pop_back();
}

} // namespace core
