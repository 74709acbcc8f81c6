#include "plugins/abi/PictureGeometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using picturegeometry::CoverFactor;
using picturegeometry::Covers;
using picturegeometry::Fitted;
using picturegeometry::Reduced;
using picturegeometry::Scaled;
using picturegeometry::Size;

std::string text(Size s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

TEST(PictureGeometry, FitsKeepingProportionsRoundingUp)
{
    const struct {
        Size picture, box, fitted;
    } cases[] = {
        { { 4000, 3000 }, { 1000, 1000 }, { 1000, 750 } }, // the width limits
        { { 4000, 3000 }, { 1000, 500 }, { 667, 500 } }, // the height limits; 666.67 rounds up
        { { 402, 242 }, { 67, 40 }, { 67, 40 } }, // 66.45 wide rounds up to the box
        { { 402, 242 }, { 150, 1000 }, { 150, 91 } },
        { { 160, 100 }, { 160, 100 }, { 160, 100 } }, // fits exactly
        { { 160, 100 }, { 1000, 1000 }, { 160, 100 } }, // never enlarged
        { { 30000, 2 }, { 100, 100 }, { 100, 1 } }, // a side never falls to 0
        { { 160, 100 }, { 0, 100 }, { 160, 100 } }, // no box: the whole picture
        { { 0, 100 }, { 50, 50 }, { 0, 100 } }, // an empty picture stays as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.picture) + " in " + text(c.box));
        EXPECT_EQ(text(Fitted(c.picture, c.box)), text(c.fitted));
    }
}

TEST(PictureGeometry, ReducesAndScalesRoundingUp)
{
    EXPECT_EQ(text(Reduced({ 402, 242 }, 4)), "101x61");
    EXPECT_EQ(text(Reduced({ 402, 242 }, 1)), "402x242");
    EXPECT_EQ(text(Scaled({ 402, 242 }, 3, 8)), "151x91");
    EXPECT_EQ(text(Scaled({ 402, 242 }, 8, 8)), "402x242");
}

// The factor is the largest whose reduction still covers the fit, checked
// against every factor over a spread of pictures and boxes, with the sides
// near the rounding edges among them.
TEST(PictureGeometry, CoverFactorIsTheLargestThatCovers)
{
    const int64_t sides[] = { 1, 2, 3, 7, 40, 99, 100, 101, 242, 402, 999, 1000, 1001, 2999, 3000 };
    for (const int64_t pw : sides)
        for (const int64_t ph : sides)
            for (const int64_t bw : sides)
                for (const int64_t bh : { int64_t { 1 }, int64_t { 60 }, int64_t { 1000 } }) {
                    const Size picture { pw, ph }, box { bw, bh };
                    const int k = CoverFactor(picture, box);
                    ASSERT_GE(k, 1);
                    ASSERT_TRUE(Covers(Reduced(picture, k), picture, box)) << text(picture) << text(box);
                    // Beyond the longer side nothing shrinks any more; short of that, k + 1 fails.
                    if (k < std::max(pw, ph)) {
                        ASSERT_FALSE(Covers(Reduced(picture, k + 1), picture, box))
                            << text(picture) << " in " << text(box) << " k " << k;
                    }
                }
}

TEST(PictureGeometry, CoversIsTheFitOrTheWholePicture)
{
    EXPECT_TRUE(Covers({ 1000, 750 }, { 4000, 3000 }, { 1000, 1000 }));
    EXPECT_FALSE(Covers({ 999, 750 }, { 4000, 3000 }, { 1000, 1000 }));
    EXPECT_TRUE(Covers({ 160, 100 }, { 160, 100 }, { 1000, 1000 })); // the picture itself
    EXPECT_FALSE(Covers({ 80, 50 }, { 160, 100 }, { 0, 0 })); // no box wants the whole picture
    EXPECT_EQ(CoverFactor({ 160, 100 }, { 0, 0 }), 1);
    EXPECT_EQ(CoverFactor({ 160, 100 }, { 200, 200 }), 1);
    EXPECT_EQ(CoverFactor({ 30000, 30000 }, { 1, 1 }), 30000);
}

} // namespace
