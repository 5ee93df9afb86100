// Specifications met by more than one state of the ideal and the activity liquid's streams:
// the mixture's split whose heats (or density) fall inside its two-phase range, and the one
// component's liquid whose density holds at every pressure.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "../RisingRoot.h"
#include "FlashState.h"
#include "FluidSteps.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/phases/ActivityInterface.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Ideal.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/streams/StreamTwoSolid.h"
#include "orvan/utility/Error.h"
#include "orvan/value/FixedUnit.h"

using Orvan::Utility::FlashMode;

namespace {

// The check's temperatures and pressures, as Value(x, "K") and Value(x, "Pa") build them.
const FixedUnit& kelvin() {
  static const FixedUnit u("K");
  return u;
}
const FixedUnit& pascal() {
  static const FixedUnit u("Pa");
  return u;
}

}  // namespace

namespace twofluid {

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
// The scan that decides it: the specified quantity of the ideal split along the free
// variable v (T for PH and PS, P for RT) from the end's state, which every exit puts back.
template <class S, class F>
struct FluidSteps<S, F>::MetScan {
  struct Point {
    double v, g, a;
  };
  // A step of the bound along T: the split's quantity and, per component, its share in the
  // vapour, what it moves and ln K.
  struct Step {
    double v = 0.0, g = 0.0;
    std::vector<double> beta, m, lnK;
  };
  struct KeptK {
    double v;
    std::vector<double> K;
  };

  MetScan(S& stream, const std::vector<double>& feed, bool inP, bool enthalpy, double specified,
          double at, bool activityLiquid)
      : s(stream),
        z(feed),
        n(feed.size()),
        rt(inP),
        h(enthalpy),
        spec(specified),
        fixed(at),
        scale(inP ? specified : std::max(std::fabs(specified), 1.0)),
        kept(static_cast<const F&>(stream)),
        K(n),
        dewSought(inP),
        end((inP ? kept.P() : kept.T()).toDouble()),
        liquidEnd(inP && kept.alfa().toDouble() == 0.0),
        movedAtHi(n, NAN),
        turns(liquidEnd),
        activity(activityLiquid) {}

  // Back to the end: the numbers alone where only the K-values were evaluated elsewhere,
  // the phases and the solver's residuals too where splits were.
  void restoreK() { kept.putBack(static_cast<F&>(s)); }
  void restore() {
    restoreK();
    s.prepare_residuals();
    s.residualsMissTolerance_();
  }
  Verdict none() {
    restoreK();
    return std::nullopt;
  }

  // The K-values at v, with the stream's T_ and P_ there.
  void fillK(double v) {
    s.T_ = kelvin()(rt ? fixed : v);
    s.P_ = pascal()(rt ? v : fixed);
    s.fillkvl(s.P_, s.T_, true);
    for (std::size_t i = 0; i < n; ++i) K[i] = s.kVL_[i].toDouble();
  }
  // The K-values at v as fillK gives them (kvli of each component, as fillkvl does), with
  // the stream's T_ and P_ at v but its own K-values left. The last few are kept: the bubble
  // and the dew point start from the same two temperatures.
  void fillKOnly(double v) {
    s.T_ = kelvin()(rt ? fixed : v);
    s.P_ = pascal()(rt ? v : fixed);
    for (const KeptK& k : keptKs)
      if (k.v == v) {
        K = k.K;
        return;
      }
    for (int i = 0; i < NCOMPONENTS; ++i) K[idx(i)] = components[i]->kvli(s.T_, s.P_).toDouble();
    if (keptKs.size() == 4) keptKs.erase(keptKs.begin());
    keptKs.push_back({v, K});
  }
  // The specified quantity of the split at v, relative to the set-point, and the split: the
  // ideal split, or beside an activity liquid the split that successive substitution on the
  // stream's own equilibrium rows reaches from it.
  bool at(double v, double& g, double& a) {
    try {
      fillK(v);
      a = rachfordRice(K, z);
      s.alfa_ = Value(a);
      if (activity) {
        if constexpr (std::is_base_of_v<FlashVlTx, F>) {
          if (!s.substitute_()) return false;
        }
        a = s.alfa_.toDouble();
      }
      s.prepare_residuals();
      const double q = (rt  ? s.calculateTotalRho()
                        : h ? s.calculateTotalH()
                            : s.calculateTotalS())
                           .toDouble();
      g = (q - spec) / scale;
    } catch (Error&) {
      return false;
    }
    return std::isfinite(g);
  }
  // The two-phase range: the bubble point (sum z K = 1) and the dew point (sum z / K = 1).
  // K = psat(T) / P: in P both are explicit, in T each is the root of a rising function,
  // NaN where none is found.
  double point(bool isBubble) {
    auto g = [&](double T, double& out) {
      try {
        fillKOnly(T);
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
    const double Tend = kept.T().toDouble();
    const double T = newtonInInverseT(g, Tend, ::Tmin.toDouble(), ::Tmax.toDouble(), 1e-10);
    if (std::isfinite(T)) return T;
    return rootOutwards(g, Tend, ::Tmin.toDouble(), ::Tmax.toDouble(), true, 1e-10, 1e-10);
  }
  // In RT both points at the end's pressure; false where either is none.
  bool pointsInP() {
    try {
      const double P0 = kept.P().toDouble();
      fillK(P0 > 0.0 ? P0 : ::P0.toDouble());
      const double P = s.P_.toDouble();
      double sum = 0.0, inverse = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        if (!(z[i] > 0.0)) continue;
        sum += z[i] * K[i] * P;
        inverse += z[i] / (K[i] * P);
      }
      bubble = sum;
      dew = 1.0 / inverse;
    } catch (Error&) {
      bubble = dew = NAN;
    }
    // Along T the liquid lies below the bubble point, along P above it.
    lo = std::min(bubble, dew);
    hi = std::max(bubble, dew);
    return std::isfinite(bubble) && std::isfinite(dew) && bubble > 0.0 && dew > 0.0;
  }
  // Along T each point is sought where first asked: the bound needs at most the dew point,
  // the scan both.
  bool seekDew() {
    if (!dewSought) {
      dewSought = true;
      dew = point(false);
      hi = dew;
    }
    return std::isfinite(dew) && dew > 0.0;
  }
  // What a component takes with it from the liquid into the vapour: its enthalpy hv - hl,
  // its entropy at equal fugacities sv - sl - R ln K (each phase mixes ideally), its volume
  // RT/P - 1/rhol. Where each is positive across the range, the split's quantity rises with
  // T (falls with P for the density) throughout, and the end is the only state; it is
  // looked at on the range's ends and at the end. A liquid end in RT is looked at always:
  // its density may fix no pressure at all.
  double moved(int i, double v) const {
    const Value T = kelvin()(rt ? fixed : v), P = pascal()(rt ? v : fixed);
    const ComponentGeneric& c = *components[i];
    if (rt) return ::R.toDouble() * fixed / v - 1.0 / c.rhol(T, P, nullptr).toDouble();
    if (h) return (c.hv(T, P) - c.hl(T, P)).toDouble();
    return (c.sv(T, P) - c.sl(T, P)).toDouble() -
           ::R.toDouble() * std::log(c.kvli(T, P).toDouble());
  }
  // What each moves at hi, kept: the turn's search and the bound ask for it again.
  double movedHi(int i) {
    double& m = movedAtHi[idx(i)];
    if (std::isnan(m)) m = moved(i, hi);
    return m;
  }
  // Each turns from positive to negative once as T (or P) rises: below the lowest point at
  // which one does, the split's quantity rises with T and the scan can start there. It is
  // closed in to within a share of the range, each component's turn bisected below the
  // lowest found so far; the result lies at or below every component's turn.
  double lowestTurn(double share) {
    double from = hi;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      if (!(z[idx(i)] > 0.0) || movedHi(i) > 0.0) continue;
      if (!(moved(i, lo) > 0.0)) return lo;
      double a = lo, b = std::min(hi, from);
      if (moved(i, b) > 0.0) continue;
      while (b - a > share * (hi - lo)) {
        const double m = 0.5 * (a + b);
        (moved(i, m) > 0.0 ? a : b) = m;
      }
      from = std::min(from, a);
    }
    return from;
  }
  // Whether a present component moves no positive quantity at v.
  bool turnsAt(double v) {
    for (int i = 0; i < NCOMPONENTS; ++i)
      if (z[idx(i)] > 0.0 && !((v == hi ? movedHi(i) : moved(i, v)) > 0.0)) return true;
    return false;
  }
  // On the range's ends and at the end, with the range known.
  void decideTurns() {
    turnsDecided = true;
    turns = liquidEnd;
    turnSought = false;
    try {
      for (const double v : {hi, end})
        if (!turns && v > 0.0 && std::isfinite(v)) turns = turnsAt(v);
      turnSought = turns && !rt && !liquidEnd;
    } catch (Error&) {
      turns = true;
    }
  }
  // Along T a component that turns at the end settles that one does without the range.
  void turnsAtTheEnd() {
    if (rt || !std::isfinite(end) || !(end > 0.0)) return;
    try {
      turns = turns || turnsAt(end);
    } catch (Error&) {
      turns = false;
    }
  }
  // In RT a component's liquid is larger than its gas from P = RT rhol on; there and above
  // the split is no lighter than the lesser of that gas and the lightest liquid. A density
  // below that is met only where the split's density rises with P: once.
  void boundTheDensity() {
    if (!turns || !rt || liquidEnd) return;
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
  // The scan's points from the components' own properties, as the ideal phases form them
  // (each a sum over its fractions, the vapour an ideal gas), without preparing the phases.
  // With own (PH and PS), also each present component's liquid H or S in own[i], its
  // vapour's in own[n + i], both evaluated wherever the split holds the phase or not.
  bool scanned(double v, double& g, double& a, std::vector<double>* own = nullptr) {
    // An activity liquid's heats and volume are no sums of its components' own.
    if (activity) return own == nullptr && at(v, g, a);
    const double gasConstant = ::R.toDouble();
    try {
      fillKOnly(v);
      a = rachfordRice(K, z);
      const Value T = s.T_, P = s.P_;
      const double RT = gasConstant * T.toDouble();
      double vapour = 0.0, liquid = 0.0;
      for (int i = 0; i < NCOMPONENTS; ++i) {
        const double zi = z[idx(i)];
        if (!(zi > 0.0)) continue;
        const double Ki = K[idx(i)], x = zi / (1.0 + a * (Ki - 1.0)), y = Ki * x;
        const ComponentGeneric& c = *components[i];
        if (own != nullptr) {
          (*own)[idx(i)] = (h ? c.hl(T, P) : c.sl(T, P)).toDouble();
          (*own)[n + idx(i)] = (h ? c.hv(T, P) : c.sv(T, P)).toDouble();
        }
        auto ofVapour = [&]() {
          return own ? (*own)[n + idx(i)] : (h ? c.hv(T, P) : c.sv(T, P)).toDouble();
        };
        auto ofLiquid = [&]() {
          return own ? (*own)[idx(i)] : (h ? c.hl(T, P) : c.sl(T, P)).toDouble();
        };
        if (a > 0.0 && !rt) vapour += y * (h ? ofVapour() : ofVapour() - gasConstant * std::log(y));
        if (a < 1.0)
          liquid += x * (rt  ? 1.0 / c.rhol(T, P, nullptr).toDouble()
                         : h ? ofLiquid()
                             : ofLiquid() - gasConstant * std::log(x));
      }
      const double q =
          rt ? 1.0 / (a * RT / P.toDouble() + (1.0 - a) * liquid) : a * vapour + (1.0 - a) * liquid;
      g = (q - spec) / scale;
    } catch (Error&) {
      return false;
    }
    return std::isfinite(g);
  }
  void add(double v) {
    Point p{v, 0.0, 0.0};
    if (scanned(v, p.g, p.a)) points.push_back(p);
  }

  // PH and PS: along T the split's quantity gains the phases' heat capacities (positive where
  // the components' correlations rise) and, for each component, its quantity moved m times the
  // rise of its share in the vapour, beta = a K / (1 - a + a K), which rises with T (the mixing
  // terms cancel). Integrated by parts with the correlations rising, each component's part of
  // the split's H between an anchor u and any T on [w, u] or [u, w] moves from u's by no less
  // than (beta(T) - beta(u)) m(u), for S less R (beta(T) - beta(u)) (ln K(T) - ln K(u)) above
  // u: the quantity falls only by what a component whose m is negative at the anchor takes
  // across, z (beta(w) - beta(u)) |m(u)| over [u, w] (with R (ln K(w) - ln K(u)) for S), z
  // (beta(u) - beta(w)) |m(u)| over [w, u]; one positive at both ends of an interval turns
  // nowhere in it and takes nothing. Steps from the end outwards, each holding the quantity on
  // its side of the specification by more than it can fall up to the next step, and the last
  // by more than it can fall up to the dew point (beta 1) or down to the bubble point (beta
  // 0), show that no point of the scan changes sign again: the end is the only state. Where a
  // few steps do not show it, the scan decides.
  bool onlyByBound() {
    if (activity || rt || liquidEnd || !std::isfinite(end) || !(end > 0.0)) return false;
    if (!risesUpToTheDewPoint()) return false;
    own.assign(2 * n, 0.0);
    budget = 12;
    // The dew point: all in the vapour; for S its K-values, and its m where asked.
    lnKhi.assign(n, 0.0);
    if (!h) {
      if (!seekDew()) return false;
      try {
        fillKOnly(hi);
      } catch (Error&) {
        return false;
      }
      for (std::size_t i = 0; i < n; ++i)
        if (z[i] > 0.0) lnKhi[i] = std::log(K[i]);
    }
    constexpr double beside = 1e-5;
    Step above, below;
    try {
      if (!step(end * (1.0 + beside), above) || !step(end * (1.0 - beside), below) ||
          !(above.g > 0.0) || !(below.g < 0.0))
        return false;
      return holds(true, above, below) && holds(false, above, below);
    } catch (Error&) {
      return false;
    }
  }
  // The correlations rise up to the dew point (the vapour's beyond it is taken to rise as
  // well): where one falls somewhere, from above the dew point on, shown by sum z / K <= 1
  // there or by the dew point itself.
  bool risesUpToTheDewPoint() {
    using Orvan::Utility::PhaseType;
    try {
      double fallsFrom = INFINITY;
      for (int i = 0; i < NCOMPONENTS; ++i) {
        if (!(z[idx(i)] > 0.0)) continue;
        for (const PhaseType type : {PhaseType::liquid, PhaseType::vapor}) {
          const RisingRoot::Falls f = RisingRoot::falls(i, type, h);
          if (f.anywhere) return false;
          for (const auto& [a, b] : f.ranges) fallsFrom = std::min(fallsFrom, a);
        }
      }
      if (std::isfinite(fallsFrom) && !dewSought) {
        fillKOnly(fallsFrom);
        double inverse = 0.0;
        for (std::size_t i = 0; i < n; ++i)
          if (z[i] > 0.0) inverse += z[i] / K[i];
        if (!(inverse <= 1.0) && !seekDew()) return false;
      }
      return !(dewSought && !(fallsFrom > hi));
    } catch (Error&) {
      return false;
    }
  }
  bool step(double v, Step& p) {
    double a = 0.0;
    if (budget-- <= 0 || !scanned(v, p.g, a, &own)) return false;
    p.v = v;
    p.beta.resize(n);
    p.m.resize(n);
    p.lnK.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (!(z[i] > 0.0)) continue;
      p.beta[i] = a >= 1.0 ? 1.0 : a <= 0.0 ? 0.0 : a * K[i] / (1.0 - a + a * K[i]);
      p.lnK[i] = std::log(K[i]);
      p.m[i] = own[n + i] - own[i] - (h ? 0.0 : ::R.toDouble() * p.lnK[i]);
    }
    return std::isfinite(p.g);
  }
  // The most the quantity can fall from the anchor u up to any T in [u, w] (up; w null: the
  // dew point and beyond), or rise from any T in [w, u] up to u (w null: the bubble point),
  // relative to the scale.
  double fall(bool up, const Step& u, const Step* w) {
    double d = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!(z[i] > 0.0)) continue;
      const double dBeta =
          up ? (w ? w->beta[i] : 1.0) - u.beta[i] : u.beta[i] - (w ? w->beta[i] : 0.0);
      const double most =
          -u.m[i] + (!up || h ? 0.0 : ::R.toDouble() * ((w ? w->lnK[i] : lnKhi[i]) - u.lnK[i]));
      if (!(dBeta > 0.0) || !(most > 0.0)) continue;
      if (u.m[i] > 0.0 && (w ? w->m[i] : movedHi(static_cast<int>(i))) > 0.0) continue;
      d += z[i] * dBeta * most;
    }
    return std::isfinite(d) ? d / scale : INFINITY;
  }
  // From the end up to the dew point (up), the quantity above the specification, or down to
  // the bubble point and below, below it. The rate at which the bound grows along T, from the
  // last step: each next step is taken where it would reach half the margin.
  bool holds(bool up, const Step& above, const Step& below) {
    const double sign = up ? 1.0 : -1.0;
    const double bound = !up ? ::Tmin.toDouble() : dewSought ? hi : ::Tmax.toDouble();
    double rate = fall(up, up ? below : above, up ? &above : &below) / (above.v - below.v);
    for (Step u = up ? above : below;
         (up ? u.v < bound : u.v > bound) && !(fall(up, u, nullptr) < sign * u.g);) {
      Step w;
      // The dew point itself is no step: the bound over the rest has just failed there.
      double next = rate > 0.0 ? u.v + 0.5 * u.g / rate : bound;
      if (!(up ? next < bound : next > bound)) next = 0.5 * (u.v + bound);
      bool held = false;
      while (!held && step(next, w)) {
        held = fall(up, u, &w) < sign * u.g;
        next = u.v + 0.25 * (next - u.v);
      }
      if (!held || !(sign * w.g > 0.0)) return false;
      rate = std::max(rate, fall(up, u, &w) / (up ? w.v - u.v : u.v - w.v));
      u = std::move(w);
    }
    return true;
  }
  // Along T, past the bound: the bubble point too, and the turns decided on the range; false
  // where the end is the only state.
  bool rangeAlongT() {
    if (!seekDew()) return false;
    bubble = point(true);
    if (!(std::isfinite(bubble) && bubble > 0.0)) return false;
    lo = std::min(bubble, dew);
    // A bubble point above the dew point by rounding bounds the range.
    if (bubble > dew) {
      hi = bubble;
      std::fill(movedAtHi.begin(), movedAtHi.end(), NAN);
      turnsDecided = false;
    }
    if (!turnsDecided) decideTurns();
    return turns;
  }
  // The scan starts from the turn to 1e-3 of the range, closed in from a coarse one.
  double scanFrom() {
    double from = lo;
    if (!turnSought) return from;
    for (const double share : {0.1, 1e-3}) {
      try {
        from = lowestTurn(share);
      } catch (Error&) {
        from = lo;
      }
      if (!(from > lo)) break;
    }
    return from;
  }
  // The far ends of the branches, then the range, its points denser near its ends; returns
  // where the liquid meets the specification at every pressure from on (NaN where it does not).
  double scan(double from) {
    const double low = rt ? 1e-3 * lo : ::Tmin.toDouble();
    const double high = rt ? std::min(100.0 * hi, ::Pmax.toDouble()) : ::Tmax.toDouble();
    add(low);
    if (from > lo) add(lo);
    // Activity coefficients move the split's range off the ideal one: beside an activity
    // liquid the points span the ideal range widened by its width (at least 5 % of T, a
    // factor 2 in P) on either side, more densely.
    double first_ = from, last_ = hi;
    if (activity) {
      if (rt) {
        first_ = std::max(low, from / 2.0);
        last_ = std::min(high, 2.0 * hi);
      } else {
        const double w = std::max(hi - from, 0.05 * from);
        first_ = std::max(low, from - w);
        last_ = std::min(high, hi + w);
      }
    }
    const int inside = activity ? 32 : 16;
    const std::size_t first = points.size();
    for (int k = 0; k <= inside; ++k) {
      const double u = 0.5 - 0.5 * std::cos(M_PI * k / inside);
      add(rt ? first_ * std::pow(last_ / first_, u) : first_ + (last_ - first_) * u);
    }
    refineAtTurns(first);
    // The liquid's density at every pressure above its bubble point where it does not depend
    // on the pressure: the branch meets the specification everywhere or nowhere. Near it the
    // split's density differs from the liquid's by rounding, which is no state of its own.
    double flatFrom = NAN;
    if (rt) {
      Point twice{2.0 * hi, 0.0, 0.0}, far{high, 0.0, 0.0};
      const bool both = at(twice.v, twice.g, twice.a) && at(far.v, far.g, far.a);
      if (both && std::fabs(twice.g) <= flat && std::fabs(far.g) <= flat) {
        flatFrom = hi;
        std::erase_if(points, [&](const Point& p) { return std::fabs(p.g) <= flat; });
      } else {
        // The liquid just above its bubble point as well: at the bubble point itself the
        // split's density differs from the liquid's by rounding, and a liquid whose density
        // rises little with P meets a value near its own there and again further up (N2 with
        // traces at 124.95 K: its liquid at 20.9 MPa, 0.4 MPa above its bubble point, within
        // 1e-10 of the liquid's density there).
        add(hi * (1.0 + 1e-6));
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
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.v < b.v; });
    return flatFrom;
  }
  // Where the quantity turns between points, a fold narrower than their spacing may hide
  // two states in one interval: the intervals on either side of the turn are looked at
  // more closely.
  void refineAtTurns(std::size_t first) {
    std::vector<double> finer;
    for (std::size_t k = first + 1; k + 1 < points.size(); ++k) {
      const double before = points[k].g - points[k - 1].g, after = points[k + 1].g - points[k].g;
      if ((before < 0.0) == (after < 0.0)) continue;
      for (int j = 1; j < 8; ++j) {
        const double u = j / 8.0;
        for (const auto& [a, b] :
             {std::pair(points[k - 1].v, points[k].v), std::pair(points[k].v, points[k + 1].v)})
          finer.push_back(rt ? a * std::pow(b / a, u) : a + (b - a) * u);
      }
    }
    for (const double v : finer) add(v);
  }
  // The states: sign changes between neighbours, each found within its bracket (mapped onto
  // [1, 2], linear in T and in ln P).
  std::vector<Point> statesAtChanges(const std::vector<std::size_t>& changes) {
    std::vector<Point> met;
    for (const std::size_t k : changes) {
      const Point &p = points[k - 1], &q = points[k];
      auto v = [&](double u) {
        return rt ? p.v * std::pow(q.v / p.v, u - 1.0) : p.v + (q.v - p.v) * (u - 1.0);
      };
      auto g = [&](double u, double& out) {
        double a = 0.0;
        return at(v(u), out, a);
      };
      const double u = q.g == 0.0 ? 2.0 : rootOutwards(g, 1.0, 1.0, 2.0, q.g > p.g);
      Point r{v(std::isfinite(u) ? u : 1.5), 0.0, 0.0};
      at(r.v, r.g, r.a);
      met.push_back(r);
    }
    return met;
  }
  // The split's quantity can meet the specification on a bubble or a dew point without
  // changing sign there: the kink of a branch that falls inside the range and rises outside
  // it (a PA end's enthalpy at vapour fraction 0, met again by the vapour far above). Each
  // edge of the range between two points of the scan of no change is closed in on, and
  // where the split's quantity there lies within the flash's tolerance of the specification,
  // the edge is a state the sign changes do not count.
  std::vector<Point> touches(const std::vector<std::size_t>& changes) {
    std::vector<Point> found;
    const double tolerance = s.solver_.TOLF();
    for (std::size_t k = 1; k < points.size(); ++k) {
      if (std::find(changes.begin(), changes.end(), k) != changes.end()) continue;
      const Point &p = points[k - 1], &q = points[k];
      for (const double bound : {0.0, 1.0}) {
        if ((p.a == bound) == (q.a == bound)) continue;
        // Bisected to the edge, linear in T and in ln P; its state is the nearer to the
        // specification of the last points on either side (a near-pure feed's range can be
        // narrower than the bisection's last step).
        Point on = p.a == bound ? p : q, off = p.a == bound ? q : p;
        for (int it = 0; it < 60 && std::fabs(off.v - on.v) > 1e-12 * std::fabs(off.v); ++it) {
          Point m{rt ? std::sqrt(on.v * off.v) : 0.5 * (on.v + off.v), 0.0, 0.0};
          if (!at(m.v, m.g, m.a)) break;
          (m.a == bound ? on : off) = m;
        }
        const Point& edge = std::fabs(on.g) < std::fabs(off.g) ? on : off;
        if (std::fabs(edge.g) <= tolerance) found.push_back(edge);
      }
    }
    return found;
  }
  std::string text(const std::vector<Point>& met, double flatFrom) const {
    std::ostringstream text;
    text.precision(10);
    const char* mode = rt ? "RT" : h ? "PH" : "PS";
    const char* quantity = rt ? "density" : h ? "enthalpy" : "entropy";
    text << mode << " flash: the " << quantity << " specified is met by "
         << (std::isfinite(flatFrom) ? std::string("infinitely many") : std::to_string(met.size()))
         << " states at " << fixed << (rt ? " K" : " Pa") << ": ";
    for (std::size_t k = 0; k < met.size(); ++k)
      text << (k ? ", " : "") << met[k].v << (rt ? " Pa" : " K") << " (vapour fraction " << met[k].a
           << ")";
    if (std::isfinite(flatFrom))
      text << (met.empty() ? "" : ", ") << "the liquid at every pressure from " << flatFrom
           << " Pa up";
    text << (activity ? " (the split's " : " (the ideal split's ")
         << (rt ? "density falls along the isotherm" : "heats fall along the isobar")
         << " inside its two-phase range): it names no single state";
    return text.str();
  }

  // The checks in their order, cheapest first; each that shows the end the only state
  // stops here.
  Verdict run() {
    if (rt && !pointsInP()) return none();
    turnsAtTheEnd();
    if (!turns) {
      if (!seekDew()) return none();
      decideTurns();
    }
    boundTheDensity();
    if (!turns) return none();
    if (onlyByBound()) return none();
    if (!rt && !rangeAlongT()) return none();
    const double flatFrom = scan(scanFrom());
    // Only where there is more than one state are they found.
    std::vector<std::size_t> changes;
    for (std::size_t k = 1; k < points.size(); ++k)
      if ((points[k - 1].g < 0.0) != (points[k].g < 0.0) || points[k].g == 0.0)
        changes.push_back(k);
    const std::vector<Point> touched = touches(changes);
    if (changes.size() + touched.size() + (std::isfinite(flatFrom) ? 1 : 0) < 2) {
      restore();
      return std::nullopt;
    }
    std::vector<Point> met = statesAtChanges(changes);
    // A touch that a change's root stands on is that state.
    for (const Point& t : touched)
      if (std::none_of(met.begin(), met.end(), [&](const Point& m) {
            return std::fabs(m.v - t.v) <= 1e-6 * std::fabs(t.v);
          }))
        met.push_back(t);
    std::sort(met.begin(), met.end(), [](const Point& a, const Point& b) { return a.v < b.v; });
    restore();
    if (met.size() + (std::isfinite(flatFrom) ? 1 : 0) < 2) return std::nullopt;
    std::vector<double> states;
    for (const Point& p : met) states.push_back(p.v);
    // The liquid from its bubble point up is named too: its first pressure is a state.
    if (std::isfinite(flatFrom)) states.push_back(flatFrom);
    return FlashOutcome::refused(text(met, flatFrom), FlashOutcome::Kind::metSeveralTimes,
                                 std::move(states));
  }

  static constexpr double flat = 1e-9;
  S& s;
  const std::vector<double>& z;
  const std::size_t n;
  const bool rt, h;
  const double spec, fixed, scale;
  const FlashState kept;
  std::vector<double> K;
  std::vector<KeptK> keptKs;
  double bubble = NAN, dew = NAN, lo = NAN, hi = NAN;
  bool dewSought;
  const double end;
  const bool liquidEnd;
  std::vector<double> movedAtHi;
  bool turns, turnSought = false, turnsDecided = false;
  // The liquid is an activity model's: its split is substituted at each point, and its range
  // lies beside the ideal one (scan).
  const bool activity;
  std::vector<Point> points;
  // The bound's evaluations: each component's own H or S, how many steps are left, ln K at
  // the dew point.
  std::vector<double> own, lnKhi;
  int budget = 0;
};

template <class S, class F>
Verdict FluidSteps<S, F>::metMoreThanOnce(S& s, const std::vector<double>& z) {
  const FlashMode fm = s.flashMode_;
  const bool rt = fm == FlashMode::RT;
  if (fm != FlashMode::PH && fm != FlashMode::PS && !rt) return std::nullopt;
  // The components' own heats and liquid densities are the phases' only in the ideal models
  // (an equation of state's phase is one too, beside its own); beside an ideal vapour, an
  // activity model's liquid adds its excess to them, and the scan substitutes its split.
  auto* vapour = &s.VphaseGeneric->model();
  auto* liquid = &s.LphaseGeneric->model();
  if (dynamic_cast<const Phase::Ideal*>(vapour) == nullptr ||
      dynamic_cast<const Phase::Ideal*>(liquid) == nullptr ||
      dynamic_cast<const Phase::EosInterface*>(vapour) != nullptr ||
      dynamic_cast<const Phase::EosInterface*>(liquid) != nullptr)
    return std::nullopt;
  const bool activity = dynamic_cast<const Phase::Activity::Interface*>(liquid) != nullptr;
  if ((activity && !std::is_base_of_v<FlashVlTx, F>) || z.size() != idx(NCOMPONENTS))
    return std::nullopt;
  // One component: its saturation is one temperature, settled where the flash starts.
  if (std::count_if(z.begin(), z.end(), [](double v) { return v > 0.0; }) < 2) return std::nullopt;
  const bool h = fm == FlashMode::PH;
  const double spec = (rt ? s.rhoset_ : h ? s.Hset_ : s.Sset_).toDouble();
  const double fixed = (rt ? s.T_ : s.Pset_).toDouble();
  if (!std::isfinite(spec) || !(fixed > 0.0)) return std::nullopt;
  return MetScan(s, z, rt, h, spec, fixed, activity).run();
}

// The ideal liquid's density of one component can be a function of T alone: where it is the
// specified density, an RT flash meets it at every pressure at which the liquid is the phase,
// and past the critical temperature the vapour meets it too, at RT/v (CH4 at 284.2 K: the
// density of its liquid at 50 MPa is met by a vapour at 23.8 MPa too). The density then fixes no
// pressure.
template <class S, class F>
std::string FluidSteps<S, F>::liquidFixesNoPressure(S& s, int only) {
  if (s.flashMode_ != FlashMode::RT) return {};
  if (only < 0) return {};
  const double P = s.P_.toDouble(), spec = s.rhoset_.toDouble();
  if (!(P > 0.0) || !(spec > 0.0)) return {};
  double rho = 0.0, higher = 0.0;
  try {
    rho = components[only]->rhol(s.T_, s.P_, nullptr).toDouble();
    higher = components[only]->rhol(s.T_, Value(2.0 * P, "Pa"), nullptr).toDouble();
  } catch (Error&) {
    return {};
  }
  if (!(std::fabs(higher - rho) <= 1e-12 * std::fabs(rho))) return {};
  if (!(std::fabs(rho - spec) <= 1e-9 * spec)) return {};
  return said(8, "RT flash: the liquid of ", components[only]->name(), " at ", s.T_.toDouble(),
              " K has the specified density at every pressure, so the density fixes no pressure");
}

template Verdict FluidSteps<StreamVlT, FlashVlT>::metMoreThanOnce(StreamVlT&,
                                                                  const std::vector<double>&);
template Verdict FluidSteps<StreamVlTx, FlashVlTx>::metMoreThanOnce(StreamVlTx&,
                                                                    const std::vector<double>&);
template Verdict FluidSteps<StreamSolidVlT, FlashVlT>::metMoreThanOnce(StreamSolidVlT&,
                                                                       const std::vector<double>&);
template Verdict FluidSteps<StreamSolidVlTx, FlashVlTx>::metMoreThanOnce(
    StreamSolidVlTx&, const std::vector<double>&);
template std::string FluidSteps<StreamVlT, FlashVlT>::liquidFixesNoPressure(StreamVlT&, int);
template std::string FluidSteps<StreamVlTx, FlashVlTx>::liquidFixesNoPressure(StreamVlTx&, int);
template std::string FluidSteps<StreamSolidVlT, FlashVlT>::liquidFixesNoPressure(StreamSolidVlT&,
                                                                                 int);
template std::string FluidSteps<StreamSolidVlTx, FlashVlTx>::liquidFixesNoPressure(StreamSolidVlTx&,
                                                                                   int);
}  // namespace twofluid
