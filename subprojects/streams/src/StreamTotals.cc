#include <cmath>
#include <string>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolar.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::FlashMode;

namespace {

// Built once: the zeros the totals start from.
const Value& noH() {
  static const Value v(0.0, "J/kmol");
  return v;
}

}  // namespace
using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using Orvan::Utility::to_string;

bool Stream::contributes_(Phase::Mass* phase) const {
  return phase != nullptr && dynamic_cast<Phase::Generic*>(phase) != nullptr &&
         phase_fraction(phase) > Zero;
}

const Value& Stream::calculateTotalP(const Value& rho) const try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // The volume the condensed phases leave to the vapour.
  Value v = One / rho;
  Phase::Mass* vapor = nullptr;
  for (Phase::Mass* phase : phases()) {
    if (phase == nullptr) continue;
    if (phase->phaseType() == PhaseType::vapor) {
      vapor = phase;
      continue;
    }
    if (!contributes_(phase)) continue;
    const PhaseIndex index = phase->phaseIndex();
    const Value& rhoPhase =
        dynamic_cast<Phase::Generic*>(phase)->model().calculate_rho_(P_, T_, X(index));
    v = v - phase_fraction(phase) / rhoPhase;
  }
  // Without a vapour, the volume the condensed phases leave over fixes no pressure: a
  // condensed phase whose density is an unknown of the flash has the pressure of its own
  // equation at that density (a liquid's RT once aimed at the pressure of an ideal gas in
  // the difference of two nearly equal volumes, and ended at 0.06 Pa).
  if (vapor == nullptr) {
    for (Phase::Mass* phase : phases()) {
      if (phase == nullptr || !contributes_(phase)) continue;
      auto* generic = dynamic_cast<Phase::Generic*>(phase);
      if (generic == nullptr || Phase::densityUnknown(generic->model()) == nullptr) continue;
      const PhaseIndex index = phase->phaseIndex();
      return generic->model().calculate_P_(One, T_, X(index), Sumx(index));
    }
  }
  Ptot_ = R * T_ * 0.01 / v;
  if (vapor != nullptr) {
    if (auto* generic = dynamic_cast<Phase::Generic*>(vapor)) {
      const Value rhoV = Fraction(PhaseIndex::vapor, false) / v;
      return generic->model().calculate_P_(rhoV, T_, X(PhaseIndex::vapor), Sumx(PhaseIndex::vapor));
    }
    return Ptot_;
  }
  ORVAN_LOG(4, "P = " << printed(Ptot_));
  return Ptot_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Stream::calculateTotalRho() const {
  ORVAN_LOG(3, "Entered");
  static const Value noV(0.0, "m3/kmol");
  vtot_ = noV;
  bool any = false;
  for (Phase::Mass* phase : phases()) {
    if (!contributes_(phase)) continue;
    any = true;
    vtot_ += phase_fraction(phase) / dynamic_cast<Phase::Generic*>(phase)->model().calculate_rho_(
                                         P_, T_, X(phase->phaseIndex()));
  }
  const Value rho = One / vtot_;
  if (!any || !std::isfinite(rho.toDouble())) {
    // Nothing occupies a volume: no density to compare with, and none to store.
    recordError_("no phase contributes to the total density of the stream");
    static const Value noRho(0.0, "kmol/m3");
    rhotot_ = noRho;
    return rhotot_;
  }
  rhotot_ = rho;
  return rhotot_;
}

const Value& Stream::calculateTotalH() const {
  ORVAN_LOG(3, "Entered for " << tag() << " with T = " << printed(T_));
  H_ = noH();
  for (Phase::Mass* phase : phases()) {
    if (!contributes_(phase)) continue;
    const Value& fraction = phase_fraction(phase);
    const Value& H =
        dynamic_cast<Phase::Generic*>(phase)->model().calculate_H_(P_, T_, X(phase->phaseIndex()));
    ORVAN_LOG(4, to_string(phase->phaseType())
                     << " fraction = " << printed(fraction) << " H = " << printed(H));
    H_ += fraction * H;
  }
  ORVAN_LOG(4, "H_ = " << H_.value().printFull());
  return H_;
}

const Value& Stream::calculateTotalS() const {
  ORVAN_LOG(3, "Entered");
  static const Value noS(0.0, "J/kmol/K");
  S_ = noS;
  for (Phase::Mass* phase : phases()) {
    if (!contributes_(phase)) continue;
    S_ += phase_fraction(phase) * dynamic_cast<Phase::Generic*>(phase)->model().calculate_S_(
                                      P_, T_, X(phase->phaseIndex()));
  }
  ORVAN_LOG(4, "S_ = " << S_.value().printFull());
  return S_;
}

int Stream::calculateResidualsEos(std::vector<Value>& y, uint32_t offset) try {
  ORVAN_LOG(3, "Entered");
  uint32_t i = 0;
  for (Phase::Mass* phase : phases()) {
    auto* generic = dynamic_cast<Phase::Generic*>(phase);
    if (generic == nullptr) continue;
    Phase::Generic::Interface& model = generic->model();
    const Phase::DensityUnknown* density = Phase::densityUnknown(model);
    if (density == nullptr) continue;
    const PhaseIndex index = phase->phaseIndex();
    const Value sumx = Sumx(index);
    const bool densitySpecified = flashMode_ == FlashMode::RH || flashMode_ == FlashMode::RT;
    if (i == 0 && densitySpecified) {
      // The density specification takes the place of the first phase's pressure.
      y[offset] = calculateTotalRho() / rhoset_ - One;
    } else {
      // With the density or the entropy and the vapour fraction specified the pressure is an
      // unknown and no set-point: the phases meet the flash's own P (Pset_ holds a stale
      // value there).
      const bool pressureUnknown = densitySpecified || flashMode_ == FlashMode::SA;
      y[offset + i] =
          model.calculate_P_(One, T_, X(index), sumx) / (pressureUnknown ? P_ : Pset_) - 1.0;
    }
    density->updateAtUnknown(P_, T_, sumx);
    ++i;
  }
  ORVAN_LOG(4, "Done");
  return static_cast<int>(i);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Stream::estimateEos(const Value& P, const Value& T) try {
  ORVAN_LOG(3, "Entered");
  for (Phase::Mass* phase : phases()) {
    auto* generic = dynamic_cast<Phase::Generic*>(phase);
    if (generic == nullptr) continue;
    if (Phase::DensityUnknown* density = Phase::densityUnknown(generic->model())) {
      ORVAN_ASSERT(phase->representation() == MassBalanceMode::Nx);
      density->estimateUnknown(P, T, Vector(generic->x), phase->phaseType());
    }
  }
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Stream::settleDensities_() {
  // Where the density is the specification, P follows it: a density brought onto its root
  // at the solver's P would leave the specification instead (water vapour's RT at 5000 Pa
  // ended 2e-8 off its molar volume, twice the flash's tolerance).
  if (flashMode_ == FlashMode::RT || flashMode_ == FlashMode::RH) return;
  for (Phase::Mass* phase : phases()) {
    auto* generic = dynamic_cast<Phase::Generic*>(phase);
    if (generic == nullptr) continue;
    if (Phase::DensityUnknown* density = Phase::densityUnknown(generic->model()))
      density->settleAt(P_, T_, phase->phaseType());
  }
}

std::string Stream::densityOffBranch_() {
  for (Phase::Mass* phase : phases()) {
    auto* generic = dynamic_cast<Phase::Generic*>(phase);
    if (generic == nullptr) continue;
    const Phase::DensityUnknown* density = Phase::densityUnknown(generic->model());
    if (density == nullptr) continue;
    // A phase the state does not hold has no density to judge it by.
    if (!contributes_(phase)) continue;
    const PhaseIndex index = phase->phaseIndex();
    std::string why = density->offBranch(T_, X(index), Sumx(index), phase->phaseType());
    if (!why.empty()) return why;
  }
  return {};
}

Value Stream::dhvl(const Value& T) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered for " << fullTag());
  const auto* total = my_cast<const Phase::MassMolar*>(Tphase, function);
  Value sumH = noH();
  Value sumX = Zero;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const Value& x = total->x[static_cast<std::size_t>(i)];
    if (x > Zero && !components[i]->isSolid()) {
      sumH += x * components[i]->dhvl(T, nullptr);
      sumX += x;
    }
  }
  ORVAN_LOG(4, "Done");
  if (!(sumX > Zero)) {
    // No volatile material: no enthalpy of vaporization to average.
    recordError_("no volatile component in the stream for an enthalpy of vaporization");
    return noH();
  }
  return sumH / sumX;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
