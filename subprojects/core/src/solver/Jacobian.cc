#include "orvan/core/Jacobian.h"

#include "orvan/core/LuDense.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

#include <cs.h>

void Jacobian::SparseDeleter::operator()(cs_di_sparse* a) const { cs_di_spfree(a); }
void Jacobian::SymbolicDeleter::operator()(cs_di_symbolic* s) const { cs_di_sfree(s); }
void Jacobian::NumericDeleter::operator()(cs_di_numeric* f) const { cs_di_nfree(f); }
void Jacobian::WorkDeleter::operator()(double* w) const { cs_di_free(w); }

Jacobian::Jacobian() = default;

Jacobian::~Jacobian() { resize(0); }

void Jacobian::resize(unsigned int n) {
  factorised_ = false;
  release();
  work_.reset();
  workSize_ = 0;
  previous_.reset();
  refactorisations_ = 0;
  symbolic_.reset();
  analysis_ = 0;
  rowsAnalysed_ = false;
  layoutAnalysed_ = false;
  analysedP_.clear();
  analysedP_.shrink_to_fit();
  analysedI_.clear();
  analysedI_.shrink_to_fit();
  dense_.clear();
  dense_.shrink_to_fit();
  pivots_.clear();
  pivots_.shrink_to_fit();
  rows_ = {};
  next_ = {};
  sparse_.reset();
  n_ = n;
  if (n_ == 0) return;
  if (isSparse()) {
    // CXSparse counts in int: a size beyond its range leaves the matrix
    // missing, which every operation treats as "nothing stored".
    if (n_ > static_cast<uint32_t>(INT_MAX - 1)) return;
    const std::int64_t nn = static_cast<std::int64_t>(n_);
    // Sixteen entries a column (at most a tenth of the full matrix) to
    // start with: the fill reserves exactly what the pattern needs, so a
    // large system does not pay for n^2/10 entries it never uses.
    const std::int64_t initial = std::min<std::int64_t>(std::min(nn * nn / 10, 16 * nn), INT_MAX);
    sparse_.reset(
        cs_di_spalloc(static_cast<int>(nn), static_cast<int>(nn), static_cast<int>(initial), 1, 0));
  } else {
    dense_.assign(static_cast<std::size_t>(n_) * n_, 0.0);
    pivots_.assign(n_, 0);
  }
  clear();
}

bool Jacobian::sparseReady_() const { return sparse_ && sparse_->nz == -1; }

std::int64_t Jacobian::capacity() const { return sparse_ ? sparse_->nzmax : 0; }

bool Jacobian::reserve_(std::int64_t needed, std::int64_t wanted) {
  if (needed <= sparse_->nzmax && wanted <= sparse_->nzmax) return true;
  const std::int64_t target = std::min<std::int64_t>(std::max(needed, wanted), INT_MAX);
  if (target < needed) return false;  // beyond what CXSparse can index
  return cs_di_sprealloc(sparse_.get(), static_cast<int>(target)) != 0;
}

void Jacobian::clear() {
  factorised_ = false;
  if (n_ == 0) return;
  if (isSparse()) {
    if (sparseReady_()) std::fill(sparse_->p, sparse_->p + n_ + 1, 0);
    layoutAnalysed_ = false;
  } else {
    std::fill(dense_.begin(), dense_.end(), 0.0);
  }
}

const double& Jacobian::elem(int i, int k) const {
  if (!isSparse()) return dense_[static_cast<std::size_t>(i) * n_ + static_cast<std::size_t>(k)];
  if (!sparseReady_() || i < 0 || k < 0 || i >= sparse_->m || k >= sparse_->n) return zero_;
  const int* p = sparse_->p;
  for (int q = p[k]; q < p[k + 1]; ++q)
    if (sparse_->i[q] == i) return sparse_->x[q];
  return zero_;
}

void Jacobian::setelem(int i, int k, double v) {
  factorised_ = false;
  if (!isSparse()) {
    dense_[static_cast<std::size_t>(i) * n_ + static_cast<std::size_t>(k)] = v;
    return;
  }
  if (!sparseReady_() || i < 0 || k < 0 || i >= sparse_->m || k >= sparse_->n) return;
  int* p = sparse_->p;
  for (int q = p[k]; q < p[k + 1]; ++q)
    if (sparse_->i[q] == i) {
      sparse_->x[q] = v;
      return;
    }
  // Insert at the end of column k's segment; later columns move up by one.
  rowsAnalysed_ = false;
  layoutAnalysed_ = false;
  const int n = sparse_->n;
  const std::int64_t count = static_cast<std::int64_t>(p[n]) + 1;
  if (count >= sparse_->nzmax && !reserve_(count, 2 * count))
    return;  // no room can be made: the element stays absent
  const int pos = p[k + 1];
  const int end = p[n];
  std::memmove(sparse_->i + pos + 1, sparse_->i + pos,
               sizeof(int) * static_cast<std::size_t>(end - pos));
  std::memmove(sparse_->x + pos + 1, sparse_->x + pos,
               sizeof(double) * static_cast<std::size_t>(end - pos));
  for (int c = k + 1; c <= n; ++c) ++p[c];
  sparse_->i[pos] = i;
  sparse_->x[pos] = v;
}

void Jacobian::scaleelem(int i, int k, double s) {
  factorised_ = false;
  if (!isSparse()) {
    dense_[static_cast<std::size_t>(i) * n_ + static_cast<std::size_t>(k)] *= s;
    return;
  }
  if (!sparseReady_() || i < 0 || k < 0 || i >= sparse_->m || k >= sparse_->n) return;
  const int* p = sparse_->p;
  for (int q = p[k]; q < p[k + 1]; ++q)
    if (sparse_->i[q] == i) sparse_->x[q] *= s;
}

bool Jacobian::nonzero(int i, int k) const {
  if (!isSparse())
    return dense_[static_cast<std::size_t>(i) * n_ + static_cast<std::size_t>(k)] !=
           0.0;  // NaN counts
  if (!sparseReady_() || i < 0 || k < 0 || i >= sparse_->m || k >= sparse_->n) return false;
  const int* p = sparse_->p;
  for (int q = p[k]; q < p[k + 1]; ++q)
    if (sparse_->i[q] == i) return true;
  return false;
}

unsigned Jacobian::nonzerocount() const {
  if (n_ == 0) return 0;
  if (isSparse()) return sparseReady_() ? static_cast<unsigned>(sparse_->p[sparse_->n]) : 0u;
  return static_cast<unsigned>(
      std::count_if(dense_.begin(), dense_.end(), [](double v) { return v != 0.0; }));
}

void Jacobian::transposeTimes(const double* f, double* g) const {
  const std::size_t n = n_;
  if (!isSparse()) {
    for (std::size_t k = 0; k < n; ++k) {
      double sum = 0.0;
      for (std::size_t i = 0; i < n; ++i) sum += dense_[i * n + k] * f[i];
      g[k] = sum;
    }
    return;
  }
  // A non-finite residual turns even the absent elements' products into NaN:
  // take the element-by-element route so the result is the same as dense.
  const bool finite = std::all_of(f, f + n, [](double v) { return std::isfinite(v); });
  if (!finite || !sparseReady_()) {
    for (std::size_t k = 0; k < n; ++k) {
      double sum = 0.0;
      for (std::size_t i = 0; i < n; ++i)
        sum += elem(static_cast<int>(i), static_cast<int>(k)) * f[i];
      g[k] = sum;
    }
    return;
  }
  const int* p = sparse_->p;
  for (std::size_t k = 0; k < n; ++k) {
    double sum = 0.0;
    for (int q = p[k]; q < p[k + 1]; ++q) sum += sparse_->x[q] * f[sparse_->i[q]];
    g[k] = sum;
  }
}

int Jacobian::dense_decomp_(double* a, unsigned long n) {
  if (n == 0) return 0;
  if (n == 1) {
    a[0] = 1.0 / a[0];
    return 0;
  }
  std::fill(pivots_.begin(), pivots_.begin() + static_cast<std::ptrdiff_t>(n), 0);
  return lu_decomp(a, pivots_.data(), static_cast<int>(n)) == -1 ? 6 : 0;
}

int Jacobian::dense_solve_(double* a, unsigned long n, double* b) {
  if (n == 0) return 0;
  if (n == 1) {
    b[0] = b[0] * a[0];
    return 0;
  }
  return lu_solve(a, b, pivots_.data(), static_cast<int>(n)) == -1 ? 7 : 0;
}

void Jacobian::absTimes(const double* x, double* y) const {
  const std::size_t n = n_;
  std::fill(y, y + n, 0.0);
  if (!isSparse()) {
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t k = 0; k < n; ++k) y[i] += std::fabs(dense_[i * n + k] * x[k]);
    return;
  }
  if (!sparseReady_()) return;
  const int* p = sparse_->p;
  for (std::size_t k = 0; k < n; ++k)
    for (int q = p[k]; q < p[k + 1]; ++q) y[sparse_->i[q]] += std::fabs(sparse_->x[q] * x[k]);
}

int Jacobian::decompose() {
  factorised_ = false;
  if (!isSparse()) return dense_decomp_(dense_.data(), n_);
  if (!sparseReady_()) return 6;
  release();
  // The ordering depends on the pattern alone: a Newton iteration whose
  // Jacobian has the same nonzeros as the last one reuses it.
  if (!samePattern_()) {
    previous_.reset();
    analysis_ = 0;
    rowsAnalysed_ = false;
    layoutAnalysed_ = false;
    symbolic_.reset(cs_di_sqr(2, sparse_.get(), 0));
    analysedP_.clear();
    analysedI_.clear();
    if (!symbolic_) return 1;
    const int nz = sparse_->p[n_];
    analysedP_.assign(sparse_->p, sparse_->p + n_ + 1);
    analysedI_.assign(sparse_->i, sparse_->i + nz);
    static std::atomic<std::uint64_t> serials{0};
    analysis_ = ++serials;
    rowsAnalysed_ = true;
    layoutAnalysed_ = true;
  }
  // The work space outlives the factors: a fresh one at every Newton step
  // would cost the pages of a new allocation each time.
  if (!work_ || workSize_ != n_) {
    work_.reset(static_cast<double*>(cs_di_malloc(static_cast<int>(n_), sizeof(double))));
    workSize_ = work_ ? n_ : 0u;
  }
  if (!work_) return 1;
  // The same pattern mostly keeps its pivots from one Newton step to the
  // next: the last factors' patterns then take the new values directly.
  if (previous_ && refactor_(work_.get())) {
    numeric_ = std::move(previous_);
    ++refactorisations_;
    return 0;
  }
  previous_.reset();
  numeric_.reset(cs_di_lu(sparse_.get(), symbolic_.get(), pivotTolerance_));
  if (!numeric_) return 1;
  return 0;
}

// Left-looking: column k of the permuted matrix is scattered into x (rows in
// pivot order), reduced by the columns of L that U's column k names, in the
// order U holds them, and split at the pivot into U and L. The pivot must be
// the one a fresh factorisation with the same tolerance takes: the diagonal
// entry while it is acceptable, otherwise the only largest candidate.
bool Jacobian::refactor_(double* x) {
  const cs_di_numeric* f = previous_.get();
  const cs_di* A = sparse_.get();
  const cs_di* L = f->L;
  const cs_di* U = f->U;
  const int* q = symbolic_->q;
  const int* pinv = f->pinv;
  if (!L || !U || !pinv) return false;
  const int n = static_cast<int>(n_);
  std::fill(x, x + n, 0.0);
  bool accepted = true;
  for (int k = 0; k < n && accepted; ++k) {
    const int col = q ? q[k] : k;
    for (int p = A->p[col]; p < A->p[col + 1]; ++p) x[pinv[A->i[p]]] = A->x[p];
    for (int p = U->p[k]; p < U->p[k + 1]; ++p) {
      const int r = U->i[p];
      if (r == k) continue;
      const double ur = x[r];
      U->x[p] = ur;
      x[r] = 0.0;
      for (int t = L->p[r]; t < L->p[r + 1]; ++t)
        if (L->i[t] != r) x[L->i[t]] -= L->x[t] * ur;
    }
    const double pivot = x[k];
    const double magnitude = std::fabs(pivot);
    double largest = magnitude;
    int ties = 1;
    for (int t = L->p[k]; t < L->p[k + 1]; ++t) {
      if (L->i[t] == k) continue;
      const double v = std::fabs(x[L->i[t]]);
      if (std::isnan(v)) {
        largest = v;  // refused below: a fresh factorisation decides
        break;
      }
      if (v > largest) {
        largest = v;
        ties = 1;
      } else if (v == largest) {
        ++ties;
      }
    }
    if (!std::isfinite(largest) || !(largest > 0.0)) {
      accepted = false;
    } else if (pinv[col] == k) {
      accepted = magnitude >= pivotTolerance_ * largest;
    } else {
      const int diagonal = pinv[col];
      const bool diagonalFits =
          diagonal > k && std::fabs(x[diagonal]) >= pivotTolerance_ * largest;
      accepted = !diagonalFits && magnitude == largest && ties == 1;
    }
    if (accepted) {
      for (int p = U->p[k]; p < U->p[k + 1]; ++p)
        if (U->i[p] == k) U->x[p] = pivot;
      for (int t = L->p[k]; t < L->p[k + 1]; ++t) {
        const int r = L->i[t];
        if (r != k) L->x[t] = x[r] / pivot;
        x[r] = 0.0;
      }
    }
    x[k] = 0.0;
  }
  return accepted;
}

namespace {

// L x = b for the factors' L, whose columns each start with their diagonal 1: the
// library's general solve divides by it, a division on the chain from one row to the
// next that changes no bit of the result.
void unitLowerSolve(const cs_di& L, double* x) {
  const int* p = L.p;
  const int* i = L.i;
  const double* v = L.x;
  for (int j = 0; j < L.n; ++j) {
    const double xj = x[j];
    for (int t = p[j] + 1; t < p[j + 1]; ++t) x[i[t]] -= v[t] * xj;
  }
}

}  // namespace

int Jacobian::solve(double* b) {
  if (!isSparse()) return dense_solve_(dense_.data(), n_, b);
  return solveSparse_(numeric_.get(), b);
}

int Jacobian::solveSparse_(const cs_di_numeric* factors, double* b) {
  // Solving without factors would dereference nothing: report the failed factorisation.
  if (!symbolic_ || factors == nullptr || !work_) return 1;
  const int n = static_cast<int>(n_);
  double* w = work_.get();
  cs_di_ipvec(factors->pinv, b, w, n);
  unitLowerSolve(*factors->L, w);
  cs_di_usolve(factors->U, w);
  cs_di_ipvec(symbolic_->q, w, b, n);
  return 0;
}

// backslash keeps the dense factors in place of the matrix and moves the sparse ones to
// the start of the next factorisation: both still solve with the matrix they factorised.
int Jacobian::solveAgain(double* b) {
  if (!isSparse()) return factorised_ ? dense_solve_(dense_.data(), n_, b) : 1;
  return solveSparse_(previous_.get(), b);
}

void Jacobian::release() { numeric_.reset(); }

bool Jacobian::samePattern_() const {
  if (!symbolic_ || analysedP_.size() != static_cast<std::size_t>(n_) + 1) return false;
  if (layoutAnalysed_) return true;
  const int nz = sparse_->p[n_];
  return static_cast<std::size_t>(nz) == analysedI_.size() &&
         std::equal(analysedP_.begin(), analysedP_.end(), sparse_->p) &&
         std::equal(analysedI_.begin(), analysedI_.end(), sparse_->i);
}

int Jacobian::backslash(double* b) {
  const int code = decompose();
  if (code != 0) {
    release();
    return code;
  }
  const int solved = solve(b);
  factorised_ = solved == 0;
  // The factors stay as the start of the next factorisation, not for solve.
  if (solved == 0 && isSparse()) previous_ = std::move(numeric_);
  release();
  return solved;
}
