#include "orvan/core/LuDense.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct PivotCase {
  const char* name;
  std::vector<double> a;  // row-major 2x2
  int expectedPivot0;
};

// The pivot search prefers the diagonal on ties and takes a lower row only
// when it is strictly larger in magnitude.
TEST(LuDense, PivotChoiceAndTies) {
  const PivotCase cases[] = {
      {"tie with lower row keeps diagonal", {1, 5, -1, 3}, 0},
      {"larger lower row is exchanged", {1, 5, 2, 3}, 1},
      {"equal magnitudes keep diagonal", {-2, 1, 2, 1}, 0},
      {"zero diagonal takes lower row", {0, 1, 3, 1}, 1},
  };
  for (const auto& c : cases) {
    std::vector<double> a = c.a;
    int piv[2] = {-7, -7};
    ASSERT_EQ(lu_decomp(a.data(), piv, 2), 0) << c.name;
    EXPECT_EQ(piv[0], c.expectedPivot0) << c.name;
    EXPECT_EQ(piv[1], 1) << c.name;
    // The factors reproduce the solution of A y = (1, 1).
    double b[2] = {1, 1};
    ASSERT_EQ(lu_solve(a.data(), b, piv, 2), 0) << c.name;
    const auto& m = c.a;
    EXPECT_NEAR(m[0] * b[0] + m[1] * b[1], 1.0, 1e-14) << c.name;
    EXPECT_NEAR(m[2] * b[0] + m[3] * b[1], 1.0, 1e-14) << c.name;
  }
}

TEST(LuDense, TieAmongLowerRowsKeepsTheFirst) {
  // column 0: 1, 3, -3 -> row 1 is the first strictly largest
  double a[9] = {1, 0, 0, 3, 1, 0, -3, 0, 1};
  int piv[3];
  ASSERT_EQ(lu_decomp(a, piv, 3), 0);
  EXPECT_EQ(piv[0], 1);
}

TEST(LuDense, ThreeByThreeWithRowExchanges) {
  // A = [[0 2 1],[1 1 1],[4 -1 2]], y = (1, 2, 3) -> b = A y
  const double A[9] = {0, 2, 1, 1, 1, 1, 4, -1, 2};
  const double y[3] = {1, 2, 3};
  double b[3];
  for (int i = 0; i < 3; ++i) b[i] = A[3 * i] * y[0] + A[3 * i + 1] * y[1] + A[3 * i + 2] * y[2];
  double a[9];
  std::copy(A, A + 9, a);
  int piv[3];
  ASSERT_EQ(lu_decomp(a, piv, 3), 0);
  EXPECT_EQ(piv[0], 2);
  ASSERT_EQ(lu_solve(a, b, piv, 3), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], y[i], 1e-14);
}

TEST(LuDense, ZeroPivotIsSingularEvenAtTheLastStep) {
  double first[4] = {0, 1, 0, 1};  // whole first column zero
  int piv[2];
  EXPECT_EQ(lu_decomp(first, piv, 2), -1);

  double last[4] = {1, 2, 2, 4};  // rank one: last pivot becomes exactly 0
  EXPECT_EQ(lu_decomp(last, piv, 2), -1);
}

TEST(LuDense, NanPivotPasses) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double a[4] = {nan, 1, 1, 1};
  int piv[2];
  EXPECT_EQ(lu_decomp(a, piv, 2), 0);
}

TEST(LuDense, EmptySystemsSucceed) {
  int piv[1];
  EXPECT_EQ(lu_decomp(nullptr, piv, 0), 0);
  EXPECT_EQ(lu_solve(nullptr, nullptr, piv, 0), 0);
  EXPECT_EQ(lu_decomp(nullptr, piv, -3), 0);
}

TEST(LuDense, ZeroDiagonalInSolveIsReported) {
  // hand-made factors with a zero in U: solve must report it, not divide
  double a[4] = {1, 1, 0.5, 0};
  int piv[2] = {0, 1};
  double b[2] = {1, 1};
  EXPECT_EQ(lu_solve(a, b, piv, 2), -1);
}

}  // namespace
