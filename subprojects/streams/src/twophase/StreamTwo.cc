#include "orvan/streams/StreamTwo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "../RequireModel.h"
#include "FlashState.h"
#include "FluidRoad.h"
#include "FluidSteps.h"
#include "SplitJudge.h"
#include "StreamTwoMetTwice.h"
#include "StreamTwoOtherKind.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/phases/Total.h"
#include "orvan/streams/StreamTwoSolid.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using twofluid::idx;

namespace {

// Where component i's K-value is 1 at P, by Newton on 1/T from T0; NaN where none is found.
double unitKvalueAt(int i, double P, double T0) {
  const Value p(P, "Pa");
  const auto lnK = [&](double T, double& out) {
    out = std::log(components[i]->kvli(Value(T, "K"), p).toDouble());
    return std::isfinite(out);
  };
  return twofluid::newtonInInverseT(lnK, T0, 0.0, std::numeric_limits<double>::infinity(), 1e-12);
}

}  // namespace

template <class F>
const std::string StreamTwo<F>::type_{StreamTwo<F>::typeName};

template <class F>
StreamTwo<F>::StreamTwo(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                        Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root), Base(defaults, id, store, parent, root) {
  const char* function =
      "StreamTwo<F>::StreamTwo(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
      "Persistent*, Persistent*)";
  ORVAN_LOG(3, "Entered with " << id);
  Steps::addPhases(*this, defaults, id, store, 2, function);
  postconstruct_(static_cast<int>(id));
  this->appendtagof("StreamTwo[Liquid:" + embeddedTypePhase[1].value +
                    ", Vapor:" + embeddedTypePhase[0].value + "]:" + fullTag());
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
StreamTwo<F>& StreamTwo<F>::operator=(const StreamTwo& other) {
  Object::operator=(other);
  return *this;
}

// A restored stream's flash starts from the stored phase compositions.
template <class F>
void StreamTwo<F>::initializeNonPersistentsCommon() {
  this->compositionsFromPhases_();
  this->alfa_ = Vphase->fraction;
}

// The split judge on an end of the equation-of-state forms, one component's saturation
// before it and a third phase refused after it; no other stream of these judges its end.
template <class F>
twofluid::Verdict StreamTwo<F>::judgeEnd_(const FlashOutcome& sofar) try {
  if constexpr (solvesKvalues && !isLiquidLiquid) {
    if (this->isIdeal()) return std::nullopt;
    if (twofluid::eosPhases(*this))
      if (twofluid::Verdict one = Steps::judgeOneComponent(*this, this->oneFluid_(), sofar))
        return one;
    const std::vector<double> z = scannedFeed_();
    if (z.empty()) return std::nullopt;
    return twofluid::SplitJudge<StreamTwo, F>(*this, z).judge(this->judged_(sofar.code));
  }
  return std::nullopt;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
std::vector<double> StreamTwo<F>::feed_() const {
  std::vector<double> z(idx(NCOMPONENTS));
  for (int i = 0; i < NCOMPONENTS; ++i) z[idx(i)] = TphaseProperties->x[idx(i)].toDouble();
  return z;
}

// A component list with a solid holds no fluid alone that the checks could scan.
template <class F>
std::vector<double> StreamTwo<F>::scannedFeed_() const {
  for (int i = 0; i < NCOMPONENTS; ++i)
    if (components[i]->isSolid()) return {};
  return feed_();
}

template <class F>
twofluid::Verdict StreamTwo<F>::check(Check which) {
  if constexpr (std::is_same_v<F, FlashVlT> || std::is_same_v<F, FlashVlTx>)
    if (which == Check::metMoreThanOnce) return Steps::metMoreThanOnce(*this, scannedFeed_());
  if constexpr (std::is_same_v<F, FlashVlTx>)
    return which == Check::otherKind
               ? Steps::refuseOtherKind(*this, scannedFeed_(), this->judged_(0))
               : Steps::refuseMetBesideSplit(*this, scannedFeed_(), this->judged_(0));
  return std::nullopt;
}

// The steps the streams with a solid share (see FluidSteps.h).
namespace twofluid {

template <class S, class F>
void FluidSteps<S, F>::addPhases(S& s, const Orvan::Persistency::Defaults& defaults, uint32_t id,
                                 Persistency* store, std::size_t count, const char* function) {
  s.addVectorVariable(s.embeddedTypePhase, "embeddedTypePhase", "type of the embedded phase", 2,
                      " ");
  s.embeddedTypePhase[0] = s.retrieveString(defaults, id, store, "embeddedTypePhase[0]", " ");
  s.embeddedTypePhase[1] = s.retrieveString(defaults, id, store, "embeddedTypePhase[1]", " ");
  if (store != nullptr) s.readParameters(store);
  s.phases_.resize(count);
  s.Tphase = s.addPhase("PhaseTotal", "Tphase", "Total phase", 4294967295u, store);
  my_cast<Phase::Total*>(s.Tphase, function)->setStream(&s);
  const std::string first = s.embeddedTypePhase[0].value, second = s.embeddedTypePhase[1].value;
  s.Vphase = s.addPhase(first, "Vphase", "Vapor phase", 0, store);
  s.Lphase = s.addPhase(second, "Lphase", "Liquid phase", 1, store);
  s.TphaseProperties = dynamic_cast<Phase::MassMolarProperties*>(s.Tphase);
  // Every residual evaluation prepares both phases' models: a type without one is refused here.
  s.VphaseGeneric = requireModel(s.Vphase, first, function);
  s.LphaseGeneric = requireModel(s.Lphase, second, function);
  if (s.TphaseProperties == nullptr)
    throw ErrorRunTime(function, "the total phase carries no molar composition");
  s.vphaseIndex_ = s.Vphase->phaseIndex();
  s.lphaseIndex_ = s.Lphase->phaseIndex();
}

// One component in PA ends on the equation's saturation at Pset. The solve starts from the
// ideal T, for a cubic far off (CO2 at 4 MPa: 199 K against 278.5 K), so an end not converged
// is polished from the saturation found. Both phases on one root (K = 1) is no state.
template <class S, class F>
Verdict FluidSteps<S, F>::restartSaturation(S& s, int only, const FlashOutcome& sofar) try {
  const double P = s.Pset_.toDouble();
  if (s.ended_(sofar.code) && onSaturationRoots(s, only)) return std::nullopt;
  Saturation sat;
  if (!saturation(s, only, P, s.T.toDouble(), sat)) {
    return FlashOutcome::refused(
        said(8, "PA flash: no saturation of ", components[only]->name(), " is found at ", P,
             " Pa (its critical pressure is ", components[only]->Pc().toDouble(),
             " Pa): at no temperature from ", ::Tmin.toDouble(), " K to ", ::Tmax.toDouble(),
             " K do a vapour and a liquid root of its equation have equal fugacities, so no "
             "state has the vapour fraction ",
             s.Vphase->fraction.toDouble()));
  }
  const FlashState failed(static_cast<const F&>(s));
  auto install = [&] {
    installSaturation(s, P, sat);
    return true;
  };
  install();
  const Polished polished = polishFound(
      s, install, [&] { return onSaturationRoots(s, only); }, __PRETTY_FUNCTION__,
      [&](std::ostream& o) { o << "restarted from the saturation at " << sat.T << " K"; });
  if (polished.stands) return polished.stands;
  // No state: the failed solve's end is put back; one converged off the roots is refused.
  failed.restore(static_cast<F&>(s));
  if (sofar.code != 0) return std::nullopt;
  return FlashOutcome::refused(
      said(8, "PA flash: the saturation of ", components[only]->name(), " found at ", sat.T,
           " K and ", P, " Pa is no solution of the stream's equations, ", polished.missed));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class S, class F>
Verdict FluidSteps<S, F>::entropyOnSaturation(S& s, int only, const FlashOutcome& sofar) try {
  const double alfa = s.alfaset_.toDouble();
  // The entropy's row (the second in SA) along the saturation curve at the fraction set.
  Saturation sat;
  double Tlast = s.T.toDouble();
  auto install = [&](double P, const Saturation& at) {
    installSaturation(s, P, at);
    s.alfa_ = Value(alfa);
    return true;
  };
  auto g = [&](double P, double& out) {
    if (!saturation(s, only, P, Tlast, sat)) return false;
    Tlast = sat.T;
    install(P, sat);
    return s.residualRow_(1, out);
  };
  // From the stream's pressure up to the critical one; the entropy can rise or fall with P.
  const double start = s.P.toDouble();
  const double highest = components[only]->Pc().toDouble(), lowest = ::Pmin.toDouble();
  Verdict result;
  if (!(s.ended_(sofar.code) && onSaturationRoots(s, only))) {
    const FlashState failed(static_cast<const F&>(s));
    double found = NAN;
    for (const bool increasing : {true, false}) {
      Tlast = s.T.toDouble();
      found = rootWithin(g, s.solver_.TOLF(), positiveOr(start, 1e5), lowest, highest, increasing);
      if (std::isfinite(found)) break;
    }
    if (std::isfinite(found)) {
      const Saturation at = sat;
      auto again = [&] { return install(found, at); };
      result = polishFound(
                   s, again, [&] { return onSaturationRoots(s, only); }, __PRETTY_FUNCTION__,
                   [&](std::ostream& o) {
                     o << "SA on the saturation at " << found << " Pa and " << at.T << " K";
                   })
                   .stands;
    }
    if (!result) {
      failed.restore(static_cast<F&>(s));
      return FlashOutcome::refused(
          said(8, "SA flash: no saturation of ", components[only]->name(),
               " within a factor of ten of ", start, " Pa (its critical pressure is ", highest,
               " Pa) has the entropy ", s.Sset_.toDouble(), " J/(kmol*K) at the vapour fraction ",
               alfa, ", and an end with both phases on one root is no state"));
    }
  }
  // The entropy need not be monotonic along the saturation: each sign change in steps of 1.25
  // away is another state (PR CO2 at 3 MPa, the fraction 0.5 again at 124.76 K, 317.4 Pa).
  const FlashState state(static_cast<const F&>(s));
  const double Pstate = s.P_.toDouble(), Tstate = s.T_.toDouble();
  std::vector<double> states{Tstate};
  std::ostringstream list;
  list.precision(10);
  list << Tstate << " K and " << Pstate << " Pa";
  for (const double factor : {1.25, 1.0 / 1.25}) {
    Tlast = Tstate;
    double Pa = Pstate * factor, ga = 0.0;
    if (!g(Pa, ga)) continue;
    for (int k = 0; k < 200; ++k) {
      const double Pb = Pa * factor;
      if (Pb > highest || Pb < lowest) break;
      double gb = 0.0;
      const double Ta = Tlast;
      if (!g(Pb, gb)) break;
      if ((ga < 0.0) != (gb < 0.0)) {
        const double lo = std::min(Pa, Pb), hi = std::max(Pa, Pb), Tback = Tlast;
        const double P = rootWithin(g, s.solver_.TOLF(), lo, lo, hi, (ga < 0.0) == (Pa < Pb));
        if (std::isfinite(P)) {
          states.push_back(sat.T);
          list << ", " << sat.T << " K and " << P << " Pa";
        } else {
          // Where the search does not close (SRK CO2 near 164 Pa) the state is interpolated.
          const double w = ga / (ga - gb), Tat = Ta + w * (Tback - Ta), Pat = Pa + w * (Pb - Pa);
          states.push_back(Tat);
          list << ", about " << Tat << " K and " << Pat << " Pa";
        }
        Tlast = Tback;  // the scan goes on from the saturation at Pb
      }
      Pa = Pb;
      ga = gb;
    }
  }
  state.restore(static_cast<F&>(s));
  if (states.size() == 1) return result;
  return FlashOutcome::refused(
      said(10, "SA flash: the entropy ", s.Sset_.toDouble(), " J/(kmol*K) at the vapour fraction ",
           alfa, " is met by ", states.size(), " saturation states of ", components[only]->name(),
           ": ", list.str(), ": it names no single state"),
      FlashOutcome::Kind::metSeveralTimes, states);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// One component: the saturated liquid's and vapour's H or S at its saturation at Pset (K = 1)
// decide the side the flash starts on (liquid, vapour, or the lever rule's split); started
// across the kink at K = 1 the solve can run off (a liquid's H asked of the vapour: T < 50 K).
// Past the critical temperature the liquid's value can lie above the vapour's: a value in the
// overlap is met by both phases and the saturation (CH4 at 50 MPa: the liquid at 284.2 K, the
// vapour at 356 K) and is refused naming each.
template <class S, class F>
Verdict FluidSteps<S, F>::startFromSpecification(S& s, int only) {
  const FlashMode fm = s.flashMode_;
  if ((fm != FlashMode::PH && fm != FlashMode::PS) || only < 0) return std::nullopt;
  const Value P(s.Pset_.toDouble(), "Pa");
  const double start = s.T_.toDouble();
  double T = unitKvalueAt(only, P.toDouble(), std::isfinite(start) && start > tmin ? start : 300.0);
  if (!std::isfinite(T)) return std::nullopt;
  const FlashState kept(static_cast<const F&>(s));
  const bool h = fm == FlashMode::PH;
  const double spec = (h ? s.Hset_ : s.Sset_).toDouble();
  // A phase model that refuses its saturated state leaves the decision to the flash.
  double liquid = 0.0, vapour = 0.0;
  s.P_ = P;
  const bool known = ofKind(s, h, 0.0, 0.0, T, liquid) && ofKind(s, h, 0.0, 1.0, T, vapour) &&
                     vapour != liquid && std::isfinite(spec);
  if (!known) {
    kept.putBack(static_cast<F&>(s));
    return std::nullopt;
  }
  // The side the flash starts on: -1 the liquid's, 1 the vapour's, 0 the lever rule's split.
  Verdict twoStates;
  int side = spec <= liquid ? -1 : spec >= vapour ? 1 : 0;
  if (vapour < liquid) {
    const double Ts = T;
    // The overlap's ends belong to it; a value within the tolerance of an end is on it.
    const double near = s.solver_.TOLF() * std::max(std::fabs(spec), 1.0);
    if (spec >= vapour - near && spec <= liquid + near) {
      // Each phase's state: the liquid's value rises with T up to Ts, the vapour's from Ts.
      auto stateOf = [&](double a) {
        auto g = [&](double t, double& out) { return ofKind(s, h, spec, a, t, out); };
        const bool liquidPhase = a == 0.0;
        if (std::fabs(spec - (liquidPhase ? liquid : vapour)) <= near) return Ts;
        return rootWithin(g, s.solver_.TOLF(), Ts, liquidPhase ? ::Tmin.toDouble() : Ts,
                          liquidPhase ? Ts : ::Tmax.toDouble(), true, 1e-12, 1e-12);
      };
      const double Tliquid = stateOf(0.0), Tvapour = stateOf(1.0);
      // The saturation meets it too, at the lever rule's fraction.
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
      s.T_ = Value(Ts, "K");
      if (states.size() == 1) {
        s.alfa_ = Value(a);
        return std::nullopt;
      }
      twoStates = FlashOutcome::refused(
          said(10, (h ? "PH" : "PS"), " flash: the ", (h ? "enthalpy" : "entropy"),
               " specified is met by ", states.size(), " states at ", P.toDouble(),
               " Pa: ", list.str(), " (past the critical temperature the saturated liquid's ",
               (h ? "enthalpy" : "entropy"), " lies above the vapour's): it names no single state"),
          FlashOutcome::Kind::metSeveralTimes, states);
    }
    // The only root (or the refused one's): the liquid's below the vapour's value, else vapour's.
    side = spec <= vapour || (spec < liquid && start < Ts) ? -1 : 1;
  }
  // A one-phase start keeps off the split residual's kink at the saturation.
  constexpr double margin = 1e-4;
  const double alfa = side < 0 ? 0.0 : side > 0 ? 1.0 : (spec - liquid) / (vapour - liquid);
  if (side != 0)
    T = side < 0 ? std::min(T * (1.0 - margin), start) : std::max(T * (1.0 + margin), start);
  ORVAN_LOG_IF(s.logs(4) && !(vapour < liquid), 4,
               "one component: saturation at " << s.T_.toDouble() << " K, start at " << T
                                               << " K with alfa = " << alfa);
  s.T_ = Value(T, "K");
  s.alfa_ = Value(alfa);
  return twoStates;
}

// Both phases on one root have equal fugacities too: a saturation has them on two roots apart.
template <class S, class F>
bool FluidSteps<S, F>::onSaturationRoots(S& s, int only) {
  const auto [eosV, eosL] = eosPhases(s);
  if (only < 0 || eosV == nullptr) return false;
  std::vector<Value> pure(idx(NCOMPONENTS), Zero);
  pure[idx(only)] = One;
  try {
    const std::vector<double> roots =
        eosV->stableRoots(s.P_.toDouble(), s.T_.toDouble(), Vector(pure));
    const double bV = eosV->beta_.toDouble(), bL = eosL->beta_.toDouble();
    if (roots.size() >= 2 && std::fabs(bV - roots.front()) <= 1e-6 * roots.front() &&
        std::fabs(bL - roots.back()) <= 1e-6 * roots.back())
      return true;
    // Near the critical point the scan can miss a root (CO2 in PR at 7.3 MPa, 303.68 K: b/v
    // 0.2100 and 0.2965): then each phase on a rising branch on its side of the critical density.
    const double betac = eosV->betac(One).toDouble();
    return bV < betac && betac < bL && bL - bV > 1e-6 * bL &&
           eosV->offBranch(s.T_, s.X(s.vphaseIndex_), s.Sumx(s.vphaseIndex_), s.Vphase->phaseType())
               .empty() &&
           eosL->offBranch(s.T_, s.X(s.lphaseIndex_), s.Sumx(s.lphaseIndex_), s.Lphase->phaseType())
               .empty();
  } catch (Error&) {
    return false;
  }
}

template <class S, class F>
bool FluidSteps<S, F>::saturation(S& s, int only, double P, double Tstart, Saturation& out) {
  const auto [eosV, eosL] = eosPhases(s);
  if (only < 0 || eosV == nullptr) return false;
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
  const double lowest = ::Tmin.toDouble(), highest = ::Tmax.toDouble();
  const double T0 = std::clamp(positiveOr(Tstart, 300.0), lowest, highest);
  // Where g > 0 at T0 (above the saturation) the search steps down by 3 %, far below the
  // critical pressure four at a time (the same bracket, within 80 steps); two kept with roots.
  std::pair<double, Saturation> last[2];
  auto kept = [&](double T, double& value) {
    for (const auto& [gk, at] : last)
      if (T == at.T) {
        value = gk;
        out = at;
        return true;
      }
    if (!g(T, value)) return false;
    last[1] = std::move(last[0]);
    last[0] = {value, Saturation{T, out.betaV, out.betaL, out.lnV, out.lnL}};
    return true;
  };
  double g0 = 0.0, found = NAN;
  std::size_t k = 0;
  if (P < 0.5 * components[only]->Pc().toDouble() && kept(T0, g0) && g0 > 0.0) {
    constexpr std::size_t steps = 80, stride = 4;
    std::vector<double> grid{T0};
    for (std::size_t i = 0; i < steps; ++i) grid.push_back(std::max(lowest, grid.back() / 1.03));
    for (double gk = 0.0; k + stride <= steps && grid[k + stride] > lowest &&
                          kept(grid[k + stride], gk) && gk > 0.0;)
      k += stride;
    // g runs nearly linear in 1/T: Newton on 1/T from the secant across the step that brackets.
    double ga = 0.0, gb = 0.0;
    if (k + stride <= steps && kept(grid[k], ga) && kept(grid[k + stride], gb) && gb < 0.0) {
      const double Ta = grid[k], Tb = grid[k + stride];
      double slope = (ga - gb) * Ta * Tb / (Tb - Ta);
      found = newtonInInverseT(kept, 1.0 / (1.0 / Ta - ga / slope), Tb, Ta, 1e-10, &slope);
    }
    auto within = [&](double T, double& out) { return !(T < grid[steps]) && kept(T, out); };
    if (k > 0 && !std::isfinite(found))
      found = rootOutwards(within, grid[k], lowest, highest, true);
  }
  if (k == 0 && !std::isfinite(found)) found = rootOutwards(kept, T0, lowest, highest, true);
  out.T = found;
  double gfound = 0.0;
  // The point found takes its roots from the two kept where it is one of them, else from one
  // more evaluation; where g jumps it is no saturation.
  return std::isfinite(out.T) && kept(out.T, gfound) && std::fabs(gfound) <= 1e-9;
}

template <class S, class F>
void FluidSteps<S, F>::installSaturation(S& s, double P, const Saturation& sat) {
  const auto [eosV, eosL] = eosPhases(s);
  s.T_ = Value(sat.T, "K");
  s.P_ = Value(P, "Pa");
  // Every fluid component's K-value from the two roots, so the absent ones' rows hold too.
  for (int i = 0; i < NCOMPONENTS; ++i)
    s.kVL_[idx(i)] = components[i]->isSolid() ? Value(solidKvalue)
                                              : Value(std::exp(sat.lnL[idx(i)] - sat.lnV[idx(i)]));
  eosV->beta_ = Value(sat.betaV);
  eosL->beta_ = Value(sat.betaL);
}

// One component in PH or PS inside its two-phase range: at the saturation the residual is
// linear in the vapour fraction, so its values at 0 and 1 give the lever rule's fraction to
// polish (along T it jumps). Beside an activity liquid the saturation is where K = 1.
template <class S, class F>
Verdict FluidSteps<S, F>::leverOnSaturation(S& s, int only) try {
  const bool eos = static_cast<bool>(eosPhases(s));
  if (only < 0 || (!eos && !std::is_base_of_v<FlashVlTx, F>)) return std::nullopt;
  const double P = s.Pset_.toDouble();
  const FlashState kept(static_cast<const F&>(s));
  auto none = [&]() -> Verdict {
    kept.restore(static_cast<F&>(s));
    return std::nullopt;
  };
  Saturation sat;
  if (!eos) sat.T = unitKvalueAt(only, P, 300.0);
  if (eos ? !saturation(s, only, P, s.T.toDouble(), sat) : !std::isfinite(sat.T)) return none();
  auto install = [&](double alfa) {
    s.alfa_ = Value(alfa);
    if (eos) {
      installSaturation(s, P, sat);
    } else {
      s.T_ = Value(sat.T, "K");
      s.P_ = Value(P, "Pa");
      s.kVL_[idx(only)] = One;
      s.prepare_residuals();
      estimateKvalues(s);
      s.kVL_[idx(only)] = One;
    }
    return true;
  };
  // A two-phase end lies on an equation's saturation roots, or an activity liquid's split.
  auto onSaturation = [&]() {
    const double a = s.alfa_.toDouble();
    return eos ? onSaturationRoots(s, only) : a > 0.0 && a < 1.0;
  };
  double spec[2] = {NAN, NAN};
  for (int end : {0, 1}) {
    try {
      install(static_cast<double>(end));
    } catch (Error&) {
      return none();
    }
    if (!s.residualRow_(0, spec[end])) return none();
  }
  const double alfa = spec[0] / (spec[0] - spec[1]);
  if (!(alfa > 0.0 && alfa < 1.0)) return none();
  install(alfa);
  const Polished polished = polishFound(
      s, [&] { return install(alfa); }, onSaturation, __PRETTY_FUNCTION__,
      [&](std::ostream& o) {
        o << "one component on its saturation at " << sat.T << " K with alfa " << alfa;
      });
  if (polished.stands) return polished.stands;
  return FlashOutcome::refused(
      "flash: the saturation found is no solution of the stream's equations, " + polished.missed,
      FlashOutcome::Kind::refused, {},
      polished.code != 0 ? polished.code : FlashOutcome::refusedCode);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// A failed ideal PH or PS: the split's kink at the dew or bubble point gives 0.5 F.F a false
// minimum (the kernel feed at 250 K, 0.1 bar stalled at 280 K). With the exact split at each T
// the residual is smooth: its root along T is polished; none found, the failed end stands.
template <class S, class F>
Verdict FluidSteps<S, F>::restartIdeal(S& s, const std::vector<double>& z,
                                       const FlashOutcome& sofar) try {
  const FlashMode fm = s.flashMode_;
  const auto n = idx(NCOMPONENTS);
  if ((fm != FlashMode::PH && fm != FlashMode::PS) || s.ended_(sofar.code) || z.size() != n)
    return std::nullopt;
  std::vector<double> K(n);
  const double P = s.Pset_.toDouble();
  // The specification's residual at T with the split of T installed.
  auto residualAt = [&](double p, double T, std::size_t row, double& g) {
    s.T_ = Value(T, "K");
    s.P_ = Value(p, "Pa");
    s.fillkvl(s.P_, s.T_, true);
    for (std::size_t i = 0; i < n; ++i) K[i] = s.kVL_[i].toDouble();
    s.alfa_ = Value(rachfordRice(K, z));
    return s.residualRow_(row, g);
  };
  // (H - Hset)/Hset rises with T where the set-point is positive, falls where negative.
  const bool increasing = (fm == FlashMode::PH ? s.Hset_ : s.Sset_).toDouble() > 0.0;
  const double start = s.T.toDouble();
  const FlashState failed(static_cast<const F&>(s));
  if (!rootOfSpecification(residualAt, true, P, 0.0, 0, std::isfinite(start) ? start : 300.0,
                           ::Tmin.toDouble(), ::Tmax.toDouble(), increasing)) {
    // Nothing found: the failed solve's end stands, and the model holds it again.
    failed.restore(static_cast<F&>(s));
    return std::nullopt;
  }
  const double found = s.T_.toDouble();
  double gfound = 0.0;
  const Polished polished = polishFound(
      s, [&] { return residualAt(P, found, 0, gfound); }, [] { return true; }, __PRETTY_FUNCTION__,
      [&](std::ostream& o) { o << "restarted from the split of T = " << found << " K"; });
  if (polished.stands) return polished.stands;
  // A polish returning 0 unconverged is no success; not installed again, the failed code stands.
  if (polished.missed.empty() || polished.code == 0) return std::nullopt;
  return s.judged_(polished.code);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

}  // namespace twofluid

template class StreamTwo<FlashVl>;
template class StreamTwo<FlashVlT>;
template class StreamTwo<FlashVlTx>;
template class StreamTwo<FlashLlTx>;

// Every step defined here, for both streams.
template struct twofluid::FluidSteps<StreamTwo<FlashVlT>, FlashVlT>;
template struct twofluid::FluidSteps<StreamTwo<FlashVlTx>, FlashVlTx>;
template struct twofluid::FluidSteps<StreamTwoSolid<FlashVlT>, FlashVlT>;
template struct twofluid::FluidSteps<StreamTwoSolid<FlashVlTx>, FlashVlTx>;
