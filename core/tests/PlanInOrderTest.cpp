// The plan view against the real conversion: on random lists of real files,
// with names taken outside the list, digits that wrap and chains of rows
// that want each other's names, every row the plan shows in red is a row the
// conversion fails, and every other row is renamed.
#include "core/Conversion.h"
#include "core/Marks.h"
#include "core/PlanPreview.h"
#include "core/SharedNumbers.h"
#include "core/tests/CommandTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

namespace {

using core::FileTable;
using coretest::Names;

// Names that the schemes below give and take: the fixed string "K" with
// zero to three digits, numbers that run negative, and names the schemes
// never give.
const Names Pool = { "K0.txt", "K1.txt", "K2.txt", "K3.txt", "K4.txt", "K5.txt", "K01.txt", "K02.txt",
    "K03.txt", "K04.txt", "K05.txt", "K001.txt", "K002.txt", "K.txt", "K-1.txt", "K0-1.txt", "K1.jpg",
    "K2.jpg", "K02.jpg", "K1", "K2", "a.txt", "b.txt", "c.jpg", "d", "K1.tar.gz", "K2.tar.gz", "K0.K1.txt" };
// Fewer names, of one kind: rows want each other's names more often.
const Names ChainPool = { "K0.txt", "K1.txt", "K2.txt", "K3.txt", "K4.txt", "K01.txt", "K02.txt", "K03.txt",
    "K04.txt", "a.txt", "b.txt" };

class PlanInOrderTest : public coretest::CommandTest {
protected:
    // Which rows the plan shows in red, how many failingRows() counts, and
    // how many fail because a failed row above keeps their name.
    std::vector<bool> redRows(const core::NamingScheme& scheme, size_t& counted, int& kept)
    {
        core::PlanPreview preview(table);
        preview.setSteps(core::NumberingSteps(table, hooks.shareStems));
        preview.setScheme(scheme);
        std::vector<bool> red;
        for (int r = 1; r < table.rowCount(); ++r) {
            const core::PlannedRow* row = preview.row(r);
            red.push_back(row && row->fault != core::PlanFault::None);
            kept += row && row->fault == core::PlanFault::KeptByFailedRow;
        }
        counted = preview.failingRows();
        return red;
    }
};

TEST_F(PlanInOrderTest, RedRowsAreExactlyTheRowsTheConversionFails)
{
    std::mt19937 random(22);
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const char* const fixedStrings[] = { "K", "K", "K", "K", "", "K0" };
#ifdef _WIN32
    // Each list makes and removes its folders, which costs tens of
    // milliseconds under Wine: fewer lists, and what they must reach.
    constexpr int Lists = 500, MinFailures = 50, MinChained = 7;
#else
    constexpr int Lists = 2000, MinFailures = 200, MinChained = 30;
#endif
    int lists = 0, failures = 0, chained = 0;
    for (; lists < Lists; ++lists) {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir / "sub");
        Names shuffled = below(2) ? Pool : ChainPool;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        const size_t othersCount = below(4),
                     listedCount = 1 + below(std::min<size_t>(9, shuffled.size() - othersCount));
        // Mostly one folder, sometimes a second one beside it.
        const bool twoFolders = below(5) == 0;
        std::vector<std::string> paths;
        for (size_t i = 0; i < listedCount; ++i) {
            const std::string name = (twoFolders && below(2) ? "sub/" : "") + shuffled[i];
            paths.push_back(dir.write(name, name));
        }
        for (size_t i = listedCount; i < listedCount + othersCount; ++i)
            dir.write(shuffled[i], "outside");
        std::shuffle(paths.begin(), paths.end(), random);
        table = FileTable();
        core::LoadCommandLine(table, hooks, noProgress, paths);
        hooks = coretest::RecordingHooks {};
        hooks.shareStems = below(4) == 0;

        const core::NamingScheme scheme { fixedStrings[below(std::size(fixedStrings))],
            static_cast<int32_t>(below(16)) - 3, static_cast<int32_t>(below(4)) };
        size_t counted = 0;
        const std::vector<bool> red = redRows(scheme, counted, chained);

        coretest::Panel panel(scheme.fixed, std::to_string(scheme.start), std::to_string(scheme.digitCount));
        dialogs.answers = { true };
        core::Convert(list(), panel);
        const Names results = column(FileTable::Result);
        ASSERT_EQ(results.size(), red.size());
        size_t failed = 0;
        for (size_t i = 0; i < red.size(); ++i) {
            const bool fails = results[i] == core::ConversionErrorMark;
            failed += fails;
            ASSERT_EQ(red[i], fails) << "list " << lists << ", row " << i + 1 << " of "
                                     << ::testing::PrintToString(paths) << ", fixed \"" << scheme.fixed
                                     << "\", start " << scheme.start << ", digits " << scheme.digitCount
                                     << (hooks.shareStems ? ", shared stems" : "");
        }
        ASSERT_EQ(counted, failed) << "list " << lists;
        failures += failed > 0;
    }
    // The random lists did reach the cases that matter.
    EXPECT_GT(failures, MinFailures);
    EXPECT_GT(chained, MinChained);
}

} // namespace
