#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "AbsentPhase.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/core/SolverNleRecipes.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolar.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::from_string;
using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::to_string;

namespace {

// What no calculated state can hold, named for the stream's error: a temperature or pressure
// that is not a finite number or lies below its lowest admitted value, a flow or a fraction
// that is not finite or is negative (the flows of a stream flashed as zero flow may carry a
// rounding sign). Empty when every number is sound.
std::string badNumber(const Value& T, const Value& P, const Phase::Mass& total, bool zeroFlow) {
  const auto unsound = [](const Value& v, bool anySign = false) {
    const double d = v.toDouble();
    return !std::isfinite(d) || (d < 0.0 && !anySign);
  };
  if (!std::isfinite(T.toDouble()) || T.toDouble() < Tmin.toDouble()) return "temperature";
  if (!std::isfinite(P.toDouble()) || P.toDouble() < Pmin.toDouble()) return "pressure";
  if (unsound(total.mdot, zeroFlow)) return "mass flow";
  for (const Quantity& w : total.w)
    if (unsound(w)) return "mass fraction";
  if (const auto* molar = dynamic_cast<const Phase::MassMolar*>(&total)) {
    if (unsound(molar->ndot, zeroFlow)) return "molar flow";
    for (const Quantity& x : molar->x)
      if (unsound(x)) return "molar fraction";
  }
  return {};
}

// The relative miss of a flash's total enthalpy or entropy from its specification past
// which the flash found another state: a hundred times the solver's own tolerance on the
// relative residual, which the snap of a split to its bound stays well within.
constexpr double kSpecificationTolerance = 1e-6;

bool isFlashMode(FlashMode fm) {
  const auto i = static_cast<std::int32_t>(fm);
  return i >= static_cast<std::int32_t>(FlashMode::PT) &&
         i <= static_cast<std::int32_t>(FlashMode::SA);
}

}  // namespace

MassBalanceMode Stream::flowMode_() const { return from_string<MassBalanceMode>(flowoption.value); }

MassBalanceMode Stream::balanceMode_(bool cut) const {
  return cut ? Phase::flowonly(Tphase->representation()) : flowMode_();
}

void Stream::go(Calculatable::SolutionMode mode, int level) { go(mode, level, {}); }

void Stream::go(Calculatable::SolutionMode mode, int,
                const std::vector<Phase::Generic*>& incipient) {
  const bool cut = !cutsource.value.empty() && nCalculations.value > 0;
  ORVAN_LOG(3, "Entered for " << fullTag() << " with flowoption = " << flowoption.value
                              << ", flashoption = " << flashoption.value
                              << " and cut mode = " << (cut ? "true" : "false"));
  ORVAN_LOG(4, "Now setting Flash variables");
  if (cut) {
    setFlash(dynamic_cast<Phase::MassMolarProperties*>(Tphase) ? FlashMode::PH : FlashMode::PT);
  } else {
    // An unknown text is refused in its own words, before anything changes.
    const FlashMode fm = from_string<FlashMode>(flashoption.value);
    if (!isFlashMode(fm))
      throw ErrorSmartEnum(__PRETTY_FUNCTION__, "Flash mode", flashoption.value);
    setFlash(fm);
  }
  const bool standalone = mode == Calculatable::automatic || mode == Calculatable::sequential;
  // A state a model refuses on the way (no density of a phase at T and P, no component
  // with a positive fraction) is this stream's error, as a solver's failure is; inside a
  // simultaneous solve the caller judges it.
  try {
    flash_(standalone, mode, cut, incipient);
  } catch (Error& e) {
    if (!standalone) throw;
    refuseUnsolved_(e.message());
    keepSpecification_();
  }
}

void Stream::refuseUnsolved_(const std::string& why) {
  setError(why);
  settle_(FlashOutcome::refused(why));
  // No state of this calculation to measure: its residual is none, whatever the solver
  // still holds from an earlier one.
  outcome_.largestResidual = std::numeric_limits<double>::infinity();
}

void Stream::flash_(bool standalone, Calculatable::SolutionMode mode, bool cut,
                    const std::vector<Phase::Generic*>& incipient) {
  // Refused before anything changes where no phase of the stream could follow P.
  if (const std::string why = densityIndependentOfPressure_(false); !why.empty()) {
    refuseUnsolved_(why);
    return;
  }
  Tphase->calculateX(balanceMode_(cut));
  const double flow = Tphase->totalFlow().toDouble();
  ORVAN_LOG(4, "Tphase->totalFlow() = " << flow);
  // NaN is not empty: its flash runs and fails on its own.
  const bool empty = std::fabs(flow) <= minFlow_;
  // A flow of no component (every fraction zero) is no state of any model. Refused here, in
  // one message: each model would refuse it in its own words, at numbers left from the
  // stream's last state. A fraction that is no number or negative is judged as such below.
  if (standalone && !empty && std::isfinite(flow) &&
      std::all_of(Tphase->w.begin(), Tphase->w.end(),
                  [](const Quantity& w) { return w.toDouble() == 0.0; })) {
    refuseUnsolved_("flash: no component has a positive fraction of the stream's flow");
    return;
  }

  const bool pristine = isPristine();
  if (standalone && pristine) {
    estimate(P, T);
    precompute_isIdeal();
  }
  int code = solveFlash(mode > Calculatable::sequential, empty);
  // A later calculation starts from the last state. Where no state is found from there, the
  // flash starts again as a first calculation does, from its estimate at "P" and "T": the
  // stream then answers as a fresh one with the same inputs, or fails as that one does.
  if (standalone && !pristine && !empty && !outcome().succeeded()) {
    ORVAN_LOG(4, "no state from the last one: " << outcome().message << "; from an estimate");
    estimate(P, T);
    precompute_isIdeal();
    code = solveFlash(false, false);
  }
  if (standalone && !empty && outcome().kind != FlashOutcome::Kind::notConverged)
    settleDensities_();
  calculateX(balanceMode_(cut));
  if (!standalone) return;

  NITER_NLEFlash = niter();
  // The flash's verdict (FlashOutcome): a solver's code other than 0 at a state whose every
  // residual meets the solver's own tolerance is a warning; anything else that is no state
  // fails and keeps its specification (an enthalpy met to 1e-6 can leave the molar volume
  // 1.6e-5 off, and a PT split short of its tolerance is no equilibrium). A refusal says
  // why in its own words.
  const FlashOutcome& verdict = outcome();
  const bool solverCode = code != 0 && code != FlashOutcome::refusedCode;
  // The first reason the calculation fails, for a verdict that would read a success.
  std::string failure;
  bool failed = false;
  auto fail = [&](const std::string& why) {
    setError(why);
    if (!failed) failure = why;
    failed = true;
  };
  if (solverCode && !cut && !empty) {
    if (verdict.largestResidual < verdict.tolerance) {
      setWarning(message(code));
    } else {
      setError(message(code));
      fail("Flash convergence failure in stream::calculate;");
    }
  } else if (solverCode) {
    // A cut stream's or an empty stream's flash: a doubtful end fails, an error code is
    // recorded for the sheet that solves it.
    if (code < 0)
      fail(message(code));
    else
      setError(message(code));
  }
  if (!clipError().empty()) fail(clipError());
  if (!failed && verdict.kind == FlashOutcome::Kind::notConverged)
    fail("Flash convergence failure in stream::calculate;");
  // What the stream finds wrong with the state beyond its flash's equations is a refusal of
  // that flash too: its verdict says so. A refusal that explains a failure (why no pressure
  // was found) is the verdict also where the solver failed first.
  auto refused = [&](const std::string& why, bool explains = false) {
    if (!failed || explains) {
      code = settle_(FlashOutcome::refused(why, FlashOutcome::Kind::refused, {},
                                           explains ? FlashOutcome::refusedCode : code));
    }
    fail(why);
  };
  if (!empty) {
    if (const std::string why = densityIndependentOfPressure_(true); !why.empty())
      refused(why, true);
  }
  // A flash whose total misses its enthalpy, entropy or density found another state than
  // the one asked for (a split snapped to a bound, a phase on the wrong branch).
  if (!failed && !cut && !empty) {
    if (const std::string why = specificationMissed_(); !why.empty()) refused(why);
  }
  // A converged pressure equation may sit on an unstable root: that is no state either.
  if (!failed && !empty) {
    if (const std::string why = densityOffBranch_(); !why.empty()) refused(why);
  }
  if (const std::string bad = badNumber(T, P, *Tphase, empty); !bad.empty())
    refused("flash " + bad + " not a valid number");
  if (flashMode_ == FlashMode::PA || flashMode_ == FlashMode::SA)
    for (Phase::Generic* phase : incipient)
      if (const std::string why = absentphase::incipientProperties(*phase, P, T); !why.empty())
        refused(why);
  // A failure is never a success: one the flash's own verdict did not see (a doubtful end
  // within the solver's tolerance) is refused in the stream's words.
  if (failed && verdict.succeeded()) {
    settle_(FlashOutcome::refused(failure, FlashOutcome::Kind::refused, {}, code));
  }
  // The solver takes a residual its own evaluation cannot resolve as met: such a state is
  // the best the equations hold, and the stream says it is no closer than that.
  if (!failed && !cut && !empty && verdict.succeeded() &&
      !(verdict.largestResidual < verdict.tolerance)) {
    std::ostringstream text;
    text.precision(3);
    text << "the flash ends on the rounding floor of its equations: largest residual "
         << verdict.largestResidual << " above the solver's tolerance " << verdict.tolerance;
    setWarning(text.str());
  }
  if (failed)
    keepSpecification_();
  else
    setCalculated();
}

std::string Stream::densityIndependentOfPressure_(bool present) const {
  if (flashMode_ != FlashMode::RT) return {};
  for (Phase::Mass* phase : phases()) {
    if (phase == nullptr) continue;
    if (dynamic_cast<Phase::Generic*>(phase) == nullptr) return {};
    if (present && !contributes_(phase)) continue;
    if (phase->phaseType() == Orvan::Utility::PhaseType::vapor) return {};
    // A phase whose density is an unknown of the flash follows P.
    if (Phase::densityUnknown(dynamic_cast<Phase::Generic*>(phase)->model()) != nullptr) return {};
  }
  return "RT flash: the density of an incompressible liquid does not depend on the pressure, "
         "so no pressure gives the specified density";
}

std::string Stream::specificationMissed_() const {
  const auto* properties = dynamic_cast<const Phase::MassMolarProperties*>(Tphase);
  if (properties == nullptr) return {};
  const auto miss = [](const char* what, const Value& found, const Value& set, double unit) {
    const double f = found.toDouble(), s = set.toDouble();
    // The absolute part keeps a (nearly) zero specification judged as the flash judges it.
    if (std::fabs(f - s) <= kSpecificationTolerance * (std::fabs(s) + unit)) return std::string();
    std::ostringstream text;
    text.precision(10);
    text << "flash " << what << " " << f << " misses its specification " << s;
    return text.str();
  };
  // The density as the molar volume the total holds (no volume to compare with an absent
  // density: the flash refuses that itself).
  const auto missDensity = [&]() {
    if (!(rhoset_.toDouble() > 0.0)) return std::string();
    return miss("molar volume", properties->v, One / rhoset_, 0.0);
  };
  switch (flashMode_) {
    case FlashMode::PH: return miss("enthalpy", properties->H, Hset_, 1.0);
    case FlashMode::RH:
      if (std::string why = miss("enthalpy", properties->H, Hset_, 1.0); !why.empty()) return why;
      return missDensity();
    case FlashMode::RT: return missDensity();
    // SA's vapour fraction is the phases' own "fraction", which the flash leaves as given.
    case FlashMode::PS:
    case FlashMode::SA: return miss("entropy", properties->S, Sset_, 1.0);
    default: return {};
  }
}

void Stream::keepSpecification_() {
  auto* properties = dynamic_cast<Phase::MassMolarProperties*>(Tphase);
  if (properties == nullptr) return;
  switch (flashMode_) {
    case FlashMode::PH: properties->H = Hset_; break;
    case FlashMode::RH:
      properties->H = Hset_;
      properties->v = One / rhoset_;
      break;
    case FlashMode::RT: properties->v = One / rhoset_; break;
    case FlashMode::PS:
    case FlashMode::SA: properties->S = Sset_; break;
    default: break;
  }
}

void Stream::calculate(int level) { go(Calculatable::sequential, level); }

std::string Stream::setFlashLine_(FlashMode fm) const {
  std::ostringstream line;
  line << "Entered with fm = " << to_string(fm) << " P = " << printed(P) << " T = " << printed(T);
  if (const auto* properties = dynamic_cast<const Phase::MassMolarProperties*>(Tphase))
    line << " H = " << printed(properties->H) << " S = " << printed(properties->S)
         << " rho = " << printed(properties->rho);
  return line.str();
}

void Stream::setFlash(FlashMode fm) try {
  const char* function = __PRETTY_FUNCTION__;
  if (static_cast<std::int32_t>(fm) == 0) {
    fm = from_string<FlashMode>(flashoption.value);
    if (!isFlashMode(fm)) throw ErrorSmartEnum(function, "Flash mode", flashoption.value);
  }
  auto* properties = dynamic_cast<Phase::MassMolarProperties*>(Tphase);
  ORVAN_LOG(3, setFlashLine_(fm));
  // Built once.
  static const Value noH(0.0, "J/kmol");
  static const Value noS(0.0, "J/(kmol*K)");
  static const Value noRho(0.0, "kmol/m3");
  switch (fm) {
    case FlashMode::PT: setFlash_(fm, P, T, true); break;
    case FlashMode::PH: setFlash_(fm, P, properties ? properties->H : noH, true); break;
    case FlashMode::RH:
      setFlash_(fm, properties ? One / properties->v : noRho, properties ? properties->H : noH,
                true);
      break;
    case FlashMode::RT: setFlash_(fm, properties ? One / properties->v : noRho, T, true); break;
    case FlashMode::PS: setFlash_(fm, P, properties ? properties->S : noS, true); break;
    default:
      // PA, SA and the values outside the options: the stream and its flash stay as
      // they were.
      throw ErrorSmartEnum(function, "Flash mode", to_string(fm));
  }
  flashoption = to_string(fm);
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Stream::updateFlash() try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered for " << fullTag());
  switch (flashMode_) {
    case FlashMode::PT: break;
    case FlashMode::PA:
    case FlashMode::PH:
    case FlashMode::PS: T = T_; break;
    case FlashMode::RH:
    case FlashMode::SA:
      P = P_;
      T = T_;
      break;
    case FlashMode::RT: P = P_; break;
    default: throw ErrorSmartEnum(function, "Flash mode", to_string(flashMode_));
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Stream::initializeNonPersistents() {
  ORVAN_LOG(3, "Entered for " << fullTag());
  P_ = P;
  T_ = T;
  for (Phase::Mass* phase : phases())
    if (phase) phase->initializeNonPersistents();
  ORVAN_LOG(4, "Done");
}

void Stream::precompute_isIdeal() {}

void Stream::setup() {}

void Stream::estimateFlash() {}

void Stream::prepare_residuals() {}
