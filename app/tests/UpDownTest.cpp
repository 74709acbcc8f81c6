#include "app/UpDown.h"

#include <QLineEdit>

#include <gtest/gtest.h>

TEST(UpDown, StepsTheFieldWithinTwoToFiveWithoutWrapping)
{
    struct Case {
        const char* text; // the field before the step
        int steps;
        const char* after;
    };
    const Case cases[] = {
        { "3", 1, "4" },
        { "4", 1, "5" },
        { "5", 1, "5" }, // no wrap at the top
        { "3", -1, "2" },
        { "2", -1, "2" }, // nor at the bottom
        { "9", -1, "4" }, // a typed value outside the range is brought into it first
        { "9", 1, "5" },
        { " 4", 1, "5" },
        { "abc", 1, "4" }, // no integer: steps from the last position (3)
        { "", -1, "2" },
    };
    for (const Case& c : cases) {
        QLineEdit edit(c.text);
        UpDown upDown(edit, 2, 5, 3);
        upDown.stepBy(c.steps);
        EXPECT_EQ(edit.text(), c.after) << "'" << c.text << "' by " << c.steps;
    }
}

TEST(UpDown, TypedTextIsNotLimited)
{
    QLineEdit edit("3");
    UpDown upDown(edit, 2, 5, 3);
    edit.setText("7");
    EXPECT_EQ(edit.text(), "7");
    edit.setText("");
    EXPECT_EQ(edit.text(), "");
    upDown.stepUp();
    EXPECT_EQ(edit.text(), "4");
    EXPECT_EQ(upDown.position(), 4);
}
