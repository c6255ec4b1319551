#include <gtest/gtest.h>

#include "foundation/KXPixels.h"

TEST (KXPixels, HalvesGoToTheEvenNeighbour)
{
    struct Case
    {
        float value;
        int expected;
    };

    const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},        {3.5f, 4},       {-0.5f, 0},
                          {-1.5f, -2}, {-2.5f, -2}, {0.49999997f, 0}, {2.5000002f, 3}, {-2.5000002f, -3},
                          {0.0f, 0},   {-0.0f, 0},  {7.0f, 7}};

    for (const auto& c : cases)
        EXPECT_EQ (KXPixels::nearest (c.value), c.expected) << "value " << c.value;
}

TEST (KXPixels, FractionsOfOddSizes)
{
    struct Case
    {
        float part;
        int size, expected;
    };

    // The product is taken in float, as every bound of the window is: 0.1f of 805 is exactly 80.5
    // there (rounded to 80), where in double it would be a hair above and round to 81; likewise
    // 0.7f of 5 is 3.5 (to 4), not a hair below.
    const Case cases[] = {{0.5f, 1067, 534},  {0.5f, 853, 426},       {0.5f, 1201, 600},   {0.25f, 1066, 266},
                          {0.25f, 1070, 268}, {0.1f, 805, 80},        {0.1f, 825, 82},     {0.7f, 5, 4},
                          {-0.5f, 853, -426}, {-0.196262f, 209, -41}, {0.0746f, 1035, 77}, {0.3f, 0, 0},
                          {1.0f, 1201, 1201}};

    for (const auto& c : cases)
        EXPECT_EQ (KXPixels::nearest (c.part, c.size), c.expected) << c.part << " of " << c.size;
}
