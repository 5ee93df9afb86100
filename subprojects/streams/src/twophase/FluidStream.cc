#include "orvan/streams/FluidStream.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/scope_exit.hpp>

#include "../AbsentPhase.h"
#include "AbsentEnd.h"
#include "FluidRoad.h"
#include "FluidSteps.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/SolverNleRecipes.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/streams/StreamTwoSolid.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Printed.h"

namespace {

// A Newton step that puts the vapour fraction on a bound from inside empties a phase, whose
// row, with no root of its kind, turns from its pressure row to the held row at its branch's
// end: the curved trial puts that phase's density at the held end (the straight trial, and
// any trial inside, stay as they are). held() is the stream's absent end.
template <class S>
class HeldTrial {
public:
  HeldTrial(S& s, std::function<twofluid::AbsentEnd()> held) : s_(s), held_(std::move(held)) {
    const auto [V, L] = twofluid::eosPhases(s);
    if (V == nullptr) return;
    for (unsigned i = 0; i < s.size(); ++i) {
      const Value* u = s.unknown(i);
      if (s.unknownTag(i) == "alfa") alfa_ = static_cast<int>(i);
      if (u == &V->beta_) beta_[0] = static_cast<int>(i);
      if (u == &L->beta_) beta_[1] = static_cast<int>(i);
    }
    auto* solver = dynamic_cast<SolverNleRecipes*>(s.solver());
    if (alfa_ < 0 || beta_[0] < 0 || beta_[1] < 0 || solver == nullptr) return;
    solver_ = solver;
    solver_->setTrialPath(
        [this](const double* xold, const double*, double, double* x) { place(xold, x); });
  }
  ~HeldTrial() {
    if (solver_ != nullptr) solver_->setTrialPath(nullptr);
  }
  HeldTrial(const HeldTrial&) = delete;
  HeldTrial& operator=(const HeldTrial&) = delete;

private:
  void place(const double* xold, double* x) {
    const std::size_t n = s_.size();
    // Unscaled alone: the line search evaluates the step that stands.
    std::vector<double> from(xold, xold + n), to(x, x + n);
    s_.unscaleOnly(from.data());
    s_.unscaleOnly(to.data());
    const double a0 = from[twofluid::idx(alfa_)], a1 = to[twofluid::idx(alfa_)];
    if (!(a0 > 0.0 && a0 < 1.0) || (a1 > 0.0 && a1 < 1.0)) return;
    twofluid::AbsentEnd held;
    try {
      for (unsigned i = 0; i < n; ++i) s_.setValue(i, to[i]);
      s_.prepare_residuals();
      held = held_();
    } catch (Error&) {
      return;
    }
    if (held.phase < 0) return;
    const std::size_t b = twofluid::idx(beta_[held.phase]);
    to[b] = held.beta.toDouble();
    s_.scalex(to.data());
    if (std::isfinite(to[b])) x[b] = to[b];
  }

  S& s_;
  std::function<twofluid::AbsentEnd()> held_;
  SolverNleRecipes* solver_ = nullptr;
  int alfa_ = -1;
  int beta_[2] = {-1, -1};
};

}  // namespace

template <class Own, class F>
twofluid::FluidStream<Own, F>::FluidStream(Orvan::Persistency::Defaults defaults, uint32_t id,
                                           Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root), Stream(defaults, id, store, parent, root), F() {}

template <class Own, class F>
std::string twofluid::FluidStream<Own, F>::named_(std::string_view member) {
  return std::string(Own::className_) + "<F>::" + std::string(member) + "()";
}

template <class Own, class F>
Stream& twofluid::FluidStream<Own, F>::operator=(const Stream& other) {
  Object::operator=(other);
  return *this;
}

template <class Own, class F>
Stream& twofluid::FluidStream<Own, F>::operator=(Stream&& other) {
  return *this = other;
}

template <class Own, class F>
std::unique_ptr<Node> twofluid::FluidStream<Own, F>::clone() const {
  return std::make_unique<Own>(static_cast<const Own&>(*this));
}

template <class Own, class F>
Orvan::Utility::MassBalanceMode twofluid::FluidStream<Own, F>::representation() const {
  return Orvan::Utility::MassBalanceMode::Nx;
}

template <class Own, class F>
ObjectiveNleAd* twofluid::FluidStream<Own, F>::objectiveFunction() {
  return static_cast<F*>(this);
}

template <class Own, class F>
void twofluid::FluidStream<Own, F>::go(Calculatable::SolutionMode mode, int level) {
  Stream::go(mode, level, {VphaseGeneric, LphaseGeneric});
}

template <class Own, class F>
void twofluid::FluidStream<Own, F>::initializeNonPersistents() {
  const std::string function = named_("initializeNonPersistents");
  const std::string common = named_("initializeNonPersistentsCommon");
  constexpr bool fugacities = std::is_base_of_v<FlashVlTx, F>;
  // The stream with a solid shows the lines of its real flash at any ordinary verbosity.
  const int adjustment = fugacities && withSolid_ ? 1000 : 0;
  const char* kind = !fugacities || withSolid_         ? ""
                     : std::is_base_of_v<FlashLlTx, F> ? " with Flash type = FlashLlTx"
                                                       : " with Flash type = FlashVlTx";
  ORVAN_LOG_IF_AS(function.c_str(), this->logs(3, adjustment), 3,
                  "Entered for " << this->fullTag() << kind);
  if constexpr (fugacities)
    for (Phase::Generic* phase : {VphaseGeneric, LphaseGeneric})
      phase->model().prepare(this->T_, Vector(phase->x));
  ORVAN_LOG_AS(common.c_str(), 3, "Entered");
  Stream::initializeNonPersistents();
  // A phase stored absent carries the zero density as its mark.
  for (Phase::Generic* phase : {VphaseGeneric, LphaseGeneric})
    absentphase::startDensity(*phase, this->P, this->T);
  static_cast<Own&>(*this).initializeNonPersistentsCommon();
  ORVAN_LOG_AS(common.c_str(), 4, "Done");
  if constexpr (fugacities) {
    ORVAN_LOG_IF_AS(function.c_str(), this->logs(4, adjustment), 4, "Initializing KVLs");
    this->estimateFlash();
  }
  ORVAN_LOG_IF_AS(function.c_str(), this->logs(4, adjustment), 4, "Done");
}

template <class Own, class F>
void twofluid::FluidStream<Own, F>::precompute_isIdeal() {
  const std::string function = named_("precompute_isIdeal");
  ORVAN_LOG_AS(function.c_str(), 3, "Entered");
  // Solved once as ideal to start the real solve; the flag goes back whatever it does.
  if constexpr (!std::is_base_of_v<FlashLlTx, F>)
    if (!this->isIdeal()) {
      this->setIdeal(true);
      BOOST_SCOPE_EXIT_ALL(this) { this->setIdeal(false); };
      solveFlash(false, std::fabs(Tphase->totalFlow().toDouble()) <= this->minFlow_);
    }
  ORVAN_LOG_AS(function.c_str(), 4, "Done");
}

template <class Own, class F>
void twofluid::FluidStream<Own, F>::setFlash(FlashMode fm) try {
  const std::string function = named_("setFlash");
  if (static_cast<std::int32_t>(fm) == 0) {
    fm = Orvan::Utility::from_string<FlashMode>(this->flashoption.value);
    if (!isFlashMode(fm))
      throw ErrorSmartEnum(function.c_str(), "Flash mode", this->flashoption.value);
  }
  ORVAN_LOG_AS(function.c_str(), 3, this->setFlashLine_(fm));
  // Refused before anything is written: the stream and its flash stay as they were.
  const bool fraction = fm == FlashMode::PA || fm == FlashMode::SA;
  if ((std::is_base_of_v<FlashLlTx, F> && fm != FlashMode::PT) ||
      (!std::is_base_of_v<FlashVlT, F> && fraction))
    throw ErrorSmartEnum(function.c_str(), "Flash mode", to_string(fm));
  if (fraction) {
    this->setFlash_(fm, fm == FlashMode::PA ? this->P : TphaseProperties->S, Vphase->fraction,
                    false);
    this->flashoption = to_string(fm);
  } else {
    Stream::setFlash(fm);
  }
} catch (Error& e) {
  e.append(named_("setFlash").c_str());
  throw;
}

template <class Own, class F>
void twofluid::FluidStream<Own, F>::updateFlash() try {
  const std::string function = named_("updateFlash");
  const FlashMode fm = this->flashMode_;
  ORVAN_LOG_AS(function.c_str(), 3,
               "Entered for " << this->fullTag() << " with flashMode = " << to_string(fm));
  if constexpr (!withSolid_)
    ORVAN_LOG_AS(function.c_str(), 4,
                 "Vphase->fraction = " << printed(Vphase->fraction)
                                       << " Lphase->fraction = " << printed(Lphase->fraction)
                                       << " alfa_ = " << printed(this->alfa_));
  if (!isFlashMode(fm))
    throw ErrorSmartEnum(function.c_str(), this->tag() + ": Flash mode", to_string(fm));
  std::vector<Quantity>&y = VphaseGeneric->x, &x = LphaseGeneric->x;
  for (std::size_t i = 0; i < this->y_.size() && i < y.size(); ++i) y[i] = this->y_[i];
  for (std::size_t i = 0; i < this->x_.size() && i < x.size(); ++i) x[i] = this->x_[i];
  // In PA and SA the vapour fraction is the specification, and with a solid the liquid is the
  // rest of the fluid: from the split, the solid takes its tolerance (5e-12 with no density).
  const bool fraction = fm == FlashMode::PA || fm == FlashMode::SA;
  if (!fraction) Vphase->fraction = this->Fraction(this->vphaseIndex_, true);
  if constexpr (withSolid_)
    if (fraction) Lphase->fraction = static_cast<Own&>(*this).fluidFraction_ - Vphase->fraction;
  if (!withSolid_ || !fraction) Lphase->fraction = this->Fraction(this->lphaseIndex_, true);
  // A fluid phase the state does not hold reads zero, not placeholders or the last state's.
  for (Phase::Generic* phase : {VphaseGeneric, LphaseGeneric}) absentphase::clearIfAbsent(*phase);
  Stream::updateFlash();
} catch (Error& e) {
  e.append(named_("updateFlash").c_str());
  throw;
}

template <class Own, class F>
int twofluid::FluidStream<Own, F>::calculateResiduals(std::vector<Value>& r, uint32_t offset) {
  // The end is lent for this evaluation alone, however it ends.
  std::optional<AbsentEnd> held;
  evaluatedEnd_ = &held;
  BOOST_SCOPE_EXIT_ALL(this) { evaluatedEnd_ = nullptr; };
  return F::calculateResiduals(r, offset);
}

template <class Own, class F>
int twofluid::FluidStream<Own, F>::calculateResidualsEos(std::vector<Value>& residuals,
                                                         uint32_t offset) try {
  const int n = Stream::calculateResidualsEos(residuals, offset);
  // An absent phase held at its branch's end: its packing fraction over the end's is its row
  // (in RT and RH the vapour's row holds the density specification instead).
  const AbsentEnd held = evaluatedEnd_ ? evaluatedEnd_->emplace(absentEnd_()) : absentEnd_();
  const FlashMode fm = this->flashMode_;
  if (held.phase >= 0 && !(held.phase == 0 && (fm == FlashMode::RH || fm == FlashMode::RT))) {
    residuals[offset + static_cast<uint32_t>(held.phase)] = held.eos->beta_ / held.beta - 1.0;
  }
  return n;
} catch (Error& e) {
  e.append(named_("calculateResidualsEos").c_str());
  throw;
}

template <class Own, class F>
void twofluid::FluidStream<Own, F>::estimateEquilibrium(const Value& P, const Value& T) try {
  static const std::string function = named_("estimateEquilibrium");
  const FlashMode fm = this->flashMode_;
  Own& s = static_cast<Own&>(*this);
  if constexpr (withSolid_)
    ORVAN_LOG_AS(function.c_str(), 3,
                 "Entered with fm = " << to_string(fm)
                                      << " Vphase->fraction = " << printed(Vphase->fraction)
                                      << " Lphase->fraction = " << printed(Lphase->fraction)
                                      << " Sphase->fraction = " << printed(s.Sphase->fraction));
  else
    ORVAN_LOG_AS(function.c_str(), 3, "Entered with fm = " << to_string(fm));
  const bool fractionSet = fm == FlashMode::PA || fm == FlashMode::SA;
  if (!fractionSet) {
    this->computealfaminmax(Vector(TphaseProperties->x));
    this->setmidalfa();
  }
  const Vector z = s.splitFeed_();
  // The split starts at the set point: a stored liquid or solid fraction is an earlier
  // calculation's.
  if (fractionSet) this->alfa_ = fluidFractionSet_(Vphase->fraction);
  // A mixture's PA (one component's is judged on its saturation) from where the ideal split is
  // one phase starts where that split, which reads no density, has the fraction: from afar the
  // densities' rows (a liquid at 970 times P) cut each Newton step to 1/640 while T creeps.
  if (fm == FlashMode::PA && s.oneFluid_() < 0) {
    std::vector<double> K(idx(NCOMPONENTS));
    auto atFraction = [&](double t, double& g) {
      this->fillkvl(P, Value(t, "K"), true);
      for (std::size_t i = 0; i < K.size(); ++i) K[i] = this->kVL_[i].toDouble();
      g = rachfordRiceSum(K, s.feed_(), this->alfa_.toDouble());
      return std::isfinite(g);
    };
    double g = 0.0;
    atFraction(T.toDouble(), g);
    if (const double a = rachfordRice(K, s.feed_()); a == 0.0 || a == 1.0) {
      const double t =
          rootOutwards(atFraction, T.toDouble(), ::Tmin.toDouble(), ::Tmax.toDouble(), true);
      if (std::isfinite(t)) this->T_ = Value(t, "K");
    }
    this->fillkvl(P, this->T_, true);
  }
  this->calculateSplit(z);
  // The densities start and the vapour's branch ends by this calculation alone: at equal
  // fractions as on a fresh stream, not at a last state's (a repeated start ended elsewhere);
  // in PA at this split's vapour (a dense N2-rich one at 17 MPa, bounded as CO2-rich, stalled),
  // which in PT ended a three-phase gas as two phases and in SA crept from a dew point.
  const std::vector<Value> even(idx(NCOMPONENTS), One / NCOMPONENTS);
  for (Phase::Generic* phase : {VphaseGeneric, LphaseGeneric})
    if (Phase::DensityUnknown* density = Phase::densityUnknown(phase->model()))
      density->estimateUnknown(P, this->T_, Vector(even), phase->phaseType());
  Phase::DensityUnknown* vapour = Phase::densityUnknown(VphaseGeneric->model());
  const Value& sumy = this->Sumx(this->vphaseIndex_);
  if (fm == FlashMode::PA && vapour != nullptr && sumy.toDouble() > 0.0) {
    const Value start = vapour->unknown();
    vapour->estimateUnknown(P, this->T_, this->X(this->vphaseIndex_), Vphase->phaseType());
    vapour->unknown() = start;
  }
  ORVAN_LOG_AS(function.c_str(), 4, "Done estimating alfa = " << printed(this->alfa_));
} catch (Error& e) {
  e.append(named_("estimateEquilibrium").c_str());
  throw;
}

template <class Own, class F>
Value twofluid::FluidStream<Own, F>::fluidFractionSet_(const Value& set) const {
  if constexpr (withSolid_) {
    const Value& fluid = static_cast<const Own&>(*this).fluidFraction_;
    if (set.toDouble() > 0.0 && set.toDouble() < 1.0 && fluid.toDouble() > 0.0) return set / fluid;
  }
  return set;
}

template <class Own, class F>
void twofluid::FluidStream<Own, F>::prepare_residuals() try {
  // The name is built once: every evaluation runs this and the equilibrium rows.
  static const std::string function = named_("prepare_residuals");
  ORVAN_LOG_AS(function.c_str(), 3, "Entered for " << this->fullTag());
  Own& s = static_cast<Own&>(*this);
  // With a solid, the fluid this evaluation splits first: the K-values are filled for its
  // components.
  const Vector z = s.splitFeed_();
  this->prepare_Flash_residuals();
  if constexpr (withSolid_)
    ORVAN_LOG_AS(function.c_str(), 4,
                 "fluidFraction_ = " << printed(s.fluidFraction_)
                                     << " Solid fraction = " << printed(s.Sphase->fraction));
  this->calculateSplit(z);
  if constexpr (withSolid_) s.fractionsFromSplit_();
  ORVAN_LOG_AS(function.c_str(), 4, "Now prepare residuals for phase " << Vphase->fullTag());
  VphaseGeneric->model().prepare(this->T_, Vector(this->y_));
  ORVAN_LOG_AS(function.c_str(), 4, "Now prepare residuals for phase " << Lphase->fullTag());
  LphaseGeneric->model().prepare(this->T_, Vector(this->x_));
  if constexpr (withSolid_) {
    ORVAN_LOG_AS(function.c_str(), 4, "Now prepare residuals for phase " << s.Sphase->fullTag());
    s.SphaseGeneric->model().prepare(this->T_, Vector(s.SphaseGeneric->x));
  }
} catch (Error& e) {
  e.append(named_("prepare_residuals").c_str());
  throw;
}

template <class Own, class F>
int twofluid::FluidStream<Own, F>::calculateResidualsEquilibrium(std::vector<Value>& residuals,
                                                                 uint32_t offset) try {
  static const std::string function = named_("calculateResidualsEquilibrium");
  ORVAN_LOG_AS(function.c_str(), 3,
               "Entered with isIdeal = " << (this->isIdeal() ? "true" : "false"));
  // One fluid component takes the exact split residual, on one side of its vapour pressure:
  // the mixtures' corrections leave (K - 1)^2 (1 - alfa) / K, below the tolerance within a few
  // percent of it (water's RT beside a solid would end with a vapour of 1e-8 0.4 % above it).
  // Without fluid the split is free: a met equation (alfa_'s derivatives, value 0) whose
  // Jacobian row keeps alfa_ put.
  Own& s = static_cast<Own&>(*this);
  if (s.holdsFluid_()) {
    residuals[offset] = this->calculateResidualsRrg(true);
    // One component's residual clips the split itself, and with a solid its fractions.
    if constexpr (withSolid_)
      if (oneFluid_() >= 0) s.fractionsFromSplit_();
  } else {
    residuals[offset] = Zero + (this->alfa_ - this->alfa_.toDouble());
  }
  // Held one phase: the vapour fraction on its bound is the split's row. With the density
  // specified, the absent vapour's density is held by the flash's pressure row (3 rows before).
  const FlashMode fm = this->flashMode_;
  const std::optional<AbsentEnd>* found = evaluatedEnd_;
  if (const AbsentEnd held = found && *found ? **found : absentEnd_(); held.phase >= 0) {
    residuals[offset] = this->alfa_ - (held.phase == 0 ? Zero : One);
    if (held.phase == 0 && (fm == FlashMode::RH || fm == FlashMode::RT) && offset >= 3) {
      residuals[offset - 3] = held.eos->beta_ / held.beta - 1.0;
    }
  }
  if constexpr (!Own::solvesKvalues) {
    return 1;
  } else {
    FluidSteps<Own, F>::kValueRows(s, residuals, offset, function.c_str());
    if constexpr (std::is_base_of_v<FlashLlTx, F>) {
      // A vanished phase: the pseudo vapour pressure 1/zk (1/kz) keeps it at the edge of appearing.
      auto correct = [&](const Value& sum, const std::vector<Value>& fractions, double sign,
                         const char* what) {
        const Value pstar = One / sum;
        ORVAN_LOG_AS(function.c_str(), 4,
                     what << " phase has disappeared, pseudoVaporPressure = " << printed(pstar));
        for (int n = 1; n <= NCOMPONENTS; ++n) {
          const std::size_t k = idx(n - 1);
          Value c = sign * log(pstar) * fractions[k];
          if (1.0 - fractions[k].toDouble() < std::numeric_limits<double>::epsilon()) {
            const Value lnK = log(this->kVL_[k]);
            c += lnK - lnK.toDouble();
          }
          residuals[offset + static_cast<uint32_t>(n)] += c;
          ORVAN_LOG_AS(function.c_str(), 4,
                       "correction for " << n << "-th residual: " << printed(c));
        }
      };
      if (this->zk_.toDouble() < 1.0) correct(this->zk_, this->y_, -1.0, "Liquid");
      if (this->kz_.toDouble() < 1.0) correct(this->kz_, this->x_, 1.0, "Vapor");
    }
    return NCOMPONENTS + 1;
  }
} catch (Error& e) {
  e.append(named_("calculateResidualsEquilibrium").c_str());
  throw;
}

// ln K_i + ln phi1_i - ln phi2_i = 0 (ideal: ln kvli_i); a solid's row is K, which may reach 0.
template <class S, class F>
void twofluid::FluidSteps<S, F>::kValueRows(S& s, std::vector<Value>& residuals, uint32_t offset,
                                            const char* function) {
  // The lines each stream class logs at verbosity 4, in its own function's name.
  const bool logs = s.logs(4);
  Phase::Generic& vapour = *s.VphaseGeneric;
  Phase::Generic& liquid = *s.LphaseGeneric;
  // The ideal rows read no fugacity: forming them would only refuse trial points where they
  // cannot be formed (a PC-SAFT liquid packed beyond close packing), which no row there needs.
  if (!s.isIdeal()) prepareFugacities(s);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const Value& K = s.kVL_[idx(i)];
    Value& r = residuals[offset + 1 + static_cast<uint32_t>(i)];
    if (components[i]->isSolid()) {
      ORVAN_LOG_IF_AS(function, logs, 4, "kvl_solid(" << i << ") = " << printed(K));
      r = K;
    } else if (s.isIdeal()) {
      const Value kvli = components[i]->kvli(s.T_, s.P_);
      ORVAN_LOG_IF_AS(function, logs, 4, "kvl(" << i << ") = " << printed(K));
      ORVAN_LOG_IF_AS(function, logs, 4, "kvl ideal (" << i << ") = " << printed(kvli));
      r = log(K) - log(kvli);
    } else {
      const Value& lnphiV = vapour.model().fugacity(i);
      const Value& lnphiL = liquid.model().fugacity(i);
      ORVAN_LOG_IF_AS(function, logs && !S::withSolid_, 4, "kvl(" << i << ") = " << printed(K));
      ORVAN_LOG_IF_AS(function, logs, 4, "log(kvl(" << i << ")) = " << printed(log(K)));
      ORVAN_LOG_IF_AS(function, logs, 4, "log(phiv) = " << printed(lnphiV));
      ORVAN_LOG_IF_AS(function, logs, 4, "log(phil) = " << printed(lnphiL));
      r = (log(K) + lnphiV) - lnphiL;
      ORVAN_LOG_IF_AS(function, logs && !S::withSolid_, 4, "residual = " << printed(r));
      ORVAN_LOG_IF_AS(function, logs && S::withSolid_, 4, "numerator = " << printed(r));
      // A diagnostic only: no residual uses it.
      ORVAN_LOG_IF_AS(function, logs && S::withSolid_, 4,
                      "denominator = " << printed(One + K + exp(lnphiL - lnphiV)));
    }
  }
}

template <class Own, class F>
int twofluid::FluidStream<Own, F>::solveFlash(bool simultaneous, bool skip) try {
  Own& s = static_cast<Own&>(*this);
  // The stream with a solid takes every trial of its Newton solve as it stands.
  constexpr bool held = std::is_same_v<Own, StreamTwo<F>> && std::is_base_of_v<FlashVlTx, F> &&
                        !std::is_base_of_v<FlashLlTx, F>;
  std::optional<HeldTrial<Own>> trial;
  if constexpr (held)
    if (!simultaneous) trial.emplace(s, [this] { return absentEnd_(); });
  const int code = FluidSteps<Own, F>::road(s, simultaneous, skip);
  return simultaneous ? code : this->settle_(this->judged_(code));
} catch (Error& e) {
  e.append(named_("solveFlash").c_str());
  throw;
}

template <class Own, class F>
void twofluid::FluidStream<Own, F>::estimateFlash() try {
  ORVAN_LOG_AS(named_("estimateFlash").c_str(), 3,
               "Entered for " << this->fullTag() << " with P = " << printed(this->P_)
                              << ", T = " << printed(this->T_));
  compositionsFromPhases_();
  VphaseGeneric->model().prepare(this->T_, Vector(this->y_));
  LphaseGeneric->model().prepare(this->T_, Vector(this->x_));
  if constexpr (std::is_base_of_v<FlashVlT, F>)
    FluidSteps<Own, F>::estimateKvalues(static_cast<Own&>(*this));
  static_cast<Own&>(*this).splitFromPhases_();
  Stream::updateFlash();
} catch (Error& e) {
  e.append(named_("estimateFlash").c_str());
  throw;
}

template <class Own, class F>
void twofluid::FluidStream<Own, F>::compositionsFromPhases_() {
  const std::vector<Quantity>&y = VphaseGeneric->x, &x = LphaseGeneric->x;
  for (std::size_t i = 0; i < this->y_.size() && i < y.size(); ++i) this->y_[i] = y[i];
  for (std::size_t i = 0; i < this->x_.size() && i < x.size(); ++i) this->x_[i] = x[i];
  this->sumx_ = std::accumulate(this->x_.begin(), this->x_.end(), Zero);
  this->sumy_ = std::accumulate(this->y_.begin(), this->y_.end(), Zero);
}

template <class Own, class F>
twofluid::AbsentEnd twofluid::FluidStream<Own, F>::absentEnd_() const {
  using Orvan::Utility::PhaseType;
  // A specified vapour fraction of 0 or 1 is a saturation: its incipient phase sits on a
  // root of its kind, never at a branch's end.
  const FlashMode fm = this->flashMode_;
  if (fm == FlashMode::PA || fm == FlashMode::SA) return {};
  // On its bound to the rounding of the solver's steps: a fraction an ulp inside would take
  // the absent phase's pressure row, whose root lies apart from the held end, and the row
  // would flip between the two at every step.
  constexpr double rounding = 64.0 * std::numeric_limits<double>::epsilon();
  const double alfa = this->alfa_.toDouble();
  const int phase = alfa >= 1.0 - rounding ? 1 : alfa <= rounding ? 0 : -1;
  const auto [eosV, eosL] = eosPhases(*this);
  if (phase < 0 || eosV == nullptr) return {};
  Phase::EosInterface& eos = phase == 0 ? *eosV : *eosL;
  const Vector w = this->X(phase == 0 ? this->vphaseIndex_ : this->lphaseIndex_);
  const Value& sw = this->Sumx(phase == 0 ? this->vphaseIndex_ : this->lphaseIndex_);
  if (!(sw.toDouble() > 0.0)) return {};
  const Phase::EosInterface::Untouched untouched(eos);
  try {
    // From the mechanical-critical temperature up each side's roots end at the critical
    // density (branchEnd), as the phase split's nominal phase keeps to its side.
    const auto found =
        eos.searchBranchEnd(this->T_, w, sw, phase ? PhaseType::liquid : PhaseType::vapor);
    if (!(found.value > 0.0)) return {};
    const double raw = eos.rawEos(this->T_, found.value, sw), p = this->P_.toDouble();
    if (!std::isfinite(raw)) return {};
    // A root of its kind: the end bounds the branch it lies on (absentRoot).
    if (phase == 0 ? raw >= p : raw <= p) return {.beta = {}, .end = found.value};
    return {.phase = phase, .beta = eos.branchEndOf(found, this->T_, sw), .eos = &eos};
  } catch (Error&) {
    return {};
  }
}

template <class Own, class F>
int twofluid::FluidStream<Own, F>::oneFluid_() const {
  int only = -1;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(TphaseProperties->x[idx(i)].toDouble() > 0.0) || (withSolid_ && components[i]->isSolid()))
      continue;
    if (only >= 0 || components[i]->isSolid()) return -1;
    only = i;
  }
  return only;
}

template <class Own, class F>
bool twofluid::FluidStream<Own, F>::holdsSolid_() const {
  for (int i = 0; i < NCOMPONENTS; ++i)
    if (components[i]->isSolid() && TphaseProperties->x[idx(i)].toDouble() > 0.0) return true;
  return false;
}

template class twofluid::FluidStream<StreamTwo<FlashVl>, FlashVl>;
template class twofluid::FluidStream<StreamTwo<FlashVlT>, FlashVlT>;
template class twofluid::FluidStream<StreamTwo<FlashVlTx>, FlashVlTx>;
template class twofluid::FluidStream<StreamTwo<FlashLlTx>, FlashLlTx>;
template class twofluid::FluidStream<StreamTwoSolid<FlashVlT>, FlashVlT>;
template class twofluid::FluidStream<StreamTwoSolid<FlashVlTx>, FlashVlTx>;
