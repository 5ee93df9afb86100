#pragma once
// Specifications met by several states on the ideal and activity liquid's streams: a split whose
// heats or density fall inside its two-phase range, a liquid whose density holds at every P.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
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
#include "orvan/utility/Error.h"
#include "orvan/value/FixedUnit.h"

namespace twofluid {

// The ideal split moves components between a liquid whose heats do not depend on P and an
// ideal gas. Far above a component's critical temperature its extrapolated heat of
// vaporisation turns negative, and at high pressure its liquid can be larger than the gas:
// across the two-phase range H or S along the isobar, or the density along the isotherm, then
// falls, the branches overlap and a value in the overlap is met on each (CH4 with 1e-5 traces
// at 35.9 MPa: the liquid's H at 295.92 K again at 296.27 K and by the vapour at 402 K). The
// branches are monotonic, so sign changes over their ends, points across the range and two
// beside the end count the states; more than one names no single state. What each component
// moves into the vapour settles most ends in a few evaluations; only the rest is scanned along
// the free variable v (T for PH and PS, P for RT) from the end, which every exit puts back.
template <class S, class F>
struct FluidSteps<S, F>::MetScan {
  struct Point {
    double v, g, a;
  };
  // A step of the bound along T: the quantity and, per component, beta, what it moves, ln K.
  struct Step {
    double v = 0.0, g = 0.0;
    std::vector<double> beta, m, lnK;
  };
  struct KeptK {
    double v;
    std::vector<double> K;
  };

  // Back to the end after K-values only: the numbers alone (after splits, the residuals too).
  Verdict none() {
    kept.putBack(static_cast<F&>(s));
    return std::nullopt;
  }

  // The temperature and the pressure at v, as Value(x, "K") and Value(x, "Pa") build them.
  std::pair<Value, Value> TP(double v) const {
    static const FixedUnit kelvin("K"), pascal("Pa");
    return {kelvin(rt ? fixed : v), pascal(rt ? v : fixed)};
  }
  // The K-values at v, with the stream's T_ and P_ there.
  void fillK(double v) {
    std::tie(s.T_, s.P_) = TP(v);
    s.fillkvl(s.P_, s.T_, true);
    for (std::size_t i = 0; i < n; ++i) K[i] = s.kVL_[i].toDouble();
  }
  // The K-values at v as fillK gives them, the stream's own left; the last four are kept, as
  // the bubble and the dew point start from the same two temperatures.
  void fillKOnly(double v) {
    std::tie(s.T_, s.P_) = TP(v);
    if (const auto k = std::ranges::find(keptKs, v, &KeptK::v); k != keptKs.end()) {
      K = k->K;
      return;
    }
    for (int i = 0; i < NCOMPONENTS; ++i) K[idx(i)] = components[i]->kvli(s.T_, s.P_).toDouble();
    if (keptKs.size() == 4) keptKs.erase(keptKs.begin());
    keptKs.push_back({v, K});
  }
  // sum z K, the bubble point's sum, or sum z / K, the dew point's, of the K-values times f.
  double kSum(bool isBubble, double f = 1.0) const {
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      if (z[i] > 0.0) sum += isBubble ? z[i] * K[i] * f : z[i] / (K[i] * f);
    return sum;
  }
  // The quantity of the split at v over the scale, and the split: the ideal one, or beside an
  // activity liquid the one that substitution on the stream's own rows reaches from it.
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
  // The bubble point (sum z K = 1) or the dew point (sum z / K = 1) along T, each the root of
  // a rising function (K = psat(T) / P), NaN where none is found.
  double point(bool isBubble) {
    auto g = [&](double T, double& out) {
      try {
        fillKOnly(T);
      } catch (Error&) {
        return false;
      }
      const double sum = kSum(isBubble);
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
      bubble = kSum(true, P);
      dew = 1.0 / kSum(false, P);
    } catch (Error&) {
      bubble = dew = NAN;
    }
    // Along T the liquid lies below the bubble point, along P above it.
    lo = std::min(bubble, dew);
    hi = std::max(bubble, dew);
    return std::isfinite(bubble) && std::isfinite(dew) && bubble > 0.0 && dew > 0.0;
  }
  // Along T the dew point is sought where first asked: the bound needs no more.
  bool seekDew() {
    if (!dewSought) {
      dewSought = true;
      dew = point(false);
      hi = dew;
    }
    return std::isfinite(dew) && dew > 0.0;
  }
  // What a component moves from the liquid into the vapour: hv - hl, sv - sl - R ln K (at
  // equal fugacities), or RT/P - 1/rhol. Where each is positive across the range the split's
  // quantity is monotonic and the end is the only state.
  double moved(int i, double v) const {
    const auto [T, P] = TP(v);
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
  // Each turns negative once as T (or P) rises: below the lowest turn the quantity rises, and
  // the scan starts there. Each turn is bisected below the lowest so far to a share of the
  // range; the result lies at or below every turn.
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
  // On the range's top and at the end; a liquid end in RT always turns (its density may fix
  // no pressure).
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
  // In RT a component's liquid is larger than its gas from P = RT rhol on, and from there the
  // split is no lighter than that gas or the lightest liquid: a density below that is met once.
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
  // A point from the components' own properties, summed as the ideal phases do, without
  // preparing them; with own (PH, PS) each present component's liquid H or S in own[i], its
  // vapour's in own[n + i], wherever the split holds the phase or not.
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

  // PH and PS: along T the quantity gains the phases' heat capacities (positive where the
  // correlations rise) and each component's moved m times the rise of its vapour share beta =
  // a K / (1 - a + a K) (the mixing terms cancel). Integrated by parts, from an anchor u it
  // falls only by what a component with m(u) < 0 takes across: z (beta(w) - beta(u)) |m(u)|
  // over [u, w] (plus R (ln K(w) - ln K(u)) for S), z (beta(u) - beta(w)) |m(u)| over [w, u];
  // one positive at both ends takes nothing. Steps outwards from the end, each on its side by
  // more than that fall to the next and the last to the dew point (beta 1) or the bubble point
  // (beta 0), show the end the only state; where a few steps do not, the scan decides.
  bool onlyByBound() {
    if (activity || rt || liquidEnd || !std::isfinite(end) || !(end > 0.0)) return false;
    if (!risesUpToTheDewPoint()) return false;
    own.assign(2 * n, 0.0);
    budget = 12;
    // The dew point: all in the vapour; for S its K-values, and its m where asked.
    lnKhi.assign(n, 0.0);
    if (!h && !seekDew()) return false;
    Step above, below;
    try {
      if (!h) {
        fillKOnly(hi);
        for (std::size_t i = 0; i < n; ++i)
          if (z[i] > 0.0) lnKhi[i] = std::log(K[i]);
      }
      if (!step(end * (1.0 + beside), above) || !step(end * (1.0 - beside), below) ||
          !(above.g > 0.0) || !(below.g < 0.0))
        return false;
      return holds(true, above, below) && holds(false, above, below);
    } catch (Error&) {
      return false;
    }
  }
  // The correlations rise up to the dew point (the vapour's beyond it taken to rise too): one
  // may fall only above it, shown by sum z / K <= 1 there or by the dew point itself.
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
        if (!(kSum(false) <= 1.0) && !seekDew()) return false;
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
    for (std::vector<double>* each : {&p.beta, &p.m, &p.lnK}) each->resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (!(z[i] > 0.0)) continue;
      p.beta[i] = a >= 1.0 ? 1.0 : a <= 0.0 ? 0.0 : a * K[i] / (1.0 - a + a * K[i]);
      p.lnK[i] = std::log(K[i]);
      p.m[i] = own[n + i] - own[i] - (h ? 0.0 : ::R.toDouble() * p.lnK[i]);
    }
    return std::isfinite(p.g);
  }
  // The most the quantity can fall from the anchor u up to any T in [u, w] (up; w null: the
  // dew point on), or rise from [w, u] up to u (w null: the bubble point), over the scale.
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
  // The quantity stays above the specification up to the dew point (up), or below it down to
  // the bubble point; each next step where the bound's last rate would reach half the margin.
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
  // Along T past the bound: the bubble point and the turns on the range; false where the end
  // is the only state.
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
  // The branches' far ends, then the range, denser near its ends; returns the pressure from
  // which the liquid meets the specification at every pressure (NaN where it does not).
  double scan(double from) {
    const double low = rt ? 1e-3 * lo : ::Tmin.toDouble();
    const double high = rt ? std::min(100.0 * hi, ::Pmax.toDouble()) : ::Tmax.toDouble();
    add(low);
    if (from > lo) add(lo);
    // Activity coefficients move the range off the ideal one: it is widened by its width (at
    // least 5 % of T, a factor 2 in P) on either side, more densely.
    double first_ = from, last_ = hi;
    if (activity) {
      const double w = std::max(hi - from, 0.05 * from);
      first_ = std::max(low, rt ? from / 2.0 : from - w);
      last_ = std::min(high, rt ? 2.0 * hi : hi + w);
    }
    const int inside = activity ? 32 : 16;
    const std::size_t first = points.size();
    for (int k = 0; k <= inside; ++k) {
      const double u = 0.5 - 0.5 * std::cos(M_PI * k / inside);
      add(rt ? first_ * std::pow(last_ / first_, u) : first_ + (last_ - first_) * u);
    }
    refineAtTurns(first);
    // A liquid density that does not depend on P meets the specification everywhere above the
    // bubble point or nowhere; a split differing from it by rounding is no state of its own.
    double flatFrom = NAN;
    if (rt) {
      Point twice{2.0 * hi, 0.0, 0.0}, far{high, 0.0, 0.0};
      const bool both = at(twice.v, twice.g, twice.a) && at(far.v, far.g, far.a);
      if (both && std::fabs(twice.g) <= flat && std::fabs(far.g) <= flat) {
        flatFrom = hi;
        std::erase_if(points, [&](const Point& p) { return std::fabs(p.g) <= flat; });
      } else {
        // Just above the bubble point too: a liquid whose density rises little with P meets a
        // value near its own there and further up (N2 at 124.95 K: 0.4 MPa above, within 1e-10).
        add(hi * (1.0 + 1e-6));
        add(twice.v);
        add(high);
      }
    } else {
      add(high);
    }
    // Beside the end: a second state within its interval (a density that rises and falls
    // again within a few MPa) changes the sign there.
    if (std::isfinite(end) && end > 0.0) {
      for (const double v : {end * (1.0 - beside), end * (1.0 + beside)}) {
        Point p{v, 0.0, 0.0};
        if (at(v, p.g, p.a) && !(std::isfinite(flatFrom) && std::fabs(p.g) <= flat))
          points.push_back(p);
      }
    }
    std::ranges::sort(points, {}, &Point::v);
    return flatFrom;
  }
  // A fold narrower than the spacing may hide two states in one interval: the intervals
  // beside a turn of the quantity are looked at more closely.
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
  // The states at sign changes, each within its bracket mapped onto [1, 2] (linear in ln P).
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
  // A bubble or dew point can meet the specification without a sign change (a kink: a PA end's
  // H at vapour fraction 0, met again far above): an edge within the tolerance is a state.
  std::vector<Point> touches(const std::vector<std::size_t>& changes) {
    std::vector<Point> found;
    const double tolerance = s.solver_.TOLF();
    for (std::size_t k = 1; k < points.size(); ++k) {
      if (std::find(changes.begin(), changes.end(), k) != changes.end()) continue;
      const Point &p = points[k - 1], &q = points[k];
      for (const double bound : {0.0, 1.0}) {
        if ((p.a == bound) == (q.a == bound)) continue;
        // Bisected to the edge; the nearer to the specification of the last points on either
        // side stands (a near-pure feed's range can be narrower than the last step).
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

  // The checks, cheapest first; each that shows the end the only state stops.
  Verdict run() {
    if (rt && !pointsInP()) return none();
    turnsAtTheEnd();
    if (!turns && !seekDew()) return none();
    if (!turns) decideTurns();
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
    std::vector<Point> met;
    if (changes.size() + touched.size() + (std::isfinite(flatFrom) ? 1 : 0) >= 2) {
      met = statesAtChanges(changes);
      // A touch that a change's root stands on is that state.
      for (const Point& t : touched)
        if (std::none_of(met.begin(), met.end(), [&](const Point& m) {
              return std::fabs(m.v - t.v) <= 1e-6 * std::fabs(t.v);
            }))
          met.push_back(t);
      std::ranges::sort(met, {}, &Point::v);
    }
    kept.restore(static_cast<F&>(s));
    if (met.size() + (std::isfinite(flatFrom) ? 1 : 0) < 2) return std::nullopt;
    std::vector<double> states;
    for (const Point& p : met) states.push_back(p.v);
    // The liquid from its bubble point up is named too: its first pressure is a state.
    if (std::isfinite(flatFrom)) states.push_back(flatFrom);
    return FlashOutcome::refused(text(met, flatFrom), FlashOutcome::Kind::metSeveralTimes,
                                 std::move(states));
  }

  static constexpr double flat = 1e-9, beside = 1e-5;
  S& s;
  const std::vector<double>& z;
  const std::size_t n = z.size();
  const bool rt, h;
  const double spec, fixed;
  const double scale = rt ? spec : std::max(std::fabs(spec), 1.0);
  const FlashState kept{static_cast<const F&>(s)};
  std::vector<double> K = std::vector<double>(n);
  std::vector<KeptK> keptKs{};
  double bubble = NAN, dew = NAN, lo = NAN, hi = NAN;
  bool dewSought = rt;
  const double end = (rt ? kept.P() : kept.T()).toDouble();
  const bool liquidEnd = rt && kept.alfa().toDouble() == 0.0;
  std::vector<double> movedAtHi = std::vector<double>(n, NAN);
  bool turns = liquidEnd, turnSought = false, turnsDecided = false;
  // An activity liquid: its split is substituted at each point, its range beside the ideal.
  const bool activity;
  std::vector<Point> points{};
  // The bound's own H or S per component, ln K at the dew point and the steps left.
  std::vector<double> own{}, lnKhi{};
  int budget = 0;
};

template <class S, class F>
Verdict FluidSteps<S, F>::metMoreThanOnce(S& s, const std::vector<double>& z) {
  const FlashMode fm = s.flashMode_;
  const bool rt = fm == FlashMode::RT;
  if (fm != FlashMode::PH && fm != FlashMode::PS && !rt) return std::nullopt;
  // The components' own heats and liquid densities are the phases' only in the ideal models
  // (not in an equation of state's); an activity liquid adds its excess, and the scan
  // substitutes its split.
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
  if (presentCount(z) < 2) return std::nullopt;
  const bool h = fm == FlashMode::PH;
  const double spec = (rt ? s.rhoset_ : h ? s.Hset_ : s.Sset_).toDouble();
  const double fixed = (rt ? s.T_ : s.Pset_).toDouble();
  if (!std::isfinite(spec) || !(fixed > 0.0)) return std::nullopt;
  MetScan m{.s = s, .z = z, .rt = rt, .h = h, .spec = spec, .fixed = fixed, .activity = activity};
  return m.run();
}

// One component's ideal liquid density can be a function of T alone: where it is the one
// specified, RT meets it at every pressure the liquid holds, and past the critical temperature
// a vapour at RT/v too (CH4 at 284.2 K: its liquid's at 50 MPa by a vapour at 23.8 MPa).
template <class S, class F>
Verdict FluidSteps<S, F>::liquidFixesNoPressure(S& s, int only) {
  if (s.flashMode_ != FlashMode::RT || only < 0) return {};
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
  return FlashOutcome::refused(
      said(8, "RT flash: the liquid of ", components[only]->name(), " at ", s.T_.toDouble(),
           " K has the specified density at every pressure, so the density fixes no pressure"),
      FlashOutcome::Kind::metSeveralTimes);
}

}  // namespace twofluid
