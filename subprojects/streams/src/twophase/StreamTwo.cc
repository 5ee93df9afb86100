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
#include "PhaseSplit.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Ideal.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/Pcsaft.h"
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

namespace {

constexpr double epsilon = 2.220446049250313e-16;

// Why a fluid holding three phases is no state of the stream.
std::string threePhases(double P, double T, const std::string& why) {
  std::ostringstream text;
  text.precision(8);
  text << "flash: the fluid at " << P << " Pa and " << T
       << " K holds three phases, of which the stream holds two: " << why;
  return text.str();
}

// Why a split whose lighter phase is denser than the vapour phase can hold is no state.
std::string denseLighterPhase(double P, double T, const twofluid::Split& s) {
  std::ostringstream text;
  text.precision(8);
  text << "flash: the fluid at " << P << " Pa and " << T << " K splits into a dense fluid of";
  for (double v : s.y) text << " " << v;
  text << " (vapour fraction " << s.alfa << ", reduced density " << s.betaV
       << ") and a liquid of";
  for (double v : s.x) text << " " << v;
  text << ", and the stream's vapour phase holds no fluid denser than its critical density";
  return text.str();
}

}  // namespace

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
int StreamTwo<F>::calculateResidualsEquilibrium(std::vector<Value>& residuals,
                                                uint32_t offset) try {
  ORVAN_LOG(3, "Entered with isIdeal = " << (this->isIdeal() ? "true" : "false"));
  // One component takes the exact split residual whether or not the K-values are unknowns:
  // the mixtures' corrections leave (K - 1)^2 (1 - alfa) / K, below the tolerance at any
  // split within a few percent of the vapour pressure, so an RT flash of a vapour ended on
  // the liquid's side with part of it condensed.
  residuals[offset] = this->calculateResidualsRrg(true);
  // Held one phase: the vapour fraction on its bound is the split's equation. With the
  // density specified, the vapour's slot is the specification's, and the absent vapour's
  // density is held by the row that its pressure formed (the flash's pressure row, just
  // before the two phases' rows): with no vapour it has no volume to form one from.
  const int held = held_.at(this->P_, this->T_);
  if (held >= 0) residuals[offset] = this->alfa_ - (held == 0 ? Zero : One);
  const bool densitySpecified =
      this->flashMode_ == FlashMode::RH || this->flashMode_ == FlashMode::RT;
  if (held == 0 && densitySpecified && offset >= 3) {
    if (auto* eos = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model()))
      residuals[offset - 3] = eos->beta_ / held_.beta - 1.0;
  }
  if constexpr (!solvesKvalues) {
    return 1;
  } else {
    const Value& P = this->P_;
    const Value& T = this->T_;
    VphaseGeneric->model().preparefugacity(P, T, this->X(this->vphaseIndex_),
                                           this->Sumx(this->vphaseIndex_));
    LphaseGeneric->model().preparefugacity(P, T, this->X(this->lphaseIndex_),
                                           this->Sumx(this->lphaseIndex_));
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const Value& K = this->kVL_[idx(i)];
      Value& r = residuals[offset + 1 + static_cast<uint32_t>(i)];
      if (components[i]->isSolid()) {
        // No logarithm: a solid's K-value may reach zero.
        ORVAN_LOG(4, "kvl_solid(" << i << ") = " << printed(K));
        r = K;
      } else if (this->isIdeal()) {
        const Value kvli = components[i]->kvli(T, P);
        ORVAN_LOG(4, "kvl(" << i << ") = " << printed(K));
        ORVAN_LOG(4, "kvl ideal (" << i << ") = " << printed(kvli));
        r = log(K) - log(kvli);
      } else {
        const Value& lnphi1 = VphaseGeneric->model().fugacity(i);
        const Value& lnphi2 = LphaseGeneric->model().fugacity(i);
        ORVAN_LOG(4, "kvl(" << i << ") = " << printed(K));
        ORVAN_LOG(4, "log(kvl(" << i << ")) = " << printed(log(K)));
        ORVAN_LOG(4, "log(phiv) = " << printed(lnphi1));
        ORVAN_LOG(4, "log(phil) = " << printed(lnphi2));
        r = (log(K) + lnphi1) - lnphi2;
        ORVAN_LOG(4, "residual = " << printed(r));
      }
    }
    if constexpr (isLiquidLiquid) {
      // A vanished phase: the pseudo vapour pressure 1/zk (or 1/kz) moves the K-values so
      // that the phase that cannot exist stays at the edge of appearing.
      auto correct = [&](const Value& sum, const std::vector<Value>& fractions, double sign,
                         const char* what) {
        const Value pstar = One / sum;
        ORVAN_LOG(4, what << " phase has disappeared, pseudoVaporPressure = " << printed(pstar));
        for (int n = 1; n <= NCOMPONENTS; ++n) {
          const std::size_t k = idx(n - 1);
          Value c = sign * log(pstar) * fractions[k];
          if (1.0 - fractions[k].toDouble() < epsilon) {
            const Value lnK = log(this->kVL_[k]);
            c += lnK - lnK.toDouble();
          }
          residuals[offset + static_cast<uint32_t>(n)] += c;
          ORVAN_LOG(4, "correction for " << n << "-th residual: " << printed(c));
        }
      };
      if (this->zk_.toDouble() < 1.0) correct(this->zk_, this->y_, -1.0, "Liquid");
      if (this->kz_.toDouble() < 1.0) correct(this->kz_, this->x_, 1.0, "Vapor");
    }
    return NCOMPONENTS + 1;
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
int StreamTwo<F>::calculateResidualsEos(std::vector<Value>& residuals, uint32_t offset) try {
  const int n = Stream::calculateResidualsEos(residuals, offset);
  twofluid::heldAbsentRow(this->flashMode_, held_.at(this->P_, this->T_), held_.beta,
                          *VphaseGeneric, *LphaseGeneric, residuals, offset);
  return n;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
int StreamTwo<F>::solveFlash(bool simultaneous, bool skip) try {
  const bool oneComponent =
      std::is_same_v<F, FlashVlT> && !simultaneous && !skip && onlyComponent_() >= 0;
  std::vector<double> twoStatesAt;
  const std::string twoStates =
      oneComponent ? startFromSpecification_(&twoStatesAt) : std::string();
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
      code = refuseMetBesideSplit_(code);
    }
  } else if constexpr (std::is_same_v<F, FlashVlT>) {
    if (!simultaneous && !skip) {
      code = restartIdeal_(code);
      // Wherever the solve ended, it stands for one of several states: no answer.
      using Kind = FlashOutcome::Kind;
      if (!twoStates.empty())
        this->refuse_(twoStates, Kind::metSeveralTimes, std::move(twoStatesAt));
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
// and a specification between the two values, or on either, is met once on each and by the
// saturation between them at the lever rule's fraction (CH4 at 50 MPa: the H of the liquid
// at 284.2 K again by the vapour at 356 K; at 23.08 MPa the bubble point's H at 264.706 K by
// the vapour at 275.258 K). Such a specification names no single state and the flash says
// so, naming each; one outside the overlap starts on the side of its only root.
template <class F>
std::string StreamTwo<F>::startFromSpecification_(std::vector<double>* metStates) {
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
    // The overlap's ends belong to it: the saturated liquid's value (a PA end at vapour
    // fraction 0) is met again by the vapour above Ts, the saturated vapour's by the liquid
    // below it. A value within the specification's tolerance of an end is on it.
    const double near = this->solver_.TOLF() * std::max(std::fabs(spec), 1.0);
    if (spec >= vapour - near && spec <= liquid + near) {
      // Each phase's state: the liquid's value rises with T up to Ts, the vapour's from Ts.
      auto stateOf = [&](double a, double& Tat) {
        auto g = [&](double t, double& out) {
          try {
            this->T_ = Value(t, "K");
            this->alfa_ = Value(a);
            prepare_residuals();
            out = ((h ? this->calculateTotalH() : this->calculateTotalS()).toDouble() - spec) /
                  std::max(std::fabs(spec), 1.0);
          } catch (Error&) {
            return false;
          }
          return std::isfinite(out);
        };
        const bool liquidPhase = a == 0.0;
        if (std::fabs(spec - (liquidPhase ? liquid : vapour)) <= near) {
          Tat = Ts;
          return;
        }
        const double found =
            twofluid::rootOutwards(g, Ts, liquidPhase ? ::Tmin.toDouble() : Ts,
                                   liquidPhase ? Ts : ::Tmax.toDouble(), true, 1e-12, 1e-12);
        double there = NAN;
        if (std::isfinite(found) && g(found, there) && std::fabs(there) <= this->solver_.TOLF())
          Tat = found;
      };
      double Tliquid = NAN, Tvapour = NAN;
      stateOf(0.0, Tliquid);
      stateOf(1.0, Tvapour);
      // The saturation meets it too, at the lever rule's fraction: on an end of the overlap
      // that is the liquid's or the vapour's state itself. A phase that meets it nowhere
      // within the streams' bounds adds no state.
      const double a = std::clamp((spec - liquid) / (vapour - liquid), 0.0, 1.0);
      std::vector<double> states;
      std::ostringstream list;
      list.precision(10);
      if (std::isfinite(Tliquid) && Tliquid != Ts) {
        states.push_back(Tliquid);
        list << "the liquid at " << Tliquid << " K, ";
      }
      states.push_back(Ts);
      list << "the saturation at " << Ts << " K with the vapour fraction " << a;
      if (std::isfinite(Tvapour) && Tvapour != Ts) {
        states.push_back(Tvapour);
        list << ", the vapour at " << Tvapour << " K";
      }
      this->T_ = Value(Ts, "K");
      if (states.size() == 1) {
        this->alfa_ = Value(a);
        return {};
      }
      std::ostringstream text;
      text.precision(10);
      text << (h ? "PH" : "PS") << " flash: the " << (h ? "enthalpy" : "entropy")
           << " specified is met by " << states.size() << " states at " << P.toDouble()
           << " Pa: " << list.str() << " (past the critical temperature the saturated liquid's "
           << (h ? "enthalpy" : "entropy") << " lies above the vapour's): it names no single "
              "state";
      twoStates = text.str();
      if (metStates != nullptr) *metStates = std::move(states);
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

// The ideal liquid's density of one component can be a function of T alone: where it is the
// specified density, an RT flash meets it at every pressure at which the liquid is the phase,
// and past the critical temperature the vapour meets it too, at RT/v (CH4 at 284.2 K: the
// density of its liquid at 50 MPa ended as a vapour at 23.8 MPa). The density then fixes no
// pressure.
template <class F>
std::string StreamTwo<F>::liquidFixesNoPressure_() {
  if (this->flashMode_ != FlashMode::RT) return {};
  const int only = onlyComponent_();
  if (only < 0) return {};
  const double P = this->P_.toDouble(), spec = this->rhoset_.toDouble();
  if (!(P > 0.0) || !(spec > 0.0)) return {};
  double rho = 0.0, higher = 0.0;
  try {
    rho = components[only]->rhol(this->T_, this->P_, nullptr).toDouble();
    higher = components[only]->rhol(this->T_, Value(2.0 * P, "Pa"), nullptr).toDouble();
  } catch (Error&) {
    return {};
  }
  if (!(std::fabs(higher - rho) <= 1e-12 * std::fabs(rho))) return {};
  if (!(std::fabs(rho - spec) <= 1e-9 * spec)) return {};
  std::ostringstream text;
  text.precision(8);
  text << "RT flash: the liquid of " << components[only]->name() << " at "
       << this->T_.toDouble()
       << " K has the specified density at every pressure, so the density fixes no pressure";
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
  using twofluid::Split;
  // The state the Newton flash ended on, which stands where the judge finds nothing else.
  const Value startP = this->P_, startT = this->T_, startAlfa = this->alfa_;
  const std::vector<Value> startK = this->kVL_;
  const Value startBetaV = eosV->beta_, startBetaL = eosL->beta_;
  auto restoreStart = [&]() {
    this->P_ = startP;
    this->T_ = startT;
    this->alfa_ = startAlfa;
    this->kVL_ = startK;
    eosV->beta_ = startBetaV;
    eosL->beta_ = startBetaL;
    held_.phase = -1;
    this->residualsMissTolerance_();
  };
  auto install = [&](double P, double T, const Split& s) {
    this->P_ = Value(P, "Pa");
    this->T_ = Value(T, "K");
    this->alfa_ = Value(s.alfa);
    for (int i = 0; i < NCOMPONENTS; ++i) this->kVL_[idx(i)] = Value(s.K[idx(i)]);
    eosV->beta_ = Value(s.betaV);
    eosL->beta_ = Value(s.betaL);
  };
  // Whether the flash's state is the split at its own P and T.
  auto agrees = [&]() {
    // Each density of a phase the state holds on its own stable branch: a phase with the
    // fraction exactly 0 (held at its branch's end or not) has no density to judge by.
    const double fraction = this->alfa_.toDouble();
    const int held = held_.at(this->P_, this->T_);
    if ((fraction != 0.0 && held != 0 &&
         !eosV->offBranch(this->T_, this->X(this->vphaseIndex_), this->Sumx(this->vphaseIndex_),
                          Vphase->phaseType())
              .empty()) ||
        (fraction != 1.0 && held != 1 &&
         !eosL->offBranch(this->T_, this->X(this->lphaseIndex_), this->Sumx(this->lphaseIndex_),
                          Lphase->phaseType())
              .empty()))
      return false;
    const double a = this->alfa_.toDouble();
    // Two phases on their lowest-Gibbs roots in equilibrium, below the feed's Gibbs
    // energy, decide it without the stability test (not with the density specified: a
    // PC-SAFT RT of CO2/CH4 then ended 10 % off its pressure).
    if (a > 0.0 && a < 1.0 && fm != FlashMode::RT && fm != FlashMode::RH) {
      std::vector<double> x(idx(NCOMPONENTS)), y(idx(NCOMPONENTS));
      for (int i = 0; i < NCOMPONENTS; ++i) {
        x[idx(i)] = this->x_[idx(i)].toDouble();
        y[idx(i)] = this->y_[idx(i)].toDouble();
      }
      const bool holds =
          twofluid::splitHolds(*eosV, this->P_.toDouble(), this->T_.toDouble(), z, x, y, a,
                               eosV->beta_.toDouble(), eosL->beta_.toDouble(), 1e-7);
      // The test worked on the vapour's model: it holds the vapour's composition again (the
      // total pressure of RT and RH takes it as it stands).
      eosV->precompute(this->T_, this->X(this->vphaseIndex_));
      if (holds) return true;
    }
    Split s;
    std::string why;
    if (!twofluid::phaseSplit(*eosV, this->P_.toDouble(), this->T_.toDouble(), z, s, why, false))
      return false;
    if (s.twoPhase) {
      // One phase where the feed splits is below its dew point (or above its bubble point)
      // however small the phase that forms: not stable, whatever its fraction's distance.
      if (a == 0.0 || a == 1.0) return false;
      std::vector<double> x(idx(NCOMPONENTS)), y(idx(NCOMPONENTS));
      for (int i = 0; i < NCOMPONENTS; ++i) {
        x[idx(i)] = this->x_[idx(i)].toDouble();
        y[idx(i)] = this->y_[idx(i)].toDouble();
      }
      return twofluid::endIsSplit(s, a, eosV->beta_.toDouble(), eosL->beta_.toDouble(), x, y);
    }
    // One phase, of the split's kind: a fluid the split calls vapour is no liquid (their
    // caloric models differ, PC-SAFT's liquid takes the ideal liquid's enthalpy). A trace of
    // a second phase is no rounding of the one phase: where the bound itself misses the
    // specification (the trace of the other kind moved H or S), the end is none.
    if (a != s.alfa) return false;
    const double beta = (a > 0.5 ? eosV : eosL)->beta_.toDouble();
    const double ref = s.alfa > 0.5 ? s.betaV : s.betaL;
    return std::fabs(beta - ref) <= 1e-4 * ref;
  };
  // A mixture's split at its P and T is one: a specified vapour fraction is the state where
  // that split has it. Equal fugacities also hold with both phases on the feed's root (any
  // fraction), and near a critical point of the mixture with two phases a hair apart on a
  // saddle of the tangent plane, where the feed itself splits at another fraction (water 0.9
  // with CO2 and CH4 at 30 MPa: vapour fraction 0 at 633.39 K, where the feed splits at
  // 0.778). A state whose split at its own P and T has another fraction is no state. At a
  // bound the feed is one phase (or splits there within the tolerance) whatever the one-phase
  // fluid is named, on the root of the phase that holds it.
  if (fm == FlashMode::PA || fm == FlashMode::SA) {
    const double a = this->alfa_.toDouble();
    // Why the state the flash holds is not the feed's split at the fraction, empty where it is.
    auto fractionRefused = [&]() -> std::string {
      double sumx = 0.0, sumy = 0.0;
      for (int i = 0; i < NCOMPONENTS; ++i) {
        sumx += this->x_[idx(i)].toDouble();
        sumy += this->y_[idx(i)].toDouble();
      }
      double apart = 0.0;
      for (int i = 0; i < NCOMPONENTS; ++i)
        apart +=
            std::fabs(this->x_[idx(i)].toDouble() / sumx - this->y_[idx(i)].toDouble() / sumy);
      // The vapour is the lighter phase: a fraction of 1 whose incipient liquid is lighter
      // than the feed names a bubble point a dew point.
      double rhoV = NAN, rhoL = NAN;
      {
        std::vector<Value> xv(idx(NCOMPONENTS)), yv(idx(NCOMPONENTS));
        for (int i = 0; i < NCOMPONENTS; ++i) {
          xv[idx(i)] = Value(this->x_[idx(i)].toDouble() / sumx);
          yv[idx(i)] = Value(this->y_[idx(i)].toDouble() / sumy);
        }
        std::vector<double> lnphi(idx(NCOMPONENTS));
        try {
          rhoV = eosV->lnphiAt(this->P_.toDouble(), this->T_.toDouble(), Vector(yv),
                               eosV->beta_.toDouble(), lnphi, Orvan::Utility::PhaseType::vapor);
          rhoL = eosL->lnphiAt(this->P_.toDouble(), this->T_.toDouble(), Vector(xv),
                               eosL->beta_.toDouble(), lnphi, Orvan::Utility::PhaseType::liquid);
        } catch (Error&) {
        }
      }
      Split s;
      std::string why;
      const bool split =
          twofluid::phaseSplit(*eosV, this->P_.toDouble(), this->T_.toDouble(), z, s, why, false);
      // The judge's evaluations worked on the models: they hold the state again.
      this->residualsMissTolerance_();
      if (!split) return {};
      bool holds = apart > 1e-5 && !(rhoV > rhoL);
      if (holds && a > 0.0 && a < 1.0) {
        holds = s.twoPhase && std::fabs(s.alfa - a) <= 1e-5;
        for (int i = 0; holds && i < NCOMPONENTS; ++i)
          holds = std::fabs(this->y_[idx(i)].toDouble() / sumy - s.y[idx(i)]) <= 1e-5;
      } else if (holds && s.twoPhase) {
        holds = std::fabs(s.alfa - a) <= 1e-5;
      } else if (holds) {
        const double beta = (a > 0.5 ? eosV : eosL)->beta_.toDouble();
        const double ref = s.alfa > 0.5 ? s.betaV : s.betaL;
        holds = std::fabs(beta - ref) <= 1e-4 * ref;
      }
      if (holds) return {};
      std::ostringstream text;
      text.precision(6);
      text << "flash: the feed at the state found does not split at the vapour fraction "
              "specified: ";
      if (!(apart > 1e-5))
        text << "both phases are the feed on one root";
      else if (rhoV > rhoL)
        text << "its vapour is denser than its liquid";
      else if (s.twoPhase)
        text << "its phase split at " << this->P_.toDouble() << " Pa and "
             << this->T_.toDouble() << " K has the vapour fraction " << s.alfa;
      else
        text << "it is one phase at " << this->P_.toDouble() << " Pa and " << this->T_.toDouble()
             << " K, on another root";
      return text.str();
    };
    auto ended = [&](int c) { return this->ended_(c); };
    std::string refused;
    if (ended(code)) {
      refused = fractionRefused();
      if (refused.empty()) return code;
    }
    // Where the Newton solve failed or ended elsewhere, the temperature at which the feed's
    // split has the fraction (at a bound, 1e-6 inside it) is bracketed outwards from the
    // stream's T along the split's fraction, which rises with T, and the Newton solve
    // polishes the split found there (1e-7 in the fraction or 1e-9 of T is enough for it).
    if (fm == FlashMode::PA) {
      const double P = this->Pset_.toDouble();
      const double target = a <= 0.0 ? 1e-6 : a >= 1.0 ? 1.0 - 1e-6 : a;
      Split last;
      auto g = [&](double T, double& out) {
        std::string why;
        if (!twofluid::phaseSplit(*eosV, P, T, z, last, why)) return false;
        out = last.alfa - target;
        return std::isfinite(out);
      };
      const double T0 = this->T.toDouble();
      const double found =
          twofluid::rootOutwards(g, std::isfinite(T0) && T0 > 0.0 ? T0 : 300.0,
                                 ::Tmin.toDouble(), ::Tmax.toDouble(), true, 1e-7, 1e-9);
      double gfound = 0.0;
      if (std::isfinite(found) && g(found, gfound) && last.twoPhase &&
          std::fabs(gfound) <= 1e-3) {
        install(P, found, last);
        this->alfa_ = Value(a);
        held_.phase = -1;
        const int polished = F::solveFlash(false, false);
        ORVAN_LOG(4, "restarted from the split at " << found << " K, the Newton solve returned "
                                                    << polished);
        if (ended(polished)) {
          const std::string again = fractionRefused();
          if (again.empty()) return polished;
          if (refused.empty()) refused = again;
        }
      }
      restoreStart();
      this->alfa_ = Value(a);
      this->residualsMissTolerance_();
    }
    if (refused.empty()) return code;
    this->clipError_ = refused;
    return FlashOutcome::refusedCode;
  }
  // A split at a bound is one phase: the fraction goes exactly onto the bound, from either
  // side (GERG-2004's rich gas at 50 bar and 200 K ended at -1.1e-16). The split's
  // own evaluations worked on the vapour's model: the residuals are evaluated once more at
  // the state returned, so that every model holds that state (PC-SAFT's density is the one
  // of its last pressure) when the stream writes its properties; the state stands only
  // where they meet the tolerance there.
  // The fraction is snapped before the state is judged: the phase it leaves with nothing
  // has no density to judge by.
  auto snapped = [&](int c) {
    if (!this->ended_(c)) return false;
    const Value ended = this->alfa_;
    const double a = ended.toDouble();
    if (a != 0.0 && a != 1.0 && std::fabs(a - std::round(a)) <= 1e-6) {
      this->alfa_ = Value(a > 0.5 ? 1.0 : 0.0);
      if (agrees() && this->residualsMissTolerance_().empty()) return true;
      // A trace phase of the feed's own split is no rounding of the bound: the end stands
      // as the Newton solve left it.
      this->alfa_ = ended;
    }
    return agrees() && this->residualsMissTolerance_().empty();
  };
  if (snapped(code)) return code;

  // The split at (P, T), installed, and the residual of the specification there.
  Split last;
  auto residualAt = [&](double P, double T, std::size_t row, double& g) {
    std::string why;
    if (!twofluid::phaseSplit(*eosV, P, T, z, last, why)) return false;
    install(P, T, last);
    std::vector<Value> r(idx(this->solver_.size()));
    try {
      this->calculateResiduals(r, 0);
    } catch (Error&) {
      return false;
    }
    g = r[row].toDouble();
    return std::isfinite(g);
  };
  auto solve1d = [&](double v0, double lowest, double highest, bool increasing, bool inT,
                     std::size_t row) {
    return twofluid::rootOfSpecification(residualAt, inT, this->Pset_.toDouble(),
                                         this->Tset_.toDouble(), row, v0, lowest, highest,
                                         increasing);
  };
  const double Tlow = ::Tmin.toDouble(), Thigh = ::Tmax.toDouble();
  const double Tstart =
      std::isfinite(this->T.toDouble()) && this->T.toDouble() > 0.0 ? this->T.toDouble() : 300.0;
  bool placed = false;
  std::string why;
  switch (fm) {
    case FlashMode::PT:
      placed =
          twofluid::phaseSplit(*eosV, this->Pset_.toDouble(), this->Tset_.toDouble(), z, last, why);
      if (placed) install(this->Pset_.toDouble(), this->Tset_.toDouble(), last);
      break;
    // (H - Hset)/Hset rises with T where the set-point is positive, falls where negative.
    case FlashMode::PH:
      placed = solve1d(Tstart, Tlow, Thigh, this->Hset_.toDouble() > 0.0, true, 0);
      break;
    case FlashMode::PS:
      placed = solve1d(Tstart, Tlow, Thigh, this->Sset_.toDouble() > 0.0, true, 0);
      break;
    case FlashMode::RT:
      placed =
          solve1d(std::isfinite(this->P.toDouble()) && this->P.toDouble() > 0.0 ? this->P.toDouble()
                                                                                : 101325.0,
                  ::Pmin.toDouble(), ::Pmax.toDouble(), true, false, 2);
      break;
    default: break;
  }
  // Nothing found: the Newton flash's own end stands, and the model holds it again.
  if (!placed) {
    restoreStart();
    return code;
  }
  const double Pfound = this->P_.toDouble(), Tfound = this->T_.toDouble();
  const Split found = last;
  // One phase whose absent phase has no root of its kind: its density is held at the end of
  // its branch that the split found.
  held_.phase = -1;
  if (!found.twoPhase && found.nominalAtBranchEnd) {
    held_.phase = found.alfa > 0.5 ? 1 : 0;
    held_.beta = held_.phase == 0 ? found.betaV : found.betaL;
  }
  const int polished = F::solveFlash(false, false);
  if (snapped(polished)) return polished;
  // The Newton polish left the split: the split itself is the state where its residuals,
  // evaluated there, meet the tolerance.
  install(Pfound, Tfound, found);
  this->clipError_.clear();
  this->residualsMissTolerance_();
  if (!found.twoPhase) {
    // The nominal phase's composition follows its K-values: a few substitutions on the
    // stream's own equilibrium rows, ln K_i -= r_i, bring them to the rows' tolerance.
    const int first = this->solver_.size() - NCOMPONENTS;
    for (int it = 0; it < 20; ++it) {
      double worst = 0.0;
      for (int i = 0; i < NCOMPONENTS; ++i) {
        const double r = this->solver_.F_[first + i];
        if (!std::isfinite(r)) break;
        worst = std::max(worst, std::fabs(r));
        this->kVL_[idx(i)] = Value(this->kVL_[idx(i)].toDouble() * std::exp(-r));
      }
      this->residualsMissTolerance_();
      if (worst < 1e-12) break;
    }
  }
  const std::string missed = this->residualsMissTolerance_();
  if (missed.empty()) return 0;
  // No state: the code says so even where the polish's own end returned 0 before the judge
  // refused it.
  this->clipError_ = "flash: the phase split at its state is no solution of the stream's "
                     "equations, " + missed;
  // A split the stream cannot hold: its lighter phase is dense, unless that phase or the
  // liquid splits again (then the fluid holds three phases).
  if (found.twoPhase && !twofluid::vapourHolds(*eosV, Tfound, found.y, found.betaV)) {
    std::string again;
    this->clipError_ =
        twofluid::thirdPhase(*eosV, Pfound, Tfound, found.x, found.y, again)
            ? threePhases(Pfound, Tfound, again)
            : denseLighterPhase(Pfound, Tfound, found);
    this->residualsMissTolerance_();
  }
  return code != 0 ? code : polished != 0 ? polished : FlashOutcome::refusedCode;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Two phases in equilibrium, each of which may still split: the feed then holds three
// phases (a CH4/CO2 gas with water at 200 K and 20 bar: a CH4-rich gas, a CO2-rich liquid
// and water), which two fluid phases cannot hold. Any two of them meet the flash's equations
// at a Gibbs energy above the feed's equilibrium, and which pair a solve ends on hangs on its
// start, so that round trips end elsewhere: no state. Mixtures of three or more components
// only (two components hold three phases on a line alone).
template <class F>
int StreamTwo<F>::refuseThirdPhase_(int code) {
  if (!this->ended_(code)) return code;
  const double a = this->alfa_.toDouble();
  if (!(a > 0.0 && a < 1.0)) return code;
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model());
  if (eosV == nullptr) return code;
  int present = 0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (components[i]->isSolid()) return code;
    if (TphaseProperties->x[idx(i)].toDouble() > 0.0) ++present;
  }
  if (present < 3) return code;
  std::vector<double> x(idx(NCOMPONENTS)), y(idx(NCOMPONENTS));
  for (int i = 0; i < NCOMPONENTS; ++i) {
    x[idx(i)] = this->x_[idx(i)].toDouble();
    y[idx(i)] = this->y_[idx(i)].toDouble();
  }
  std::string why;
  const double P = this->P_.toDouble(), T = this->T_.toDouble();
  const bool three = twofluid::thirdPhase(*eosV, P, T, x, y, why);
  // The test worked on the vapour's model: the models hold the state again.
  this->residualsMissTolerance_();
  if (!three) return code;
  // A pair of phases that meets the flash's equations need not be the feed's split. Where
  // the split of least Gibbs energy at (P, T) is another whose phases this test finds
  // stable but whose lighter phase is denser than the vapour phase can hold, that is the
  // reason the state is refused. No restart from such a split: this test tries a liquid-like
  // phase and the phases' other roots only, and a restart that it passed (PR, a dried kernel
  // gas at 245 K and 70 bar) still left a phase that lowers the tangent plane by 0.0075.
  std::vector<double> z(idx(NCOMPONENTS));
  for (int i = 0; i < NCOMPONENTS; ++i) z[idx(i)] = TphaseProperties->x[idx(i)].toDouble();
  twofluid::Split s;
  std::string none;
  if (twofluid::phaseSplit(*eosV, P, T, z, s, none, false) && s.twoPhase &&
      !(std::fabs(s.alfa - a) <= 1e-5) && !twofluid::vapourHolds(*eosV, T, s.y, s.betaV)) {
    std::string again;
    if (!twofluid::thirdPhase(*eosV, P, T, s.x, s.y, again)) {
      this->residualsMissTolerance_();
      this->clipError_ = denseLighterPhase(P, T, s);
      return FlashOutcome::refusedCode;
    }
  }
  this->residualsMissTolerance_();
  this->clipError_ = threePhases(this->P_.toDouble(), this->T_.toDouble(), why);
  return FlashOutcome::refusedCode;
}

// PC-SAFT takes a phase's enthalpy, entropy and heat capacity from the ideal model of its
// kind, with no residual part, and the phase split names a lone root a liquid or a vapour by
// its density and temperature. Along an isobar above the critical pressure a one-phase H(T)
// (or S(T)) therefore rises on the liquid's kind up to the temperature where the kind
// switches, jumps there, and rises again on the vapour's: where the jump is down (CO2 at
// 50 MPa: the ideal liquid's H at 540 K lies above the ideal vapour's at 550 K) a value in
// the overlap is met by a liquid below the switch and again by a vapour above it, and the
// Newton flash ends on the one on its start's side. Such a specification names no single
// state. Where the jump is up, a value inside it is met by no state; the flash cannot meet
// its residual there and fails on its own.
//
// A one-phase end is checked against the other kind: the other kind's value at the end's
// temperature bounds it (a vapour above the switch has more than the vapour at a lower
// temperature, a liquid below it less than the liquid at a higher), which settles nearly
// every end with one evaluation; past that bound, the other kind's heats (which depend on
// T, P and the feed's composition alone) meet the specification at one temperature, and the
// phase split there says whether a lone root of that kind stands at it.
template <class F>
int StreamTwo<F>::refuseOtherKind(int code) try {
  const FlashMode fm = this->flashMode_;
  if (fm != FlashMode::PH && fm != FlashMode::PS) return code;
  if (!this->ended_(code)) return code;
  const double a = this->alfa_.toDouble();
  if (a != 0.0 && a != 1.0) return code;
  if (dynamic_cast<const Phase::Pcsaft*>(&VphaseGeneric->model()) == nullptr ||
      dynamic_cast<const Phase::Pcsaft*>(&LphaseGeneric->model()) == nullptr)
    return code;
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model());
  auto* eosL = dynamic_cast<Phase::EosInterface*>(&LphaseGeneric->model());
  if (eosV == nullptr || eosL == nullptr) return code;
  std::vector<double> z(idx(NCOMPONENTS));
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (components[i]->isSolid()) return code;
    z[idx(i)] = TphaseProperties->x[idx(i)].toDouble();
  }
  const bool h = fm == FlashMode::PH;
  const double spec = (h ? this->Hset_ : this->Sset_).toDouble();
  const double P = this->P_.toDouble(), Tend = this->T_.toDouble();
  if (!std::isfinite(spec) || !(P > 0.0) || !(Tend > 0.0)) return code;
  const double other = a == 0.0 ? 1.0 : 0.0;
  const Value keptP = this->P_, keptT = this->T_, keptAlfa = this->alfa_;
  const std::vector<Value> keptK = this->kVL_;
  const Value keptBetaV = eosV->beta_, keptBetaL = eosL->beta_;
  auto restore = [&]() {
    this->P_ = keptP;
    this->T_ = keptT;
    this->alfa_ = keptAlfa;
    this->kVL_ = keptK;
    eosV->beta_ = keptBetaV;
    eosL->beta_ = keptBetaL;
    this->residualsMissTolerance_();
  };
  // The specified quantity of the feed all of the other kind at T, relative to the set-point.
  auto otherKind = [&](double T, double& g) {
    try {
      this->T_ = Value(T, "K");
      this->alfa_ = Value(other);
      prepare_residuals();
      g = ((h ? this->calculateTotalH() : this->calculateTotalS()).toDouble() - spec) /
          std::max(std::fabs(spec), 1.0);
    } catch (Error&) {
      return false;
    }
    return std::isfinite(g);
  };
  double gEnd = 0.0;
  const bool bounded = otherKind(Tend, gEnd);
  // A liquid's second root is a vapour above it, which holds more than the vapour at Tend;
  // a vapour's is a liquid below it, which holds less than the liquid at Tend.
  if (!bounded || (other == 1.0 ? gEnd >= 0.0 : gEnd <= 0.0)) {
    restore();
    return code;
  }
  const double T2 = twofluid::rootOutwards(otherKind, Tend, ::Tmin.toDouble(), ::Tmax.toDouble(),
                                           true, 1e-12, 1e-12);
  double g2 = 0.0;
  bool twice = std::isfinite(T2) && otherKind(T2, g2) && std::fabs(g2) <= 1e-10;
  if (twice) {
    twofluid::Split s;
    std::string why;
    twice = twofluid::phaseSplit(*eosV, P, T2, z, s, why, false) && !s.twoPhase &&
            s.alfa == other;
  }
  restore();
  if (!twice) return code;
  const double Tliquid = other == 0.0 ? T2 : Tend, Tvapour = other == 0.0 ? Tend : T2;
  std::ostringstream text;
  text.precision(10);
  text << (h ? "PH" : "PS") << " flash: the " << (h ? "enthalpy" : "entropy")
       << " specified is met twice at " << P << " Pa, by a liquid at " << Tliquid
       << " K and by a vapour at " << Tvapour
       << " K (each phase takes the heats of its kind's ideal model, which jump where the "
          "fluid's kind switches from liquid to vapour): it names no single state";
  this->refuse_(text.str(), FlashOutcome::Kind::metSeveralTimes,
                std::vector<double>{std::min(Tliquid, Tvapour), std::max(Tliquid, Tvapour)});
  return FlashOutcome::refusedCode;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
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
  if (roots.size() >= 2 && std::fabs(bV - roots.front()) <= 1e-6 * roots.front() &&
      std::fabs(bL - roots.back()) <= 1e-6 * roots.back())
    return true;
  // Near the critical point the two roots can lie within one interval of the roots' scan,
  // which then finds one root or none (CO2 in PR at 7.3 MPa, 303.68 K: b/v 0.2100 and
  // 0.2965). The phases are then on the saturation's roots where each lies on a rising
  // branch of its own side of the critical density, apart.
  try {
    const double betac = eosV->betac(One).toDouble();
    return bV < betac && betac < bL && bL - bV > 1e-6 * bL &&
           eosV->offBranch(this->T_, this->X(this->vphaseIndex_), this->Sumx(this->vphaseIndex_),
                           Vphase->phaseType())
               .empty() &&
           eosL->offBranch(this->T_, this->X(this->lphaseIndex_), this->Sumx(this->lphaseIndex_),
                           Lphase->phaseType())
               .empty();
  } catch (Error&) {
    return false;
  }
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
  // The point found is evaluated last: its roots and coefficients are the ones kept. Where
  // the scan of roots finds one root on one side of a temperature and two on the other (near
  // the critical point), g jumps there: that point is no saturation.
  return std::isfinite(out.T) && g(out.T, gfound) && std::fabs(gfound) <= 1e-9;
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
// found (saturation_) and the Newton solve polishes the state found. An end off the
// saturation's roots is no state: with both phases on one root (K = 1) the equations hold at
// any temperature, above the critical pressure too (CO2 at 10.66 MPa ended at 318.5 K as a
// "bubble point" whose enthalpy flashed back as vapour). Where the equation has no saturation
// at Pset, the flash is refused naming the pressure.
template <class F>
int StreamTwo<F>::restartSaturation_(int code) try {
  auto ended = [&](int c) { return this->ended_(c); };
  const int only = onlyComponent_();
  if (only < 0) return code;
  auto* eosV = dynamic_cast<Phase::EosInterface*>(&VphaseGeneric->model());
  auto* eosL = dynamic_cast<Phase::EosInterface*>(&LphaseGeneric->model());
  if (eosV == nullptr || eosL == nullptr) return code;
  const double P = this->Pset_.toDouble();
  // Equal fugacities also hold with both phases on one root (K = 1 at any temperature):
  // a converged end is the saturation only with the vapour on the lightest stable root and
  // the liquid on the densest, two roots apart.
  if (ended(code) && onSaturationRoots_()) return code;
  Saturation sat;
  if (!saturation_(P, this->T.toDouble(), sat)) {
    std::ostringstream text;
    text.precision(8);
    text << "PA flash: no saturation of " << components[only]->name() << " is found at " << P
         << " Pa (its critical pressure is " << components[only]->Pc().toDouble()
         << " Pa): at no temperature from " << ::Tmin.toDouble() << " K to "
         << ::Tmax.toDouble()
         << " K do a vapour and a liquid root of its equation have equal fugacities, so no "
            "state has the vapour fraction "
         << Vphase->fraction.toDouble();
    this->refuse_(text.str());
    return FlashOutcome::refusedCode;
  }
  const Value failedT = this->T_, failedP = this->P_;
  const std::vector<Value> failedK = this->kVL_;
  const Value failedBetaV = eosV->beta_, failedBetaL = eosL->beta_;
  installSaturation_(P, sat);
  const int polished = F::solveFlash(false, false);
  ORVAN_LOG(4, "restarted from the saturation at " << sat.T << " K, the Newton solve returned "
                                                    << polished);
  if (ended(polished) && onSaturationRoots_()) return polished;
  // The polish left the state found: that state is the flash's where its residuals meet
  // the tolerance.
  installSaturation_(P, sat);
  this->clipError_.clear();
  const std::string missed = this->residualsMissTolerance_();
  if (missed.empty()) return 0;
  // No state: the failed solve's end is put back, and the model holds it again; an end
  // that converged off the saturation's roots is refused.
  this->T_ = failedT;
  this->P_ = failedP;
  this->kVL_ = failedK;
  eosV->beta_ = failedBetaV;
  eosL->beta_ = failedBetaL;
  this->residualsMissTolerance_();
  if (code != 0) return code;
  std::ostringstream text;
  text.precision(8);
  text << "PA flash: the saturation of " << components[only]->name() << " found at " << sat.T
       << " K and " << P << " Pa is no solution of the stream's equations, " << missed;
  this->refuse_(text.str());
  return FlashOutcome::refusedCode;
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
  const Value failedT = this->T_, failedP = this->P_, failedAlfa = this->alfa_;
  const double found = twofluid::rootOutwards(residualAt, std::isfinite(start) ? start : 300.0,
                                              ::Tmin.toDouble(), ::Tmax.toDouble(), increasing);
  double gfound = 0.0;
  if (!std::isfinite(found) || !residualAt(found, gfound)) {
    // Nothing found: the failed solve's end stands, and the model holds it again.
    this->T_ = failedT;
    this->P_ = failedP;
    this->alfa_ = failedAlfa;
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
