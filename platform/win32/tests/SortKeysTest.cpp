#include "core/Collation.h"
#include "core/Sorting.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

// The name sort on Windows orders as the system's Japanese collation does
// (CompareStringEx with ja-JP, letter case ignored). Wine's tables are not
// guaranteed to be Windows' own, so the order pinned here is the one this
// build gives under Wine, checked against CompareStringEx itself.
namespace {

using Names = std::vector<std::string>;

// Japanese and Latin names as a photo folder holds them: kana of both kinds
// and widths, kanji, digits of both widths, letter case, marks.
const Names Sample = {
    "IMG_0010.jpg", "img_0002.JPG", "ｶﾒﾗ.jpg", "カメラ.jpg", "かめら.jpg", "写真.jpg", "１２.jpg", "12.jpg",
    "B.jpg", "a.jpg", "Ａ.jpg", "表紙.jpg", "ソース.png", "あいう.png", "ー.png", "-x.png", "_x.png", "😀.png",
    "한국.png", "Zebra.png",
};

int CompareSystem(const std::string& a, const std::string& b)
{
    const std::wstring wa = platform::win32::Wide(a), wb = platform::win32::Wide(b);
    return ::CompareStringEx(L"ja-JP", NORM_IGNORECASE, wa.data(), static_cast<int>(wa.size()), wb.data(),
               static_cast<int>(wb.size()), nullptr, nullptr, 0)
        - CSTR_EQUAL;
}

TEST(Win32SortKeys, KeysOrderAsCompareStringExDoes)
{
    core::SortKeyMaker maker(core::CollationLocale());
    for (const std::string& a : Sample) {
        const std::string ka = maker.key(a);
        EXPECT_EQ(ka.find('\0'), std::string::npos) << a << ": the sort reads keys as texts without 0";
        for (const std::string& b : Sample) {
            const int byKeys = ka.compare(maker.key(b));
            const int bySystem = CompareSystem(a, b);
            EXPECT_EQ((byKeys > 0) - (byKeys < 0), bySystem) << a << " against " << b;
        }
    }
}

TEST(Win32SortKeys, LetterCaseIsIgnoredWidthIsNot)
{
    core::SortKeyMaker maker(core::CollationLocale());
    EXPECT_EQ(maker.key("photo.JPG"), maker.key("PHOTO.jpg"));
    EXPECT_NE(maker.key("Ａ.jpg"), maker.key("A.jpg"));
    EXPECT_NE(maker.key("ｶ"), maker.key("カ"));
}

TEST(Win32SortKeys, TheNameSortOrdersJapaneseAndLatinNames)
{
    core::FileTable table;
    table.setRowCount(static_cast<int>(Sample.size()) + 1);
    for (size_t i = 0; i < Sample.size(); ++i)
        table.setCell(core::FileTable::Name, static_cast<int>(i) + 1, Sample[i]);
    core::OrderRows(table, core::SortBy::Name);
    Names sorted;
    for (int r = 1; r < table.rowCount(); ++r)
        sorted.push_back(table.cell(core::FileTable::Name, r));
    // "-" counts for nothing ("-x" sorts as "x"); full-width after
    // half-width; half-width kana before the full-width forms.
    const Names pinned = { "_x.png", "12.jpg", "１２.jpg", "a.jpg", "Ａ.jpg", "B.jpg", "img_0002.JPG",
        "IMG_0010.jpg", "-x.png", "Zebra.png", "あいう.png", "ｶﾒﾗ.jpg", "カメラ.jpg", "かめら.jpg", "ソース.png",
        "😀.png", "写真.jpg", "表紙.jpg", "한국.png", "ー.png" };
    EXPECT_EQ(sorted, pinned);
}

} // namespace
