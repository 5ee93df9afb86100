#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "orvan/value/ValueFwd.h"
struct cs_di_sparse;
struct cs_di_symbolic;
struct cs_di_numeric;

// Square matrix of partial derivatives: element (i, k) is the derivative of
// residual i with respect to unknown k. Below 100 unknowns it is stored densely
// (row-major) and factorised by lu_decomp/lu_solve; from 100 on it is a
// CXSparse compressed-column matrix factorised by CXSparse.
class Jacobian {
public:
  Jacobian();
  ~Jacobian();
  Jacobian(const Jacobian&) = delete;
  Jacobian& operator=(const Jacobian&) = delete;

  // Always reallocates (contents are lost), also for an unchanged size.
  void resize(unsigned int n);
  void clear();
  unsigned size() const { return n_; }
  bool isSparse() const { return n_ >= sparseThreshold_; }

  const double& elem(int i, int k) const;
  void setelem(int i, int k, double v);
  void scaleelem(int i, int k, double s);
  bool nonzero(int i, int k) const;
  unsigned nonzerocount() const;

  // Column k from the derivatives in direction k of the residuals, times s.
  // Sparse columns are filled in increasing order after clear().
  double setcolumn(const std::vector<Value>& residuals, int k, double s);
  // All columns at once from the residuals' derivatives; column k is scaled
  // by s[k]. Same matrix as setcolumn for k = 0..n-1, and sums[k] receives
  // the sum setcolumn would return, but costs one pass over the stored
  // derivatives instead of n passes over every residual.
  void setcolumns(const std::vector<Value>& residuals, const double* s, double* sums);

  // The sparse fill of setcolumns from each residual's stored derivative
  // pairs (direction, derivative), sorted by direction: one pass over the
  // pairs, column k scaled by s[k]; pairs outside 0..n-1 and zero
  // derivatives are not stored. Does nothing in dense mode.
  using DerivativePairs = std::vector<std::pair<int, double>>;
  void setFromRowDerivatives(const std::vector<const DerivativePairs*>& rows, const double* s,
                             double* sums);
  // The same fill from rows in compressed-row form: row i holds the columns
  // columns[start[i]] .. columns[start[i + 1] - 1], ascending, with the
  // derivatives derivatives[start[i]] ..; column k scaled by s[k]. The matrix
  // and sums equal those of setcolumns over residuals with exactly these
  // derivatives, in dense mode as well.
  void setFromRows(const int* start, const int* columns, const double* derivatives,
                   const double* s, double* sums);

  // The fill straight into the analysed pattern, for a caller that keeps
  // rows in compressed-row form of a pattern of its own and writes the
  // values itself. mapRows gives each entry of the rows its place in the
  // analysed compressed-column pattern (-1 for an entry the pattern lacks)
  // and returns the serial of the analysis, or 0 when there is none or the
  // rows do not cover it (no fill that way). analysis() is the serial of the
  // current analysis (0 for none; serials are never reused); while it is the
  // one mapped, the caller writes the values of the analysed pattern's
  // entries into analysedValues(), each entry once, after clear(), and
  // useAnalysed() makes that pattern the matrix's.
  std::uint64_t analysis() const { return analysis_; }
  std::uint64_t mapRows(const int* start, const int* columns, int* positions);
  double* analysedValues();
  void useAnalysed();

  // g = J^T * f, the gradient of 0.5*f.f for a Jacobian of f.
  void transposeTimes(const double* f, double* g) const;
  // y = |J| |x| element by element: how far each residual moves when every unknown
  // moves by its own relative amount, which bounds the rounding of a residual.
  void absTimes(const double* x, double* y) const;

  // decompose keeps the symbolic analysis (the fill-reducing ordering) of
  // the sparse pattern and redoes it only when the pattern has changed;
  // release frees the numeric factors, resize the analysis and the work
  // space as well.
  int decompose();
  int solve(double* b);
  void release();
  int backslash(double* b);
  // Solves with the factors the last successful backslash left (the same matrix, another
  // right-hand side); 1 where none are kept.
  int solveAgain(double* b);

  int dense_decomp_(double* a, unsigned long n);
  int dense_solve_(double* a, unsigned long n, double* b);

  void print() const;
  void printtripletmatrix(const char* path) const;
  void bmpout(const char* path) const;

  // Capacity of the sparse structure (0 in dense mode); for tests and tuning.
  std::int64_t capacity() const;
  // Sparse factorisations made by reusing the last one's patterns and pivots
  // since the last resize; for tests and tuning.
  std::int64_t refactorisations() const { return refactorisations_; }

private:
  struct SparseDeleter {
    void operator()(cs_di_sparse* a) const;
  };
  struct SymbolicDeleter {
    void operator()(cs_di_symbolic* s) const;
  };
  struct NumericDeleter {
    void operator()(cs_di_numeric* f) const;
  };
  struct WorkDeleter {
    void operator()(double* w) const;
  };

  bool sparseReady_() const;
  // The stored pattern is the one symbolic_ was computed for.
  bool samePattern_() const;
  // Grows the sparse capacity to `wanted` entries (capped at CXSparse's int
  // range); false when not even `needed` entries can be had.
  bool reserve_(std::int64_t needed, std::int64_t wanted);

  const uint32_t sparseThreshold_ = 100;
  // A row other than the diagonal one becomes the pivot of a sparse column only
  // when the diagonal entry is below this fraction of the column's largest.
  static constexpr double pivotTolerance_ = 0.001;
  uint32_t n_ = 0;
  std::vector<double> dense_;
  std::unique_ptr<cs_di_sparse, SparseDeleter> sparse_;
  double zero_ = 0.0;
  std::vector<int> pivots_;
  std::unique_ptr<double, WorkDeleter> work_;
  uint32_t workSize_ = 0;
  std::unique_ptr<cs_di_symbolic, SymbolicDeleter> symbolic_;
  std::vector<int> analysedP_;  // column starts of the analysed pattern
  std::vector<int> analysedI_;  // its row indices
  std::uint64_t analysis_ = 0;  // the serial of the analysis, 0 for none
  // The stored row indices are analysedI_, and (layoutAnalysed_) the column
  // starts analysedP_ as well: the pattern need not be compared element by
  // element, nor the row indices written again.
  bool rowsAnalysed_ = false;
  bool layoutAnalysed_ = false;
  // Work space of the fill from derivative pairs, kept between fills so a
  // Newton step allocates nothing for it.
  std::vector<const DerivativePairs*> rows_;
  std::vector<int> next_;
  // The fill straight into the analysed pattern; false (with the matrix to
  // be rebuilt) when the pairs do not make exactly that pattern.
  // Rows is anything with size() and forEach(i, f) calling f(column, derivative)
  // for row i's entries in increasing column order.
  template <class Rows>
  bool fillAnalysed_(const Rows& rows, const double* s, double* sums);
  template <class Rows>
  void fillRows_(const Rows& rows, const double* s, double* sums);
  std::unique_ptr<cs_di_numeric, NumericDeleter> numeric_;
  // The factors of the last successful sparse backslash, whose patterns and
  // pivot order the next factorisation of the same pattern starts from.
  std::unique_ptr<cs_di_numeric, NumericDeleter> previous_;
  std::int64_t refactorisations_ = 0;
  // The last backslash succeeded and nothing was written since: its factors solve again.
  bool factorised_ = false;
  int solveSparse_(const cs_di_numeric* factors, double* b);
  // Factorises the values into previous_'s patterns with its pivot rows;
  // false when a fresh factorisation would pivot otherwise (or fail).
  bool refactor_(double* x);
};
