#include "orvan/phases/PhaseEosInterface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <utility>

#include <boost/math/tools/roots.hpp>

#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::PhaseType;

namespace Phase {

namespace {

// A correction that would divide by zero (beta on the bound it divides by) or a result
// that is not finite is no pressure: the solver has to reject the trial point.
void requireFinite(const Value& v, const char* function, const char* what, const Value& beta) {
  if (std::isfinite(v.toDouble())) return;
  std::ostringstream text;
  text << what << " is not finite at beta = " << beta.toDouble();
  throw ErrorRunTime(function, text.str());
}

void requireOffBound(const Value& beta, double bound, const char* function, const char* rule) {
  if (beta.toDouble() != bound) return;
  std::ostringstream text;
  text << "the pressure correction " << rule << " divides by zero at beta = " << bound;
  throw ErrorRunTime(function, text.str());
}

// The slope below which the pressure row holds a phase unstable: the whole margin, except
// within a shallow loop below the mechanical-critical temperature, where the saturated roots'
// slopes are about twice the loss of slope at betac, s = -dP/dbeta(betac): there the margin
// is s itself (a smooth minimum of s and the whole margin), so that those roots stay roots of
// the row.
Value loopMargin(const Value& full, const Value& atBetac) {
  if (!(atBetac.toDouble() < 0.0)) return full;
  const Value u = -atBetac / full;
  const double v = u.toDouble();
  if (v >= 1.5) return full;
  if (v <= 0.5) return full * u;
  return full * (u - (u - 0.5) * (u - 0.5) / 2.0);
}

}  // namespace

// beta_ is a dimensionless number from the start: a phase whose totals a unit forms before
// its stream's first flash (an outlet the unit writes directly) would otherwise reach rho_
// with a number that has no unit at all.
EosInterface::EosInterface() : Pcalc_(P0), beta_(1e-6) {}

EosInterface::~EosInterface() = default;

const double& EosInterface::lowerBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::liquid ? betalm_ : zero;
}

const double& EosInterface::upperBound(Orvan::Utility::PhaseType type) const {
  return type == Orvan::Utility::PhaseType::vapor ? betavm_ : one;
}

void EosInterface::calculatePressureEos_(const Value& T, const Vector& x, const Value& sumx,
                                         PhaseType type, Value& P) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered for phase " << Orvan::Utility::to_string(type));
  precompute(T, x);
  Pcalc_ = eos(T, beta_, sumx);
  pcalcBeta_ = beta_.toDouble();
  P = Pcalc_;
  ORVAN_LOG(4, "P = " << printed(P));
  Pcm_ = eos(T, betac(sumx), sumx);
  ORVAN_LOG(4, "Temp = " << printed(T) << " Tcm = " << printed(Tcriticalmechanical(sumx))
                         << " betac = " << printed(betac_) << " Pcm = " << printed(Pcm_));
  const Value Tcm = Tcriticalmechanical(sumx);
  const double beta = beta_.toDouble();
  const double betac = betac_.toDouble();

  enum class Branch { none, atCritical, atBeta };
  Branch branch = Branch::none;
  if (T.toDouble() < Tcm.toDouble()) {
    if (type == PhaseType::vapor)
      branch = beta > betac ? Branch::atCritical : Branch::atBeta;
    else if (type == PhaseType::liquid)
      branch = beta < betac ? Branch::atCritical : Branch::atBeta;
    else
      branch = Branch::atBeta;
  } else if (type == PhaseType::liquid && beta < betac) {
    branch = Branch::atCritical;
  }

  if (branch != Branch::none) {
    const Value full = slopeMargin(T, sumx);
    const Value atBetac = deosdbeta(T, betac_, sumx);
    const Value margin = loopMargin(full, atBetac);
    if (branch == Branch::atCritical) {
      P = Pcm_;
      ORVAN_LOG(4, "pressure @ betac = " << printed(P));
      dpdbeta_ = (atBetac - margin) * (full / margin);
    } else {
      dpdbeta_ = (deosdbeta(T, beta_, sumx) - margin) * (full / margin);
    }
    ORVAN_LOG(4, "dpdbeta = " << printed(dpdbeta_));

    // The frozen part of rules 1 and 2 leaves the Jacobian to the correction term alone.
    Value Pf = P;
    Pf.value_rw().clearderivative();
    const bool unstable = dpdbeta_.toDouble() < 0.0;
    if (unstable && type == PhaseType::liquid) {
      requireOffBound(beta_, betalm_, function, "for an unstable liquid");
      P = Pf + dpdbeta_ / (beta_ - betalm_) / 10.0;
      ORVAN_LOG(4, "corrected pressure 1 = " << printed(P));
    } else if (unstable) {
      requireOffBound(beta_, betavm_, function, "for an unstable vapour");
      P = Pf + dpdbeta_ / (beta_ - betavm_) / 10.0;
      ORVAN_LOG(4, "corrected pressure 2 = " << printed(P));
    } else if (type == PhaseType::liquid && beta < betac) {
      P = P * (pow(beta_ - betalm_, 3.0) / pow(betac_ - betalm_, 3.0));
      ORVAN_LOG(4, "corrected pressure 3 = " << printed(P));
    } else if (type == PhaseType::vapor && beta > betac) {
      requireOffBound(beta_, betavm_, function, "for a vapour beyond the critical density");
      P = P * (betac_ - betavm_) / (beta_ - betavm_);
      ORVAN_LOG(4, "corrected pressure 4 = " << printed(P));
    }
    // A vapour denser than betac takes the raw pressure from the mechanical-critical
    // temperature up and the substitute below it, which differ there by the raw pressure's
    // whole rise past betac (a water-rich vapour at b/v 0.573: 51.8 against 11.6 MPa): the
    // substitute comes in as the loop opens, by a smoothstep in the slope lost at betac (all
    // of it from 0.3 of the whole margin on), so that the row has no jump in T for a solve
    // to stall on.
    if (type == PhaseType::vapor && branch == Branch::atCritical) {
      const Value u = -atBetac / full / 0.3;
      if (u.toDouble() > 0.0 && u.toDouble() < 1.0)
        P = Pcalc_ + u * u * (3.0 - 2.0 * u) * (P - Pcalc_);
    }
  }
  requireFinite(P, function, "the pressure", beta_);
  ORVAN_LOG(4, "P = " << printed(P));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

std::string EosInterface::substituteAt(const Value& P, const Value& T, const Vector& x,
                                       const Value& sumx, PhaseType type) const try {
  precompute(T, x);
  const double raw = eos(T, beta_, sumx).toDouble(), p = P.toDouble();
  if (std::fabs(raw - p) <= 1e-6 * std::fabs(p)) return {};
  std::ostringstream text;
  text << "the " << Orvan::Utility::to_string(type)
       << " phase does not exist at T = " << T.toDouble() << " K, P = " << p
       << " Pa: the equation of state's own pressure at the "
       << "density found is " << raw << " Pa, the density is the substitute pressure's";
  return text.str();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void EosInterface::carry(Value& to, const Value& from) {
  if (&to == &from) return;
  if (to.packedUnit() == from.packedUnit()) {
    // The number's own storage is reused: no allocation on the probes' path.
    to.value_rw() = from.value();
    return;
  }
  std::destroy_at(&to);
  std::construct_at(&to, from);
}

namespace {

// Nothing but a number and a unit: no slot bit, no pair store, no flag, in the dense form
// (the sparse one keeps the pair stores a full copy would leave).
[[gnu::always_inline]] inline bool numberAlone(const Value& v) {
  return !BaseActive::sparse() && !v.value().hasPairs() && !v.value().isGenericActive() &&
         !v.input() && !v.output() && slotBits(v, 0) == 0;
}

// Whether every entry holds nothing but its number, in one unit, written into unit (an empty
// vector's is dimensionless). One pass with no branch: the precompute's vectors, by the
// component, at every probe.
bool numbersAlone(const std::vector<Value>& v, PackedUnit& unit) {
  if (BaseActive::sparse()) return false;
  unit = v.empty() ? PackedUnit() : v.front().packedUnit();
  SlotLanes lanes = {0, 0};
  bool other = false;
  for (const Value& e : v) {
    lanes |= slotLanes(e);
    other |= e.value().hasPairs() | e.value().isGenericActive() | e.input() | e.output() |
             !(e.packedUnit() == unit);
  }
  return (lanes[0] | lanes[1]) == 0 && !other;
}

}  // namespace

void EosInterface::keep(KeptValue& to, const Value& from) {
  to.plain = numberAlone(from);
  if (to.plain) [[likely]] {
    to.number = from.toDouble();
    to.unit = from.packedUnit();
  } else {
    carry(to.full, from);
  }
}

void EosInterface::putBack(Value& to, const KeptValue& from) {
  if (!from.plain) {
    carry(to, from.full);
  } else if (to.packedUnit() == from.unit && numberAlone(to)) [[likely]] {
    // What the copy would write: its number, and zero slots over zero slots.
    to.value_rw().Val() = from.number;
  } else {
    carry(to, Value(from.number, from.unit));
  }
}

void EosInterface::keep(KeptValues& to, const std::vector<Value>& from) {
  to.plain = numbersAlone(from, to.unit);
  if (to.plain) [[likely]] {
    to.numbers.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) to.numbers[i] = from[i].toDouble();
    return;
  }
  if (to.full.size() != from.size()) to.full = std::vector<Value>(from.size());
  for (std::size_t i = 0; i < from.size(); ++i) carry(to.full[i], from[i]);
}

void EosInterface::putBack(std::vector<Value>& to, const KeptValues& from) {
  const std::vector<Value>& full = from.full;
  const std::size_t n = from.plain ? from.numbers.size() : full.size();
  PackedUnit unit;
  if (from.plain && to.size() == n && numbersAlone(to, unit) && (n == 0 || unit == from.unit))
      [[likely]] {
    for (std::size_t i = 0; i < n; ++i) to[i].value_rw().Val() = from.numbers[i];
    return;
  }
  if (to.size() != n) to = std::vector<Value>(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (from.plain)
      carry(to[i], Value(from.numbers[i], from.unit));
    else
      carry(to[i], full[i]);
  }
}

namespace {

bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The same number to the bit in the current form: its value and the derivatives that form
// keeps (the dense slots, or the pairs of the sparse form).
bool sameNumber(const GenericActive<double>& a, const GenericActive<double>& b) {
  if (!sameBits(a.val(), b.val())) return false;
  if (BaseActive::sparse()) {
    const auto &p = a.sparseDerivatives(), &q = b.sparseDerivatives();
    if (p.size() != q.size()) return false;
    for (std::size_t k = 0; k < p.size(); ++k)
      if (p[k].first != q[k].first || !sameBits(p[k].second, q[k].second)) return false;
    return true;
  }
  const double *p = a.denseDerivatives(), *q = b.denseDerivatives();
  for (int k = 0; k < BaseActive::denseSlots; ++k)
    if (!sameBits(p[k], q[k])) return false;
  return true;
}

}  // namespace

EosInterface::FormedFrom::Form EosInterface::FormedFrom::Form::current() {
  Form f;
  f.sparse = BaseActive::sparse();
  f.allSlots = BaseActive::allSlots();
  f.directions = BaseActive::context();
  f.denseCount = BaseActive::denseCount();
  std::copy(std::begin(BaseActive::writeMask_), std::end(BaseActive::writeMask_),
            std::begin(f.mask));
  return f;
}

bool EosInterface::FormedFrom::matches(const Value& T, const Vector& x, int count) const {
  if (count_ < 0 || count_ != count || !(form_ == Form::current())) return false;
  if (!sameNumber(T_, T.value())) return false;
  for (int i = 0; i < count; ++i)
    if (!sameNumber(x_[static_cast<std::size_t>(i)], x[i].value())) return false;
  return true;
}

void EosInterface::FormedFrom::note(const Value& T, const Vector& x, int count) {
  T_ = T.value();
  x_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) x_[static_cast<std::size_t>(i)] = x[i].value();
  form_ = Form::current();
  count_ = count;
}

void EosInterface::FormedFrom::carryFrom(const FormedFrom& other) {
  if (&other == this) return;
  T_ = other.T_;
  x_.resize(other.x_.size());
  for (std::size_t i = 0; i < other.x_.size(); ++i) x_[i] = other.x_[i];
  count_ = other.count_;
  form_ = other.form_;
}

void EosInterface::keepState_() {
  kept_.formedFrom.carryFrom(formedFrom_);
  keep(kept_.beta, beta_);
  keep(kept_.Pcalc, Pcalc_);
  keep(kept_.Pcm, Pcm_);
  keep(kept_.dpdbeta, dpdbeta_);
  keep(kept_.betac, betac_);
  kept_.pcalcBeta = pcalcBeta_;
}

void EosInterface::putBackState_() {
  formedFrom_.carryFrom(kept_.formedFrom);
  putBack(beta_, kept_.beta);
  putBack(Pcalc_, kept_.Pcalc);
  putBack(Pcm_, kept_.Pcm);
  putBack(dpdbeta_, kept_.dpdbeta);
  putBack(betac_, kept_.betac);
  pcalcBeta_ = kept_.pcalcBeta;
}

namespace {

// The raw pressure on a scan of the reduced density: logarithmic in beta from 1e-10 to 0.5
// (a gas at 1 kPa lies near beta = 1e-6), then logarithmic in the distance to the densest
// physical beta, where the liquids of the cold lie: n-hexane at 120 K has b/v = 0.958 in
// Peng-Robinson, and the pressure rises steeply there. NaN where the equation cannot be
// evaluated.
constexpr int lightPoints = 136, densePoints = 24, scanPoints = lightPoints + densePoints;
constexpr double scanLow = 1e-10, scanMiddle = 0.5, scanGap = 1e-6;

// The light part of the scan is the same for every model: formed once, a constant table.
const std::array<double, lightPoints + 1>& lightBetas() {
  static const std::array<double, lightPoints + 1> betas = [] {
    std::array<double, lightPoints + 1> b{};
    for (int k = 0; k <= lightPoints; ++k)
      b[static_cast<std::size_t>(k)] =
          scanLow * std::pow(scanMiddle / scanLow, static_cast<double>(k) / lightPoints);
    return b;
  }();
  return betas;
}

double scanBeta(int k, double densest) {
  if (k <= lightPoints) return lightBetas()[static_cast<std::size_t>(k)];
  const double span = densest - scanMiddle;
  return densest -
         span * std::pow(scanGap / span, static_cast<double>(k - lightPoints) / densePoints);
}

}  // namespace

double EosInterface::rawPressure(const Value& T, double beta) const {
  try {
    return eos(T, Value(beta), One).toDouble();
  } catch (Error&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

double EosInterface::rawEos(const Value& T, double beta, const Value& sumx) const {
  try {
    return eos(T, Value(beta), sumx).toDouble();
  } catch (Error&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

double EosInterface::rawSlope(const Value& T, double beta, const Value& sumx) const {
  try {
    const Value b(beta);
    eos(T, b, sumx);
    return deosdbeta(T, b, sumx).toDouble();
  } catch (Error&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

double EosInterface::rawPressure(const Value& T, double beta, double& slope) const {
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  try {
    const Value b(beta);
    const double p = eos(T, b, One).toDouble();
    slope = deosdbeta(T, b, One).toDouble();
    return p;
  } catch (Error&) {
    slope = none;
    return none;
  }
}

namespace {

// The root of f between lo and hi, where f(lo) and f(hi) differ in sign, closed to bits of the
// double by TOMS 748 (whose steps fall back to bisection); NaN where the search fails.
template <class F>
double bracketedRoot(F&& f, double lo, double hi, double flo, double fhi, int bits) {
  try {
    std::uintmax_t iterations = 100;
    const auto [a, b] = boost::math::tools::toms748_solve(
        f, lo, hi, flo, fhi, boost::math::tools::eps_tolerance<double>(bits), iterations);
    return 0.5 * (a + b);
  } catch (std::exception&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

// Below the mechanical-critical temperature the raw pressure falls between the two points
// where its slope is 0, on either side of betac: near the critical point that loop is
// narrower than an interval of the scan (CO2 at 7.3 MPa in PR: roots at b/v 0.2100 and
// 0.2965), which then sees one root or none. Those two points, where the model has them,
// join the scan. The slope's zeros are bracketed by betac, where it is negative, and by
// the scan's ends, where it is positive.
std::vector<double> loopEnds(const EosInterface& e, const Value& t, double top) {
  std::vector<double> ends;
  double slope = 0.0;
  const double betac = e.betac(One).toDouble();
  if (!(betac > scanLow && betac < top)) return ends;
  e.rawPressure(t, betac, slope);
  if (!(slope < 0.0)) return ends;
  auto s = [&](double beta) {
    double g = 0.0;
    e.rawPressure(t, beta, g);
    return g;
  };
  const std::pair<double, double> sides[] = {{scanLow, betac},
                                             {betac, top - scanGap * (top - betac)}};
  for (const auto& [lo, hi] : sides) {
    const double slo = s(lo), shi = s(hi);
    if (!(std::isfinite(slo) && std::isfinite(shi) && (slo < 0.0) != (shi < 0.0))) continue;
    const double end = bracketedRoot(s, lo, hi, slo, shi, 40);
    if (std::isfinite(end)) ends.push_back(end);
  }
  return ends;
}

// The scan of stableRoots after precompute: the roots where the raw pressure rises through
// P, and the raw pressure at every point of the scan into scanned.
std::vector<double> scanRoots(const EosInterface& e, double P, const Value& t,
                              std::vector<double>& scanned) {
  auto excess = [&](double beta) { return e.rawPressure(t, beta) - P; };
  std::vector<double> roots;
  // Rising through P: a root on a stable branch, closed in to 4 epsilon of it. Below zero the
  // raw pressure is held at its floor, flat across the loop: a secant from there creeps, so
  // TOMS 748, whose steps fall back to bisection, closes the bracket.
  auto interval = [&](double b0, double f0, double b1, double f1) {
    if (!(f0 < 0.0 && f1 >= 0.0)) return;
    const double root = bracketedRoot(excess, b0, b1, f0, f1, std::numeric_limits<double>::digits);
    if (std::isfinite(root)) roots.push_back(root);
  };
  const double top = e.densestBeta();
  const std::vector<double> ends = loopEnds(e, t, top);
  std::size_t next = 0;
  scanned.assign(static_cast<std::size_t>(scanPoints) + 1, 0.0);
  double b0 = scanBeta(0, top);
  scanned[0] = e.rawPressure(t, b0);
  double f0 = scanned[0] - P;
  // Above P already at the scan's first point (below some 10 mPa): the gas lies lighter, where
  // it is ideal to some 1e-9 of its beta, so half the ideal gas's beta lies below P.
  if (f0 >= 0.0 && P > 0.0) {
    const double light = 0.5 * b0 * P / scanned[0];
    interval(light, excess(light), b0, f0);
  }
  for (int k = 1; k <= scanPoints; ++k) {
    const double b1 = scanBeta(k, top);
    scanned[static_cast<std::size_t>(k)] = e.rawPressure(t, b1);
    const double f1 = scanned[static_cast<std::size_t>(k)] - P;
    for (; next < ends.size() && ends[next] < b1; ++next) {
      if (!(ends[next] > b0)) continue;
      const double fe = excess(ends[next]);
      interval(b0, f0, ends[next], fe);
      b0 = ends[next];
      f0 = fe;
    }
    interval(b0, f0, b1, f1);
    b0 = b1;
    f0 = f1;
  }
  return roots;
}

const FixedUnit& kelvin() {
  static const FixedUnit unit("K");  // looked up once
  return unit;
}

}  // namespace

std::vector<double> EosInterface::stableRoots(double P, double T, const Vector& x) try {
  const Untouched untouched(*this);
  precompute(kelvin()(T), x);
  return stableRootsPrecomputed(P, T);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

std::vector<double> EosInterface::stableRootsPrecomputed(double P, double T) try {
  std::vector<double> scanned;
  return scanRoots(*this, P, kelvin()(T), scanned);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

double EosInterface::ownBranch(double P, double T, const Vector& x, bool dense, double betac) try {
  const Value t = kelvin()(T);
  const Untouched untouched(*this);
  precompute(t, x);
  std::vector<double> scanned;
  const std::vector<double> roots = scanRoots(*this, P, t, scanned);
  double pick = std::numeric_limits<double>::quiet_NaN();
  for (double r : roots)
    if (dense ? r > betac : r < betac) {
      if (std::isnan(pick) || (dense ? r > pick : r < pick)) pick = r;
    }
  if (!std::isnan(pick)) return pick;
  // No root on the side: the point of the same scan nearest P where the pressure rises.
  double best = std::numeric_limits<double>::infinity();
  double before = std::numeric_limits<double>::quiet_NaN();
  const double top = densestBeta();
  for (int k = 0; k <= scanPoints; ++k) {
    const double b = scanBeta(k, top);
    const double p = scanned[static_cast<std::size_t>(k)];
    const bool side = dense ? b > betac : b < betac;
    if (side && p > before && std::fabs(p - P) < best) {
      // The point itself must still rise: one step on, not past its branch's end.
      if (rawPressure(t, b * 1.0001) > p) {
        best = std::fabs(p - P);
        pick = b;
      }
    }
    before = p;
  }
  return pick;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value EosInterface::slopeMargin(const Value& T, const Value& sumx) const {
  return R * T * rho_(One, sumx) / 50.0;
}

EosInterface::BranchSearch EosInterface::searchBranchEnd(const Value& T, const Vector& x,
                                                         const Value& sumx, PhaseType type) const
    try {
  precompute(T, x);
  // At or above the mechanical-critical temperature the pressure row refuses no slope and
  // the raw pressure rises everywhere: each side's roots end at its edge.
  if (!(T.toDouble() < Tcriticalmechanical(sumx).toDouble()))
    return {betac(One).toDouble(), BranchSearch::Kind::edge, 0.0, 0.0, Value()};
  return searchAfterPrecompute(T, sumx, type);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

EosInterface::BranchSearch EosInterface::searchAfterPrecompute(const Value& T, const Value& sumx,
                                                               PhaseType type) const try {
  using Kind = BranchSearch::Kind;
  // The slope g is the pressure row's own test of stability.
  BranchSearch out;
  out.margin = endMargin(T, sumx, type);
  const double m = out.margin.toDouble();
  auto g = [&](double beta) { return rawSlope(T, beta, sumx) - m; };
  // betac of the normalised composition (PC-SAFT divides its own by sumx). The bracket: g
  // falls through 0 on the light side (from 49/50 of R T rho(1) at beta -> 0)
  // and rises through it on the dense side (to infinity at the densest beta).
  const double betac = this->betac(One).toDouble();
  const bool dense = type == PhaseType::liquid;
  const double top = densestBeta();
  double lo = dense ? betac : 1e-10, hi = dense ? top - 1e-9 * (top - betac) : betac;
  double glo = g(lo), ghi = g(hi);
  // A slope at least the margin at betac itself: the side rises all the way from its edge,
  // which is where its roots end (a fluid of PC-SAFT far above its critical temperature).
  if (!(g(betac) < 0.0)) {
    if (!std::isfinite(g(betac))) return {};
    return {this->betac(One).toDouble(), Kind::edge, 0.0, 0.0, Value()};
  }
  if (!(dense ? ghi > 0.0 : glo > 0.0)) return {};
  // Newton's method kept inside the bracket (a bisection where its step leaves it), the
  // slope of g by a central difference.
  double b = 0.5 * (lo + hi);
  for (int it = 0; it < 100; ++it) {
    const double gb = g(b);
    if (!std::isfinite(gb)) return {};
    if (gb == 0.0) break;
    ((gb < 0.0) == (glo < 0.0) ? lo : hi) = b;
    const double h = 1e-6 * std::min(b, std::fabs(top - b));
    const double slope = (g(b + h) - g(b - h)) / (2.0 * h);
    double next = b - gb / slope;
    if (!(next > std::min(lo, hi) && next < std::max(lo, hi))) next = 0.5 * (lo + hi);
    const bool settled = std::fabs(next - b) <= 1e-14 * b;
    b = next;
    if (settled || std::fabs(hi - lo) <= 1e-15 * b) break;
  }
  const double h = 1e-6 * std::min(b, std::fabs(top - b));
  const double up = rawSlope(T, b + h, sumx), down = rawSlope(T, b - h, sumx);
  out.kind = Kind::slopes;
  out.beta = b;
  if (!std::isfinite(up) || !std::isfinite(down)) {
    // The Value step's own slopes, which raise their Error where they cannot be formed.
    out.value = branchEndOf(out, T, sumx).toDouble();
    return out;
  }
  const double dg = (up - down) / (2.0 * h);
  if (!(std::fabs(dg) > 0.0)) return {};
  // The Value step's number: rawSlope is the value of that step's slope to the bit.
  out.kind = Kind::root;
  out.slope = dg;
  out.value = b - (rawSlope(T, b, sumx) - m) / dg;
  return out;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value EosInterface::branchEndOf(const BranchSearch& search, const Value& T, const Value& sumx) const
    try {
  using Kind = BranchSearch::Kind;
  if (search.kind == Kind::none) return Value(std::numeric_limits<double>::quiet_NaN());
  if (search.kind == Kind::edge) return Value(betac(One));
  // The pressure first: a model may give the slope of its last pressure (PC-SAFT does).
  auto slopeAt = [&](double beta) {
    const Value b(beta);
    eos(T, b, sumx);
    return deosdbeta(T, b, sumx);
  };
  // One Newton step in Value at the plain root: g is 0 there to rounding, and the step
  // carries -(dg/dT, dg/dx) / (dg/dbeta), the implicit function's derivatives. dg/dbeta
  // enters as a number held fixed, so it is formed on plain numbers (rawSlope is the slope
  // of slopeAt to the bit); where either side cannot be formed, slopeAt raises its Error.
  const Value& margin = search.margin;
  const double b = search.beta;
  if (search.kind == Kind::slopes) {
    const double h = 1e-6 * std::min(b, std::fabs(densestBeta() - b));
    Value slope = (slopeAt(b + h) - slopeAt(b - h)) / (2.0 * h);
    slope.value_rw().clearderivative();
    if (!(std::fabs(slope.toDouble()) > 0.0))
      return Value(std::numeric_limits<double>::quiet_NaN());
    return Value(b) - (slopeAt(b) - margin) / slope;
  }
  const Value at = slopeAt(b);
  // The slope's unit, with no derivatives.
  Value slope = at;
  slope.value_rw() = search.slope;
  return Value(b) - (at - margin) / slope;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

double EosInterface::lnphiAt(double P, double T, const Vector& x, double beta,
                             std::vector<double>& lnphi, PhaseType type) try {
  const Untouched untouched(*this);
  precompute(kelvin()(T), x);
  return lnphiPrecomputed(P, T, x, beta, lnphi, type);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

double EosInterface::lnphiPrecomputed(double P, double T, const Vector& x, double beta,
                                      std::vector<double>& lnphi, PhaseType type) try {
  static const FixedUnit pascal("Pa");  // looked up once
  const Value t = kelvin()(T), p = pascal(P);
  double rho = 0.0;
  if (lnphiPlainAt(P, type, beta, lnphi, rho)) return rho;
  beta_ = Value(beta);
  // The fugacities of a liquid or vapour held off its own pressure read the raw pressure.
  Pcalc_ = eos(t, beta_, One);
  pcalcBeta_ = beta;
  std::vector<Value> out(lnphi.size());
  rho = rho_(beta_, One).toDouble();
  preparefugacity_eos(p, t, x, One, type, out);
  for (std::size_t i = 0; i < lnphi.size(); ++i) lnphi[i] = out[i].toDouble();
  return rho;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void EosInterface::calculateResiduals(const Value& P, const Value& T, const Value& n) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  const Value& beta = beta_;
  // helmholtzT and helmholtzT2 of the cubic equations reuse a factor of helmholtz.
  const Value F = helmholtz(n, T, beta);
  const Value FT = helmholtzT(n, T, beta);
  const Value FTT = helmholtzT2(n, T, beta);
  const Value PT = deosdT(T, beta, n);
  const Value PV = deosdV(T, beta, n);
  const Value rho = rho_(beta, n);
  const Value Z = P / (rho * R * T);
  const Value s = n * R * log(Z) - R * F - R * T * FT;
  ORVAN_LOG(4,
            "beta = " << printed(beta) << " Z = " << printed(Z) << " sResidual_ = " << printed(s));
  const Value h = P / rho_(beta, One) - R * T * T * FT - n * R * T;
  const Value cp = -R * T * (T * FTT + 2.0 * FT) - T * PT * PT / PV - n * R;
  // All three or none: the caloric operations add them together.
  requireFinite(s, function, "the residual entropy", beta);
  requireFinite(h, function, "the residual enthalpy", beta);
  requireFinite(cp, function, "the residual heat capacity", beta);
  sResidual_ = s;
  hResidual_ = h;
  cpResidual_ = cp;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

}  // namespace Phase
