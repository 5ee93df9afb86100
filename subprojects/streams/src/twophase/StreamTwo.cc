#include "orvan/streams/StreamTwo.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "../RequireModel.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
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
void StreamTwo<F>::initializeNonPersistentsCommon() {
  ORVAN_LOG(3, "Entered");
  Stream::initializeNonPersistents();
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
  residuals[offset] = this->calculateResidualsRrg();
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

template class StreamTwo<FlashVl>;
template class StreamTwo<FlashVlT>;
template class StreamTwo<FlashVlTx>;
template class StreamTwo<FlashLlTx>;
