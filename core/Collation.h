#pragma once

#include <string>
#include <string_view>
#include <vector>

struct UCollator;

namespace core {

// The locale whose collation orders the file names: the default locale of
// the environment, or the root locale when none is set (the C/POSIX locale).
std::string CollationLocale();

// Makes ICU sort keys for texts under a locale's collation with letter case
// ignored: the text is case-folded, then collated at tertiary strength, so
// width differences (half-width against full-width forms) still count.
// Digit runs are compared as characters. Bytes that are not UTF-8 become
// U+FFFD. Callers break ties by the raw bytes, which also orders what a
// tailoring ranks beyond tertiary (Japanese puts width there) by code point. Keys compare as byte strings
// (std::string_view's own comparison) in the order of the collation; they
// hold no 0 byte.
class SortKeyMaker {
public:
    explicit SortKeyMaker(const std::string& locale);
    ~SortKeyMaker();
    SortKeyMaker(const SortKeyMaker&) = delete;
    SortKeyMaker& operator=(const SortKeyMaker&) = delete;

    std::string key(std::string_view utf8);
    // Appends the key of `utf8` to `out`.
    void appendKey(std::string_view utf8, std::string& out);

private:
    // Appends the key of the first `length` units of m_folded.
    void appendCollated(int32_t length, std::string& out);

    UCollator* m_collator = nullptr;
    std::vector<char16_t> m_utf16;
    std::vector<char16_t> m_folded;
};

// The sort keys of many texts, made once each. Large tables are keyed by
// several threads, each with its own collator; all of them have finished
// when the constructor returns.
class SortKeyTable {
public:
    explicit SortKeyTable(
        const std::vector<std::string_view>& texts, const std::string& locale = CollationLocale());

    std::string_view operator[](size_t i) const { return m_keys[i]; }
    size_t size() const { return m_keys.size(); }

private:
    std::vector<std::string> m_storage; // one block per thread
    std::vector<std::string_view> m_keys;
};

} // namespace core
