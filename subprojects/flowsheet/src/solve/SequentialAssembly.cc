/*
 * Solves a set of equations variable = expression by repeated passes. A pass calls makeAssignment
 * for each equation: the first pass builds the list, later ones walk it by position and renew the
 * right-hand sides. A direct or Wegstein step then moves the variables, and deltaseq sums how far
 * the pass was from what it started with. Passes and steps must alternate, because the pass shifts
 * the old right-hand side and the step the old variable. The assembly owns its assignments,
 * scalers and cuts, but not the variables, which it reaches by pointer.
 */
#include "orvan/flowsheet/SequentialAssembly.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "orvan/core/NumericFunctions.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace {
// The bounds of Wegstein's factor q in x := q x + (1 - q) g(x).
constexpr double wegsteinQmin = -5.0;
// At q = 0 the step lands on g(x) itself; at the lower bound of -5 it is x + 6 (g(x) - x).
constexpr double wegsteinQmax = 0.0;

std::string printed(const Value& v) {
  std::ostringstream out;
  v.print_(out);
  return out.str();
}
}  // namespace

// Keeps the address of lhs, since the steps write through it: the variable must outlive the
// assignment.
Assignment::Assignment(Value& lhs, const Value& rhs, std::string tag_)
    : tag(std::move(tag_)), LHSP(&lhs), RHS(rhs), oldLHS(), oldRHS(), scale() {
  ORVAN_LOG(3, "Entered with tag = " << tag << " RHS = " << printed(rhs));
}

Assignment::~Assignment() = default;

std::ostream& Assignment::print(std::ostream& out) const {
  out << "Equation " << tag << ": " << printed(*LHSP) << " = " << printed(RHS) << std::endl;
  return out;
}

void Assignment::printme() const { print(std::cout); }

void Assignment::directstep(double d, double c) {
  const char* function = "void Assignment::directstep(double, double)";
  try {
    Value step = (RHS - *LHSP) * (one - d);
    // The limit is relative to the present value: 1 for a variable at 10 with c = 0.1. A c of one
    // leaves the step unclipped.
    if (c != one) clipabs(step, *LHSP * c);
    Value next = *LHSP + step;
    ORVAN_LOG(4, "setting " << tag << " = " << printed(next) << " was = " << printed(*LHSP)
                            << " and before that " << printed(oldLHS));
    // The old value is saved before the variable is overwritten; delta and the next Wegstein step
    // read it.
    oldLHS = *LHSP;
    *LHSP = next;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Extrapolates along the line through the last two passes. The assembly's damping and maximum
// change play no part here.
void Assignment::wegsteinstep() {
  const char* function = "void Assignment::wegsteinstep()";
  try {
    // Two different points are needed: an unchanged variable would make the slope a division by
    // zero. Otherwise the full direct step is taken.
    if (oldLHS != *LHSP && oldRHS != RHS) {
      // The slope of g between the passes. If x = 1 gave 3 and x = 3 gave 4, psi is 0.5, q is -1
      // and the next x is -3 + 2 * 4 = 5, the fixed point of that line.
      const Value psi = (oldRHS - RHS) / (oldLHS - *LHSP);
      // A slope of exactly one would divide by zero, so q = 0, the direct step, stands in.
      Value q = psi.toDouble() == 1.0 ? Zero : (Zero - psi) / (One - psi);
      // Bounded: a slope near one makes q unbounded, and the step then throws the variable
      // far beyond anything either pass saw (flows of 1e306, then NaN). Between the bounds
      // the step accelerates up to sixfold and never damps below the direct step.
      if (!std::isfinite(q.toDouble()) || q.toDouble() > wegsteinQmax)
        q = Value(wegsteinQmax);
      else if (q.toDouble() < wegsteinQmin)
        q = Value(wegsteinQmin);
      ORVAN_LOG(4, "directstep would have been = " << printed(RHS));
      ORVAN_LOG(4, "q = " << printed(q) << " psi = " << printed(psi));
      Value next = q * *LHSP + (One - q) * RHS;
      // An accelerated step that crosses zero from the value the pass computed goes where
      // no flow or pressure can be (a trace's flow at -1e-36, its stream's fractions then
      // negative and its flash in error): the pass's own value is taken instead.
      if ((RHS.toDouble() >= 0.0) != (next.toDouble() >= 0.0)) next = RHS;
      oldLHS = *LHSP;
      *LHSP = next;
    } else {
      directstep(zero, one);
    }
    ORVAN_LOG(4, "setting " << tag << " = " << printed(*LHSP));
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Compares what the pass computed with the value it started from, so it is meant to follow a step,
// which sets oldLHS. The 1 added to the mean makes the measure relative for large values and
// absolute near zero: 99 against 101 gives 2 / 101, 0 against 0.01 about 0.01.
double Assignment::delta() const {
  const double diff = std::fabs((RHS - oldLHS).toDouble());
  const double mean = std::fabs(((RHS + oldLHS) * 0.5).toDouble());
  ORVAN_LOG(4, "[" << tag << "] oldLHS = " << printed(oldLHS) << " RHS = " << printed(RHS)
                   << " diff = " << diff);
  return diff / (mean + 1.0);
}

// Undamped and unclipped until the setters say otherwise.
SequentialAssembly::SequentialAssembly() : damping_(zero), maxChange_(one) {}

SequentialAssembly::~SequentialAssembly() {
  ORVAN_LOG(3, "Entered");
  while (!ass_.empty()) {
    delete ass_.back();
    ass_.pop_back();
  }
  for (Scaler* s : scalers_) delete s;
}

// Takes ownership of a, which the destructor or purgeAss deletes. No scaler is added with it.
Assignment* SequentialAssembly::operator<<(Assignment* a) {
  ass_.push_back(a);
  return a;
}

void SequentialAssembly::print() const {
  for (const Assignment* a : ass_) a->printme();
}

// A sum, not a mean, so for the same error per equation it grows with their number.
double SequentialAssembly::deltaseq() const {
  double sum = 0.0;
  for (const Assignment* a : ass_) sum += a->delta();
  ORVAN_LOG(4, "Total error of the " << neqs() << " Assignments = " << sum);
  return sum;
}

void SequentialAssembly::directstep() {
  try {
    ORVAN_LOG(3, "Entered with damping = " << damping() << " and maximum relative step change = "
                                           << maxChange());
    for (Assignment* a : ass_) a->directstep(damping(), maxChange());
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append("void SequentialAssembly::directstep()");
    throw;
  }
}

void SequentialAssembly::wegsteinstep() {
  try {
    for (Assignment* a : ass_) a->wegsteinstep();
  } catch (Error& e) {
    e.append("void SequentialAssembly::wegsteinstep()");
    throw;
  }
}

void SequentialAssembly::setDamping(double d) {
  static const char* const function = "void SequentialAssembly::setDamping(double)";
  // Written as a negation so that NaN is refused as well. At d = 1 no variable would move, hence
  // the strict upper limit.
  if (!(d >= zero)) throw ErrorRunTime(function, "d >= zero");
  if (!(d < one)) throw ErrorRunTime(function, "d < one");
  damping_ = d;
}

void SequentialAssembly::setMaxChange(double c) {
  static const char* const function = "void SequentialAssembly::setMaxChange(double)";
  if (!(c >= zero)) throw ErrorRunTime(function, "c >= zero");
  if (!(c < one)) throw ErrorRunTime(function, "c < one");
  maxChange_ = c;
}

// Empties both lists so that the next pass builds them anew. Iterators into the old list are
// invalid afterwards.
void SequentialAssembly::purgeAss() {
  ORVAN_LOG(3, "Entered");
  while (!ass_.empty()) {
    ORVAN_LOG(4, "deleting Assignment " << ass_.back()->tag);
    delete ass_.back();
    ass_.pop_back();
  }
  for (Scaler* s : scalers_) delete s;
  scalers_.clear();
}

// With the iterator on an existing entry it renews that entry and steps on; at the end of the list
// it appends a new one. Entries are matched by position and the tag is not compared, so every pass
// must make the same assignments in the same order.
void SequentialAssembly::makeAssignment(std::list<Assignment*>::iterator& it, Value& lhs, Value rhs,
                                        std::string tag, std::string description, int index,
                                        Orvan::Utility::ScalingMode mode, double xmin, double xmax,
                                        Value scale) {
  try {
    if (it != ass_.end()) {
      Assignment* a = *it;
      // Saved before RHS is overwritten: the Wegstein slope needs the values of both passes.
      a->oldRHS = a->RHS;
      if (isAssignmentActive(it)) {
        if (logs(4))
          ORVAN_LOG(4, "Assigning " << rhs.value().printFull() << " - was "
                                    << a->RHS.value().printFull());
        a->RHS = rhs;
      } else {
        ORVAN_LOG(4, "Assigning " << printed(lhs) << " since Assignment is inactive");
        // The equation becomes lhs = lhs, and a direct step leaves the variable where it is.
        a->RHS = lhs;
      }
      a->scale = scale;
      ++it;
      return;
    }
    // Built in full before anything is appended, so a failure leaves the list paired.
    auto a = std::make_unique<Assignment>(lhs, rhs, tag);
    auto scaler = std::make_unique<Scaler>(mode, xmin, xmax, 1.0, 10.0);
    a->RHS = rhs;
    // Makes delta zero until a step has been taken.
    a->oldLHS = rhs;
    const std::string pattern = "[i]";
    const std::string replacement = "[" + std::to_string(index) + "]";
    // Replaces every "[i]": with index 3, "x[i]" becomes "x[3]". The replacement holds a number,
    // so the search comes to an end.
    for (std::size_t p = description.find(pattern); p != std::string::npos;
         p = description.find(pattern))
      description.replace(p, pattern.size(), replacement);
    a->description = description;
    // With the room reserved, the push onto scalers_ cannot throw once ass_ has already grown.
    scalers_.reserve(scalers_.size() + 1);
    ass_.push_back(a.release());
    scalers_.push_back(scaler.release());
    it = ass_.end();
    lhs.unSetInput();
    lhs.setOutput();
    ORVAN_LOG(4, "Setting lhs as " << ass_.size() << "-th variable with scaling = "
                                   << Orvan::Utility::to_string(mode) << "[" << xmin << ", " << xmax
                                   << "]");
  } catch (Error& e) {
    e.append(
        "void SequentialAssembly::makeAssignment(std::__cxx11::list<Assignment*>::iterator&, "
        "Value&, Value, std::string, std::string, int, Orvan::Utility::ScalingMode, double, "
        "double, Value)");
    throw;
  }
}

// A second cut under the same tag replaces and destroys the first.
void SequentialAssembly::addCut(std::string tag, Stream* in, Stream* out) {
  cuts_[tag] = std::make_unique<Cut>(in, out);
}

// A tag without a cut is ignored.
void SequentialAssembly::removeCut(std::string tag) { cuts_.erase(tag); }
