/*
 * Turns a solver's return code into a flash's final outcome. A refusal is kept in refusal_ by
 * record_, and judged_ puts it ahead of whatever the solver reports; settle_ runs both and stores
 * the result in outcome_, from which clipError reads.
 */
#include "orvan/streams/FlashBase.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "orvan/core/SolverNleInterface.h"
#include "orvan/core/SolverNleRecipes.h"

FlashBase::FlashBase()
    : T_(T0),
      P_(P0),
      Pset_(P0),
      Tset_(T0),
      Hset_(0.0, "J/kmol"),
      Sset_(0.0, "J/kmol/K"),
      rhoset_(0.0, "kmol/m3") {}

FlashBase::~FlashBase() = default;

void FlashBase::dropDerivatives(Value& v) {
  Active& a = v.value_rw();
  a.clearderivative();
  std::vector<Active::Pair>* pairs = nullptr;
  a.swapPairs(pairs);
  Active::freePairs(pairs);
}

void FlashBase::dropDerivatives() {
  for (Value* v : {&T_, &P_, &Pset_, &Tset_, &Hset_, &Sset_, &rhoset_}) dropDerivatives(*v);
}

FlashOutcome FlashBase::judged_(int code) {
  using Kind = FlashOutcome::Kind;
  FlashOutcome o;
  o.code = code;
  SolverNleInterface* s = solver();
  const auto* recipes = dynamic_cast<const SolverNleRecipes*>(s);
  // Without recipes the tolerance is 0, which no residual is strictly below, so every nonzero code
  // then fails.
  o.tolerance = recipes != nullptr ? recipes->TOLF() : 0.0;
  bool finite = s->F_ != nullptr;
  for (int i = 0; finite && i < s->size(); ++i) {
    const double r = std::fabs(s->F_[i]);
    if (!std::isfinite(r))
      finite = false;
    else
      o.largestResidual = std::max(o.largestResidual, r);
  }
  // A missing residual array or one NaN or infinite entry discards the maximum gathered so far.
  if (!finite) o.largestResidual = std::numeric_limits<double>::infinity();
  if (refusal_) {
    o.kind = refusal_->kind;
    o.message = refusal_->message;
    o.states = refusal_->states;
    return o;
  }
  // A solver's code other than 0 stands for a state only where the residuals at its end
  // meet the tolerance (the code is then a warning).
  const bool within = finite && o.largestResidual < o.tolerance;
  // With tolerance 1e-8, a nonzero code and largest residual 1e-9 succeed, unless nonConverged()
  // holds, which overrides the residuals.
  if (s->nonConverged() || (code != 0 && !within)) {
    o.kind = Kind::notConverged;
    o.message = message(code != 0 ? code : static_cast<int>(SolverResult::iterationLimit));
    return o;
  }
  o.kind = Kind::succeeded;
  return o;
}

int FlashBase::settle_(const FlashOutcome& verdict) {
  // Must precede judged_, which reads refusal_.
  record_(verdict);
  int code = verdict.code;
  outcome_ = judged_(code);
  // A failure never reads 0, and a refusal not as "another start may do".
  if (!outcome_.succeeded() &&
      (code == 0 || (code == static_cast<int>(SolverResult::localMinimum) && refusal_)))
    code = FlashOutcome::refusedCode;
  outcome_.code = code;
  return code;
}

int FlashBase::refuse_(std::string why, FlashOutcome::Kind kind, std::vector<double> states) {
  // record_ returns its own argument, here a temporary, so the code is copied out within this
  // statement.
  return record_(FlashOutcome::refused(std::move(why), kind, std::move(states))).code;
}

const FlashOutcome& FlashBase::record_(const FlashOutcome& verdict) {
  if (verdict.refusal()) refusal_ = verdict;
  return verdict;
}

const std::string& FlashBase::clipError() const {
  // Static, so the returned reference stays valid after the call.
  static const std::string none;
  return outcome_.refusal() ? outcome_.message : none;
}
