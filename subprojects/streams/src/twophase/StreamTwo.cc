#include "orvan/streams/StreamTwo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "../AbsentPhase.h"
#include "../RequireModel.h"
#include "FlashState.h"
#include "PhaseSplit.h"
#include "SplitJudge.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Ideal.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/phases/Total.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::from_string;
using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::PhaseIndex;
using Orvan::Utility::to_string;

using twofluid::idx;
using twofluid::isFlashMode;
using twofluid::solidKvalue;

template <class F>
const std::string StreamTwo<F>::type_{StreamTwo<F>::typeName};

template <class F>
StreamTwo<F>::StreamTwo(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                        Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root), Stream(defaults, id, store, parent, root), F() {
  const char* function =
      "StreamTwo<F>::StreamTwo(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
      "Persistent*, Persistent*)";
  ORVAN_LOG(3, "Entered with " << id);
  addVectorVariable(embeddedTypePhase, "embeddedTypePhase", "type of the embedded phase", 2, " ");
  embeddedTypePhase[0] = retrieveString(defaults, id, store, "embeddedTypePhase[0]", " ");
  embeddedTypePhase[1] = retrieveString(defaults, id, store, "embeddedTypePhase[1]", " ");
  if (store != nullptr) readParameters(store);
  phases_.resize(2);
  Tphase = addPhase("PhaseTotal", "Tphase", "Total phase", 4294967295u, store);
  my_cast<Phase::Total*>(Tphase, function)->setStream(this);
  const std::string first = embeddedTypePhase[0].value;
  const std::string second = embeddedTypePhase[1].value;
  Vphase = addPhase(first, "Vphase", "Vapor phase", 0, store);
  Lphase = addPhase(second, "Lphase", "Liquid phase", 1, store);
  TphaseProperties = dynamic_cast<Phase::MassMolarProperties*>(Tphase);
  // Every residual evaluation prepares both phases' models: a type without one is
  // refused here rather than failing later on a missing model.
  VphaseGeneric = requireModel(Vphase, first, function);
  LphaseGeneric = requireModel(Lphase, second, function);
  if (TphaseProperties == nullptr)
    throw ErrorRunTime(function, "the total phase carries no molar composition");
  this->vphaseIndex_ = Vphase->phaseIndex();
  this->lphaseIndex_ = Lphase->phaseIndex();
  postconstruct_(static_cast<int>(id));
  this->appendtagof("StreamTwo[Liquid:" + second + ", Vapor:" + first + "]:" + fullTag());
  ORVAN_LOG(4, "Finished");
}

template <class F>
StreamTwo<F>::StreamTwo(const std::string& tag, const std::string& description)
    : StreamTwo(Orvan::Persistency::Defaults(tag, description), 0, nullptr, nullptr, nullptr) {}

template <class F>
StreamTwo<F>::StreamTwo(uint32_t id, Persistency* store)
    : StreamTwo(Orvan::Persistency::Defaults("", ""), id, store, nullptr, nullptr) {}

template <class F>
StreamTwo<F>::StreamTwo(const StreamTwo& other)
    : StreamTwo(other.defaults(), 0, nullptr, nullptr, nullptr) {
  Object::operator=(other);
  addVariables();
}

template <class F>
StreamTwo<F>::StreamTwo(StreamTwo&& other) : StreamTwo(static_cast<const StreamTwo&>(other)) {}

template <class F>
StreamTwo<F>::~StreamTwo() {
  ORVAN_LOG(3, "Entered with " << id());
  ORVAN_LOG(4, "Done");
}

template <class F>
Stream& StreamTwo<F>::operator=(const Stream& other) {
  Object::operator=(other);
  return *this;
}

template <class F>
Stream& StreamTwo<F>::operator=(Stream&& other) {
  Object::operator=(other);
  return *this;
}

template <class F>
StreamTwo<F>& StreamTwo<F>::operator=(const StreamTwo& other) {
  Object::operator=(other);
  return *this;
}

template <class F>
StreamTwo<F>& StreamTwo<F>::operator=(StreamTwo&& other) {
  Object::operator=(other);
  return *this;
}

template <class F>
std::unique_ptr<Node> StreamTwo<F>::clone() const {
  auto copy = std::make_unique<StreamTwo>(defaults(), 0, nullptr, nullptr, nullptr);
  copy->Object::operator=(*this);
  copy->addVariables();
  return copy;
}

template <class F>
MassBalanceMode StreamTwo<F>::representation() const {
  return MassBalanceMode::Nx;
}

template <class F>
ObjectiveNleAd* StreamTwo<F>::objectiveFunction() {
  return static_cast<F*>(this);
}

template <class F>
void StreamTwo<F>::go(Calculatable::SolutionMode mode, int level) {
  Stream::go(mode, level);
  const FlashMode fm = this->flashMode_;
  if (fm != FlashMode::PA && fm != FlashMode::SA) return;
  if (mode != Calculatable::automatic && mode != Calculatable::sequential) return;
  for (Phase::Generic* phase : {VphaseGeneric, LphaseGeneric})
    if (const std::string why = absentphase::incipientProperties(*phase, P, T); !why.empty())
      setError(why);
}

template <class F>
void StreamTwo<F>::initializeNonPersistentsCommon() {
  ORVAN_LOG(3, "Entered");
  Stream::initializeNonPersistents();
  for (Phase::Generic* phase : {VphaseGeneric, LphaseGeneric})
    absentphase::startDensity(*phase, P, T);
  // A restored stream's flash starts from the stored phase compositions, which its first
  // residual evaluation copies back into the phases.
  twofluid::compositionsFromPhases(*VphaseGeneric, *LphaseGeneric, this->y_, this->x_, this->sumy_,
                                   this->sumx_);
  this->alfa_ = Vphase->fraction;
  this->lfraction_ = One - this->alfa_;
  ORVAN_LOG(4, "Done");
}

template <class F>
void StreamTwo<F>::initializeNonPersistents() {
  if constexpr (solvesKvalues) {
    ORVAN_LOG(3, "Entered for " << fullTag() << " with Flash type = "
                                << (isLiquidLiquid ? "FlashLlTx" : "FlashVlTx"));
    VphaseGeneric->model().prepare(this->T_, Vector(VphaseGeneric->x));
    LphaseGeneric->model().prepare(this->T_, Vector(LphaseGeneric->x));
    initializeNonPersistentsCommon();
    ORVAN_LOG(4, "Initializing KVLs");
    estimateFlash();
  } else {
    ORVAN_LOG(3, "Entered for " << fullTag());
    initializeNonPersistentsCommon();
  }
  ORVAN_LOG(4, "Done");
}

template <class F>
void StreamTwo<F>::precompute_isIdeal() {
  ORVAN_LOG(3, "Entered");
  if constexpr (!isLiquidLiquid) {
    if (!this->isIdeal())
      twofluid::solveIdealOnce(*this, std::fabs(Tphase->totalFlow().toDouble()) <= minFlow_);
  }
  ORVAN_LOG(4, "Done");
}

template <class F>
void StreamTwo<F>::setFlash(FlashMode fm) try {
  const char* function = __PRETTY_FUNCTION__;
  if (static_cast<std::int32_t>(fm) == 0) {
    fm = from_string<FlashMode>(flashoption.value);
    if (!isFlashMode(fm)) throw ErrorSmartEnum(function, "Flash mode", flashoption.value);
  }
  ORVAN_LOG(3, setFlashLine_(fm));
  // Refused before anything is written: the stream and its flash stay as they were.
  if constexpr (isLiquidLiquid) {
    if (fm != FlashMode::PT) throw ErrorSmartEnum(function, "Flash mode", to_string(fm));
  }
  const bool fractionMode = fm == FlashMode::PA || fm == FlashMode::SA;
  if constexpr (!std::is_base_of_v<FlashVlT, F>) {
    if (fractionMode) throw ErrorSmartEnum(function, "Flash mode", to_string(fm));
  }
  if (fm == FlashMode::PA) {
    this->setFlash_(fm, P, Vphase->fraction, false);
    flashoption = to_string(fm);
  } else if (fm == FlashMode::SA) {
    this->setFlash_(fm, TphaseProperties->S, Vphase->fraction, false);
    flashoption = to_string(fm);
  } else {
    Stream::setFlash(fm);
  }
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
void StreamTwo<F>::updateFlash() try {
  const char* function = __PRETTY_FUNCTION__;
  const FlashMode fm = this->flashMode_;
  ORVAN_LOG(3, "Entered for " << fullTag() << " with flashMode = " << to_string(fm));
  ORVAN_LOG(4, "Vphase->fraction = " << printed(Vphase->fraction)
                                     << " Lphase->fraction = " << printed(Lphase->fraction)
                                     << " alfa_ = " << printed(this->alfa_));
  if (!isFlashMode(fm)) throw ErrorSmartEnum(function, tag() + ": Flash mode", to_string(fm));
  twofluid::compositionsToPhases(this->y_, this->x_, *VphaseGeneric, *LphaseGeneric);
  // In PA and SA the vapour fraction is the specification and stays.
  if (fm != FlashMode::PA && fm != FlashMode::SA)
    Vphase->fraction = this->Fraction(this->vphaseIndex_, true);
  Lphase->fraction = this->Fraction(this->lphaseIndex_, true);
  for (Phase::Generic* phase : {VphaseGeneric, LphaseGeneric}) absentphase::clearIfAbsent(*phase);
  Stream::updateFlash();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
void StreamTwo<F>::estimateKvalues() {
  auto ideal = [this]() {
    for (int i = 0; i < NCOMPONENTS; ++i) {
      this->kVL_[idx(i)] =
          components[i]->isSolid() ? Value(solidKvalue) : components[i]->kvli(this->T_, this->P_);
      ORVAN_LOG(4, "KVL[" << components[i]->name() << "] = " << printed(this->kVL_[idx(i)]));
    }
  };
  if constexpr (solvesKvalues) {
    if (this->isIdeal()) {
      ORVAN_LOG(4, "Estimating as an ideal FlashVlTx");
      ideal();
    } else {
      ORVAN_LOG(4, "Estimating as a non-ideal FlashVlTx");
      VphaseGeneric->model().preparefugacity(this->P_, this->T_, this->X(this->vphaseIndex_),
                                             this->Sumx(this->vphaseIndex_));
      LphaseGeneric->model().preparefugacity(this->P_, this->T_, this->X(this->lphaseIndex_),
                                             this->Sumx(this->lphaseIndex_));
      for (int i = 0; i < NCOMPONENTS; ++i) {
        this->kVL_[idx(i)] =
            components[i]->isSolid()
                ? Value(solidKvalue)
                : exp(LphaseGeneric->model().fugacity(i) - VphaseGeneric->model().fugacity(i));
        ORVAN_LOG(4, "KVL[" << components[i]->name() << "] = " << printed(this->kVL_[idx(i)]));
      }
    }
  } else if constexpr (std::is_base_of_v<FlashVlT, F>) {
    ORVAN_LOG(4, "Estimating as a FlashVlT");
    ideal();
  }
}

template <class F>
void StreamTwo<F>::estimateFlash() try {
  ORVAN_LOG(3, "Entered for " << fullTag() << " with P = " << printed(this->P_)
                              << ", T = " << printed(this->T_));
  twofluid::compositionsFromPhases(*VphaseGeneric, *LphaseGeneric, this->y_, this->x_, this->sumy_,
                                   this->sumx_);
  VphaseGeneric->model().prepare(this->T_, Vector(this->y_));
  LphaseGeneric->model().prepare(this->T_, Vector(this->x_));
  estimateKvalues();
  ORVAN_LOG(4, "Setting alfa_ = " << printed(Vphase->fraction));
  this->alfa_ = Vphase->fraction;
  Stream::updateFlash();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
void StreamTwo<F>::estimateEquilibrium(const Value& P, const Value& T) try {
  const FlashMode fm = this->flashMode_;
  ORVAN_LOG(3, "Entered with fm = " << to_string(fm));
  const Vector z(TphaseProperties->x);
  if (fm == FlashMode::PA || fm == FlashMode::SA) {
    this->alfa_ = Vphase->fraction;
  } else {
    this->fillkvl(P, T, true);
    this->computealfaminmax(z);
    this->setmidalfa();
  }
  this->calculateSplit(z);
  ORVAN_LOG(4, "Done estimating alfa = " << printed(this->alfa_));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
void StreamTwo<F>::prepare_residuals() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  this->prepare_Flash_residuals();
  this->calculateSplit(Vector(TphaseProperties->x));
  ORVAN_LOG(4, "Now prepare residuals for phase " << Vphase->fullTag());
  VphaseGeneric->model().prepare(this->T_, Vector(this->y_));
  ORVAN_LOG(4, "Now prepare residuals for phase " << Lphase->fullTag());
  LphaseGeneric->model().prepare(this->T_, Vector(this->x_));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
int StreamTwo<F>::solveFlash(bool simultaneous, bool skip) try {
  const bool oneComponent =
      std::is_same_v<F, FlashVlT> && !simultaneous && !skip && onlyComponent_() >= 0;
  const std::string twoStates = oneComponent ? startFromSpecification_() : std::string();
  std::optional<twofluid::HoldWithinFlash> hold;
  if (!simultaneous) hold.emplace(held_, this->P_, this->T_);
  int code = F::solveFlash(simultaneous, skip);
  // A one-phase end of one component solved 1 - alfa = 0 (or alfa = 0) to the tolerance:
  // the split it stands for is exact, and the totals are then those of the phase.
  if (oneComponent && !this->solver()->nonConverged()) {
    const double clipped = this->alfaClipped_.toDouble();
    if ((clipped == 0.0 || clipped == 1.0) && this->alfa_.toDouble() != clipped)
      this->alfa_ = Value(clipped);
  }
  if constexpr (solvesKvalues && !isLiquidLiquid) {
    if (!simultaneous && !skip && !this->isIdeal()) {
      code = judgeSplit_(code);
      code = refuseThirdPhase_(code);
      code = refuseOtherKind(code);
    }
  } else if constexpr (std::is_same_v<F, FlashVlT>) {
    if (!simultaneous && !skip) {
      code = restartIdeal_(code);
      // Wherever the solve ended, it stands for one of several states: no answer.
      using Kind = FlashOutcome::Kind;
      if (!twoStates.empty()) this->refuse_(twoStates, Kind::metSeveralTimes);
      const std::string noPressure = liquidFixesNoPressure_();
      if (!noPressure.empty()) this->refuse_(noPressure, Kind::metSeveralTimes);
      if (this->ended_(code)) {
        std::vector<double> states;
        const std::string many = metMoreThanOnce(&states);
        if (!many.empty()) this->refuse_(many, Kind::metSeveralTimes, std::move(states));
      }
    }
  }
  // One verdict of this flash, read by every caller; none of its own inside an enclosing
  // solve.
  return simultaneous ? code : this->settle_(code);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
int StreamTwo<F>::onlyComponent_() const {
  int only = -1;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(TphaseProperties->x[idx(i)].toDouble() > 0.0)) continue;
    if (only >= 0 || components[i]->isSolid()) return -1;
    only = i;
  }
  return only;
}

// One component: its saturation temperature at Pset (K = 1) and the saturated liquid's and
// vapour's H or S there decide the phase of the specification. The flash starts on that
// side: the liquid below the saturation temperature with no vapour, the vapour above it
// with no liquid, or at it with the lever rule's split. Started on the other side,
// the Newton solve has to cross the split residual's kink at K = 1 and can run off along
// the phase it started in (a liquid's enthalpy asked of the vapour sent T below 50 K).
//
// Past the critical temperature the saturation temperature is the K-value correlation's
// extrapolation, and there the saturated liquid's H or S can lie above the vapour's: the
// liquid's branch below the saturation temperature and the vapour's above it then overlap,
// and a specification between the two values is met once on each (CH4 at 50 MPa: the H of
// the liquid at 284.2 K again by the vapour at 356 K). Such a specification names no single
// state and the flash says so; one outside the overlap starts on the side of its only root.
template <class F>
std::string StreamTwo<F>::startFromSpecification_() {
  const FlashMode fm = this->flashMode_;
  if (fm != FlashMode::PH && fm != FlashMode::PS) return {};
  const int only = onlyComponent_();
  if (only < 0) return {};
  const Value P(this->Pset_.toDouble(), "Pa");
  const auto lnK = [&](double T, double& out) {
    out = std::log(components[only]->kvli(Value(T, "K"), P).toDouble());
    return std::isfinite(out);
  };
  const double start = this->T_.toDouble();
  double T = twofluid::newtonInInverseT(
      lnK, std::isfinite(start) && start > tmin ? start : 300.0, 0.0,
      std::numeric_limits<double>::infinity(), 1e-12);
  if (!std::isfinite(T)) return {};
  const Value keptT = this->T_, keptP = this->P_, keptAlfa = this->alfa_;
  const bool h = fm == FlashMode::PH;
  const double spec = (h ? this->Hset_ : this->Sset_).toDouble();
  double liquid = 0.0, vapour = 0.0;
  bool known = false;
  try {
    this->T_ = Value(T, "K");
    this->P_ = P;
    for (const double a : {0.0, 1.0}) {
      this->alfa_ = Value(a);
      prepare_residuals();
      (a == 0.0 ? liquid : vapour) =
          (h ? this->calculateTotalH() : this->calculateTotalS()).toDouble();
    }
    known = std::isfinite(vapour) && std::isfinite(liquid) && vapour != liquid &&
            std::isfinite(spec);
  } catch (Error&) {
    // A phase model refuses the saturated state: the flash will say what it makes of it.
  }
  if (!known) {
    // No decision: the flash starts where it stood.
    this->T_ = keptT;
    this->P_ = keptP;
    this->alfa_ = keptAlfa;
    return {};
  }
  if (vapour < liquid) {
    const double Ts = T;
    std::string twoStates;
    if (spec > vapour && spec < liquid) {
      std::ostringstream text;
      text.precision(8);
      text << (h ? "PH" : "PS") << " flash: the " << (h ? "enthalpy" : "entropy")
           << " specified is met twice at " << P.toDouble() << " Pa, by the liquid below and the "
              "vapour above "
           << Ts << " K, where the saturated liquid's " << (h ? "enthalpy" : "entropy")
           << " lies above the vapour's (past the critical temperature): it names no single "
              "state";
      twoStates = text.str();
    }
    // The only root, or the one the flash will be refused at, lies on the liquid's side
    // below the vapour's value and on the vapour's above the liquid's.
    constexpr double margin = 1e-4;
    const bool liquidSide = spec <= vapour || (spec < liquid && keptT.toDouble() < Ts);
    this->T_ = Value(liquidSide ? std::min(Ts * (1.0 - margin), keptT.toDouble())
                                : std::max(Ts * (1.0 + margin), keptT.toDouble()),
                     "K");
    this->alfa_ = Value(liquidSide ? 0.0 : 1.0);
    return twoStates;
  }
  // A one-phase start keeps off the saturation temperature itself, where the split
  // residual has its kink.
  constexpr double margin = 1e-4;
  double alfa = 0.5;
  if (spec <= liquid) {
    T = std::min(T * (1.0 - margin), keptT.toDouble());
    alfa = 0.0;
  } else if (spec >= vapour) {
    T = std::max(T * (1.0 + margin), keptT.toDouble());
    alfa = 1.0;
  } else {
    alfa = (spec - liquid) / (vapour - liquid);
  }
  ORVAN_LOG(4, "one component: saturation at " << this->T_.toDouble() << " K, start at " << T
                                               << " K with alfa = " << alfa);
  this->T_ = Value(T, "K");
  this->alfa_ = Value(alfa);
  return {};
}

// A mixture's ideal split moves its components between a liquid whose heats do not depend on
// P and whose volume is a function of T and the composition alone, and an ideal gas. Far above
// a component's critical temperature its extrapolated heat of vaporisation turns negative, and
// at high pressure its liquid can be larger than the gas at RT/P: across the two-phase range
// the enthalpy or the entropy along the isobar, or the density along the isotherm, then falls
// where it rises elsewhere, the liquid's branch and the vapour's overlap, and a specification
// in the overlap is met on each (CH4 with 1e-5 traces at 35.9 MPa: the liquid's H at 295.92 K
// again inside the range at 296.27 K and by the vapour at 402 K; a liquid's density by a split
// at two thirds of its pressure). Along the free variable the branches are monotonic (a
// one-phase heat capacity is positive, an ideal gas's density rises with P, a liquid's density
// holds or rises above its bubble point), so the specification's sign changes over the ends of
// the branches, points across the range and two points beside the end count the states that
// meet it. One state stands; more name no single state and the flash says so, naming them.
//
// The flash's hot path: what each component takes into the vapour (its heat, entropy or
// volume of vaporisation at equal fugacities) decides with a few evaluations where the
// quantity cannot fall, and in RT a bound on the split's density where it can; only the
// rest is scanned, from the lowest temperature at which a component's turns.
template <class F>
std::string StreamTwo<F>::metMoreThanOnce(std::vector<double>* metStates) {
  const FlashMode fm = this->flashMode_;
  const bool rt = fm == FlashMode::RT;
  if (fm != FlashMode::PH && fm != FlashMode::PS && !rt) return {};
  // The components' own heats and liquid densities are the phases' only in the ideal models.
  if (dynamic_cast<const Phase::Ideal*>(&VphaseGeneric->model()) == nullptr ||
      dynamic_cast<const Phase::Ideal*>(&LphaseGeneric->model()) == nullptr)
    return {};
  const auto n = idx(NCOMPONENTS);
  std::vector<double> z(n), K(n);
  int present = 0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (components[i]->isSolid()) return {};
    z[idx(i)] = TphaseProperties->x[idx(i)].toDouble();
    if (z[idx(i)] > 0.0) ++present;
  }
  // One component: its saturation is one temperature, settled where the flash starts.
  if (present < 2) return {};
  const bool h = fm == FlashMode::PH;
  const double spec = (rt ? this->rhoset_ : h ? this->Hset_ : this->Sset_).toDouble();
  const double fixed = (rt ? this->T_ : this->Pset_).toDouble();
  if (!std::isfinite(spec) || !(fixed > 0.0)) return {};
  const double scale = rt ? spec : std::max(std::fabs(spec), 1.0);
  const Value keptP = this->P_, keptT = this->T_, keptAlfa = this->alfa_;
  const std::vector<Value> keptK = this->kVL_;
  // Back to the end: the K-values alone where only they were evaluated elsewhere, the
  // phases and the solver's residuals too where splits were.
  auto restoreK = [&]() {
    this->P_ = keptP;
    this->T_ = keptT;
    this->alfa_ = keptAlfa;
    this->kVL_ = keptK;
  };
  auto restore = [&]() {
    restoreK();
    prepare_residuals();
    this->residualsMissTolerance_();
  };
  // The K-values at v, the free variable (T for PH and PS, P for RT).
  auto fillK = [&](double v) {
    this->T_ = Value(rt ? fixed : v, "K");
    this->P_ = Value(rt ? v : fixed, "Pa");
    this->fillkvl(this->P_, this->T_, true);
    for (std::size_t i = 0; i < n; ++i) K[i] = this->kVL_[i].toDouble();
  };
  // The specified quantity of the ideal split at v, relative to the set-point, and the split.
  auto at = [&](double v, double& g, double& a) {
    try {
      fillK(v);
      a = twofluid::rachfordRice(K, z);
      this->alfa_ = Value(a);
      prepare_residuals();
      const double q = (rt ? this->calculateTotalRho()
                           : h ? this->calculateTotalH() : this->calculateTotalS())
                           .toDouble();
      g = (q - spec) / scale;
    } catch (Error&) {
      return false;
    }
    return std::isfinite(g);
  };
  // The two-phase range: the bubble point (sum z K = 1) and the dew point (sum z / K = 1).
  // K = psat(T) / P: in P both are explicit, in T each is the root of a rising function.
  double bubble = NAN, dew = NAN;
  try {
    if (rt) {
      fillK(keptP.toDouble() > 0.0 ? keptP.toDouble() : ::P0.toDouble());
      const double P = this->P_.toDouble();
      double sum = 0.0, inverse = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        if (!(z[i] > 0.0)) continue;
        sum += z[i] * K[i] * P;
        inverse += z[i] / (K[i] * P);
      }
      bubble = sum;
      dew = 1.0 / inverse;
    } else {
      auto point = [&](bool isBubble) {
        auto g = [&](double T, double& out) {
          try {
            fillK(T);
          } catch (Error&) {
            return false;
          }
          double sum = 0.0;
          for (std::size_t i = 0; i < n; ++i)
            if (z[i] > 0.0) sum += isBubble ? z[i] * K[i] : z[i] / K[i];
          out = isBubble ? std::log(sum) : -std::log(sum);
          return std::isfinite(out);
        };
        // Newton on 1/T, in which ln K is nearly linear; bracketed where it does not settle.
        const double T = twofluid::newtonInInverseT(g, keptT.toDouble(), ::Tmin.toDouble(),
                                                    ::Tmax.toDouble(), 1e-10);
        if (std::isfinite(T)) return T;
        return twofluid::rootOutwards(g, keptT.toDouble(), ::Tmin.toDouble(),
                                      ::Tmax.toDouble(), true, 1e-10, 1e-10);
      };
      bubble = point(true);
      dew = point(false);
    }
  } catch (Error&) {
    bubble = dew = NAN;
  }
  if (!(std::isfinite(bubble) && std::isfinite(dew) && bubble > 0.0 && dew > 0.0)) {
    restoreK();
    return {};
  }
  // Along T the liquid lies below the bubble point, along P above it.
  const double lo = std::min(bubble, dew), hi = std::max(bubble, dew);
  // What a component takes with it from the liquid into the vapour: its enthalpy hv - hl,
  // its entropy at equal fugacities sv - sl - R ln K (each phase mixes ideally), its volume
  // RT/P - 1/rhol. Where each is positive across the range, the split's quantity rises with
  // T (falls with P for the density) throughout, and the end is the only state; it is
  // looked at on the range's ends and at the end. A liquid end in RT is looked at always:
  // its density may fix no pressure at all.
  const double end = (rt ? keptP : keptT).toDouble();
  const bool liquidEnd = rt && keptAlfa.toDouble() == 0.0;
  auto moved = [&](int i, double v) {
    const Value T(rt ? fixed : v, "K"), P(rt ? v : fixed, "Pa");
    const ComponentGeneric& c = *components[i];
    if (rt) return ::R.toDouble() * fixed / v - 1.0 / c.rhol(T, P, nullptr).toDouble();
    if (h) return (c.hv(T, P) - c.hl(T, P)).toDouble();
    return (c.sv(T, P) - c.sl(T, P)).toDouble() -
           ::R.toDouble() * std::log(c.kvli(T, P).toDouble());
  };
  bool turns = liquidEnd;
  // Each turns from positive to negative once as T (or P) rises: below the lowest point at
  // which one does, the split's quantity rises with T and the scan can start there.
  double from = lo;
  try {
    for (const double v : {hi, end}) {
      if (turns || !(v > 0.0) || !std::isfinite(v)) continue;
      for (int i = 0; i < NCOMPONENTS && !turns; ++i)
        turns = z[idx(i)] > 0.0 && !(moved(i, v) > 0.0);
    }
    if (turns && !rt && !liquidEnd) {
      from = hi;
      for (int i = 0; i < NCOMPONENTS; ++i) {
        if (!(z[idx(i)] > 0.0) || moved(i, hi) > 0.0) continue;
        if (!(moved(i, lo) > 0.0)) {
          from = lo;
          break;
        }
        double a = lo, b = std::min(hi, from);
        if (moved(i, b) > 0.0) continue;
        while (b - a > 1e-3 * (hi - lo)) {
          const double m = 0.5 * (a + b);
          (moved(i, m) > 0.0 ? a : b) = m;
        }
        from = std::min(from, a);
      }
    }
  } catch (Error&) {
    turns = true;
    from = lo;
  }
  // In RT a component's liquid is larger than its gas from P = RT rhol on; there and above the
  // split is no lighter than the lesser of that gas and the lightest liquid. A density below
  // that is met only where the split's density rises with P: once.
  if (turns && rt && !liquidEnd) {
    try {
      const Value T(fixed, "K"), P(hi, "Pa");
      double from = INFINITY, lightest = INFINITY;
      for (int i = 0; i < NCOMPONENTS; ++i) {
        if (!(z[idx(i)] > 0.0)) continue;
        const double rho = components[i]->rhol(T, P, nullptr).toDouble();
        from = std::min(from, ::R.toDouble() * fixed * rho);
        lightest = std::min(lightest, rho);
      }
      const double bound = std::min(std::max(from, lo) / (::R.toDouble() * fixed), lightest);
      turns = !(spec < bound * (1.0 - 1e-9));
    } catch (Error&) {
    }
  }
  if (!turns) {
    restoreK();
    return {};
  }
  struct Point {
    double v, g, a;
  };
  std::vector<Point> points;
  // The scan's points from the components' own properties, as the ideal phases form them
  // (each a sum over its fractions, the vapour an ideal gas), without preparing the phases.
  const double gasConstant = ::R.toDouble();
  auto scanned = [&](double v, double& g, double& a) {
    try {
      fillK(v);
      a = twofluid::rachfordRice(K, z);
      const Value T = this->T_, P = this->P_;
      const double RT = gasConstant * T.toDouble();
      double vapour = 0.0, liquid = 0.0;
      for (int i = 0; i < NCOMPONENTS; ++i) {
        const double zi = z[idx(i)];
        if (!(zi > 0.0)) continue;
        const double Ki = K[idx(i)], x = zi / (1.0 + a * (Ki - 1.0)), y = Ki * x;
        const ComponentGeneric& c = *components[i];
        if (a > 0.0 && !rt)
          vapour += y * (h ? c.hv(T, P).toDouble()
                           : c.sv(T, P).toDouble() - gasConstant * std::log(y));
        if (a < 1.0)
          liquid += x * (rt ? 1.0 / c.rhol(T, P, nullptr).toDouble()
                       : h  ? c.hl(T, P).toDouble()
                            : c.sl(T, P).toDouble() - gasConstant * std::log(x));
      }
      const double q = rt ? 1.0 / (a * RT / P.toDouble() + (1.0 - a) * liquid)
                          : a * vapour + (1.0 - a) * liquid;
      g = (q - spec) / scale;
    } catch (Error&) {
      return false;
    }
    return std::isfinite(g);
  };
  auto add = [&](double v) {
    Point p{v, 0.0, 0.0};
    if (scanned(v, p.g, p.a)) points.push_back(p);
  };
  // The far ends of the branches, then the range, its points denser near its ends.
  const double low = rt ? 1e-3 * lo : ::Tmin.toDouble();
  const double high = rt ? std::min(100.0 * hi, ::Pmax.toDouble()) : ::Tmax.toDouble();
  add(low);
  if (from > lo) add(lo);
  constexpr int inside = 16;
  const std::size_t first = points.size();
  for (int k = 0; k <= inside; ++k) {
    const double u = 0.5 - 0.5 * std::cos(M_PI * k / inside);
    add(rt ? lo * std::pow(hi / lo, u) : from + (hi - from) * u);
  }
  // Where the quantity turns between points, a fold narrower than their spacing may hide
  // two states in one interval: the intervals on either side of the turn are looked at
  // more closely.
  {
    std::vector<double> finer;
    for (std::size_t k = first + 1; k + 1 < points.size(); ++k) {
      const double before = points[k].g - points[k - 1].g, after = points[k + 1].g - points[k].g;
      if ((before < 0.0) == (after < 0.0)) continue;
      for (int j = 1; j < 8; ++j) {
        const double u = j / 8.0;
        for (const auto& [a, b] : {std::pair(points[k - 1].v, points[k].v),
                                   std::pair(points[k].v, points[k + 1].v)})
          finer.push_back(rt ? a * std::pow(b / a, u) : a + (b - a) * u);
      }
    }
    for (const double v : finer) add(v);
  }
  // The liquid's density at every pressure above its bubble point where it does not depend on
  // the pressure: the branch meets the specification everywhere or nowhere. Near it the
  // split's density differs from the liquid's by rounding, which is no state of its own.
  constexpr double flat = 1e-9;
  double flatFrom = NAN;
  if (rt) {
    Point twice{2.0 * hi, 0.0, 0.0}, far{high, 0.0, 0.0};
    const bool both = at(twice.v, twice.g, twice.a) && at(far.v, far.g, far.a);
    if (both && std::fabs(twice.g) <= flat && std::fabs(far.g) <= flat) {
      flatFrom = hi;
      std::erase_if(points, [&](const Point& p) { return std::fabs(p.g) <= flat; });
    } else {
      add(twice.v);
      add(high);
    }
  } else {
    add(high);
  }
  // Two points on either side of the end: a second state within the end's interval of the
  // scan (a density that rises and falls again within a few MPa) changes the sign there.
  if (std::isfinite(end) && end > 0.0) {
    constexpr double beside = 1e-5;
    for (const double v : {end * (1.0 - beside), end * (1.0 + beside)}) {
      Point p{v, 0.0, 0.0};
      if (at(v, p.g, p.a) && !(std::isfinite(flatFrom) && std::fabs(p.g) <= flat))
        points.push_back(p);
    }
  }
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.v < b.v; });
  // The states: sign changes between neighbours. Only where there is more than one are they
  // found, each within its bracket (mapped onto [1, 2], linear in T and in ln P).
  std::vector<std::size_t> changes;
  for (std::size_t k = 1; k < points.size(); ++k)
    if ((points[k - 1].g < 0.0) != (points[k].g < 0.0) || points[k].g == 0.0) changes.push_back(k);
  if (changes.size() + (std::isfinite(flatFrom) ? 1 : 0) < 2) {
    restore();
    return {};
  }
  std::vector<Point> met;
  for (const std::size_t k : changes) {
    const Point &p = points[k - 1], &q = points[k];
    auto v = [&](double s) {
      return rt ? p.v * std::pow(q.v / p.v, s - 1.0) : p.v + (q.v - p.v) * (s - 1.0);
    };
    auto g = [&](double s, double& out) {
      double a = 0.0;
      return at(v(s), out, a);
    };
    const double s = q.g == 0.0 ? 2.0 : twofluid::rootOutwards(g, 1.0, 1.0, 2.0, q.g > p.g);
    Point r{v(std::isfinite(s) ? s : 1.5), 0.0, 0.0};
    at(r.v, r.g, r.a);
    met.push_back(r);
  }
  restore();
  const std::size_t states = met.size();
  if (metStates != nullptr) {
    metStates->clear();
    for (const Point& p : met) metStates->push_back(p.v);
  }
  std::ostringstream text;
  text.precision(10);
  text << (rt ? "RT" : h ? "PH" : "PS") << " flash: the "
       << (rt ? "density" : h ? "enthalpy" : "entropy") << " specified is met by "
       << (std::isfinite(flatFrom) ? std::string("infinitely many") : std::to_string(states))
       << " states at " << fixed << (rt ? " K" : " Pa") << ": ";
  for (std::size_t k = 0; k < met.size(); ++k)
    text << (k ? ", " : "") << met[k].v << (rt ? " Pa" : " K") << " (vapour fraction "
         << met[k].a << ")";
  if (std::isfinite(flatFrom))
    text << (met.empty() ? "" : ", ") << "the liquid at every pressure from " << flatFrom
         << " Pa up";
  text << " (the ideal split's " << (rt ? "density falls along the isotherm" : "heats fall along the isobar")
       << " inside its two-phase range): it names no single state";
  return text.str();
}

template <class F>
int StreamTwo<F>::judgeSplit_(int code) try {
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model());
  auto* eosL = dynamic_cast<Phase::EosInterface*>(&LphaseGeneric->model());
  if (eosV == nullptr || eosL == nullptr) return code;
  const FlashMode fm = this->flashMode_;
  // A pure component at its saturation temperature splits in any proportion: its state at a
  // specified vapour fraction is the equation's saturation.
  if (fm == FlashMode::PA && onlyComponent_() >= 0) return restartSaturation_(code);
  if (fm == FlashMode::SA && onlyComponent_() >= 0) return code;
  // One component inside its two-phase range: both phases on the saturation's two roots
  // decide it; elsewhere the state is judged (or found) as one phase.
  if ((fm == FlashMode::PH || fm == FlashMode::PS) && onlyComponent_() >= 0) {
    const double a = this->alfa_.toDouble();
    const bool ended = this->ended_(code);
    if (ended && a > 0.0 && a < 1.0 && onSaturationRoots_()) return code;
    if (const int lever = leverOnSaturation_(); lever != -2) return lever;
  }
  std::vector<double> z(idx(NCOMPONENTS));
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (components[i]->isSolid()) return code;
    z[idx(i)] = TphaseProperties->x[idx(i)].toDouble();
  }
  return twofluid::SplitJudge<StreamTwo, F>(*this, std::move(z)).judge(code);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
int StreamTwo<F>::refuseThirdPhase_(int code) {
  std::vector<double> z(idx(NCOMPONENTS));
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (components[i]->isSolid()) return code;
    z[idx(i)] = TphaseProperties->x[idx(i)].toDouble();
  }
  return twofluid::SplitJudge<StreamTwo, F>(*this, std::move(z)).refuseThirdPhase(code);
}

// Equal fugacities also hold with both phases on one root (K = 1 at any temperature): a
// state of one component is its saturation only with the vapour on the lightest stable root
// and the liquid on the densest, two roots apart.
template <class F>
bool StreamTwo<F>::onSaturationRoots_() {
  const int only = onlyComponent_();
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model());
  auto* eosL = dynamic_cast<Phase::EosInterface*>(&LphaseGeneric->model());
  if (only < 0 || eosV == nullptr || eosL == nullptr) return false;
  std::vector<Value> pure(idx(NCOMPONENTS), Zero);
  pure[idx(only)] = One;
  std::vector<double> roots;
  try {
    roots = eosV->stableRoots(this->P_.toDouble(), this->T_.toDouble(), Vector(pure));
  } catch (Error&) {
    return false;
  }
  const double bV = eosV->beta_.toDouble(), bL = eosL->beta_.toDouble();
  return roots.size() >= 2 && std::fabs(bV - roots.front()) <= 1e-6 * roots.front() &&
         std::fabs(bL - roots.back()) <= 1e-6 * roots.back();
}

// ln(phiL/phiV) along the temperature at P, over the lightest and densest stable roots, is
// bracketed outwards from Tstart and closed by regula falsi (one root alone: +1 where it is
// the vapour's, above the saturation, -1 where the liquid's).
template <class F>
bool StreamTwo<F>::saturation_(double P, double Tstart, Saturation& out) {
  const int only = onlyComponent_();
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model());
  auto* eosL = dynamic_cast<Phase::EosInterface*>(&LphaseGeneric->model());
  if (only < 0 || eosV == nullptr || eosL == nullptr) return false;
  std::vector<Value> pure(idx(NCOMPONENTS), Zero);
  pure[idx(only)] = One;
  const Vector x(pure);
  out.lnV.assign(idx(NCOMPONENTS), 0.0);
  out.lnL.assign(idx(NCOMPONENTS), 0.0);
  auto g = [&](double T, double& g) {
    try {
      const std::vector<double> roots = eosV->stableRoots(P, T, x);
      if (roots.empty()) return false;
      if (roots.size() == 1) {
        const double betac = eosV->betac(One).toDouble();
        g = roots.front() < betac ? 1.0 : -1.0;
        return true;
      }
      out.betaV = roots.front();
      out.betaL = roots.back();
      eosV->lnphiAt(P, T, x, out.betaV, out.lnV, Orvan::Utility::PhaseType::vapor);
      eosL->lnphiAt(P, T, x, out.betaL, out.lnL, Orvan::Utility::PhaseType::liquid);
    } catch (Error&) {
      return false;
    }
    g = out.lnL[idx(only)] - out.lnV[idx(only)];
    return std::isfinite(g);
  };
  out.T = twofluid::rootOutwards(g, std::isfinite(Tstart) && Tstart > 0.0 ? Tstart : 300.0,
                                 ::Tmin.toDouble(), ::Tmax.toDouble(), true);
  double gfound = 0.0;
  // The point found is evaluated last: its roots and coefficients are the ones kept.
  return std::isfinite(out.T) && g(out.T, gfound) && std::fabs(gfound) < 1.0;
}

template <class F>
void StreamTwo<F>::installSaturation_(double P, const Saturation& s) {
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model());
  auto* eosL = dynamic_cast<Phase::EosInterface*>(&LphaseGeneric->model());
  this->T_ = Value(s.T, "K");
  this->P_ = Value(P, "Pa");
  // Every component's K-value from the two roots, so that the equilibrium rows of the
  // absent components hold as well.
  for (int i = 0; i < NCOMPONENTS; ++i)
    this->kVL_[idx(i)] = Value(std::exp(s.lnL[idx(i)] - s.lnV[idx(i)]));
  eosV->beta_ = Value(s.betaV);
  eosL->beta_ = Value(s.betaL);
}

// One component at a specified vapour fraction and pressure: the state is the saturation of
// the equation at Pset, the temperature at which its lightest and densest stable roots have
// equal fugacities. The Newton flash starts from the ideal flash's temperature, which for a
// cubic lies far from the equation's saturation (CO2 at 4 MPa: 199 K against 278.5 K), where
// the vapour has no root and the solve can stall on a residual minimum (T 285 K, the
// densities 36 % off their pressures). Where it did not end converged, the saturation is
// found (saturation_) and the Newton solve polishes the state found. Where nothing is found,
// the failed solve's end stands.
template <class F>
int StreamTwo<F>::restartSaturation_(int code) try {
  auto ended = [&](int c) { return this->ended_(c); };
  if (onlyComponent_() < 0) return code;
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model());
  auto* eosL = dynamic_cast<Phase::EosInterface*>(&LphaseGeneric->model());
  if (eosV == nullptr || eosL == nullptr) return code;
  const double P = this->Pset_.toDouble();
  // Equal fugacities also hold with both phases on one root (K = 1 at any temperature):
  // a converged end is the saturation only with the vapour on the lightest stable root and
  // the liquid on the densest, two roots apart.
  if (ended(code) && onSaturationRoots_()) return code;
  Saturation sat;
  if (!saturation_(P, this->T.toDouble(), sat)) return code;
  const Value failedT = this->T_, failedP = this->P_;
  const std::vector<Value> failedK = this->kVL_;
  const Value failedBetaV = eosV->beta_, failedBetaL = eosL->beta_;
  installSaturation_(P, sat);
  const int polished = F::solveFlash(false, false);
  ORVAN_LOG(4, "restarted from the saturation at " << sat.T << " K, the Newton solve returned "
                                                    << polished);
  if (ended(polished)) return polished;
  // The polish left the state found: that state is the flash's where its residuals meet
  // the tolerance.
  installSaturation_(P, sat);
  this->clipError_.clear();
  if (this->residualsMissTolerance_().empty()) return 0;
  // Nothing better than the failed solve: its end stands, and the model holds it again.
  this->T_ = failedT;
  this->P_ = failedP;
  this->kVL_ = failedK;
  eosV->beta_ = failedBetaV;
  eosL->beta_ = failedBetaL;
  this->residualsMissTolerance_();
  return code != 0 ? code : polished;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// One component in PH or PS: inside its two-phase range the temperature is the saturation's
// at Pset and only the vapour fraction moves the enthalpy or entropy. There the split at each
// temperature is one phase on either side of the saturation, so the specification's residual
// jumps across it and a search along T finds the jump, not a root; the Newton solve, started
// off the saturation, stalls on the split row's kink. At the equation's saturation the
// specification's residual is linear in the fraction: two evaluations, at 0 and 1, give the
// lever rule's fraction, and where it lies inside (0, 1) the Newton solve polishes that
// state. Returns -2 where the specification lies outside the two-phase range (or no
// saturation is found), the state then as it was.
template <class F>
int StreamTwo<F>::leverOnSaturation_() try {
  auto ended = [&](int c) { return this->ended_(c); };
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model());
  auto* eosL = dynamic_cast<Phase::EosInterface*>(&LphaseGeneric->model());
  constexpr int outside = -2;
  if (onlyComponent_() < 0 || eosV == nullptr || eosL == nullptr) return outside;
  const double P = this->Pset_.toDouble();
  const Value keptT = this->T_, keptP = this->P_, keptAlfa = this->alfa_;
  const std::vector<Value> keptK = this->kVL_;
  const Value keptBetaV = eosV->beta_, keptBetaL = eosL->beta_;
  auto restore = [&]() {
    this->T_ = keptT;
    this->P_ = keptP;
    this->alfa_ = keptAlfa;
    this->kVL_ = keptK;
    eosV->beta_ = keptBetaV;
    eosL->beta_ = keptBetaL;
    this->residualsMissTolerance_();
  };
  Saturation sat;
  if (!saturation_(P, this->T.toDouble(), sat)) {
    restore();
    return outside;
  }
  std::vector<Value> r(idx(this->solver_.size()));
  double spec[2] = {NAN, NAN};
  for (int end : {0, 1}) {
    installSaturation_(P, sat);
    this->alfa_ = Value(static_cast<double>(end));
    try {
      this->calculateResiduals(r, 0);
    } catch (Error&) {
      restore();
      return outside;
    }
    spec[end] = r[0].toDouble();
  }
  const double alfa = spec[0] / (spec[0] - spec[1]);
  if (!(alfa > 0.0 && alfa < 1.0)) {
    restore();
    return outside;
  }
  installSaturation_(P, sat);
  this->alfa_ = Value(alfa);
  const int polished = F::solveFlash(false, false);
  ORVAN_LOG(4, "one component on its saturation at " << sat.T << " K with alfa " << alfa
                                                      << ", the Newton solve returned "
                                                      << polished);
  if (ended(polished) && onSaturationRoots_()) return polished;
  installSaturation_(P, sat);
  this->alfa_ = Value(alfa);
  this->clipError_.clear();
  if (this->residualsMissTolerance_().empty()) return 0;
  const std::string missed = this->residualsMissTolerance_();
  this->clipError_ = "flash: the saturation found is no solution of the stream's equations, " +
                     missed;
  return polished != 0 ? polished : FlashOutcome::refusedCode;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// A Newton PH or PS of the ideal stream can end beside its state: across the dew or bubble
// point the split residual takes its one-phase form, with a kink, and on the one-phase side
// a split inside (0, 1) gives the enthalpy and split rows nearly the same gradient. f =
// 0.5 F.F has a false minimum there (the kernel feed at 250 K and 0.1 bar, started at 325 K,
// stalled at 280 K with the split residual at 0.19). Along the temperature with the exact
// split at each, the specification's residual is one smooth function: its root is bracketed
// outwards from the start and closed by regula falsi, and the Newton solve polishes the state
// found. Only a failed solve comes here; what it returns stands where this finds nothing.
template <class F>
int StreamTwo<F>::restartIdeal_(int code) try {
  const FlashMode fm = this->flashMode_;
  if (fm != FlashMode::PH && fm != FlashMode::PS) return code;
  auto ended = [&](int c) { return this->ended_(c); };
  if (ended(code)) return code;
  const auto n = idx(NCOMPONENTS);
  std::vector<double> z(n), K(n);
  for (std::size_t i = 0; i < n; ++i) z[i] = TphaseProperties->x[i].toDouble();
  const double P = this->Pset_.toDouble();
  // The specification's residual at T with the split of T installed.
  auto residualAt = [&](double T, double& g) {
    this->T_ = Value(T, "K");
    this->P_ = Value(P, "Pa");
    this->fillkvl(this->P_, this->T_, true);
    for (std::size_t i = 0; i < n; ++i) K[i] = this->kVL_[i].toDouble();
    this->alfa_ = Value(twofluid::rachfordRice(K, z));
    std::vector<Value> r(idx(this->solver_.size()));
    try {
      this->calculateResiduals(r, 0);
    } catch (Error&) {
      return false;
    }
    g = r[0].toDouble();
    return std::isfinite(g);
  };
  // (H - Hset)/Hset rises with T where the set-point is positive, falls where negative.
  const bool increasing = (fm == FlashMode::PH ? this->Hset_ : this->Sset_).toDouble() > 0.0;
  const double start = this->T.toDouble();
  const twofluid::FlashState failed(static_cast<const F&>(*this), this->alfa_, this->kVL_,
                                    nullptr);
  const double found = twofluid::rootOutwards(residualAt, std::isfinite(start) ? start : 300.0,
                                              ::Tmin.toDouble(), ::Tmax.toDouble(), increasing);
  double gfound = 0.0;
  if (!std::isfinite(found) || !residualAt(found, gfound)) {
    // Nothing found: the failed solve's end stands, and the model holds it again.
    failed.putBack(static_cast<F&>(*this), this->alfa_, this->kVL_, nullptr);
    this->residualsMissTolerance_();
    return code;
  }
  const int polished = F::solveFlash(false, false);
  ORVAN_LOG(4, "restarted from the split of T = " << found << " K, the Newton solve returned "
                                                  << polished);
  if (ended(polished)) return polished;
  // The polish left the state found: that state is the flash's where its residuals meet
  // the tolerance.
  if (!residualAt(found, gfound)) return code;
  this->clipError_.clear();
  if (this->residualsMissTolerance_().empty()) return 0;
  // No state: a polish that returned 0 but did not end converged is no success either.
  return polished != 0 ? polished : code;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template class StreamTwo<FlashVl>;
template class StreamTwo<FlashVlT>;
template class StreamTwo<FlashVlTx>;
template class StreamTwo<FlashLlTx>;
