#include "Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Vector, CloseIsRelativeExceptNearZero)
{
    struct Case {
        double a, b, tolerance;
        bool close;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, 1e-9, 1e-6, true},           // both below the tolerance
        {100, 100.00001, 1e-6, true},    // relative difference 5e-8
        {1, 1.1, 1e-6, false},
        {0, 0, 0, false},                // neither test is strict with a zero tolerance
        {-5, -5, 0, false},
        {-5, -5, 1e-12, true},
        {1e-7, -1e-7, 1e-6, true},
        {1, -1, 0.5, false},
        {nan, 1, 1e-6, false},
        {nan, nan, 1e-6, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(close(c.a, c.b, c.tolerance), c.close) << c.a << " " << c.b << " " << c.tolerance;
}

}  // namespace
