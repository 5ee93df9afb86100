/*
 * Factorises a dense row-major matrix in place with partial pivoting and solves with the result.
 * The first routine leaves U on and above the diagonal, the multipliers of a unit L below it, and
 * the row swaps in piv; the second needs both arrays exactly as left, and overwrites b with the
 * solution.
 */
#include "orvan/core/LuDense.h"

#include <cmath>
#include <cstddef>
#include <utility>

// Rows 2 1 / 4 6 swap to 4 6 / 2 1; the multiplier is 2/4 = 0.5 and the last pivot 1 - 6 * 0.5 =
// -2, with piv = 1, 1. Returns -1 on a zero pivot, leaving a partly reduced.
int lu_decomp(double* a, int* piv, int n) {
  if (n <= 0) return 0;
  const std::size_t N = static_cast<std::size_t>(n);
  for (std::size_t c = 0; c < N; ++c) {
    piv[c] = static_cast<int>(c);
    std::size_t pivotRow = c;
    double largest = std::fabs(a[c * N + c]);
    for (std::size_t r = c + 1; r < N; ++r) {
      const double v = std::fabs(a[r * N + c]);
      if (v > largest) {
        largest = v;
        pivotRow = r;
      }
    }
    if (pivotRow != c) {
      piv[c] = static_cast<int>(pivotRow);
      // whole rows, the multipliers already stored left of c included
      for (std::size_t m = 0; m < N; ++m) std::swap(a[c * N + m], a[pivotRow * N + m]);
    }
    const double pivot = a[c * N + c];
    if (pivot == 0.0) return -1;
    if (c == N - 1) return 0;
    for (std::size_t r = c + 1; r < N; ++r) a[r * N + c] /= pivot;
    for (std::size_t r = c + 1; r < N; ++r) {
      const double l = a[r * N + c];
      double* row = a + r * N;
      const double* prow = a + c * N;
      for (std::size_t m = c + 1; m < N; ++m) row[m] -= prow[m] * l;
    }
  }
  return 0;
}

int lu_solve(double* a, double* b, int* piv, int n) {
  if (n <= 0) return 0;
  const std::size_t N = static_cast<std::size_t>(n);
  for (std::size_t c = 0; c < N; ++c) {
    const std::size_t p = static_cast<std::size_t>(piv[c]);
    // Entries after c are still unreduced here, so swapping on the way equals applying all the
    // swaps first.
    if (p != c) std::swap(b[c], b[p]);
    for (std::size_t m = 0; m < c; ++m) b[c] -= a[c * N + m] * b[m];
  }
  for (std::size_t c = N; c-- > 0;) {
    for (std::size_t m = c + 1; m < N; ++m) b[c] -= a[c * N + m] * b[m];
    if (a[c * N + c] == 0.0) return -1;
    b[c] /= a[c * N + c];
  }
  return 0;
}
