#include "orvan/streams/StreamIapwsLiquidVapor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "../AbsentPhase.h"
#include "../RisingRoot.h"
#include "../twophase/FlashState.h"
#include "../twophase/TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Iapws.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/Total.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::from_string;
using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::to_string;

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// A vapour fraction this close to 0 or 1 with K on that side is the single-phase bound.
constexpr double kSinglePhase = 1e-6;
// A branch whose density nearest the pressure misses it by more than this has no root there.
constexpr double kNoRoot = 1e-6;
// The start split's distance from the bound of the side of saturation the start lies on;
// in RH of the liquid alone, where the vapour's volume would count.
constexpr double kStartSplit = 1e-3;
constexpr double kStartSplitRh = 1e-12;
// K, water's triple point.
constexpr double kTriplePoint = 273.16;
// Steps of the scan along the saturation in SA, from the triple point to just below the
// critical point.
constexpr int kEntropyScan = 64;

bool isFlashMode(FlashMode fm) {
  const auto i = static_cast<std::int32_t>(fm);
  return i >= static_cast<std::int32_t>(FlashMode::PT) &&
         i <= static_cast<std::int32_t>(FlashMode::SA);
}

// The root of f in T from a, f(a) = fa: a bracket widened towards higher T (up) or lower T
// in doubling steps within [lowest, highest], then regula falsi (Illinois). Where no bracket
// is found, the last T tried.
template <class F>
double rootInTemperature(const F& f, double a, double fa, bool up, double lowest, double highest) {
  double b = a, fb = fa;
  for (double step = 10.0; fa * fb > 0.0; step *= 2.0) {
    const double next = up ? std::min(b + step, highest) : std::max(b - step, lowest);
    if (next == b) return b;
    const double fnext = f(next);
    if (!std::isfinite(fnext)) return b;
    a = b;
    fa = fb;
    b = next;
    fb = fnext;
  }
  int side = 0;
  for (int i = 0; i < 100 && std::fabs(b - a) > 1e-10 * a; ++i) {
    const double c = b - fb * (b - a) / (fb - fa);
    const double fc = f(c);
    if (fc == 0.0 || !std::isfinite(fc)) return c;
    if (fc * fb < 0.0) {
      a = b;
      fa = fb;
      side = 0;
    } else if (++side > 1) {
      fa *= 0.5;
    }
    b = c;
    fb = fc;
  }
  return b;
}

// The saturation at T: the liquid's and the vapour's reduced densities dL and dV with equal
// pressures and equal Gibbs energies, by Newton's method from the densities given (a nearby
// saturation's); false where it does not close on two stable densities apart.
bool saturationAtTemperature(const Phase::Iapws& water, double T, double& dL, double& dV) {
  const double rhoRT = 1000.0 * Phase::Riapws * Phase::Iapws::data_.rhoc * T;
  // The liquid's density first meets the vapour's pressure alone: the liquid is stiff, and a
  // nearby saturation's density at T can hold it under tension (near 277 K the pressure of
  // water falls with T at its density).
  for (int it = 0; it < 5; ++it) {
    const double pL = water.pressureAt(dL, T), pV = water.pressureAt(dV, T);
    const double sL = water.slopeAt(dL, T);
    if (!(sL > 0.0) || std::fabs(pL / pV - 1.0) < 1e-3) break;
    dL += (pV - pL) / sL;
  }
  for (int it = 0; it < 50; ++it) {
    const double pL = water.pressureAt(dL, T), pV = water.pressureAt(dV, T);
    const double sL = water.slopeAt(dL, T), sV = water.slopeAt(dV, T);
    if (!(pL > 0.0 && pV > 0.0 && sL > 0.0 && sV > 0.0)) return false;
    const double f1 = pL / pV - 1.0;
    const double f2 = water.lnPhiAt(dL, T) + std::log(pL) - water.lnPhiAt(dV, T) - std::log(pV);
    if (!std::isfinite(f1) || !std::isfinite(f2)) return false;
    // d(g/RT) = dP/(rho R T).
    const double a = sL / pV, b = -pL * sV / (pV * pV);
    const double c = sL / (rhoRT * dL), d = -sV / (rhoRT * dV);
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 0.0)) return false;
    double stepL = -(f1 * d - b * f2) / det, stepV = -(a * f2 - c * f1) / det;
    // Each density stays on its side of the critical one and the vapour's above zero.
    const double shrink = std::min({1.0, stepL < 0.0 ? 0.5 * (dL - 1.0) / -stepL : 1.0,
                                    stepV > 0.0 ? 0.5 * (1.0 - dV) / stepV : 1.0,
                                    stepV < 0.0 ? 0.5 * dV / -stepV : 1.0});
    dL += shrink * stepL;
    dV += shrink * stepV;
    // Closed where the step nears the densities' rounding, which a liquid's pressure near the
    // triple point (the difference of terms 1e5 times larger) and both phases' near the
    // critical point (where dP/ddelta nears 0) raise to some 1e-11 of them.
    if (shrink == 1.0 && std::fabs(stepL) <= 1e-10 * dL && std::fabs(stepV) <= 1e-10 * dV)
      return dL > dV;
  }
  return false;
}

}  // namespace

const std::string StreamIapwsLiquidVapor::type_{StreamIapwsLiquidVapor::typeName};

StreamIapwsLiquidVapor::StreamIapwsLiquidVapor(Orvan::Persistency::Defaults defaults, uint32_t id,
                                               Persistency* store, Persistent* parent,
                                               Persistent* root)
    : Model(defaults, id, store, parent, root),
      Stream(defaults, id, store, parent, root),
      FlashVlT() {
  const char* function =
      "StreamIapwsLiquidVapor::StreamIapwsLiquidVapor(Orvan::Persistency::Defaults, uint32_t, "
      "Persistency*, Persistent*, Persistent*)";
  ORVAN_LOG(3, "Entered with " << id);
  if (store != nullptr) readParameters(store);
  phases_.resize(2);
  Tphase = addPhase("PhaseTotal", "Tphase", "Total phase", 4294967295u, store);
  my_cast<Phase::Total*>(Tphase, function)->setStream(this);
  Vphase = my_cast<Phase::Generic*>(
      addPhase("PhaseIapws<vapor>", "Vphase", "Vapor phase", 0, store), function);
  Lphase = my_cast<Phase::Generic*>(
      addPhase("PhaseIapws<liquid>", "Lphase", "Liquid phase", 1, store), function);
  TphaseProperties = my_cast<Phase::MassMolarProperties*>(Tphase, function);
  vphaseIndex_ = Vphase->phaseIndex();
  lphaseIndex_ = Lphase->phaseIndex();
  postconstruct_(static_cast<int>(id));
  appendtagof("StreamIapwsLiquidVapor:" + fullTag());
  ORVAN_LOG(4, "Finished");
}

StreamIapwsLiquidVapor::StreamIapwsLiquidVapor(const StreamIapwsLiquidVapor& other)
    : StreamIapwsLiquidVapor(other.defaults(), 0, nullptr, nullptr, nullptr) {
  Object::operator=(other);
  addVariables();
}

StreamIapwsLiquidVapor::StreamIapwsLiquidVapor(StreamIapwsLiquidVapor&& other)
    : StreamIapwsLiquidVapor(static_cast<const StreamIapwsLiquidVapor&>(other)) {}

StreamIapwsLiquidVapor::~StreamIapwsLiquidVapor() {
  ORVAN_LOG(3, "Entered with " << id());
  ORVAN_LOG(4, "Done");
}

Stream& StreamIapwsLiquidVapor::operator=(const Stream& other) {
  Object::operator=(other);
  return *this;
}

Stream& StreamIapwsLiquidVapor::operator=(Stream&& other) {
  Object::operator=(other);
  return *this;
}

StreamIapwsLiquidVapor& StreamIapwsLiquidVapor::operator=(const StreamIapwsLiquidVapor& other) {
  Object::operator=(other);
  return *this;
}

StreamIapwsLiquidVapor& StreamIapwsLiquidVapor::operator=(StreamIapwsLiquidVapor&& other) {
  Object::operator=(other);
  return *this;
}

std::unique_ptr<Node> StreamIapwsLiquidVapor::clone() const {
  auto copy = std::make_unique<StreamIapwsLiquidVapor>(defaults(), 0, nullptr, nullptr, nullptr);
  copy->Object::operator=(*this);
  copy->addVariables();
  return copy;
}

MassBalanceMode StreamIapwsLiquidVapor::representation() const { return MassBalanceMode::Nx; }

ObjectiveNleAd* StreamIapwsLiquidVapor::objectiveFunction() { return static_cast<FlashVlT*>(this); }

void StreamIapwsLiquidVapor::go(Calculatable::SolutionMode mode, int level) {
  // The phase about to form is pure water whatever its fractions: its properties need no flow.
  Stream::go(mode, level, {Vphase, Lphase});
  if (flashMode_ == FlashMode::PA || flashMode_ == FlashMode::SA) return;
  for (Phase::Generic* phase : {Vphase, Lphase}) absentphase::clearIfAbsent(*phase);
}

void StreamIapwsLiquidVapor::initializeNonPersistents() {
  ORVAN_LOG(3, "Entered for " << fullTag());
  Stream::initializeNonPersistents();
  alfa_ = Vphase->fraction;
  lfraction_ = One - alfa_;
  // An absent phase was stored with its density cleared: its unknown starts on its own
  // branch at the stream's P and T, as a new stream's does. Where P or T is no state, the
  // flash records that itself.
  const double p = P.toDouble(), t = T.toDouble();
  for (Phase::Generic* phase : {Vphase, Lphase}) {
    auto& water = dynamic_cast<Phase::Iapws&>(phase->model());
    if (water.delta_.toDouble() > 0.0 || !(p > 0.0) || !(t > 0.0) || !std::isfinite(p) ||
        !std::isfinite(t))
      continue;
    try {
      water.estimate(P, T, phase->phaseType());
    } catch (Error&) {
      // Left as stored: the flash's first residual names the state it cannot evaluate.
    }
  }
  ORVAN_LOG(4, "Done");
}

void StreamIapwsLiquidVapor::setFlash(FlashMode fm) try {
  const char* function = __PRETTY_FUNCTION__;
  if (static_cast<std::int32_t>(fm) == 0) {
    fm = from_string<FlashMode>(flashoption.value);
    if (!isFlashMode(fm)) throw ErrorSmartEnum(function, "Flash mode", flashoption.value);
  }
  ORVAN_LOG(3, setFlashLine_(fm));
  if (fm == FlashMode::PA) {
    setFlash_(fm, P, Vphase->fraction, false);
    flashoption = to_string(fm);
  } else if (fm == FlashMode::SA) {
    setFlash_(fm, TphaseProperties->S, Vphase->fraction, false);
    flashoption = to_string(fm);
  } else {
    Stream::setFlash(fm);
  }
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The split starts on the side of saturation the specification lies on: a mid split mixes
// into steam a liquid held on its metastable branch (or the reverse), whose enthalpy and
// entropy throw the first Newton step on h or s far off (steam at 10 kPa and 550 K ended
// with the liquid on its unstable root). A two-phase PH or PS starts at the lever rule's
// split; where saturation decides nothing, on the line and above the critical temperature,
// the split starts midway.
void StreamIapwsLiquidVapor::estimateEquilibrium(const Value& P, const Value& T) try {
  const FlashMode fm = flashMode_;
  ORVAN_LOG(3, "Entered with fm = " << to_string(fm));
  const double Pd = P.toDouble(), Td = T.toDouble();
  const int decided = decidedPhase_();
  const Saturation& sat = saturation_;
  if (fm == FlashMode::PA || fm == FlashMode::SA) {
    alfa_ = Vphase->fraction;
  } else if (decided == 2 && fm != FlashMode::RT) {
    const bool h = fm == FlashMode::PH;
    const double lo = h ? sat.hL : sat.sL, hi = h ? sat.hV : sat.sV;
    const double lever = ((h ? Hset_ : Sset_).toDouble() - lo) / (hi - lo);
    alfa_ = Value(std::clamp(lever, kStartSplit, 1.0 - kStartSplit));
  } else if (decided == 1) {
    alfa_ = Value(1.0 - kStartSplit);
  } else if (decided == 0) {
    // In RH the vapour's share of the volume counts: 1e-3 of vapour beside water at 1.3 bar
    // is 0.73 of the density, which the first step took from the liquid's.
    alfa_ = Value(fm == FlashMode::RH || fm == FlashMode::RT ? kStartSplitRh : kStartSplit);
  } else {
    const auto& water = dynamic_cast<const Phase::Iapws&>(Lphase->model());
    const double Ts =
        Pd > 0.0 && Td < Phase::Iapws::data_.Tc ? water.saturationTemperature(Pd) : Td;
    if (Td > Ts)
      alfa_ = Value(1.0 - kStartSplit);
    else if (Td < Ts)
      alfa_ = Value(kStartSplit);
    else
      setmidalfa();
  }
  calculateSplit(Vector(TphaseProperties->x));
  ORVAN_LOG(4, "Done estimating alfa = " << printed(alfa_));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const StreamIapwsLiquidVapor::Saturation& StreamIapwsLiquidVapor::saturationAt_(double P) {
  if (saturation_.P == P) return saturation_;
  Saturation sat;
  sat.P = P;
  const auto& water = dynamic_cast<const Phase::Iapws&>(Lphase->model());
  const double Tc = Phase::Iapws::data_.Tc;
  if (P > 0.0) {
    sat.T = water.saturationTemperature(P);
    const double dV = water.branchDensity(P, sat.T, Orvan::Utility::PhaseType::vapor);
    const double dL = water.branchDensity(P, sat.T, Orvan::Utility::PhaseType::liquid);
    const auto root = [&](double d) {
      return std::fabs(water.pressureAt(d, sat.T) / P - 1.0) <= kNoRoot;
    };
    // Just below Tc the two roots are one: no line to decide against.
    sat.exists = sat.T < (1.0 - 1e-5) * Tc && root(dV) && root(dL) && dL > dV;
    if (sat.exists) {
      sat.hL = water.enthalpyAt(dL, sat.T);
      sat.hV = water.enthalpyAt(dV, sat.T);
      sat.sL = water.entropyAt(dL, sat.T);
      sat.sV = water.entropyAt(dV, sat.T);
    }
  }
  saturation_ = sat;
  return saturation_;
}

// The liquid's entropy rises along the saturation and the vapour's falls, but a split between
// them need not be monotonic: at the fraction 0.5 it falls from 82,469 J/(kmol*K) at the
// triple point to 77,981, rises past 80,000 and falls to the critical point's again, and
// 80,000 is met at 304.26, 530.65 and 645.33 K. The saturation is followed in T from the
// triple point up, in steps even in the cube root of the distance to the critical
// temperature (the phases' densities meet as its third power), each sign change of the
// entropy's difference closed by regula falsi, and each extreme of the difference between
// two steps searched for a crossing of its own.
StreamIapwsLiquidVapor::EntropyStates StreamIapwsLiquidVapor::entropyStates_() const {
  EntropyStates found;
  const auto& water = dynamic_cast<const Phase::Iapws&>(Lphase->model());
  const double S = Sset_.toDouble(), alfa = alfaset_.toDouble();
  const double Tc = Phase::Iapws::data_.Tc, kR = R.toDouble();
  struct Point {
    double T, dL, dV, g;
  };
  // The split's entropy less S at the saturation at T, in units of R, from the densities of
  // a saturation near it.
  const auto at = [&](double T, const Point& near, Point& out) {
    out = {T, near.dL, near.dV, 0.0};
    if (!saturationAtTemperature(water, T, out.dL, out.dV)) return false;
    const double sL = water.entropyAt(out.dL, T), sV = water.entropyAt(out.dV, T);
    out.g = (sL + alfa * (sV - sL) - S) / kR;
    return std::isfinite(out.g);
  };
  const double bottom = std::max(Tmin.toDouble(), kTriplePoint), top = (1.0 - 1e-5) * Tc;
  const double Pfit = Phase::Iapws::saturatedLiquidPressure(bottom);
  Point start{bottom, Phase::Iapws::saturatedLiquidRho(bottom) / Phase::Iapws::data_.rhoc,
              Pfit / (1000.0 * Phase::Riapws * Phase::Iapws::data_.rhoc * bottom), 0.0};
  // The saturation at T from the one at near, through halves of the way where a step is
  // too long for Newton's method (close to the critical point).
  const std::function<bool(double, const Point&, Point&, int)> follow =
      [&](double T, const Point& near, Point& out, int depth) {
        if (at(T, near, out)) return true;
        Point half;
        return depth > 0 && follow(0.5 * (near.T + T), near, half, depth - 1) &&
               follow(T, half, out, depth - 1);
      };
  std::vector<Point> grid;
  if (Point p; at(bottom, start, p)) grid.push_back(p);
  const double u0 = std::cbrt(Tc - bottom), u1 = std::cbrt(Tc - top);
  for (int i = 1; i <= kEntropyScan && !grid.empty(); ++i) {
    const double u = u0 + (u1 - u0) * i / kEntropyScan;
    Point p;
    if (!follow(i == kEntropyScan ? top : Tc - u * u * u, grid.back(), p, 8)) break;
    grid.push_back(p);
  }
  if (grid.empty()) return found;
  const auto state = [&](const Point& p) {
    found.T.push_back(p.T);
    found.P.push_back(water.pressureAt(p.dV, p.T));
  };
  // The crossing between two points of the scan, a below b.
  const auto cross = [&](const Point& a, const Point& b) {
    Point p = a;
    const auto g = [&](double T, double& out) {
      if (!at(T, a, p)) return false;
      out = p.g;
      return true;
    };
    const double T = twofluid::rootOutwards(g, a.T, a.T, b.T, a.g < 0.0);
    if (std::isfinite(T) && at(T, a, p)) state(p);
  };
  found.lowest = found.highest = S + kR * grid.front().g;
  for (std::size_t i = 1; i < grid.size(); ++i) {
    const Point &a = grid[i - 1], &b = grid[i];
    found.lowest = std::min(found.lowest, S + kR * b.g);
    found.highest = std::max(found.highest, S + kR * b.g);
    if ((a.g < 0.0) != (b.g < 0.0)) {
      cross(a, b);
      continue;
    }
    // An extreme at a between its neighbours, of their sign: a golden-section search for
    // the difference nearest the other sign.
    if (i < 2 || (grid[i - 2].g < 0.0) != (a.g < 0.0)) continue;
    const Point& before = grid[i - 2];
    const double sign = a.g < 0.0 ? -1.0 : 1.0;
    if (!(sign * a.g <= sign * before.g && sign * a.g <= sign * b.g)) continue;
    Point c = a, d = a;
    const auto nearer = [&](const Point& p, const Point& q) { return sign * p.g < sign * q.g; };
    const auto done = [&](const Point& p, const Point& q, int) {
      return !(std::min(sign * p.g, sign * q.g) > 0.0);
    };
    if (!RisingRoot::goldenSection(before.T, b.T, 80, c, d, at, nearer, done)) continue;
    const Point& m = sign * c.g < sign * d.g ? c : d;
    if (sign * m.g < 0.0) {
      cross(before, m);
      cross(m, b);
    } else if (sign * m.g <= 1e-12) {
      // A touch within the root's own resolution.
      state(m);
    }
  }
  found.Tbottom = grid.front().T;
  found.Pbottom = water.pressureAt(grid.front().dV, grid.front().T);
  found.Ttop = grid.back().T;
  found.Ptop = water.pressureAt(grid.back().dV, grid.back().T);
  return found;
}

std::string StreamIapwsLiquidVapor::entropyMissed_(const EntropyStates& found) const {
  if (found.T.size() == 1) return {};
  std::ostringstream text;
  text.precision(10);
  text << "SA flash: ";
  if (found.T.empty()) {
    text << "no saturation of water from the triple point (" << found.Tbottom << " K, "
         << found.Pbottom << " Pa) to " << found.Ttop << " K and " << found.Ptop
         << " Pa, next to the critical point, has the entropy " << Sset_.toDouble()
         << " J/(kmol*K) at the vapour fraction " << alfaset_.toDouble()
         << ": there the split's entropy runs from " << found.lowest << " to " << found.highest
         << " J/(kmol*K), so no state has it";
    return text.str();
  }
  text << "the entropy " << Sset_.toDouble() << " J/(kmol*K) at the vapour fraction "
       << alfaset_.toDouble() << " is met by " << found.T.size() << " saturations of water: ";
  for (std::size_t i = 0; i < found.T.size(); ++i)
    text << (i ? ", " : "") << found.T[i] << " K and " << found.P[i] << " Pa";
  text << ": it names no single state";
  return text.str();
}

int StreamIapwsLiquidVapor::decidedPhase_() {
  const FlashMode fm = flashMode_;
  // RH or RT of one phase alone: the liquid's side of the critical density below Tc is
  // liquid, the rest vapour (the one fluid at and above Tc is reported as vapour).
  // RT inside the dome below Tc is both phases, and so is RH where no one phase alone
  // meets the density and H (or there is no state, which the flash then reports).
  if (fm == FlashMode::RH || fm == FlashMode::RT) {
    double p = 0.0, t = 0.0;
    const auto& data = Phase::Iapws::data_;
    if (densityStart_(p, t)) return t < data.Tc && rhoset_.toDouble() * data.M >= data.rhoc ? 0 : 1;
    return densityState_.dome ? 2 : -1;
  }
  if (fm != FlashMode::PT && fm != FlashMode::PH && fm != FlashMode::PS) return -1;
  const Saturation& sat = saturationAt_(Pset_.toDouble());
  if (!sat.exists) return -1;
  if (fm == FlashMode::PT) {
    const double T = Tset_.toDouble();
    return T > sat.T ? 1 : T < sat.T ? 0 : -1;
  }
  const bool h = fm == FlashMode::PH;
  const double x = (h ? Hset_ : Sset_).toDouble();
  const double lo = h ? sat.hL : sat.sL, hi = h ? sat.hV : sat.sV;
  return x >= hi ? 1 : x <= lo ? 0 : 2;
}

// The phase alone along its own branch at the set pressure: its enthalpy and entropy rise
// with T, so a bracket from the saturation temperature outwards and regula falsi find it.
double StreamIapwsLiquidVapor::startTemperature_(int decided, double T) {
  const Saturation& sat = saturation_;
  if (decided == 2) return sat.T;
  const double P = Pset_.toDouble();
  const double Tc = Phase::Iapws::data_.Tc;
  // Above the critical pressure the fluid changes from liquid-like to gas-like without a
  // line: its one branch (the liquid's below Tc) from Tc outwards.
  const bool fluid = decided < 0 && !sat.exists && P > Phase::Iapws::data_.Pc;
  if (decided != 0 && decided != 1 && !fluid) return T;
  const auto& water = dynamic_cast<const Phase::Iapws&>(Lphase->model());
  using Orvan::Utility::PhaseType;
  const bool h = flashMode_ == FlashMode::PH;
  const double target = (h ? Hset_ : Sset_).toDouble();
  const auto f = [&](double t) {
    const PhaseType type =
        decided == 1 || (fluid && t >= Tc) ? PhaseType::vapor : PhaseType::liquid;
    const double d = water.branchDensity(P, t, type);
    return (h ? water.enthalpyAt(d, t) : water.entropyAt(d, t)) - target;
  };
  // The saturated phase's own end of the bracket, or Tc for the fluid.
  double a = fluid ? Tc : sat.T;
  double fa =
      fluid ? f(Tc)
            : (h ? (decided == 1 ? sat.hV : sat.hL) : (decided == 1 ? sat.sV : sat.sL)) - target;
  const bool up = fluid ? fa < 0.0 : decided == 1;
  // The liquid's bracket stops at the triple point: below it the formulation's liquid is an
  // extrapolation whose enthalpy no longer falls with T everywhere.
  const double triple = std::max(Tmin.toDouble(), kTriplePoint);
  // A value below the triple point's: the subcooled liquid, or its branch's lowest state.
  if (decided == 0 && !fluid && f(triple) > 0.0) {
    double t = triple;
    subcooled_(t);
    return t;
  }
  return rootInTemperature(f, a, fa, up, triple, Tmax.toDouble());
}

// Below the triple point the liquid's branch is followed down in steps of 1 K while its
// density is a root on a stable branch and its H (S) still falls (at 15 kPa the branch ends
// between 230 and 240 K); a Newton solve started at the triple point for water at 242 K and
// 10-22 kPa ran to its iteration limit near 267 K, 7-8 s each.
bool StreamIapwsLiquidVapor::subcooled_(double& T) {
  const auto& water = dynamic_cast<const Phase::Iapws&>(Lphase->model());
  using Orvan::Utility::PhaseType;
  const double P = Pset_.toDouble();
  const bool h = flashMode_ == FlashMode::PH;
  const double target = (h ? Hset_ : Sset_).toDouble();
  const auto value = [&](double t, double& out) {
    try {
      const double d = water.branchDensity(P, t, PhaseType::liquid);
      if (!(std::fabs(water.pressureAt(d, t) / P - 1.0) <= kNoRoot) || !(water.slopeAt(d, t) > 0.0))
        return false;
      out = (h ? water.enthalpyAt(d, t) : water.entropyAt(d, t)) - target;
    } catch (Error&) {
      return false;
    }
    return std::isfinite(out);
  };
  double t = std::max(Tmin.toDouble(), kTriplePoint), ft = NAN;
  T = NAN;
  if (!value(t, ft)) return false;
  if (ft <= 0.0) {
    T = t;
    return true;
  }
  for (double tn = t - 1.0; tn >= Tmin.toDouble(); tn -= 1.0) {
    double fn = NAN;
    if (!value(tn, fn) || !(fn < ft)) break;
    if (fn <= 0.0) {
      const auto f = [&](double x) {
        double out = NAN;
        return value(x, out) ? out : NAN;
      };
      T = rootInTemperature(f, tn, fn, true, tn, t);
      return true;
    }
    t = tn;
    ft = fn;
  }
  T = t;
  return false;
}

bool StreamIapwsLiquidVapor::densityStart_(double& P, double& T) {
  const bool rt = flashMode_ == FlashMode::RT;
  if (flashMode_ != FlashMode::RH && !rt) return false;
  // Asked at every residual evaluation, answered once per set density and enthalpy (or
  // temperature).
  DensityState& c = densityState_;
  const double second = (rt ? Tset_ : Hset_).toDouble();
  if (c.rho != rhoset_.toDouble() || c.second != second || c.rt != rt) {
    c = {rhoset_.toDouble(), second, rt, 0.0, 0.0, 0.0, false, false};
    const double d = rhoset_.toDouble() * Phase::Iapws::data_.M / Phase::Iapws::data_.rhoc;
    const double t = rt ? second : T;
    const bool valid = d > 0.0 && std::isfinite(d) && std::isfinite(second);
    const bool one = valid && (rt ? alone_(d, t) : true);
    // Just below Tc the two phases are one: no dome to place RT in.
    c.dome = valid && rt && !one && t < (1.0 - 1e-5) * Phase::Iapws::data_.Tc;
    if (one) {
      c.T = rt ? t : densityTemperature_(d, second, t);
      const auto& water = dynamic_cast<const Phase::Iapws&>(Lphase->model());
      if (std::isfinite(c.T)) {
        c.P = water.pressureAt(d, c.T);
        c.dV = water.branchDensity(c.P, c.T, Orvan::Utility::PhaseType::vapor);
        c.one = c.dV > 0.0;
      }
    }
    // RH with no one phase alone at its density and H: both phases, or no state at all.
    if (!rt) c.dome = valid && !c.one;
  }
  if (c.one) {
    P = c.P;
    T = c.T;
  }
  return c.one;
}

// Whether the density at t is one phase alone: a positive pressure on a stable branch, and
// off the dome (the side of the critical density on its own side of the saturation at p).
bool StreamIapwsLiquidVapor::alone_(double d, double t) {
  if (!(t > 0.0)) return false;
  const auto& water = dynamic_cast<const Phase::Iapws&>(Lphase->model());
  const double p = water.pressureAt(d, t);
  if (!(p > 0.0) || !std::isfinite(p) || !(water.slopeAt(d, t) > 0.0)) return false;
  const Saturation& sat = saturationAt_(p);
  return !(sat.exists && (d < 1.0 ? t <= sat.T : t >= sat.T));
}

// Along the density the one phase holds from where it leaves the dome upwards, and there its
// H rises with T. Below, inside the dome, the formulation's H is no longer monotonic (water's
// density of 525 K and 11.8 MPa has a second root near 321 K, at a pressure of 1.5 GPa on an
// unstable loop): the bracket is closed on the one phase's own range, from T towards the root
// in doubling steps, and where a step leaves that range, by bisection back to it.
double StreamIapwsLiquidVapor::densityTemperature_(double d, double H, double T) {
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  const auto& water = dynamic_cast<const Phase::Iapws&>(Lphase->model());
  const auto f = [&](double t) { return water.enthalpyAt(d, t) - H; };
  const double lowest = std::max(Tmin.toDouble(), kTriplePoint), highest = Tmax.toDouble();
  double prev = std::isfinite(T) ? std::clamp(T, lowest, highest) : std::max(300.0, lowest);
  bool prevAlone = alone_(d, prev);
  // Up where the start lies inside the dome or below the root, else down.
  const bool up = !prevAlone || f(prev) < 0.0;
  double lo = none, hi = none;
  for (double step = 10.0; !std::isfinite(lo); step *= 2.0) {
    const double next = up ? std::min(prev + step, highest) : std::max(prev - step, lowest);
    if (next == prev) return none;
    const bool nextAlone = alone_(d, next);
    const double fnext = nextAlone ? f(next) : none;
    if (!std::isfinite(fnext) && nextAlone) return none;
    const bool crossed = up ? nextAlone && fnext >= 0.0 : !nextAlone || fnext <= 0.0;
    if (!crossed) {
      prev = next;
      prevAlone = nextAlone;
      continue;
    }
    // The one phase's end of the step above the root: hi; below it, lo or the dome.
    hi = up ? next : prev;
    double below = up ? prev : next;
    if (up ? prevAlone : nextAlone) {
      lo = below;
      break;
    }
    while (hi - below > 1e-9 * hi) {
      const double mid = 0.5 * (below + hi);
      if (!alone_(d, mid))
        below = mid;
      else if (f(mid) > 0.0)
        hi = mid;
      else
        lo = mid;
      if (std::isfinite(lo)) break;
    }
    // The root at the dome's edge itself, or none off the dome.
    if (!std::isfinite(lo)) return std::fabs(f(hi)) <= 1e-9 * std::fabs(H) ? hi : none;
  }
  const double t = rootInTemperature(f, lo, f(lo), true, lo, hi);
  return std::fabs(f(t)) <= 1e-9 * std::fabs(H) && alone_(d, t) ? t : none;
}

// K of water from the two phases' fugacities at the flash's P and T; each phase's pressure
// is formed first, as the models' fugacities rely on it.
void StreamIapwsLiquidVapor::kvaluesFromPhases_(bool pressures) {
  const Value& Pf = Pressure();
  const Value& Tf = Temperature();
  for (Phase::Generic* phase : {Vphase, Lphase}) {
    const auto index = phase == Vphase ? vphaseIndex_ : lphaseIndex_;
    if (pressures) phase->model().calculate_P_(One, Tf, X(index), Sumx(index));
    phase->model().preparefugacity(Pf, Tf, X(index), Sumx(index));
  }
  for (int i = 0; i < NCOMPONENTS; ++i) {
    Value& K = kVL_[idx(i)];
    // The comparison is exact: the phases know water only under this name.
    if (components[i]->name() == "H2O")
      K = exp(Lphase->fugacity(i) - Vphase->fugacity(i));
    else
      K = One;
    ORVAN_LOG(4, "kVL[" << i << "] = " << printed(K));
  }
}

int StreamIapwsLiquidVapor::calculateResidualsEquilibrium(std::vector<Value>& residuals,
                                                          uint32_t offset) try {
  ORVAN_LOG(3, "Entered");
  // The pressure residuals of the phases were formed just before.
  kvaluesFromPhases_(false);
  calculateSplit(Vector(TphaseProperties->x));
  // With the vapour fraction specified the state is two-phase and the equation is K = 1
  // itself, in ln K: linear near the root, where the split's residual below is quadratic
  // in K - 1 and leaves the solver a singular Jacobian at the saturation it looks for.
  // The same holds where the specification lies between the saturated phases at P; where
  // it lies beyond them the state is the one phase alone, whatever K says.
  const int decided = decidedPhase_();
  if (flashMode_ == FlashMode::PA || flashMode_ == FlashMode::SA || decided == 2) {
    residuals[offset] = log(kVL_[idx(waterIndex_())]);
    return 1;
  }
  if (decided == 0 || decided == 1) {
    residuals[offset] = decided == 0 ? alfa_ : alfa_ - One;
    return 1;
  }
  // A phase held at its branch's end at this P and T is absent: the split is the other
  // phase's bound, short of which the split's own residual, flat there where K nears 1
  // close to the critical point, leaves the solver.
  if (const int held = heldPhase_(); held >= 0) {
    residuals[offset] = held == 0 ? alfa_ : alfa_ - One;
    return 1;
  }
  // For pure water the window of alfa where every x_i and y_i stays in [0, 1] is a single
  // point (0 or 1) whenever K differs from 1, so the window's penalty would push a
  // two-phase state away from K = 1, where it belongs; the split is settled here without it.
  residuals[offset] = calculateResidualsRrg(false, false);
  return 1;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// A phase whose branch does not reach the pressure (no vapour above its spinodal's pressure,
// no liquid below its spinodal's) is absent from the state, which is then the other phase
// alone: its pressure equation has no root, and its density is held at the branch's end
// instead. That end tends to the root as the root appears, so the equation changes without a
// jump where T moves the state across in PH and PS.
int StreamIapwsLiquidVapor::calculateResidualsEos(std::vector<Value>& residuals,
                                                  uint32_t offset) try {
  const int n = Stream::calculateResidualsEos(residuals, offset);
  // RH or RT of the liquid alone: the absent vapour meets no pressure (beyond its spinodal it has
  // no root at all), its density stays where the start put it.
  vapourHold_.reset();
  if ((flashMode_ == FlashMode::RH || flashMode_ == FlashMode::RT) && decidedPhase_() == 0)
    vapourHold_ = dynamic_cast<Phase::Iapws&>(Vphase->model()).delta_ / densityState_.dV - 1.0;
  const double P = flashPressure_(), T = T_.toDouble();
  if (!(P > 0.0) || !(T < Phase::Iapws::data_.Tc)) return n;
  // In RH and RT the first equation is the density specification.
  const bool density = flashMode_ == FlashMode::RH || flashMode_ == FlashMode::RT;
  for (uint32_t i = density ? 1 : 0; i < 2; ++i) {
    const BranchEnd& b = branchEnd_(i, P, T, residuals[offset + i].toDouble());
    auto& water = dynamic_cast<Phase::Iapws&>((i == 0 ? Vphase : Lphase)->model());
    // The end moves with T (a spinodal's density does): the hold carries that slope, or
    // a step in T would leave the held density behind and the solve would see the hold's
    // residual grow along every step the other equations ask for.
    if (!b.reaches)
      residuals[offset + i] =
          water.delta_ / (b.delta + b.slope * T * (T_ / Value(T, "K") - 1.0)) - 1.0;
  }
  return n;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The flash's pressure row is P_ less this over P0: with the vapour's density held, the row
// is that hold instead of the vapour's pressure at the volume the liquid leaves it.
const Value& StreamIapwsLiquidVapor::calculateTotalP(const Value& rho) const {
  if (!vapourHold_) return Stream::calculateTotalP(rho);
  heldP_ = P_ - P0 * *vapourHold_;
  return heldP_;
}

// Asked at every residual evaluation, answered once per (P, T), which PT keeps throughout.
const StreamIapwsLiquidVapor::BranchEnd& StreamIapwsLiquidVapor::branchEnd_(uint32_t i, double P,
                                                                            double T,
                                                                            double residual) {
  BranchEnd& b = branchEnds_[i];
  if (b.P == P && b.T == T) return b;
  b = {P, T, 0.0, true, 0.0};
  Phase::Generic* phase = i == 0 ? Vphase : Lphase;
  const auto& water = dynamic_cast<const Phase::Iapws&>(phase->model());
  const bool vapour = phase->phaseType() == Orvan::Utility::PhaseType::vapor;
  // The vapour branch reaches beyond the saturation pressure, the liquid branch below it:
  // 5 % on the near side by the model's fit (within 1.6 % of it) the branch reaches P.
  const double Psat = Phase::Iapws::saturatedLiquidPressure(T);
  if (vapour ? P < Psat / 1.05 : P > 1.05 * Psat) return b;
  // So does it where a density of the phase's side of the critical one has its pressure
  // beyond P (above it for a vapour, below it for a liquid), be it on the branch or past
  // its spinodal: the unknown itself (whose pressure the residual holds), or twice its
  // Newton step on (at least 1e-8 of it, where the step is lost in P's noise), which
  // crosses a root it nears.
  const auto beyond = [&](double d, double above) {
    return vapour ? d > 0.0 && d < 1.0 && above >= 0.0 : d > 1.0 && above <= 0.0;
  };
  const double d = water.delta_.toDouble();
  if (beyond(d, residual)) return b;
  if (const double slope = water.slopeAt(d, T); slope > 0.0) {
    const double step = -2.0 * residual * P / slope;
    const double next = d + std::copysign(std::max(std::fabs(step), 1e-8 * d), step);
    if (beyond(next, water.pressureAt(next, T) - P)) return b;
  }
  // Else the walk along the branch tells.
  b.delta = water.branchDensity(P, T, phase->phaseType());
  b.reaches = std::fabs(water.pressureAt(b.delta, T) / P - 1.0) <= kNoRoot;
  if (!b.reaches) {
    const double h = 1e-6 * T;
    b.slope = (water.branchDensity(P, T + h, phase->phaseType()) -
               water.branchDensity(P, T - h, phase->phaseType())) /
              (2.0 * h);
    if (!std::isfinite(b.slope)) b.slope = 0.0;
  }
  return b;
}

// With the density, or the entropy and the vapour fraction, specified the pressure is an
// unknown: Pset_ holds the pressure last set, not the state's, and a branch judged there
// reaches (or misses) a pressure the state is not at.
double StreamIapwsLiquidVapor::flashPressure_() const {
  const bool unknown =
      flashMode_ == FlashMode::RH || flashMode_ == FlashMode::RT || flashMode_ == FlashMode::SA;
  return (unknown ? P_ : Pset_).toDouble();
}

int StreamIapwsLiquidVapor::heldPhase_() const {
  const double P = flashPressure_(), T = T_.toDouble();
  if (!(T < Phase::Iapws::data_.Tc)) return -1;
  for (int i = 0; i < 2; ++i) {
    const BranchEnd& b = branchEnds_[i];
    if (b.P == P && b.T == T && !b.reaches) return i;
  }
  return -1;
}

void StreamIapwsLiquidVapor::updateFlash() try {
  const char* function = __PRETTY_FUNCTION__;
  const FlashMode fm = flashMode_;
  ORVAN_LOG(3, "Entered for " << fullTag() << " with flashMode = " << to_string(fm));
  ORVAN_LOG(4, "Vphase->fraction = " << printed(Vphase->fraction) << " Lphase->fraction = "
                                     << printed(Lphase->fraction) << " alfa_ = " << printed(alfa_));
  // Refused before anything is written.
  if (!isFlashMode(fm)) throw ErrorSmartEnum(function, tag() + ": Flash mode", to_string(fm));
  for (std::size_t i = 0; i < y_.size() && i < Vphase->x.size(); ++i) Vphase->x[i] = y_[i];
  for (std::size_t i = 0; i < x_.size() && i < Lphase->x.size(); ++i) Lphase->x[i] = x_[i];
  if (fm != FlashMode::PA && fm != FlashMode::SA) {
    Value a = alfa_;
    clipup(a, Zero, One);
    // Water is two-phase only where K = 1; elsewhere the split's root is the bound on K's
    // side, which the solver's open range for alfa approaches without reaching (4e-8 for
    // liquid at 360 K and 1 bar): within reach of it, the state is single-phase.
    // Above the critical temperature both phases sit on the one fluid root and any split
    // solves the equilibrium: the fluid is reported as vapour.
    // Where the model's own saturation at P decides, it alone does.
    const double K = waterK_();
    const bool fluid = T_.toDouble() >= Phase::Iapws::data_.Tc;
    const int held = heldPhase_();
    const int decided = decidedPhase_();
    const bool undecided = decided < 0;
    const bool liquid =
        decided == 0 ||
        (undecided && (held == 0 || (!fluid && a.toDouble() < kSinglePhase && K < 1.0)));
    const bool vapour =
        decided == 1 ||
        (undecided && (held == 1 || fluid || (a.toDouble() > 1.0 - kSinglePhase && K > 1.0)));
    if (liquid || vapour) {
      // The totals read alfa_ itself; the solver gets its own value back (solveFlash).
      alfaSolved_ = alfa_;
      a = (liquid ? Zero : One) + (a - a.toDouble());
      alfa_ = a;
    }
    Vphase->fraction = a;
  }
  Lphase->fraction = One - Vphase->fraction;
  Stream::updateFlash();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// From the state as it stands: the phases' densities (estimated, or restored from the
// stored densities) give the K-values; nothing is read before it is computed.
void StreamIapwsLiquidVapor::estimateFlash() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  for (std::size_t i = 0; i < y_.size() && i < Vphase->x.size(); ++i) y_[i] = Vphase->x[i];
  for (std::size_t i = 0; i < x_.size() && i < Lphase->x.size(); ++i) x_[i] = Lphase->x[i];
  sumx_ = Zero;
  sumy_ = Zero;
  for (const Value& v : x_) sumx_ += v;
  for (const Value& v : y_) sumy_ += v;
  kvaluesFromPhases_(true);
  ORVAN_LOG(4, "Setting alfa_ = " << printed(Vphase->fraction));
  alfa_ = Vphase->fraction;
  Stream::updateFlash();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// A split taken as the bound lies outside the solver's open range for alfa: the solver
// starts from the value it had reached. PT, PH, PS and PA start from their specification
// whatever state the stream holds, and so does RH of one phase alone, as a fresh stream
// does: a start from the state held does not reach every state (steam at 700 K does not
// reach water at 300 K; a PA at 10 bar from water at 1 bar and 300 K ends at 502.6 K with
// the vapour on its unstable root; PA 1 at 1 bar from steam at 700 K stays at 700 K).
int StreamIapwsLiquidVapor::solveFlash(bool simultaneous, bool skip) try {
  const FlashMode fm = flashMode_;
  // SA starts on the saturation that has its entropy at its fraction: from the stream's own
  // P and T, 10 % and 3 K off it, the Newton solve wanders off the saturation (the saturated
  // liquid of 0.5 bar, from 0.55 bar and 357.5 K, stops at 364 K and 0.71 bar with the
  // fraction at 0.48).
  std::optional<Value> Psa, Tsa;
  if (!simultaneous && !skip && fm == FlashMode::SA) {
    const EntropyStates found = entropyStates_();
    if (const std::string why = entropyMissed_(found); !why.empty()) {
      return settle_(found.T.empty() ? FlashOutcome::refused(why)
                                     : FlashOutcome::refused(
                                           why, FlashOutcome::Kind::metSeveralTimes, found.T));
    }
    Psa = Value(found.P.front(), "Pa");
    Tsa = Value(found.T.front(), "K");
    FlashVlT::estimate(*Psa, *Tsa);
  }
  // A liquid's value below what its branch holds under the triple point: no state of it.
  if (!simultaneous && !skip && (fm == FlashMode::PH || fm == FlashMode::PS) &&
      decidedPhase_() == 0) {
    double lowest = NAN;
    if (!subcooled_(lowest) && std::isfinite(lowest)) {
      std::ostringstream text;
      text.precision(10);
      const bool h = fm == FlashMode::PH;
      text << (h ? "PH" : "PS") << " flash: the " << (h ? "enthalpy" : "entropy") << " specified, "
           << (h ? Hset_ : Sset_).toDouble() << ", lies below the subcooled liquid's at "
           << Pset_.toDouble() << " Pa down to the end of its branch, at " << lowest
           << " K: no state of the formulation's water has it";
      return settle_(FlashOutcome::refused(text.str()));
    }
  }
  if (!simultaneous && !skip && !isPristine()) {
    double p = P.toDouble(), t = T.toDouble();
    if (fm == FlashMode::PT || fm == FlashMode::PH || fm == FlashMode::PS || fm == FlashMode::PA)
      estimate(P, T);
    else if (densityStart_(p, t))
      FlashVlT::estimate(Value(p, "Pa"), Value(t, "K"));
  }
  // In a simultaneous evaluation the unknowns are the enclosing solver's, and the totals the
  // stream writes next (which the units downstream read) are the phases' at them: the split
  // and each phase's Helmholtz energy are formed here at this evaluation's unknowns, not left
  // from the last evaluation of the residuals, whose derivatives belong to other values.
  // The enthalpy reads the pressure's term as well: each phase's pressure is formed.
  if (simultaneous && !skip) {
    calculateSplit(Vector(TphaseProperties->x));
    for (Phase::Generic* phase : {Vphase, Lphase}) {
      auto& water = dynamic_cast<Phase::Iapws&>(phase->model());
      if (!(water.delta_.toDouble() > 0.0)) continue;
      const auto index = phase == Vphase ? vphaseIndex_ : lphaseIndex_;
      water.calculate_P_(One, T_, X(index), Sumx(index));
    }
  }
  // In a simultaneous evaluation alfa_ is the enclosing solver's unknown, seeded with its
  // derivative: it stays as given, or the residuals would not depend on it.
  const double a = alfa_.toDouble();
  if (!simultaneous && (a <= 0.0 || a >= 1.0)) {
    const double solved = alfaSolved_.toDouble();
    if (solved > 0.0 && solved < 1.0) alfa_ = alfaSolved_;
  }
  int code = FlashVlT::solveFlash(simultaneous, skip);
  // At a fraction of 0 or 1 the split's unknown nears its bound only as its scaled value runs
  // off, and where the entropy is small (near the triple point, its zero) the rest of the
  // split weighs on the entropy's row: at 700 Pa a liquid's fraction of vapour of 3.3e-11
  // leaves it at 1.04e-8 where the solve stops on its steps. The saturation found is the
  // state where its residuals meet the tolerance at the fraction itself.
  if (Psa && outcome().kind == FlashOutcome::Kind::notConverged) {
    const twofluid::FlashState failed(*this);
    FlashVlT::estimate(*Psa, *Tsa);
    if (residualsMissTolerance_().empty())
      code = settle_(judged_(0));
    else
      failed.restore(*this);
  }
  // Both phases on one root meet the equations of a split at any temperature: such an end
  // is no saturation, and the stream starts again from its estimate.
  if (simultaneous || skip || (fm != FlashMode::PA && fm != FlashMode::SA) ||
      !outcome().succeeded())
    return code;
  if (const std::string why = saturationMissed_(); !why.empty()) {
    return settle_(FlashOutcome::refused(why, FlashOutcome::Kind::refused, {}, code));
  }
  return code;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

std::string StreamIapwsLiquidVapor::saturationMissed_() const {
  const double t = T_.toDouble();
  std::ostringstream text;
  text.precision(10);
  if (flashMode_ == FlashMode::SA)
    text << "SA flash at " << Sset_.toDouble() << " J/(kmol*K) and the vapour fraction "
         << alfaset_.toDouble() << ", " << P_.toDouble() << " Pa: ";
  else
    text << "PA flash at " << Pset_.toDouble() << " Pa: ";
  if (!(t < Phase::Iapws::data_.Tc)) {
    text << "the end at " << t << " K lies at or above the critical temperature, "
         << Phase::Iapws::data_.Tc << " K: no saturation";
    return text.str();
  }
  // In PA the phase about to form holds its saturated state too: both phases count.
  for (const Phase::Generic* phase : {Vphase, Lphase}) {
    const auto& water = dynamic_cast<const Phase::Iapws&>(phase->model());
    const std::string why = water.offBranchAt(water.delta_.toDouble(), t, phase->phaseType());
    if (!why.empty()) return text.str() + why + ": no saturation";
  }
  return {};
}

int StreamIapwsLiquidVapor::waterIndex_() const {
  for (int i = 0; i < NCOMPONENTS; ++i)
    if (components[i]->name() == "H2O") return i;
  // The phases refuse a component list without it.
  throw ErrorRunTime(__PRETTY_FUNCTION__, "no component \"H2O\" in the component list");
}

double StreamIapwsLiquidVapor::waterK_() const { return kVL_[idx(waterIndex_())].toDouble(); }

// A saturation flash starts at the model's own saturation temperature, where each phase's
// start is the root of its branch: near the critical point the fit alone lies up to 2 K off,
// where one of the branches does not reach the pressure.
void StreamIapwsLiquidVapor::estimate(const Value& P, const Value& T) try {
  // PH and PS start from their specification, not from the temperature a unit hands over.
  if (flashMode_ == FlashMode::PH || flashMode_ == FlashMode::PS) {
    const double start = startTemperature_(decidedPhase_(), T.toDouble());
    return FlashVlT::estimate(P, Value(start, "K"));
  }
  // RH of one phase alone starts on its state; two phases from the state handed over.
  if (double p = P.toDouble(), t = T.toDouble(); densityStart_(p, t))
    return FlashVlT::estimate(Value(p, "Pa"), Value(t, "K"));
  if (flashMode_ != FlashMode::PA) return FlashVlT::estimate(P, T);
  const auto& water = dynamic_cast<const Phase::Iapws&>(Lphase->model());
  FlashVlT::estimate(P, Value(water.saturationTemperature(Pset_.toDouble()), "K"));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
