#include "core/Collation.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace core {

namespace {

    constexpr UChar32 Replacement = 0xFFFD;

    // Below this many texts one thread is quicker than starting others.
    constexpr size_t RowsPerThread = 4096;
    constexpr unsigned MaxThreads = 16;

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
    if (U_FAILURE(status)) {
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
    size_t room = static_cast<size_t>(length) * 4 + 16;
    for (;;) {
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

SortKeyTable::SortKeyTable(const std::vector<std::string_view>& texts, const std::string& locale)
{
    const size_t count = texts.size();
    const unsigned threads = static_cast<unsigned>(std::clamp<size_t>(
        count / RowsPerThread, 1, std::clamp(std::thread::hardware_concurrency(), 1u, MaxThreads)));
    const size_t chunk = (count + threads - 1) / threads;

    m_storage.resize(threads);
    std::vector<std::vector<size_t>> ends(threads);
    std::vector<std::exception_ptr> errors(threads);
    auto work = [&](unsigned t) {
        try {
            SortKeyMaker maker(locale);
            const size_t first = std::min(count, t * chunk), last = std::min(count, first + chunk);
            ends[t].reserve(last - first);
            m_storage[t].reserve((last - first) * 24);
            for (size_t i = first; i < last; ++i) {
                maker.appendKey(texts[i], m_storage[t]);
                ends[t].push_back(m_storage[t].size());
            }
        } catch (...) {
            errors[t] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(work, t);
        } catch (const std::system_error&) {
            work(t); // no thread to be had: key this block here
        }
    }
    work(0);
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);

    // Views are taken only now that no block grows any more.
    m_keys.reserve(count);
    for (unsigned t = 0; t < threads; ++t) {
        size_t begin = 0;
        for (const size_t end : ends[t]) {
            m_keys.emplace_back(m_storage[t].data() + begin, end - begin);
            begin = end;
        }
    }
}

} // namespace core
