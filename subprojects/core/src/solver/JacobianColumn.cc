#include "orvan/core/Jacobian.h"

#include <algorithm>
#include <cmath>

#include <cs.h>

#include "orvan/value/Value.h"

double Jacobian::setcolumn(const std::vector<Value>& residuals, int k, double s) {
  factorised_ = false;
  double sum = 0.0;
  if (n_ == 0) return sum;
  if (!isSparse()) {
    const std::size_t n = n_;
    for (std::size_t i = 0; i < n; ++i) {
      const double v = s * residuals[i].value().der(k);
      dense_[i * n + static_cast<std::size_t>(k)] = v;
      sum += std::fabs(v);
    }
    return sum;
  }
  if (!sparseReady_()) return 0.0;
  // Column k starts where column k - 1 ended: columns are filled in order after clear().
  rowsAnalysed_ = false;
  layoutAnalysed_ = false;
  int* p = sparse_->p;
  int pos = p[k];
  for (uint32_t i = 0; i < n_; ++i) {
    const double d = residuals[i].value().der(k);
    if (d == 0.0) continue;  // NaN is stored
    if (pos >= sparse_->nzmax &&
        !reserve_(static_cast<std::int64_t>(pos) + 1, 2 * static_cast<std::int64_t>(pos)))
      break;  // no room can be made: the rest of the column stays absent
    const double v = s * d;
    sparse_->i[pos] = static_cast<int>(i);
    sparse_->x[pos] = v;
    ++pos;
    sum += std::fabs(v);
  }
  p[k + 1] = pos;
  return sum;
}

namespace {

// Rows of stored derivative pairs, one vector per residual.
struct PairRows {
  const std::vector<const Jacobian::DerivativePairs*>& rows;
  std::size_t size() const { return rows.size(); }
  template <class F>
  void forEach(std::size_t i, F f) const {
    for (const auto& [k, d] : *rows[i]) f(k, d);
  }
};

// Rows in compressed-row form.
struct FlatRows {
  std::size_t n;
  const int* start;
  const int* columns;
  const double* derivatives;
  std::size_t size() const { return n; }
  template <class F>
  void forEach(std::size_t i, F f) const {
    for (int q = start[i]; q < start[i + 1]; ++q) f(columns[q], derivatives[q]);
  }
};

}  // namespace

template <class Rows>
bool Jacobian::fillAnalysed_(const Rows& rows, const double* s, double* sums) {
  const int n = static_cast<int>(n_);
  if (!symbolic_ || analysedP_.size() != static_cast<std::size_t>(n) + 1 ||
      static_cast<std::int64_t>(analysedI_.size()) > sparse_->nzmax)
    return false;
  next_.assign(analysedP_.begin(), analysedP_.end() - 1);
  const int* start = analysedP_.data();
  const int* row = analysedI_.data();
  int* ri = sparse_->i;
  double* x = sparse_->x;
  int* next = next_.data();
  bool fits = true;
  for (std::size_t i = 0; i < rows.size() && fits; ++i) {
    const int r = static_cast<int>(i);
    rows.forEach(i, [&](int k, double d) {
      if (k >= 0 && k < n && d != 0.0 && fits) {  // NaN is stored
        const int at = next[k];
        if (at >= start[k + 1] || row[at] != r) {
          fits = false;
          return;
        }
        next[k] = at + 1;
        const double v = s[k] * d;
        ri[at] = r;
        x[at] = v;
        sums[k] += std::fabs(v);
      }
    });
  }
  if (!fits) return false;
  for (int k = 0; k < n; ++k)
    if (next[k] != start[k + 1]) return false;
  std::copy(analysedP_.begin(), analysedP_.end(), sparse_->p);
  rowsAnalysed_ = true;
  layoutAnalysed_ = true;
  return true;
}

std::uint64_t Jacobian::mapRows(const int* start, const int* columns, int* positions) {
  if (!isSparse() || !sparseReady_() || analysis_ == 0 ||
      analysedP_.size() != static_cast<std::size_t>(n_) + 1 ||
      static_cast<std::int64_t>(analysedI_.size()) > sparse_->nzmax)
    return 0;
  const int n = static_cast<int>(n_);
  // Rows in increasing order meet each column's analysed rows in order.
  next_.assign(analysedP_.begin(), analysedP_.end() - 1);
  const int* end = analysedP_.data() + 1;
  const int* row = analysedI_.data();
  int* next = next_.data();
  for (int i = 0; i < n; ++i)
    for (int q = start[i]; q < start[i + 1]; ++q) {
      const int k = columns[q];
      int at = -1;
      if (k >= 0 && k < n && next[k] < end[k] && row[next[k]] == i) at = next[k]++;
      positions[q] = at;
    }
  for (int k = 0; k < n; ++k)
    if (next[k] != end[k]) return 0;  // an analysed entry outside the rows
  return analysis_;
}

double* Jacobian::analysedValues() { return sparse_->x; }

void Jacobian::useAnalysed() {
  std::copy(analysedP_.begin(), analysedP_.end(), sparse_->p);
  if (!rowsAnalysed_) std::copy(analysedI_.begin(), analysedI_.end(), sparse_->i);
  rowsAnalysed_ = true;
  layoutAnalysed_ = true;
}

template <class Rows>
void Jacobian::fillRows_(const Rows& rows, const double* s, double* sums) {
  if (!isSparse() || !sparseReady_()) return;
  const int n = static_cast<int>(n_);
  for (int k = 0; k < n; ++k) sums[k] = 0.0;
  // A Newton step usually makes the pattern the factorisation was analysed
  // for: the values then go straight to their places, in one pass.
  if (fillAnalysed_(rows, s, sums)) return;
  for (int k = 0; k < n; ++k) sums[k] = 0.0;
  // counting pass: entries per column
  std::vector<std::int64_t> count(static_cast<std::size_t>(n) + 1, 0);
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows.forEach(i, [&](int k, double d) {
      if (k >= 0 && k < n && d != 0.0)  // NaN is stored
        ++count[static_cast<std::size_t>(k) + 1];
    });
  for (int k = 0; k < n; ++k)
    count[static_cast<std::size_t>(k) + 1] += count[static_cast<std::size_t>(k)];
  const std::int64_t total = count[static_cast<std::size_t>(n)];
  if (total > sparse_->nzmax &&
      !reserve_(total,
                std::max<std::int64_t>(total, 2 * static_cast<std::int64_t>(sparse_->nzmax))))
    return;  // no room can be made: the matrix stays empty and the factorisation fails
  rowsAnalysed_ = false;
  layoutAnalysed_ = false;
  int* p = sparse_->p;
  for (int k = 0; k <= n; ++k) p[k] = static_cast<int>(count[static_cast<std::size_t>(k)]);
  // Rows in increasing order, so each column's rows come out sorted, as the
  // column-by-column fill leaves them.
  std::vector<int>& next = next_;
  next.assign(p, p + n);
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows.forEach(i, [&](int k, double d) {
      if (k >= 0 && k < n && d != 0.0) {
        const double v = s[k] * d;
        const int at = next[static_cast<std::size_t>(k)]++;
        sparse_->i[at] = static_cast<int>(i);
        sparse_->x[at] = v;
        sums[k] += std::fabs(v);
      }
    });
}

void Jacobian::setFromRowDerivatives(const std::vector<const DerivativePairs*>& rows,
                                     const double* s, double* sums) {
  factorised_ = false;
  fillRows_(PairRows{rows}, s, sums);
}

void Jacobian::setFromRows(const int* start, const int* columns, const double* derivatives,
                           const double* s, double* sums) {
  factorised_ = false;
  if (n_ == 0) return;
  if (isSparse()) {
    fillRows_(FlatRows{n_, start, columns, derivatives}, s, sums);
    return;
  }
  // Dense: what setcolumn writes, s[k] times every derivative of column k
  // (the absent ones 0), and the sums in the same row order.
  const std::size_t n = n_;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < n; ++k) dense_[i * n + k] = s[k] * 0.0;
  for (std::size_t i = 0; i < n; ++i)
    for (int q = start[i]; q < start[i + 1]; ++q) {
      const int k = columns[q];
      if (k >= 0 && static_cast<std::size_t>(k) < n)
        dense_[i * n + static_cast<std::size_t>(k)] = s[k] * derivatives[q];
    }
  for (std::size_t k = 0; k < n; ++k) {
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += std::fabs(dense_[i * n + k]);
    sums[k] = sum;
  }
}

void Jacobian::setcolumns(const std::vector<Value>& residuals, const double* s, double* sums) {
  factorised_ = false;
  // Sparse: one pass over each residual's stored (direction, derivative)
  // pairs instead of one lookup per element.
  if (isSparse() && BaseActive::sparse()) {
    rows_.resize(n_);
    for (uint32_t i = 0; i < n_; ++i) rows_[i] = &residuals[i].value().sparseDerivatives();
    setFromRowDerivatives(rows_, s, sums);
    return;
  }
  for (uint32_t k = 0; k < n_; ++k) sums[k] = setcolumn(residuals, static_cast<int>(k), s[k]);
}
