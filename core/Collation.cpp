/*
 * Turns UTF-8 text into byte strings whose plain byte order is the collation order. A text is
 * decoded into m_utf16 and case-folded into m_folded, while pure ASCII is folded straight into
 * m_folded. Both routes end in appendCollated, which reads m_folded and adds the key to the
 * caller's string. The two buffers are reused from call to call, so one maker must not serve two
 * threads at once.
 */
#include "core/Collation.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <stdexcept>

namespace core {

namespace {

    constexpr UChar32 Replacement = 0xFFFD;

    [[noreturn]] void ThrowIcuError(const char* what, UErrorCode status)
    {
        throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
    }

} // namespace

std::string CollationLocale()
{
    const std::string id = uloc_getDefault();
    // ICU names the C locale en_US_POSIX, whose collation is code-point order.
    if (id.empty() || id == "c" || id.find("POSIX") != std::string::npos)
        return "";
    return id;
}

SortKeyMaker::SortKeyMaker(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open(locale.c_str(), &status);
    // ICU reports a fallback to a parent or root locale as a warning, which U_FAILURE does not
    // count, so only a real error leads to the second open.
    if (U_FAILURE(status)) {
        // ICU functions do nothing when handed a failed status, so it is cleared before each
        // retry.
        status = U_ZERO_ERROR;
        m_collator = ucol_open("", &status);
    }
    if (U_FAILURE(status))
        ThrowIcuError("no collation available", status);
    ucol_setStrength(m_collator, UCOL_TERTIARY);
}

SortKeyMaker::~SortKeyMaker()
{
    ucol_close(m_collator);
}

std::string SortKeyMaker::key(std::string_view utf8)
{
    std::string out;
    appendKey(utf8, out);
    return out;
}

void SortKeyMaker::appendKey(std::string_view utf8, std::string& out)
{
    // UTF-16 never needs more units than UTF-8 has bytes.
    m_utf16.resize(std::max(m_utf16.size(), utf8.size() + 1));
    // The buffers never shrink, so units of an earlier, longer text can lie past the current one;
    // the length passed on marks the end.
    m_folded.resize(std::max(m_folded.size(), utf8.size() + 1));
    // Plain ASCII, the most common name, folds to lower case letter by
    // letter: no conversion and no folding pass.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (size_t i = 0; i < utf8.size(); ++i)
            m_folded[i]
                = static_cast<char16_t>(utf8[i] >= 'A' && utf8[i] <= 'Z' ? utf8[i] + ('a' - 'A') : utf8[i]);
        appendCollated(static_cast<int32_t>(utf8.size()), out);
        return;
    }
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(m_utf16.data(), static_cast<int32_t>(m_utf16.size()), &length, utf8.data(),
        static_cast<int32_t>(utf8.size()), Replacement, nullptr, &status);
    if (U_FAILURE(status))
        ThrowIcuError("text conversion failed", status);

    // Folding can lengthen a text (ß to ss); grow once when told to.
    status = U_ZERO_ERROR;
    int32_t folded = u_strFoldCase(m_folded.data(), static_cast<int32_t>(m_folded.size()), m_utf16.data(),
        length, U_FOLD_CASE_DEFAULT, &status);
    // On overflow the return value is the full length needed, so the second call fits.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        m_folded.resize(static_cast<size_t>(folded) + 1);
        status = U_ZERO_ERROR;
        folded = u_strFoldCase(m_folded.data(), static_cast<int32_t>(m_folded.size()), m_utf16.data(), length,
            U_FOLD_CASE_DEFAULT, &status);
    }
    if (U_FAILURE(status))
        ThrowIcuError("case folding failed", status);
    appendCollated(folded, out);
}

void SortKeyMaker::appendCollated(int32_t length, std::string& out)
{
    const size_t start = out.size();
    // A first guess: 10 units get 56 bytes. If ICU needs 60, the loop runs again with exactly 60
    // and keeps 59.
    size_t room = static_cast<size_t>(length) * 4 + 16;
    for (;;) {
        // Only bytes from start on are written, so keys already in out stay intact.
        out.resize(start + room);
        const int32_t needed = ucol_getSortKey(m_collator, m_folded.data(), length,
            reinterpret_cast<uint8_t*>(out.data() + start), static_cast<int32_t>(room));
        if (needed > 0 && static_cast<size_t>(needed) <= room) {
            out.resize(start + static_cast<size_t>(needed) - 1); // without the terminating 0
            return;
        }
        if (needed <= 0)
            throw std::runtime_error("no sort key");
        room = static_cast<size_t>(needed);
    }
}

} // namespace core
