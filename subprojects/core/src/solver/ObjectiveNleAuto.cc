#include "orvan/core/ObjectiveNleAuto.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "orvan/core/Jacobian.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/BaseActive.h"

// Lines of the equation systems are written from verbosity level + 2 on: ORVAN_LOG_ADJ with
// the adjustment -2.

namespace {

// The fractional parts of the square roots of the first `count` squarefree numbers from 2
// on. Those roots and 1 are linearly independent over the rationals, so no combination
// with rational coefficients of two or more of them (nor of their differences) is 0.
std::vector<double> irrationalParts(int count) {
  std::vector<double> parts;
  parts.reserve(static_cast<std::size_t>(count));
  // Squarefree numbers are 6/pi^2 of all: a sieve to twice the count (and a margin for
  // small counts) holds enough of them; it grows if not.
  for (std::size_t limit = 2 * static_cast<std::size_t>(count) + 16;
       parts.size() < static_cast<std::size_t>(count); limit *= 2) {
    parts.clear();
    std::vector<bool> square(limit + 1, false);
    for (std::size_t d = 2; d * d <= limit; ++d)
      for (std::size_t m = d * d; m <= limit; m += d * d) square[m] = true;
    for (std::size_t m = 2; m <= limit && parts.size() < static_cast<std::size_t>(count); ++m)
      if (!square[m]) {
        const double root = std::sqrt(static_cast<double>(m));
        parts.push_back(root - std::floor(root));
      }
  }
  return parts;
}

}  // namespace

ObjectiveNleAuto::ObjectiveNleAuto(std::string tag) : tagof_(std::move(tag)) {
  ORVAN_LOG_ADJ(3, -2, "Entered for " << tagof_);
}

ObjectiveNleAuto::~ObjectiveNleAuto() {
  for (auto* pairs : keptPairs_) Active::freePairs(pairs);
}

unsigned ObjectiveNleAuto::size() const {
  ORVAN_ASSERT(xp_.size() == residuals.size());
  return static_cast<unsigned>(xp_.size());
}

void ObjectiveNleAuto::addUnknown(Value* value, const std::string& tag) {
  residuals.emplace_back();
  xp_.push_back(value);
  tags_.push_back(tag);
  coloured_ = false;  // another system: its pattern is still to be seen
}

void ObjectiveNleAuto::changeUnknown(unsigned i, Value* value, const std::string& tag) {
  xp_[i] = value;
  tags_[i] = tag;
  coloured_ = false;
}

void ObjectiveNleAuto::appendtagof(const std::string& s) {
  tagof_ += "/";
  tagof_ += s;
}

bool ObjectiveNleAuto::init(double* x) {
  bool missing = false;
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) {
    if (xp_[i]) {
      x[i] = xp_[i]->toDouble();
      ORVAN_LOG_ADJ(4, -2, "Initting unknown[" << i << "] " << tags_[i] << " = " << x[i]);
    } else {
      ORVAN_LOG_ADJ(4, -2, "Impossible to init unknown[" << i << "] " << tags_[i]);
      missing = true;
    }
  }
  return missing;
}

void ObjectiveNleAuto::setx(unsigned i, Value& v) { xp_[i]->set(v); }

void ObjectiveNleAuto::copyresults(double* x) {
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) xp_[i]->value_rw() = x[i];
}

void ObjectiveNleAuto::clearderivatives() {
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) xp_[i]->value_rw().clearderivative();
}

void ObjectiveNleAuto::inactivate() {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) xp_[i]->value_rw().setInactive(direction_(i));
}

void ObjectiveNleAuto::print() const {
  ORVAN_LOG_ADJ(1, -2, "Listing unknowns");
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i)
    ORVAN_LOG_ADJ(1, -2, i << " - " << tags_[i] << " = " << xp_[i]->value().printFull());
}

void ObjectiveNleAuto::pushContext_() {
  pushContext_(compressing_ ? BaseActive::denseSize : static_cast<int>(size()));
}

void ObjectiveNleAuto::pushContext_(int directions) {
  BaseActive::rollContext(directions);
  contextPushed_ = true;
}

void ObjectiveNleAuto::popContext_() {
  contextPushed_ = false;
  clearing_ = false;
  unknownsReleased_ = false;
  compressing_ = false;
  BaseActive::unRollContext();
}

void ObjectiveNleAuto::beginEvaluation_(Jacobian* J) {
  residualsHeld_ = false;
  if (J) {
    chooseForm_(J);
    pushContext_();
    return;
  }
  // After compressed evaluations a residual pass at the top level runs in
  // five directions with no unknown seeded (at the cost of one without
  // directions: the pass is bound by memory), so that its numbers' inline
  // derivatives come out 0. Only worth it while the end of the solve can
  // keep the last such pass instead of its own unscaling passes.
  if (denseLeft_ && BaseActive::context() == 0 && pairsClean_()) {
    pushContext_(BaseActive::denseSize);
    clearing_ = true;
  }
}

bool ObjectiveNleAuto::pairsClean_() const {
  return pairsClearedAt_ == BaseActive::sparseContextsPushed();
}

// The caller vouches that the last evaluation was made at x (see
// unscaleSolution), so the unknowns hold x already.
bool ObjectiveNleAuto::holdsCleanEvaluation_() const {
  // A small system's Jacobians leave inline derivatives behind: only its own pass clears them.
  return residualsHeld_ && !denseLeft_ && size() > static_cast<unsigned>(BaseActive::denseSize) &&
         BaseActive::context() == 0 && pairsClean_();
}

bool ObjectiveNleAuto::compressedJacobianReady() const {
  return coloured_ && colour_.size() == size() && BaseActive::context() == 0;
}

void ObjectiveNleAuto::chooseForm_(Jacobian* J) {
  const unsigned n = size();
  patternGrew_ = false;
  // Only at the top level: a system solved inside another's evaluation with
  // derivatives shares the inline slots with the enclosing directions.
  compressing_ = J && compressionAllowed_ && coloured_ && colour_.size() == n && J->size() == n &&
                 BaseActive::context() == 0;
  if (compressing_) denseLeft_ = true;
}

bool ObjectiveNleAuto::repeatExactly_() {
  if (!patternGrew_) return false;
  ORVAN_LOG_ADJ(3, -2, "The Jacobian pattern of " << tagof_ << " has grown: exact evaluation");
  patternGrew_ = false;
  coloured_ = false;
  return true;
}

// Called after an exact evaluation, while the residuals hold their pairs.
// Greedy colouring in column order: each unknown takes the lowest colour
// that no unknown sharing a residual with it has taken yet.
void ObjectiveNleAuto::recordPattern_() {
  coloured_ = false;
  const unsigned n = size();
  if (n <= static_cast<unsigned>(BaseActive::denseSize) || !BaseActive::sparse()) return;
  patternStart_.assign(n + 1, 0);
  patternColumn_.clear();
  for (unsigned i = 0; i < n; ++i) {
    int count = 0;
    for (const auto& [k, d] : residuals[i].value().sparseDerivatives()) {
      if (k < 0 || static_cast<unsigned>(k) >= n) continue;
      // More unknowns in one residual than colours: no compression.
      if (++count > BaseActive::denseSize) return;
      patternColumn_.push_back(k);
    }
    patternStart_[i + 1] = static_cast<int>(patternColumn_.size());
  }
  // The rows of each column.
  std::vector<int>& columnStart = columnStart_;
  columnStart.assign(n + 1, 0);
  for (int k : patternColumn_) ++columnStart[static_cast<std::size_t>(k) + 1];
  for (unsigned k = 0; k < n; ++k) columnStart[k + 1] += columnStart[k];
  std::vector<int>& columnRow = columnRow_;
  columnRow.resize(patternColumn_.size());
  std::vector<int>& next = nextRow_;
  next.assign(columnStart.begin(), columnStart.end() - 1);
  for (unsigned i = 0; i < n; ++i)
    for (int q = patternStart_[i]; q < patternStart_[i + 1]; ++q)
      columnRow[static_cast<std::size_t>(next[static_cast<std::size_t>(patternColumn_[q])]++)] =
          static_cast<int>(i);
  mapped_ = 0;
  refused_ = 0;
  colour_.assign(n, 0);
  rowColours_.assign(n, 0);
  colours_ = 0;
  for (unsigned k = 0; k < n; ++k) {
    unsigned taken = 0;
    for (int q = columnStart[k]; q < columnStart[k + 1]; ++q) taken |= rowColours_[columnRow[q]];
    const int c = std::countr_one(taken);
    if (c >= BaseActive::denseSize) return;
    colour_[k] = static_cast<unsigned char>(c);
    for (int q = columnStart[k]; q < columnStart[k + 1]; ++q)
      rowColours_[columnRow[q]] |= static_cast<unsigned char>(1u << c);
    colours_ = std::max(colours_, c + 1);
  }
  int count[BaseActive::denseSize] = {};
  for (unsigned k = 0; k < n; ++k) ++count[colour_[k]];
  // The parts for fewer unknowns are the first of those for more: kept from the last pattern.
  if (irrationalParts_.size() < n) irrationalParts_ = irrationalParts(static_cast<int>(n));
  int rank[BaseActive::denseSize] = {};
  checkWeight_.resize(n);
  for (unsigned k = 0; k < n; ++k) {
    const int c = colour_[k];
    checkWeight_[k] = 1.0 + (rank[c]++ + 0.5 * irrationalParts_[k]) / count[c];
  }
  coloured_ = true;
}

// Inlined into the fills: it runs once per residual in their one pass. The check
// slot against the weighted row: rounding apart they agree exactly when the row's
// elements are right, and a dependency hidden in colour c beside unknown k puts
// (w_k - w_j) dF_i/dx_j between them. The tolerance is far above the rounding of
// the few operations a derivative takes, and far below any error that could
// change a Newton step.
[[gnu::always_inline]] inline bool ObjectiveNleAuto::rowGrew_(unsigned i, double* d) const {
  constexpr double tolerance = 1e-9;
  const double* r = residuals[i].value().denseDerivatives();
  const unsigned used = rowColours_[i];
  bool grown = false;
  for (int c = 0; c < BaseActive::denseSize; ++c) {
    d[c] = r[c];
    grown |= ((used >> c) & 1u) ? !std::isfinite(d[c]) : d[c] != 0.0;
  }
  double weighted = 0.0, size = 0.0;
  for (int q = patternStart_[i]; q < patternStart_[i + 1]; ++q) {
    const int k = patternColumn_[static_cast<std::size_t>(q)];
    const double t = checkWeight_[static_cast<std::size_t>(k)] * d[colour_[k]];
    weighted += t;
    size += std::fabs(t);
  }
  const double check = r[Active::checkSlot];
  // Written so that a NaN counts as grown.
  grown |= !(std::fabs(check - weighted) <= tolerance * (size + std::fabs(check)));
  return grown;
}

// Element (i, j) is residual i's derivative in direction colour(j). A
// derivative in a colour the row does not use means a dependency the
// pattern lacks; a non-finite one is left to the exact form, where an absent
// pair stays absent instead of becoming 0 * inf = NaN in a shared colour.
bool ObjectiveNleAuto::expandCompressed_(Jacobian* J, const double* scales, double* sums) {
  const unsigned n = size();
  expanded_.resize(patternColumn_.size());
  double d[BaseActive::denseSize];
  for (unsigned i = 0; i < n; ++i) {
    if (rowGrew_(i, d)) return false;
    for (int q = patternStart_[i]; q < patternStart_[i + 1]; ++q)
      expanded_[static_cast<std::size_t>(q)] = d[colour_[patternColumn_[q]]];
  }
  J->setFromRows(patternStart_.data(), patternColumn_.data(), expanded_.data(), scales, sums);
  return true;
}

// Whether the recorded pattern is mapped onto the Jacobian's analysed pattern
// (mapping it for a new analysis).
bool ObjectiveNleAuto::mappedOnto_(Jacobian* J) {
  const std::uint64_t analysis = J->analysis();
  if (!J->isSparse() || analysis == 0 || analysis == refused_) return false;
  if (mapped_ == analysis) return true;
  positions_.resize(patternColumn_.size());
  mapped_ = J->mapRows(patternStart_.data(), patternColumn_.data(), positions_.data());
  if (mapped_ == analysis) return true;
  mapped_ = 0;
  refused_ = analysis;
  return false;
}

// The residuals into y and the same values, sums and growth test as
// expandCompressed_ followed by the Jacobian's fill of the analysed pattern,
// which stores exactly the nonzero derivatives (NaN included): an entry of
// the recorded pattern the analysis lacks must be 0 and every analysed one
// nonzero, else the general fill decides. One pass over the residuals.
int ObjectiveNleAuto::fillAnalysed_(Jacobian* J, double* y, const double* scales,
                                    double* sums) {
  const unsigned n = size();
  std::fill(sums, sums + n, 0.0);
  double* values = J->analysedValues();
  const int* start = patternStart_.data();
  const int* column = patternColumn_.data();
  const int* position = positions_.data();
  const unsigned char* colour = colour_.data();
  int result = 1;  // 0 once the pattern has grown, -1 once the values do not fit
  for (unsigned i = 0; i < n; ++i) {
    // Unknown i is released here, in the same pass, instead of in a pass of
    // its own at the end of the evaluation.
    xp_[i]->value_rw().setInactive(colour[i]);
    y[i] = residuals[i].value().val();
    if (result == 0) continue;
    double d[BaseActive::denseSize];
    if (rowGrew_(i, d)) {
      result = 0;
      continue;
    }
    if (result < 0) continue;  // the remaining rows are still tested for growth
    for (int q = start[i]; q < start[i + 1]; ++q) {
      const int k = column[q];
      const double dk = d[colour[k]];
      const int at = position[q];
      if ((at >= 0) != (dk != 0.0)) {
        result = -1;
        break;
      }
      if (at < 0) continue;
      const double v = scales[k] * dk;
      values[at] = v;
      sums[k] += std::fabs(v);
    }
  }
  unknownsReleased_ = true;
  if (result == 1) J->useAnalysed();
  return result;
}

void ObjectiveNleAuto::evaluateUnscaled_(double* x) {
  if (settling_ && holdsCleanEvaluation_()) return;
  EvaluationGuard guard(*this);
  const unsigned n = size();
  // Each unknown takes a fresh number: value x, no derivatives in either
  // form and, unlike an assigned double, no emptied pair store, so that the
  // arithmetic of the pass below creates no pair stores at all.
  auto fresh = [&] {
    for (unsigned i = 0; i < n; ++i) xp_[i]->value_rw() = Active(x[i]);
  };
  if (denseLeft_) {
    pushContext_(BaseActive::denseSize);
    fresh();
    calculateResiduals(residuals, 0);
    // What inactivate() does: in five directions an unknown beyond the fifth
    // has neither a slot nor a registration of its own, so inactivation only
    // changes one that is active; the pass over the others only reads.
    for (unsigned i = 0; i < n; ++i) {
      Active& a = xp_[i]->value_rw();
      if (i < static_cast<unsigned>(BaseActive::denseSize) || a.isGenericActive())
        a.setInactive(static_cast<int>(i));
    }
    popContext_();
    denseLeft_ = false;
  }
  pushContext_();
  if (!BaseActive::sparse()) {
    fresh();
    calculateResiduals(residuals, 0);
    inactivate();
    popContext_();
    return;
  }
  // The sparse form: each unknown's pair store is held aside while the
  // residuals are computed from fresh numbers, and an unknown that has no
  // store after them takes its own back, emptied, for the pair that
  // inactivation leaves; the same pairs as a new store would hold.
  if (keptPairs_.size() > n) {
    for (std::size_t i = n; i < keptPairs_.size(); ++i) Active::freePairs(keptPairs_[i]);
    keptPairs_.resize(n);
  }
  keptPairs_.resize(n, nullptr);
  for (unsigned i = 0; i < n; ++i) {
    Active& a = xp_[i]->value_rw();
    a.swapPairs(keptPairs_[i]);  // a store still held here goes with the fresh number's
    a = Active(x[i]);
  }
  calculateResiduals(residuals, 0);
  for (unsigned i = 0; i < n; ++i) {
    Active& a = xp_[i]->value_rw();
    auto*& kept = keptPairs_[i];
    if (!a.hasPairs() && kept) {
      // What inactivation writes into a new store: the one pair (i, 0).
      if (kept->size() != 1 || kept->front().first != static_cast<int>(i)) {
        kept->clear();
        kept->emplace_back(static_cast<int>(i), 0.0);
      }
      a.swapPairs(kept);
    }
    a.setInactive(static_cast<int>(i));
  }
  popContext_();
  pairsClearedAt_ = BaseActive::sparseContextsPushed();
  residualsHeld_ = true;
}

void ObjectiveNleAuto::abandonEvaluation_() {
  if (!contextPushed_) return;
  inactivate();
  popContext_();
}

void ObjectiveNleAuto::operator()(double* x, double* y, Jacobian* J) {
  ORVAN_LOG_ADJ(3, -2, "Entered for " << tagof_);
  try {
    do {
      EvaluationGuard guard(*this);
      prepare_(x, J);
      calculateResiduals(residuals, 0);
      packResults_(x, y, J);
    } while (repeatExactly_());
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void ObjectiveNleAuto::scalex(double*) {}

void ObjectiveNleAuto::unscalex(double* x) {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  evaluateUnscaled_(x);
}

void ObjectiveNleAuto::unscaleSolution(double* x) {
  settling_ = true;
  try {
    unscalex(x);
  } catch (...) {
    settling_ = false;
    throw;
  }
  settling_ = false;
}

void ObjectiveNleAuto::prepare_(double* x, Jacobian* J) {
  const unsigned n = size();
  ORVAN_LOG_ADJ(3, -2, "Entered with size = " << n);
  if (J) ORVAN_LOG_ADJ(4, -2, "Setting " << n << " active variables");
  beginEvaluation_(J);
  const bool logging = logs(4, -2);
  // One pass over the unknowns: each is seeded and takes its value.
  for (unsigned i = 0; i < n; ++i) {
    if (J) {
      if (logging) ORVAN_LOG_ADJ(4, -2, "Activating unknown[" << i << "] " << tags_[i]);
      setActive(i);
    }
    setValue(i, x[i]);
  }
  if (logging)
    for (unsigned i = 0; i < n; ++i)
      ORVAN_LOG_ADJ(4, -2,
                    "unknown[" << i << "] " << tags_[i] << " = " << xp_[i]->value().printFull());
  ORVAN_LOG_ADJ(4, -2, "done");
}

void ObjectiveNleAuto::packResults_(double*, double* y, Jacobian* J) {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  const unsigned n = size();
  if (!J) {
    writeResults_(y, J, nullptr, nullptr);
    return;
  }
  sums_.assign(n, 0.0);
  if (!writeResults_(y, J, unitScales_(n), sums_.data())) return;
  if (logs(1, -2))
    for (unsigned j = 0; j < n && !patternGrew_; ++j)
      if (sums_[j] == 0.0)
        ORVAN_LOG_ADJ(1, -2, "Variable " << j << " has no effect on any equation: singularity");
  releaseUnknowns_();
}

bool ObjectiveNleAuto::writeResults_(double* y, Jacobian* J, const double* scales,
                                     double* sums) {
  const unsigned n = size();
  if (logs(4, -2))
    for (unsigned i = 0; i < n; ++i)
      ORVAN_LOG_ADJ(4, -2, "y[" << i << "] = " << residuals[i].value().printFull());
  if (J && compressing_ && mappedOnto_(J)) {
    ORVAN_ASSERT(n == J->size());
    J->clear();
    lastCompressed_ = true;
    const int filled = fillAnalysed_(J, y, scales, sums);
    if (filled == 0 || (filled < 0 && !expandCompressed_(J, scales, sums))) patternGrew_ = true;
    return true;
  }
  const Value* r = residuals.data();
  for (unsigned i = 0; i < n; ++i) y[i] = r[i].toDouble();
  if (!J) {
    if (clearing_) {
      popContext_();
      denseLeft_ = false;
    }
    residualsHeld_ = true;
    return false;
  }
  ORVAN_ASSERT(n == J->size());
  J->clear();
  lastCompressed_ = compressing_;
  if (compressing_) {
    if (!expandCompressed_(J, scales, sums)) patternGrew_ = true;
    return true;
  }
  J->setcolumns(residuals, scales, sums);
  if (compressionAllowed_) recordPattern_();
  return true;
}

void ObjectiveNleAuto::releaseUnknowns_() {
  if (!unknownsReleased_) inactivate();
  unknownsReleased_ = false;
  ORVAN_LOG_ADJ(4, -2, "Unsetting " << size() << " active variables");
  popContext_();
}

int ObjectiveNleAuto::zero_residuals(std::vector<Value>& residuals, uint32_t offset) {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) {
    ORVAN_LOG_ADJ(4, -2, "xp_[" << i << "] = " << xp_[i]->value().printFull());
    residuals[offset + i] = Zero + xp_[i]->value().adval();
    ORVAN_LOG_ADJ(4, -2, "y[" << i << "] = " << residuals[offset + i].value().printFull());
  }
  ORVAN_LOG_ADJ(4, -2, "Done");
  return static_cast<int>(n);
}
