/*
 * Checks the parsing of 32-bit integers, where bad text gives no value, and StrToInt, which throws
 * a UserError naming the text instead.
 */
#include "core/Integers.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseInt32, AcceptsOnlyAWholeInteger)
{
    // Leading spaces, one sign and leading zeros are accepted; trailing characters, even a space,
    // are not, and 2147483648 is refused because it is one past INT32_MAX.
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        { "1", 1 },
        { "  42", 42 },
        { "-5", -5 },
        { "+7", 7 },
        { "007", 7 },
        { "2147483647", INT32_MAX },
        { "-2147483648", INT32_MIN },
        { "2147483648", std::nullopt },
        { "", std::nullopt },
        { " ", std::nullopt },
        { "abc", std::nullopt },
        { "3 ", std::nullopt },
        { "3x", std::nullopt },
        { "-", std::nullopt },
        { "+-3", std::nullopt },
        { "99999999999999999999", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::ParseInt32(c.text), c.value) << "'" << c.text << "'";
}

TEST(StrToInt, ReportsTheTextThatIsNoInteger)
{
    try {
        core::StrToInt("a");
        FAIL() << "no error";
    } catch (const core::UserError& error) {
        EXPECT_STREQ(error.what(), "'a' は整数ではありません");
    }
}

} // namespace
