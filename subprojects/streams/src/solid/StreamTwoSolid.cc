#include "orvan/streams/StreamTwoSolid.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../RequireModel.h"
#include "../twophase/FlashState.h"
#include "../twophase/FluidSteps.h"
#include "../twophase/SplitJudge.h"
#include "../twophase/TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/SmartEnumerator.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;

using twofluid::idx;

template <class F>
const std::string StreamTwoSolid<F>::type_{StreamTwoSolid<F>::typeName};

template <class F>
StreamTwoSolid<F>::StreamTwoSolid(Orvan::Persistency::Defaults defaults, uint32_t id,
                                  Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      Base(defaults, id, store, parent, root),
      xFluid_(idx(NCOMPONENTS)) {
  const char* function =
      "StreamTwoSolid<F>::StreamTwoSolid(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
      "Persistent*, Persistent*)";
  ORVAN_LOG(3, "Entered with " << id);
  Steps::addPhases(*this, defaults, id, store, 3, function);
  Sphase = addPhase("PhaseIdeal<solid>", "Sphase", "Solid phase", 2, store);
  SphaseGeneric = requireModel(Sphase, "PhaseIdeal<solid>", function);
  postconstruct_(static_cast<int>(id));
  this->appendtagof("StreamTwoSolid[Liquid:" + embeddedTypePhase[1].value +
                    ", Vapor:" + embeddedTypePhase[0].value + "]:" + fullTag());
  ORVAN_LOG(4, "Finished");
}

template <class F>
StreamTwoSolid<F>::StreamTwoSolid(const std::string& tag, const std::string& description)
    : StreamTwoSolid(Orvan::Persistency::Defaults(tag, description), 0, nullptr, nullptr, nullptr) {
}

template <class F>
StreamTwoSolid<F>::StreamTwoSolid(uint32_t id, Persistency* store)
    : StreamTwoSolid(Orvan::Persistency::Defaults("", ""), id, store, nullptr, nullptr) {}

template <class F>
StreamTwoSolid<F>::StreamTwoSolid(const StreamTwoSolid& other)
    : StreamTwoSolid(other.defaults(), 0, nullptr, nullptr, nullptr) {
  Object::operator=(other);
  addVariables();
}

template <class F>
StreamTwoSolid<F>& StreamTwoSolid<F>::operator=(const StreamTwoSolid& other) {
  Object::operator=(other);
  return *this;
}

template <class F>
const Value& StreamTwoSolid<F>::Fraction(PhaseIndex index, bool clipped) const {
  ORVAN_LOG(3, "Entered");
  if (index == this->vphaseIndex_) return clipped ? vaporFractionClipped_ : vaporFraction_;
  if (index == this->lphaseIndex_) return clipped ? liquidFractionClipped_ : liquidFraction_;
  if (index == PhaseIndex::solid1) return Sphase->fraction;
  return Zero;
}

template <class F>
Vector StreamTwoSolid<F>::X(PhaseIndex index) const {
  ORVAN_LOG(3, "Entered");
  if (index == this->vphaseIndex_) return Vector(this->y_);
  if (index == this->lphaseIndex_) return Vector(this->x_);
  if (index == Sphase->phaseIndex()) return Vector(SphaseGeneric->x);
  throw ErrorBrowsing(__PRETTY_FUNCTION__, tag(), type(), "PhaseIndex", to_string(index));
}

template <class F>
void StreamTwoSolid<F>::alfaFromPhases(bool noVapour) {
  const Value& fV = Vphase->fraction;
  const Value& fL = Lphase->fraction;
  const Value fluid = fV + fL;
  // A stream all solid, or whose stored fluid fractions are both 0, takes the middle: no 0/0.
  if (noVapour && fV.toDouble() == 0.0)
    this->alfa_ = Zero;
  else if (Sphase->fraction.toDouble() < 1.0 && fluid.toDouble() != 0.0)
    this->alfa_ = fV / fluid;
  else
    this->alfa_ = Value(0.5);
}

template <class F>
void StreamTwoSolid<F>::initializeNonPersistentsCommon() {
  alfaFromPhases();
  fluidFraction_ = One - Sphase->fraction;
  vaporFraction_ = this->alfa_ * fluidFraction_;
  vaporFractionClipped_ = vaporFraction_;
  liquidFraction_ = (One - this->alfa_) * fluidFraction_;
  liquidFractionClipped_ = liquidFraction_;
}

template <class F>
void StreamTwoSolid<F>::splitFromPhases_() {
  vaporFraction_ = Vphase->fraction;
  vaporFractionClipped_ = Vphase->fraction;
  liquidFraction_ = Lphase->fraction;
  liquidFractionClipped_ = Lphase->fraction;
  alfaFromPhases(true);
}

// The fluid's fraction is what the solid leaves, so that a stream fed no solid has exactly 1
// (fractions adding up to 1 - 1.1e-16 would leave a solid of no composition, no density).
template <class F>
Vector StreamTwoSolid<F>::splitFeed_() {
  this->calculateInertSolids(TphaseProperties->x, SphaseGeneric->x, MutableVector(xFluid_),
                             Sphase->fraction, fluidFraction_);
  fluidFraction_ = One - Sphase->fraction;
  return Vector(xFluid_);
}

// After the split: a mixture's split held past its bound takes that bound's phases, and the
// totals take the bound too, as the solid-free stream's do (with alfa_ a vapour 1.2e-6 short
// of it would add a liquid of its composition to the totals: methane with 3 % N2 at 185 K).
template <class F>
void StreamTwoSolid<F>::fractionsFromSplit_() {
  const Value& a = this->beyondBound_ ? this->bound_ : this->alfa_;
  vaporFraction_ = a * fluidFraction_;
  vaporFractionClipped_ = this->alfaClipped_ * fluidFraction_;
  liquidFraction_ = (One - a) * fluidFraction_;
  liquidFractionClipped_ = (One - this->alfaClipped_) * fluidFraction_;
}

template <class F>
std::string StreamTwoSolid<F>::substituteDensity_() {
  for (Phase::Generic* generic : {VphaseGeneric, LphaseGeneric}) {
    auto* phase = static_cast<Phase::Mass*>(generic == VphaseGeneric ? Vphase : Lphase);
    const PhaseIndex index = phase->phaseIndex();
    if (!(Fraction(index, false).toDouble() > 0.0)) continue;
    const auto* eos = dynamic_cast<const Phase::EosInterface*>(&generic->model());
    if (eos == nullptr) continue;
    const std::string why = eos->substituteAt(this->P_, this->T_, this->X(index), this->Sumx(index),
                                              phase->phaseType());
    if (!why.empty())
      return "flash: the split at its state holds " + phase->fullTag() + " on no root: " + why;
  }
  return {};
}

template <class F>
std::vector<double> StreamTwoSolid<F>::scannedFeed_() const {
  return holdsSolid_() ? std::vector<double>{} : fluidComposition_();
}

// The fluid's split at the state decides an end (SplitJudge, as without a solid), each fluid
// phase present also on a root of its own equation (a feed of CO2, CH4 and water at 400 K and
// 100 bar meets the equations all vapour, K = 1). Besides, a split a trace off its bound goes
// onto the bound where the density is set, and a fluid phase on no root of its own equation
// is refused unless the fluid of one component is that phase on its one root.
template <class F>
twofluid::Verdict StreamTwoSolid<F>::judgeEnd_(const FlashOutcome& sofar) try {
  const twofluid::EosPhases eos = twofluid::eosPhases(*this);
  const FlashMode fm = this->flashMode_;
  const bool fraction = fm == FlashMode::PA || fm == FlashMode::SA;
  const int code = sofar.code;
  auto split = [&]() -> twofluid::Verdict {
    if constexpr (solvesKvalues) {
      if (!eos || this->isIdeal()) return std::nullopt;
      // One fluid component where the feed holds no solid: its saturation decides.
      if (!holdsSolid_())
        if (twofluid::Verdict one = Steps::judgeOneComponent(*this, this->oneFluid_(), sofar))
          return one;
      // One fluid component at a specified vapour fraction is met by any split whose two
      // phases are one (every K-value 1, both on one root): no saturation.
      if (const int only = this->oneFluid_(); fraction && only >= 0) {
        if (!this->ended_(code)) return std::nullopt;
        const double betaV = eos.V->beta_.toDouble(), betaL = eos.L->beta_.toDouble();
        if (!(std::fabs(betaV - betaL) <= 1e-6 * std::fabs(betaL)) ||
            !(std::fabs(std::log(this->kVL_[idx(only)].toDouble())) <= 1e-6))
          return std::nullopt;
        return FlashOutcome::refused(
            "flash: at the specified vapour fraction both phases are the feed on one root (every "
            "K-value 1): no saturation state");
      }
      twofluid::SplitJudge<StreamTwoSolid, F> judge(*this, fluidComposition_(),
                                                    [this]() { return substituteDensity_(); });
      return judge.judge(this->judged_(code));
    }
    return std::nullopt;
  };
  if (this->solver_.nonConverged()) return split();
  // With the density specified, a split a trace off its bound is that bound (a vapour of
  // 2e-11 beside an incompressible liquid would fix the pressure); where both phases follow
  // an equation of state the split's judge decides, a trace off the bound included.
  const bool judged = solvesKvalues && !this->isIdeal() && eos;
  if ((fm == FlashMode::RT || fm == FlashMode::RH) && code == 0 && !judged) {
    const double a = this->alfa_.toDouble(), tolerance = this->solver_.TOLF();
    const double bound = a < tolerance ? 0.0 : 1.0 - a < tolerance ? 1.0 : a;
    if (bound != a) {
      this->alfa_ = Value(bound);
      if (const std::string missed = this->residualsMissTolerance_(); !missed.empty())
        this->refuse_("flash: the split on its bound, where " + missed);
    }
  }
  // The pressure rows hold on the equation's smooth substitute too, which extends a phase
  // past the end of its branch (at methane's critical point both phases can end there).
  if (this->FlashBase::refused_()) return this->judged_(code);
  std::string why = substituteDensity_();
  if (why.empty()) return split();
  if constexpr (solvesKvalues) {
    // One fluid component at a set vapour fraction is its saturation or no state (split).
    if (fraction && !holdsSolid_() && this->oneFluid_() >= 0) return split();
    if (restartOnTheRoot_()) return this->judged_(0);
    // A mixture's phase off its branch: the split decides, this verdict standing otherwise.
    this->refuse_(std::move(why));
    return split().value_or(this->judged_(code));
  }
  return FlashOutcome::refused(std::move(why), FlashOutcome::Kind::refused, {}, code);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// One fluid component with a single stable root at (P, T) is one phase on it: the flash
// starts again there as the phase of the root's side of the critical density, then as the
// other; the first end on roots within the tolerance is the state, else the start is put back.
template <class F>
bool StreamTwoSolid<F>::restartOnTheRoot_() try {
  const int only = this->oneFluid_();
  const auto [eosV, eosL] = twofluid::eosPhases(*this);
  if (only < 0 || eosV == nullptr) return false;
  const double P = this->Pset_.toDouble(), T = this->T_.toDouble();
  std::vector<Value> pure(idx(NCOMPONENTS), Zero);
  pure[idx(only)] = One;
  const Vector x(pure);
  std::vector<double> roots;
  try {
    roots = eosV->stableRoots(P, T, x);
  } catch (Error&) {
    return false;
  }
  if (roots.size() != 1) return false;
  const double root = roots.front();
  const double betac = eosV->betac(One).toDouble();
  const twofluid::FlashState kept(static_cast<const F&>(*this));
  const bool light = root < betac;
  for (const bool vapour : {light, !light}) {
    std::vector<double> lnV(idx(NCOMPONENTS)), lnL(idx(NCOMPONENTS));
    try {
      const double other = (vapour ? eosL : eosV)->ownBranch(P, T, x, vapour, betac);
      if (!std::isfinite(other)) continue;
      const double bV = vapour ? root : other, bL = vapour ? other : root;
      eosV->lnphiAt(P, T, x, bV, lnV, Orvan::Utility::PhaseType::vapor);
      eosL->lnphiAt(P, T, x, bL, lnL, Orvan::Utility::PhaseType::liquid);
      kept.putBack(*this);
      Steps::installSaturation(*this, this->P_.toDouble(), {T, bV, bL, lnV, lnL});
      this->alfa_ = vapour ? One : Zero;
      const int code = F::solveFlash(false, false);
      if (!this->ended_(code)) continue;
      // The split row of one component is met to the tolerance a trace off the bound: the
      // fluid is that one phase, and the other's density, off its branch, takes no part.
      const Value bound = vapour ? One : Zero;
      if (std::fabs(this->alfa_.toDouble() - bound.toDouble()) < this->solver_.TOLF()) {
        this->alfa_ = bound;
        if (!this->residualsMissTolerance_().empty()) continue;
      }
      if (substituteDensity_().empty()) return true;
    } catch (Error&) {
    }
  }
  this->withdrawRefusal_();
  kept.restore(*this);
  return false;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
std::vector<double> StreamTwoSolid<F>::fluidComposition_() const {
  std::vector<double> z(idx(NCOMPONENTS), 0.0);
  for (int i = 0; i < NCOMPONENTS; ++i)
    if (!components[i]->isSolid()) z[idx(i)] = std::max(0.0, xFluid_[idx(i)].toDouble());
  const double sum = std::accumulate(z.begin(), z.end(), 0.0);
  if (!(sum > 0.0)) return {};
  for (double& v : z) v /= sum;
  return z;
}

template class StreamTwoSolid<FlashVlT>;
template class StreamTwoSolid<FlashVlTx>;
