#include "orvan/core/Jacobian.h"
#include "orvan/core/LuDense.h"

#include <gtest/gtest.h>

#include <cs.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double nan_ = std::numeric_limits<double>::quiet_NaN();

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Jacobian, StorageModeSwitchesAtOneHundredUnknowns) {
  Jacobian J;
  EXPECT_EQ(J.size(), 0u);
  EXPECT_FALSE(J.isSparse());
  J.resize(99);
  EXPECT_FALSE(J.isSparse());
  EXPECT_EQ(J.capacity(), 0);
  J.resize(100);
  EXPECT_TRUE(J.isSparse());
  EXPECT_EQ(J.capacity(), 1000);  // one tenth of the full matrix
  EXPECT_EQ(J.nonzerocount(), 0u);
}

TEST(Jacobian, EmptyMatrixDoesNothing) {
  Jacobian J;
  J.clear();
  EXPECT_EQ(J.nonzerocount(), 0u);
  const std::string path = testing::TempDir() + "jacobian_empty.txt";
  J.printtripletmatrix(path.c_str());
  EXPECT_EQ(readFile(path), "");
  testing::internal::CaptureStdout();
  J.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "J = [  ] \n");
  double b[1] = {3};
  EXPECT_EQ(J.backslash(b), 0);
  EXPECT_EQ(b[0], 3);
}

TEST(Jacobian, ResizeToTheSameSizeDiscardsContents) {
  for (unsigned n : {3u, 120u}) {
    Jacobian J;
    J.resize(n);
    J.setelem(1, 2, 5.0);
    ASSERT_EQ(J.elem(1, 2), 5.0) << n;
    J.resize(n);
    EXPECT_EQ(J.elem(1, 2), 0.0) << n;
    EXPECT_EQ(J.nonzerocount(), 0u) << n;
  }
}

TEST(Jacobian, DenseNonzeroCountsNan) {
  Jacobian J;
  J.resize(3);
  J.setelem(0, 0, 1.0);
  J.setelem(1, 2, nan_);
  J.setelem(2, 1, -0.0);
  EXPECT_TRUE(J.nonzero(1, 2));
  EXPECT_FALSE(J.nonzero(2, 1));
  EXPECT_EQ(J.nonzerocount(), 2u);
  J.scaleelem(0, 0, 4.0);
  EXPECT_EQ(J.elem(0, 0), 4.0);
}

TEST(Jacobian, SparseElementsStoredZerosAndOutOfRange) {
  Jacobian J;
  J.resize(100);
  J.setelem(3, 7, 0.0);  // a stored zero is still an entry
  EXPECT_TRUE(J.nonzero(3, 7));
  EXPECT_EQ(J.nonzerocount(), 1u);
  EXPECT_FALSE(J.nonzero(4, 7));
  EXPECT_EQ(J.elem(4, 7), 0.0);
  EXPECT_EQ(J.elem(-1, 7), 0.0);
  EXPECT_EQ(J.elem(3, 100), 0.0);
  EXPECT_FALSE(J.nonzero(100, 0));
  J.setelem(100, 0, 1.0);  // ignored
  J.setelem(0, -1, 1.0);   // ignored
  EXPECT_EQ(J.nonzerocount(), 1u);
  J.setelem(3, 7, 2.5);  // overwrite, no new entry
  EXPECT_EQ(J.nonzerocount(), 1u);
  EXPECT_EQ(J.elem(3, 7), 2.5);
  J.scaleelem(3, 7, 2.0);
  EXPECT_EQ(J.elem(3, 7), 5.0);
  J.scaleelem(5, 7, 2.0);  // not stored: nothing happens
  EXPECT_FALSE(J.nonzero(5, 7));
}

TEST(Jacobian, SparseInsertionIntoAnEmptyMiddleColumnKeepsLaterColumns) {
  Jacobian J;
  J.resize(100);
  // columns 0 and 2 filled in order, column 1 empty
  J.setelem(0, 0, 1.0);
  J.setelem(5, 0, 2.0);
  J.setelem(9, 2, 3.0);
  J.setelem(1, 2, 4.0);
  J.setelem(50, 99, 9.0);
  // now insert into column 1
  J.setelem(7, 1, 5.0);
  J.setelem(2, 1, 6.0);
  EXPECT_EQ(J.nonzerocount(), 7u);
  EXPECT_EQ(J.elem(0, 0), 1.0);
  EXPECT_EQ(J.elem(5, 0), 2.0);
  EXPECT_EQ(J.elem(7, 1), 5.0);
  EXPECT_EQ(J.elem(2, 1), 6.0);
  EXPECT_EQ(J.elem(9, 2), 3.0);
  EXPECT_EQ(J.elem(1, 2), 4.0);
  EXPECT_EQ(J.elem(50, 99), 9.0);
  EXPECT_EQ(J.elem(9, 1), 0.0);
}

TEST(Jacobian, SparseCapacityDoublesWhenFull) {
  Jacobian J;
  J.resize(100);
  ASSERT_EQ(J.capacity(), 1000);
  // 1000 entries fill the initial capacity; the 1000th triggers growth
  int stored = 0;
  for (int k = 0; k < 100 && stored < 1001; ++k)
    for (int i = 0; i < 11 && stored < 1001; ++i, ++stored) J.setelem(i, k, 1.0 + stored);
  EXPECT_EQ(J.nonzerocount(), 1001u);
  EXPECT_EQ(J.capacity(), 2000);
  EXPECT_EQ(J.elem(0, 0), 1.0);
  EXPECT_EQ(J.elem(10, 90), 1001.0);
  // clear keeps the capacity
  J.clear();
  EXPECT_EQ(J.nonzerocount(), 0u);
  EXPECT_EQ(J.capacity(), 2000);
}

TEST(Jacobian, LargeSparseSizesUse64BitArithmetic) {
  // n * n overflows 32 bits here; the initial capacity is n * n / 10 computed
  // in 64 bits, or a small start when that much cannot be had.
  const unsigned n = 70000;
  Jacobian J;
  J.resize(n);
  ASSERT_TRUE(J.isSparse());
  const std::int64_t full = static_cast<std::int64_t>(n) * n / 10;
  EXPECT_TRUE(J.capacity() == full || J.capacity() == 16 * static_cast<std::int64_t>(n))
      << J.capacity();
  for (unsigned k = 0; k < n; ++k) J.setelem(static_cast<int>(k), static_cast<int>(k), 2.0);
  std::vector<double> b(n, 1.0);
  ASSERT_EQ(J.backslash(b.data()), 0);
  EXPECT_EQ(b[0], 0.5);
  EXPECT_EQ(b[n - 1], 0.5);
  J.resize(0);
  EXPECT_EQ(J.capacity(), 0);
}

TEST(Jacobian, DenseBackslashIdentityAndSingular) {
  Jacobian J;
  J.resize(3);
  for (int i = 0; i < 3; ++i) J.setelem(i, i, 1.0);
  double b[3] = {1, -2, 3};
  EXPECT_EQ(J.backslash(b), 0);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], -2);
  EXPECT_EQ(b[2], 3);

  J.clear();
  J.setelem(0, 0, 1.0);
  J.setelem(1, 1, 1.0);  // row and column 2 empty: singular
  double c[3] = {4, 5, 6};
  EXPECT_EQ(J.backslash(c), 6);
  EXPECT_EQ(c[0], 4);
  EXPECT_EQ(c[1], 5);
  EXPECT_EQ(c[2], 6);
}

TEST(Jacobian, OneByOneDenseUsesTheReciprocal) {
  Jacobian J;
  J.resize(1);
  J.setelem(0, 0, 4.0);
  double b[1] = {2.0};
  EXPECT_EQ(J.backslash(b), 0);
  EXPECT_EQ(b[0], 0.5);
  J.setelem(0, 0, 0.0);  // no singularity test: infinite step, code 0
  b[0] = 2.0;
  EXPECT_EQ(J.backslash(b), 0);
  EXPECT_TRUE(std::isinf(b[0]));
}

TEST(Jacobian, SparseSingularFactorisationGivesCodeOne) {
  Jacobian J;
  J.resize(100);
  for (int k = 0; k < 100; ++k)
    if (k != 42) J.setelem(k, k, 1.0);
  std::vector<double> b(100, 1.0);
  EXPECT_EQ(J.backslash(b.data()), 1);
  EXPECT_EQ(J.solve(b.data()), 1);  // no factors any more: refused, not a crash
}

// A banded matrix with zeros on part of the diagonal, so that both
// factorisations must pivot; the same system is solved densely by the
// free LU functions and through the Jacobian (sparse from 100 on).
void buildBanded(unsigned n, std::vector<double>& dense) {
  dense.assign(static_cast<std::size_t>(n) * n, 0.0);
  for (unsigned i = 0; i < n; ++i) {
    dense[i * n + i] = (i % 7 == 3) ? 0.0 : 4.0 + 0.01 * i;
    if (i > 0) dense[i * n + i - 1] = -1.0 - 0.001 * i;
    if (i + 1 < n) dense[i * n + i + 1] = 1.5;
    if (i + 5 < n) dense[i * n + i + 5] = 0.25;
    dense[i * n + (i * 37) % n] += 0.125;  // scattered fill
  }
}

TEST(Jacobian, DenseAndSparseGiveTheSameSolutionAcrossTheBoundary) {
  for (unsigned n : {98u, 99u, 100u, 101u, 150u}) {
    std::vector<double> dense;
    buildBanded(n, dense);
    std::vector<double> rhs(n);
    for (unsigned i = 0; i < n; ++i) rhs[i] = std::sin(0.3 * i) + 1.0;

    std::vector<double> a = dense;
    std::vector<int> piv(n);
    std::vector<double> ref = rhs;
    ASSERT_EQ(lu_decomp(a.data(), piv.data(), static_cast<int>(n)), 0);
    ASSERT_EQ(lu_solve(a.data(), ref.data(), piv.data(), static_cast<int>(n)), 0);

    Jacobian J;
    J.resize(n);
    EXPECT_EQ(J.isSparse(), n >= 100);
    for (unsigned k = 0; k < n; ++k)
      for (unsigned i = 0; i < n; ++i)
        if (dense[i * n + k] != 0.0)
          J.setelem(static_cast<int>(i), static_cast<int>(k), dense[i * n + k]);
    std::vector<double> g(n);
    J.transposeTimes(rhs.data(), g.data());
    for (unsigned k = 0; k < n; k += 13) {
      double expected = 0.0;
      for (unsigned i = 0; i < n; ++i) expected += dense[i * n + k] * rhs[i];
      EXPECT_NEAR(g[k], expected, 1e-12) << n;
    }
    std::vector<double> y = rhs;
    ASSERT_EQ(J.backslash(y.data()), 0) << n;
    for (unsigned i = 0; i < n; ++i)
      EXPECT_NEAR(y[i], ref[i], 1e-10 * (1.0 + std::fabs(ref[i]))) << "n " << n << " i " << i;
    // the residual of the original system is small
    for (unsigned i = 0; i < n; ++i) {
      double r = -rhs[i];
      for (unsigned k = 0; k < n; ++k) r += dense[i * n + k] * y[k];
      EXPECT_NEAR(r, 0.0, 1e-11) << n;
    }
  }
}

// A line search solves again with the factors of its iteration's backslash (the step a
// trial point would take next): the same answer as a fresh solve with that matrix, in both
// storage modes; once the matrix is written again those factors are gone for the dense form.
TEST(Jacobian, SolveAgainUsesTheLastBackslashsFactors) {
  for (unsigned n : {5u, 150u}) {
    std::vector<double> dense;
    buildBanded(n, dense);
    Jacobian J;
    J.resize(n);
    for (unsigned k = 0; k < n; ++k)
      for (unsigned i = 0; i < n; ++i)
        if (dense[i * n + k] != 0.0)
          J.setelem(static_cast<int>(i), static_cast<int>(k), dense[i * n + k]);
    std::vector<double> none(n, 1.0);
    EXPECT_EQ(J.solveAgain(none.data()), 1) << n;
    std::vector<double> first(n, 1.0);
    ASSERT_EQ(J.backslash(first.data()), 0) << n;
    std::vector<double> rhs(n);
    for (unsigned i = 0; i < n; ++i) rhs[i] = std::cos(0.7 * i);
    std::vector<double> y = rhs;
    ASSERT_EQ(J.solveAgain(y.data()), 0) << n;
    for (unsigned i = 0; i < n; ++i) {
      double r = -rhs[i];
      for (unsigned k = 0; k < n; ++k) r += dense[i * n + k] * y[k];
      EXPECT_NEAR(r, 0.0, 1e-11) << n << " " << i;
    }
    J.setelem(0, 0, dense[0] + 1.0);
    if (!J.isSparse()) {
      EXPECT_EQ(J.solveAgain(y.data()), 1);
    }
  }
}

TEST(Jacobian, SparseTransposeProductWithNanResidualMatchesDense) {
  Jacobian J;
  J.resize(100);
  for (int k = 0; k < 100; ++k) J.setelem(k, k, 1.0);
  std::vector<double> f(100, 1.0), g(100);
  f[3] = nan_;
  J.transposeTimes(f.data(), g.data());
  // the absent elements of row 3 multiply NaN as well
  for (int k = 0; k < 100; ++k) EXPECT_TRUE(std::isnan(g[k])) << k;
}

TEST(Jacobian, FillFromRowDerivativePairs) {
  const int n = 100;
  Jacobian J;
  J.resize(n);
  std::vector<Jacobian::DerivativePairs> pairs(n);
  for (int i = 0; i < n; ++i) {
    if (i > 0) pairs[i].push_back({i - 1, -1.0});
    pairs[i].push_back({i, 2.0 + i});
    if (i + 1 < n) pairs[i].push_back({i + 1, 0.0});  // a stored zero derivative is not an entry
  }
  pairs[7].push_back({150, 5.0});                // a direction beyond n is ignored
  pairs[3].insert(pairs[3].begin(), {0, nan_});  // NaN is stored
  std::vector<const Jacobian::DerivativePairs*> rows;
  for (const auto& r : pairs) rows.push_back(&r);
  std::vector<double> s(n, 1.0), sums(n, -1.0);
  s[4] = 10.0;
  J.setFromRowDerivatives(rows, s.data(), sums.data());
  EXPECT_EQ(J.nonzerocount(), static_cast<unsigned>(2 * n - 1 + 1));
  EXPECT_EQ(J.elem(4, 4), 60.0);  // scaled column
  EXPECT_EQ(J.elem(5, 4), -10.0);
  EXPECT_EQ(J.elem(9, 9), 11.0);
  EXPECT_FALSE(J.nonzero(9, 10));
  EXPECT_TRUE(std::isnan(J.elem(3, 0)));
  EXPECT_TRUE(std::isnan(sums[0]));
  EXPECT_EQ(sums[4], 70.0);
  EXPECT_EQ(sums[99], 101.0);
  // rows within a column in increasing order, as the column-by-column fill stores them
  testing::internal::CaptureStdout();
  J.print();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("A->i = 0 1 3 1 2 2 3 3 4 "), std::string::npos) << out.substr(0, 200);
}

TEST(Jacobian, TripletFileListsNonzeroElementsRowByRow) {
  Jacobian J;
  J.resize(3);
  J.setelem(2, 0, 1.5);
  J.setelem(0, 2, -2.0);
  J.setelem(0, 1, 0.25);
  const std::string path = testing::TempDir() + "jacobian_triplets.txt";
  J.printtripletmatrix(path.c_str());
  EXPECT_EQ(readFile(path), "0 1 0.250000\n0 2 -2.000000\n2 0 1.500000\n");
}

TEST(Jacobian, DensePrintFormat) {
  Jacobian J;
  J.resize(2);
  J.setelem(0, 0, 1.0);
  J.setelem(0, 1, 2.5);
  J.setelem(1, 0, -3.0);
  testing::internal::CaptureStdout();
  J.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "J = [ [ 1, 2.5 ] \n      [ -3, 0 ] \n ] \n");
}

TEST(Jacobian, SparsePrintFormat) {
  Jacobian J;
  J.resize(100);
  J.setelem(1, 0, 2.0);
  J.setelem(0, 1, -4.0);
  testing::internal::CaptureStdout();
  J.print();
  const std::string out = testing::internal::GetCapturedStdout();
  std::string p = "A->p = 0 1";
  for (int k = 2; k < 100; ++k) p += " 2";
  EXPECT_EQ(out,
            "J = [ \n--- Matrix: 100-by-100, nnz: 2 0.02 % norm: 4.00e+00\n"
            "A->i = 1 0 \n" +
                p + " \nA->x = 2.000000 -4.000000 \n ] \n");
}

}  // namespace

// The factorisation keeps the ordering of an unchanged pattern and redoes it
// when the pattern changes: each solve must be exact for its own matrix.
TEST(Jacobian, SparseSolvesFollowTheirMatrixWhenThePatternChanges) {
  const int n = 120;
  Jacobian J;
  J.resize(n);
  // A x = b checked by its residual after each backslash.
  auto check = [&](const std::vector<double>& b, const char* what) {
    SCOPED_TRACE(what);
    std::vector<double> x = b;
    ASSERT_EQ(J.backslash(x.data()), 0);
    for (int i = 0; i < n; ++i) {
      double r = -b[static_cast<std::size_t>(i)];
      for (int k = 0; k < n; ++k) r += J.elem(i, k) * x[static_cast<std::size_t>(k)];
      EXPECT_NEAR(r, 0.0, 1e-12) << i;
    }
  };
  std::vector<double> b(n);
  for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = 1.0 + 0.01 * i;
  // tridiagonal
  auto tridiagonal = [&](double d) {
    J.clear();
    for (int k = 0; k < n; ++k) {
      if (k > 0) J.setelem(k - 1, k, -1.0);
      J.setelem(k, k, d + 0.001 * k);
      if (k + 1 < n) J.setelem(k + 1, k, -1.0);
    }
  };
  tridiagonal(4.0);
  check(b, "first tridiagonal");
  tridiagonal(3.0);  // same pattern, new values
  check(b, "same pattern");
  // a new pattern: an arrow matrix whose last row and column are full
  J.clear();
  for (int k = 0; k < n; ++k) {
    J.setelem(k, k, 5.0 + k);
    if (k + 1 < n) {
      J.setelem(n - 1, k, 1.0);
      J.setelem(k, n - 1, 0.5);
    }
  }
  check(b, "arrow");
  tridiagonal(4.0);  // back to the first pattern
  check(b, "tridiagonal again");
}

// The second and later factorisations of an unchanged pattern reuse the last
// factors' patterns and pivot rows: every solve must equal, bit for bit, the
// one of a fresh Jacobian holding the same values, including the steps where
// the values move the pivot off the diagonal or back onto it.
TEST(Jacobian, SparseSolvesEqualCxsparsesOwnBitForBit) {
  // The kept analysis, the reused pivots and the fill into the analysed pattern
  // give what CXSparse's own LU solution gives with the same ordering and pivot
  // tolerance, with pivoting (set 1) and without.
  const int n = 150;
  for (int set : {0, 1}) {
    SCOPED_TRACE(set);
    Jacobian J;
    J.resize(n);
    cs_di* T = cs_di_spalloc(n, n, 10 * n, 1, 1);
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i)
        if (std::abs(i - k) <= 1 || (i * 7 + k * 3) % 23 == 0 || i == (k * 37) % n) {
          double v = std::sin(0.7 * i + 1.3 * k);
          if (i == k) v = (set == 1 && k % 5 == 2) ? 0.0 : 4.0 + v;
          J.setelem(i, k, v);
          cs_di_entry(T, i, k, v);
        }
    cs_di* A = cs_di_compress(T);
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = std::cos(0.1 * i);
    y = x;
    ASSERT_EQ(J.backslash(x.data()), 0);
    ASSERT_EQ(cs_di_lusol(2, A, y.data(), 0.001), 1);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]) << i;
    cs_di_spfree(A);
    cs_di_spfree(T);
  }
}

TEST(Jacobian, RefactorisedSolvesEqualFreshOnesBitForBit) {
  const int n = 150;
  // A pattern with pivoting and fill: a band, scattered entries, and
  // diagonal entries that some value sets make small or zero.
  std::vector<std::pair<int, int>> pattern;
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      if (std::abs(i - k) <= 1 || (i * 7 + k * 3) % 23 == 0 || i == (k * 37) % n)
        pattern.emplace_back(i, k);
  auto value = [](int i, int k, int set) {
    const double base = std::sin(0.7 * i + 1.3 * k + 0.5 * (set % 3) + 0.01 * (set / 3));
    if (i != k) return base;
    if (set % 3 == 1 && k % 5 == 2) return 0.0;      // the diagonal cannot pivot
    if (set % 3 == 2 && k % 4 == 1) return 1e-6 * base;  // below the tolerance
    return 4.0 + base;
  };
  auto fill = [&](Jacobian& J, int set) {
    J.clear();
    for (const auto& [i, k] : pattern) J.setelem(i, k, value(i, k, set));
  };
  Jacobian kept;
  kept.resize(n);
  std::vector<double> b(n);
  for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = std::cos(0.1 * i);
  // Three kinds of diagonal, each then moved a little twice.
  for (int set : {0, 3, 6, 1, 4, 7, 2, 5, 8}) {
    SCOPED_TRACE(set);
    fill(kept, set);
    Jacobian fresh;
    fresh.resize(n);
    fill(fresh, set);
    std::vector<double> x = b;
    std::vector<double> y = b;
    ASSERT_EQ(kept.backslash(x.data()), 0);
    ASSERT_EQ(fresh.backslash(y.data()), 0);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]) << i;
    // the same values again always take the last factors' pivots
    const std::int64_t before = kept.refactorisations();
    fill(kept, set);
    x = b;
    ASSERT_EQ(kept.backslash(x.data()), 0);
    EXPECT_EQ(kept.refactorisations(), before + 1);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_GT(kept.refactorisations(), 9);  // small moves of the values kept the pivots too
}
