/*
 * Keeps the NRTL pair parameters and the UNIFAC components in static stores, one set for the whole
 * program. A pair store is a flat row-major vector with (i, j) at i * NCOMPONENTS + j. resize()
 * has to run when NCOMPONENTS changes, because the setters and accessors throw while a store has
 * another size. The setters check indices and sizes before writing both directions of a pair,
 * while the accessors hand out references into the vector. UNIFAC components are appended to a map
 * under consecutive numbers instead.
 */
#include "orvan/phases/ActivityParameters.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "orvan/core/ComponentListInterface.h"
#include "orvan/utility/Error.h"

namespace Phase::Activity {

std::vector<double> ParametersNrtl1::A_;
std::vector<double> ParametersNrtl1::B_;
std::vector<double> ParametersNrtl2::AA_;
std::vector<double> ParametersNrtl2::AB_;
std::vector<double> ParametersNrtl2::TA_;
std::vector<double> ParametersNrtl2::TB_;
std::vector<double> ParametersNrtl2::TC_;
std::vector<double> ParametersNrtl2::TD_;
std::map<int, ComponentUnifac> ParametersUnifac::components_;

namespace {

// A negative NCOMPONENTS counts as 0 here; squared as it stands, -3 would ask for 9 entries.
std::size_t squared() {
  const std::size_t n = NCOMPONENTS > 0 ? static_cast<std::size_t>(NCOMPONENTS) : 0;
  return n * n;
}

// Recovers N from N * N entries. Adding 0.5 rounds to the nearest integer, so 9 entries give 3
// even if the root came out a hair low. A size that is no square still gives a number, 2 for 5
// entries, so resizeMatrix multiplies back before it trusts the result.
int countOf(const std::vector<double>& m) {
  return static_cast<int>(std::sqrt(static_cast<double>(m.size())) + 0.5);
}

// To N = NCOMPONENTS: every pair that exists in both sizes keeps its value, the new pairs
// are 0 (a plain cut or extension of the vector would move the pairs to other positions).
void resizeMatrix(std::vector<double>& m) {
  const int before = countOf(m);
  const int n = NCOMPONENTS > 0 ? NCOMPONENTS : 0;
  // The second test catches a size that only rounds to n, such as 3 entries with n = 2.
  if (before == n && m.size() == squared()) return;
  std::vector<double> resized(squared(), 0.0);
  const int kept = before < n ? before : n;
  // Only a true square has rows to copy; any other size leaves the result all 0. From 2 to 3
  // components, pair (1, 0) moves from index 1 * 2 + 0 = 2 to 1 * 3 + 0 = 3.
  if (m.size() == static_cast<std::size_t>(before) * static_cast<std::size_t>(before))
    for (int i = 0; i < kept; ++i)
      for (int j = 0; j < kept; ++j)
        resized[static_cast<std::size_t>(i * n + j)] = m[static_cast<std::size_t>(i * before + j)];
  // The old storage is freed with resized, so references taken from the accessors before a change
  // of size must not be used afterwards.
  m.swap(resized);
}

// The checks of a setter, in their order; each names the condition that failed.
void requirePair(int i, int j, const char* function) {
  // Tested first, so (-1, -1) reports "i != j". The setters therefore leave the diagonal alone,
  // and it stays 0 unless written through an accessor.
  if (i == j) throw ErrorRunTime(function, "i != j");
  if (i < 0) throw ErrorRunTime(function, "i >= 0");
  if (j < 0) throw ErrorRunTime(function, "j >= 0");
  if (i >= NCOMPONENTS) throw ErrorRunTime(function, "i < NCOMPONENTS");
  if (j >= NCOMPONENTS) throw ErrorRunTime(function, "j < NCOMPONENTS");
}

void requireSized(const std::vector<double>& m, const char* name, const char* function) {
  if (m.size() != squared())
    throw ErrorRunTime(function, std::string(name) +
                                     ".size() == static_cast<unsigned int>(NCOMPONENTS * "
                                     "NCOMPONENTS)");
}

// Entry (i, j) of a store sized for the component list.
double& entry(std::vector<double>& m, const char* name, int i, int j, const char* function) {
  // Unlike requirePair, this lets i == j through.
  if (i < 0 || j < 0 || i >= NCOMPONENTS || j >= NCOMPONENTS)
    throw ErrorRunTime(function, std::string(name) + "(" + std::to_string(i) + ", " +
                                     std::to_string(j) + ") outside the " +
                                     std::to_string(NCOMPONENTS) + " components");
  // Valid indices are not enough: after the component list grows, the vector is too short until
  // resize() has run.
  requireSized(m, (std::string(name) + "_").c_str(), function);
  return m[static_cast<std::size_t>(i * NCOMPONENTS + j)];
}

// Checks nothing itself, so requirePair and requireSized have to come first. With 3 components,
// pair (0, 2) writes indices 2 and 6.
void setPair(std::vector<double>& m, int i, int j, double ij, double ji) {
  m[static_cast<std::size_t>(i * NCOMPONENTS + j)] = ij;
  m[static_cast<std::size_t>(j * NCOMPONENTS + i)] = ji;
}

}  // namespace

int ParametersNrtl1::size() { return countOf(A_); }

void ParametersNrtl1::resize() {
  resizeMatrix(A_);
  resizeMatrix(B_);
}

// One value serves both directions, whereas setB takes one for each.
void ParametersNrtl1::setA(int i, int j, double a) {
  requirePair(i, j, __PRETTY_FUNCTION__);
  requireSized(A_, "A_", __PRETTY_FUNCTION__);
  setPair(A_, i, j, a, a);
}

void ParametersNrtl1::setB(int i, int j, double bij, double bji) {
  requirePair(i, j, __PRETTY_FUNCTION__);
  requireSized(B_, "B_", __PRETTY_FUNCTION__);
  setPair(B_, i, j, bij, bji);
}

double& ParametersNrtl1::A(int i, int j) { return entry(A_, "A", i, j, __PRETTY_FUNCTION__); }
double& ParametersNrtl1::B(int i, int j) { return entry(B_, "B", i, j, __PRETTY_FUNCTION__); }

// TA_ stands for all six stores, which resize() keeps at one size.
int ParametersNrtl2::size() { return countOf(TA_); }

void ParametersNrtl2::resize() {
  resizeMatrix(TA_);
  resizeMatrix(TB_);
  resizeMatrix(TC_);
  resizeMatrix(TD_);
  resizeMatrix(AA_);
  resizeMatrix(AB_);
}

void ParametersNrtl2::setTABCD(int i, int j, double TAij, double TAji, double TBij, double TBji,
                               double TCij, double TCji, double TDij, double TDji) {
  requirePair(i, j, __PRETTY_FUNCTION__);
  // All four sizes are checked before the first write, so a refusal leaves no store updated
  // without the others.
  requireSized(TA_, "TA_", __PRETTY_FUNCTION__);
  requireSized(TB_, "TB_", __PRETTY_FUNCTION__);
  requireSized(TC_, "TC_", __PRETTY_FUNCTION__);
  requireSized(TD_, "TD_", __PRETTY_FUNCTION__);
  setPair(TA_, i, j, TAij, TAji);
  setPair(TB_, i, j, TBij, TBji);
  setPair(TC_, i, j, TCij, TCji);
  setPair(TD_, i, j, TDij, TDji);
}

void ParametersNrtl2::setAAB(int i, int j, double aa, double ab) {
  requirePair(i, j, __PRETTY_FUNCTION__);
  requireSized(AA_, "AA_", __PRETTY_FUNCTION__);
  requireSized(AB_, "AB_", __PRETTY_FUNCTION__);
  setPair(AA_, i, j, aa, aa);
  setPair(AB_, i, j, ab, ab);
}

double& ParametersNrtl2::AA(int i, int j) { return entry(AA_, "AA", i, j, __PRETTY_FUNCTION__); }
double& ParametersNrtl2::AB(int i, int j) { return entry(AB_, "AB", i, j, __PRETTY_FUNCTION__); }
double& ParametersNrtl2::TA(int i, int j) { return entry(TA_, "TA", i, j, __PRETTY_FUNCTION__); }
double& ParametersNrtl2::TB(int i, int j) { return entry(TB_, "TB", i, j, __PRETTY_FUNCTION__); }
double& ParametersNrtl2::TC(int i, int j) { return entry(TC_, "TC", i, j, __PRETTY_FUNCTION__); }
double& ParametersNrtl2::TD(int i, int j) { return entry(TD_, "TD", i, j, __PRETTY_FUNCTION__); }

// size() is read before the new key is inserted, so the first component gets key 0 and the next
// key 1.
void ParametersUnifac::addComponent(const ComponentUnifac& c) { components_[size()] = c; }

void ParametersUnifac::clearComponents() { components_.clear(); }

int ParametersUnifac::size() { return static_cast<int>(components_.size()); }

// An unknown number throws std::out_of_range from the map, not ErrorRunTime, and inserts nothing.
ComponentUnifac& ParametersUnifac::at(int i) { return components_.at(i); }

std::map<int, ComponentUnifac>& ParametersUnifac::components() { return components_; }

}  // namespace Phase::Activity
