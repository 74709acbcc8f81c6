#include "core/Conversion.h"
#include "core/Marks.h"
#include "core/PlanPreview.h"
#include "core/RowFailure.h"
#include "core/Undo.h"
#include "core/tests/CommandTest.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

// Names on Windows in the commands: names that differ only in letter case
// name one file, so the conversion and the undo rename such a file for real
// (Wine reports a case-only move as done and does nothing, so a single move
// would pass for it), and a new name that another file has in other letters
// is taken; a new name Windows refuses is not used.
namespace {

using coretest::Names;
using core::FileTable;

class LetterCaseTest : public coretest::CommandTest {
protected:
    void convert(const char* fixed, const char* start, const char* digits)
    {
        coretest::Panel panel(fixed, start, digits);
        dialogs.answers = { true };
        core::Convert(list(), panel);
    }
    void undo()
    {
        dialogs.answers = { true };
        core::UndoAll(list());
    }
};

TEST_F(LetterCaseTest, ARenameThatChangesOnlyTheCaseIsDoneAndUndone)
{
    const struct {
        const char* fixed;
        const char* name;
        const char* newName;
    } cases[] = {
        { "P", "p1.jpg", "P1.jpg" },
        { "Ｐ", "ｐ1.JPG", "Ｐ1.JPG" }, // full-width letters have their case too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : filesIn())
            ::DeleteFileW(platform::win32::Wide(dir / name).c_str());
        table = FileTable();
        load({ c.name });
        convert(c.fixed, "1", "1");
        EXPECT_EQ(column(FileTable::Result), Names { c.newName });
        EXPECT_EQ(contentsIn(), Names { c.newName + std::string(": ") + c.name });

        undo();
        EXPECT_EQ(column(FileTable::Result), Names { "" });
        EXPECT_EQ(contentsIn(), Names { c.name + std::string(": ") + c.name });
    }
}

TEST_F(LetterCaseTest, ANameTakenInOtherLettersFailsThatRowOnly)
{
    load({ "a.jpg", "b.jpg" });
    dir.write("x1.JPG", "outside");
    convert("X", "1", "1");
    EXPECT_EQ(column(FileTable::Result), (Names { std::string(core::ConversionErrorMark), "X2.jpg" }));
    ASSERT_NE(table.failure(1), nullptr);
    EXPECT_EQ(table.failure(1)->reason, core::FailReason::NameTaken);
    EXPECT_EQ(contentsIn(), (Names { "X2.jpg: b.jpg", "a.jpg: a.jpg", "x1.JPG: outside" }));
}

// The plan view foresees what the conversion then does when listed names
// differ from new ones only in letter case.
TEST_F(LetterCaseTest, ThePlanSeesNamesThatDifferOnlyInCase)
{
    const struct {
        const char* label;
        Names files;
        const char *fixed, *digits;
        std::vector<core::PlanFault> faults;
    } cases[] = {
        // Row 1's new name p1.jpg is row 2's file while row 1 is renamed.
        { "a listed file further down", { "a.jpg", "P1.JPG" }, "p", "1",
            { core::PlanFault::TakenByLaterRow, core::PlanFault::None } },
        { "full-width letters", { "a.jpg", "Ｐ1.JPG" }, "ｐ", "1",
            { core::PlanFault::TakenByLaterRow, core::PlanFault::None } },
        // No digits: both rows get x with their extensions, one name here.
        { "two rows, one path", { "a.jpg", "b.JPG" }, "x", "0",
            { core::PlanFault::None, core::PlanFault::SameAsEarlierRow } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& name : filesIn())
            ::DeleteFileW(platform::win32::Wide(dir / name).c_str());
        table = FileTable();
        load(c.files);
        core::PlanPreview preview(table);
        preview.setScheme(core::SchemeOfFields(c.fixed, "1", c.digits));
        std::vector<core::PlanFault> faults;
        for (int r = 1; r < table.rowCount(); ++r)
            faults.push_back(preview.row(r)->fault);
        EXPECT_EQ(faults, c.faults);
        EXPECT_EQ(preview.failingRows(), 1u);

        convert(c.fixed, "1", c.digits);
        std::vector<core::PlanFault> failed;
        for (int r = 1; r < table.rowCount(); ++r)
            failed.push_back(table.failure(r) ? c.faults[static_cast<size_t>(r - 1)] : core::PlanFault::None);
        EXPECT_EQ(failed, c.faults) << "the rows the conversion failed";
    }
}

TEST_F(LetterCaseTest, ANewNameWindowsRefusesIsNotUsed)
{
    const struct {
        const char* fixed;
        const char* digits;
    } cases[] = {
        { "CON", "0" }, // a device name
        { "a:b", "1" }, // a colon would name a stream of the file
        { "x.", "0" }, // no extension: a trailing dot
        { "sub\\", "1" }, // another folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixed);
        for (const std::string& name : filesIn())
            ::DeleteFileW(platform::win32::Wide(dir / name).c_str());
        table = FileTable();
        load({ c.digits[0] == '0' ? "a" : "a.jpg" });
        convert(c.fixed, "1", c.digits);
        EXPECT_EQ(column(FileTable::Result), Names { std::string(core::ConversionErrorMark) });
        ASSERT_NE(table.failure(1), nullptr);
        EXPECT_EQ(table.failure(1)->reason, core::FailReason::BadName);
        EXPECT_EQ(filesIn(), Names { c.digits[0] == '0' ? "a" : "a.jpg" });
    }
}

} // namespace
