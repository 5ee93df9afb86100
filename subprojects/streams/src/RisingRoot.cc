#include "RisingRoot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/ActivityNrtl.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Ideal.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/Pcsaft.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"
#include "twophase/FlashState.h"

namespace {

// The scan of the value along T: points equally spaced in ln T, 25 % apart over 50-1500 K;
// the correlations' rise and fall span hundreds of kelvin. Its extrema are refined where the
// specification lies within the swing the samples show beside them, so a value met twice
// inside one step is not lost. Each point costs a residual evaluation, so only the steps
// where some component present can fall are sampled, and the ends of the range: between
// them the value rises and a step holds at most one root, found from its ends alone.
constexpr int scanPoints = 16;
constexpr double noValue = std::numeric_limits<double>::quiet_NaN();

// The grid a component's correlation is measured on, 0.2 % apart in ln T: the correlations
// bend over tens of kelvin, so a fall shorter than a step that leaves no fall over a whole
// step is out of reach of their form; a step beside each falling one is taken as falling
// too, for a fall that begins or ends within a step that rises overall.
constexpr double fallStep = 0.002;

// The grid's temperatures over [Tmin, Tmax], formed once per thread and range.
const std::vector<double>& grid() {
  thread_local std::vector<double> T;
  thread_local double lo = 0.0, hi = 0.0;
  const double lowest = Tmin.toDouble(), highest = Tmax.toDouble();
  if (T.empty() || lo != lowest || hi != highest) {
    const int n = static_cast<int>(std::ceil(std::log(highest / lowest) / fallStep));
    T.resize(static_cast<std::size_t>(n + 1));
    for (int k = 0; k <= n; ++k)
      T[static_cast<std::size_t>(k)] =
          k == n ? highest
                 : lowest * std::exp(static_cast<double>(k) * std::log(highest / lowest) / n);
    lo = lowest;
    hi = highest;
  }
  return T;
}
int gridSteps() { return static_cast<int>(grid().size()) - 1; }
double gridT(int k) { return grid()[static_cast<std::size_t>(k)]; }

double correlation(const ComponentGeneric& c, Orvan::Utility::PhaseType type, bool h,
                   const Value& T, const Value& P) {
  using Orvan::Utility::PhaseType;
  switch (type) {
    case PhaseType::vapor: return (h ? c.hv(T, P) : c.sv(T, P)).toDouble();
    case PhaseType::liquid: return (h ? c.hl(T, P) : c.sl(T, P)).toDouble();
    case PhaseType::solid: return (h ? c.hs(T, P) : c.ss(T, P)).toDouble();
  }
  return noValue;
}

// The correlation at T and P; NaN where it refuses.
double correlationOrNaN(const ComponentGeneric& c, Orvan::Utility::PhaseType type, bool h, double T,
                        double P) {
  static const FixedUnit kelvin("K"), pascal("Pa");  // looked up once
  try {
    const double v = correlation(c, type, h, kelvin(T), pascal(P));
    return std::isfinite(v) ? v : noValue;
  } catch (Error&) {
    return noValue;
  }
}

bool samePrint(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// What tells a component object from another built where a dropped one was: its class, name,
// kind and constants, and for a solid, whose heat routes take coefficients set in place, its
// correlation's value at 300 K. All but the solid's are read without evaluating a
// correlation, so that a lookup costs little beside the flash that asks.
struct Print {
  const std::type_info* kind = nullptr;
  std::string name;
  bool gas = false;
  double constants[4] = {};
  double solidAt300 = 0.0;
  bool operator==(const Print& o) const {
    for (int k = 0; k < 4; ++k)
      if (!samePrint(constants[k], o.constants[k])) return false;
    return *kind == *o.kind && name == o.name && gas == o.gas &&
           samePrint(solidAt300, o.solidAt300);
  }
};

// The correlation at 1e5 Pa on the grid (gridT), NaN where it refuses: where its slope along
// T does not follow P, it differs from the correlation at any P by a constant. Per step: 1
// where it lies in the ranges where the correlation can fall, and its bend, how far its
// change over the step differs from the change over either neighbour. Per block of steps:
// the least and greatest value and magnitude at its points and its greatest bend.
constexpr int blockSteps = 32;
struct Curve {
  std::vector<double> v;
  std::vector<char> falls;
  std::vector<double> bend;
  std::vector<double> least, greatest, magnitude, bent;
};

std::shared_ptr<const Curve> makeCurve(std::vector<double> v, std::vector<char> falls) {
  auto c = std::make_shared<Curve>();
  const std::size_t n = falls.size();
  c->bend.assign(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    const double d = v[j + 1] - v[j], before = j > 0 ? v[j] - v[j - 1] : d,
                 after = j + 2 < v.size() ? v[j + 2] - v[j + 1] : d;
    c->bend[j] = std::max(std::fabs(d - before), std::fabs(after - d));
  }
  const std::size_t blocks = (n + blockSteps - 1) / blockSteps;
  c->least.assign(blocks, INFINITY);
  c->greatest.assign(blocks, -INFINITY);
  c->magnitude.assign(blocks, 0.0);
  c->bent.assign(blocks, 0.0);
  for (std::size_t b = 0; b < blocks; ++b)
    for (std::size_t j = b * blockSteps; j < std::min(n, (b + 1) * blockSteps); ++j)
      for (const std::size_t at : {j, j + 1}) {
        // A NaN leaves the block's bounds NaN: it is then looked at step by step.
        const double x = v[at];
        c->least[b] = std::isnan(x) || std::isnan(c->least[b]) ? noValue : std::min(c->least[b], x);
        c->greatest[b] =
            std::isnan(x) || std::isnan(c->greatest[b]) ? noValue : std::max(c->greatest[b], x);
        c->magnitude[b] = std::max(c->magnitude[b], std::fabs(x));
        c->bent[b] = std::isnan(c->bend[j]) ? noValue : std::max(c->bent[b], c->bend[j]);
      }
  c->v = std::move(v);
  c->falls = std::move(falls);
  return c;
}

// A measurement kept for a component object and its print: another component built where a
// dropped one was is measured anew.
struct KeptFalls {
  const ComponentGeneric* component;
  Orvan::Utility::PhaseType type;
  bool h;
  Print print;
  RisingRoot::Falls falls;
  std::shared_ptr<const Curve> curve;
};

// A component's measurement: kept for its object and print, made where none is kept. The
// reference holds until the next call.
const KeptFalls& keptFalls(int i, Orvan::Utility::PhaseType type, bool h) {
  thread_local std::vector<KeptFalls> kept;
  if (i < 0 || i >= NCOMPONENTS)
    throw ErrorRunTime(__PRETTY_FUNCTION__, "component index " + std::to_string(i) +
                                                " outside the " + std::to_string(NCOMPONENTS) +
                                                " components");
  const ComponentGeneric& c = *components[i];
  // Two pressures a hundredfold apart: a slope that follows P is no property of the
  // component alone.
  const double P1 = 1e5, P2 = 1e7;
  Print print;
  print.kind = &typeid(c);
  print.name = c.name();
  print.gas = c.isGas();
  const Value* constants[4] = {&c.MW(), &c.Tc(), &c.Pc(), &c.omega()};
  for (int k = 0; k < 4; ++k) print.constants[k] = constants[k]->toDouble();
  if (type == Orvan::Utility::PhaseType::solid)
    print.solidAt300 = correlationOrNaN(c, type, h, 300.0, P1);
  for (const KeptFalls& k : kept)
    if (k.component == &c && k.type == type && k.h == h && k.print == print) return k;
  // Components dropped from the list leave their entries behind.
  if (kept.size() >= 256) kept.clear();
  RisingRoot::Falls f;
  const int n = gridSteps();
  std::vector<double> v1(static_cast<std::size_t>(n + 1)), v2(v1.size());
  for (std::size_t k = 0; k < v1.size(); ++k) {
    const double T = gridT(static_cast<int>(k));
    v1[k] = correlationOrNaN(c, type, h, T, P1);
    v2[k] = correlationOrNaN(c, type, h, T, P2);
  }
  std::vector<bool> falling(static_cast<std::size_t>(n), false);
  double shift = noValue;
  for (std::size_t k = 0; k + 1 < v1.size(); ++k) {
    const bool known = std::isfinite(v1[k]) && std::isfinite(v1[k + 1]) && std::isfinite(v2[k]) &&
                       std::isfinite(v2[k + 1]);
    // A refused temperature counts as a fall: the value there is unknown.
    falling[k] = !known || !(v1[k + 1] > v1[k]) || !(v2[k + 1] > v2[k]);
    if (!known) continue;
    const double d = v1[k] - v2[k];
    if (std::isnan(shift)) shift = d;
    if (std::fabs(d - shift) > 1e-9 * (std::fabs(v1[k]) + std::fabs(v2[k])) + 1e-9)
      f.anywhere = true;
  }
  std::vector<char> steps(falling.size(), 0);
  if (!f.anywhere)
    for (std::size_t k = 0; k < falling.size(); ++k) {
      const bool near =
          falling[k] || (k > 0 && falling[k - 1]) || (k + 1 < falling.size() && falling[k + 1]);
      if (!near) continue;
      steps[k] = 1;
      const double a = gridT(static_cast<int>(k)), b = gridT(static_cast<int>(k) + 1);
      if (!f.ranges.empty() && f.ranges.back().second == a)
        f.ranges.back().second = b;
      else
        f.ranges.emplace_back(a, b);
    }
  kept.push_back({&c, type, h, print, std::move(f), makeCurve(std::move(v1), std::move(steps))});
  return kept.back();
}

}  // namespace

RisingRoot::Falls RisingRoot::falls(int i, Orvan::Utility::PhaseType type, bool h) {
  return keptFalls(i, type, h).falls;
}

RisingRoot::RisingRoot(bool enthalpy, std::string tag, double spec, double lowest, double highest,
                       bool anywhere, ValueAt valueAt, SolveFrom solveFrom,
                       std::vector<double>& scan, std::vector<double> key, Falling falling,
                       Single single)
    : enthalpy_(enthalpy),
      tag_(std::move(tag)),
      spec_(spec),
      lowest_(lowest),
      highest_(highest),
      anywhere_(anywhere),
      valueAt_([this, at = std::move(valueAt)](double T, double& v) {
        ++evaluations_;
        return at(T, v);
      }),
      solveFrom_(std::move(solveFrom)),
      scan_(scan),
      key_(std::move(key)),
      falling_(std::move(falling)),
      single_(std::move(single)) {}

int RisingRoot::apply(Stream& stream, Flash& flash, Value& T, const Value& hOffset,
                      const Value& sOffset, const std::string& tag, bool anywhere,
                      const FlashOutcome& sofar, const std::function<int()>& solve,
                      std::vector<double>& scan, const std::vector<double>& extra) {
  // The scan is the flash's last step: its verdict is settled on what the scan leaves.
  return flash.settle_(
      judge_(stream, flash, T, hOffset, sOffset, tag, anywhere, sofar, solve, scan, extra));
}

FlashOutcome RisingRoot::judge_(Stream& stream, Flash& flash, Value& T, const Value& hOffset,
                                const Value& sOffset, const std::string& tag, bool anywhere,
                                const FlashOutcome& sofar, const std::function<int()>& solve,
                                std::vector<double>& scan, const std::vector<double>& extra) {
  using Orvan::Utility::FlashMode;
  const FlashMode mode = flash.flashMode();
  const bool h = mode == FlashMode::PH;
  if ((!h && mode != FlashMode::PS) || !flash.ended_(sofar.code)) return sofar;
  // The code of the last solve the scan runs.
  int code = sofar.code;
  // H or S is read back from the flash's own row, (offset + H) / (Hset + offset) - 1 (S
  // alike), at hand after the residuals, where the total would cost the phases' properties
  // once more.
  const double spec = (h ? flash.Hset() : flash.Sset()).toDouble();
  const double offset = (h ? hOffset : sOffset).toDouble();
  static const FixedUnit kelvin("K");  // looked up once
  auto valueAt = [&](double at, double& value) {
    T = kelvin(at);
    std::vector<Value> r(static_cast<std::size_t>(flash.solver()->size()));
    try {
      flash.calculateResiduals(r, 0);
    } catch (Error&) {
      return false;
    }
    value = (r[0].toDouble() + 1.0) * (spec + offset) - offset;
    return std::isfinite(value);
  };
  auto solveFrom = [&](double at, double& end) {
    T = kelvin(at);
    code = solve();
    end = T.toDouble();
    return flash.ended_(code);
  };
  std::vector<double> key = {h ? 1.0 : 0.0, flash.Pset().toDouble(), Tmin.toDouble(),
                             Tmax.toDouble()};
  if (const auto* t = dynamic_cast<const Phase::MassMolarProperties*>(stream.Tphase))
    for (const Quantity& x : t->x) key.push_back(x.toDouble());
  key.insert(key.end(), extra.begin(), extra.end());
  // The value is the sum over the phases and the components present of each one's molar H
  // or S from its correlation, the composition and split held along T: it rises wherever
  // every such correlation rises. A phase of another model (an excess part, a Helmholtz
  // energy) may fall anywhere.
  auto falling = [&stream, h]() {
    using Orvan::Utility::PhaseType;
    const std::vector<std::pair<double, double>> whole = {{Tmin.toDouble(), Tmax.toDouble()}};
    std::vector<PhaseType> types;
    for (Phase::Mass* p : stream.phases()) {
      const auto* g = dynamic_cast<const Phase::Generic*>(p);
      if (g == nullptr || typeid(g->model()) != typeid(Phase::Ideal)) return whole;
      if (std::find(types.begin(), types.end(), g->phaseType()) == types.end())
        types.push_back(g->phaseType());
    }
    const auto* t = dynamic_cast<const Phase::MassMolarProperties*>(stream.Tphase);
    if (t == nullptr) return whole;
    std::vector<std::pair<double, double>> ranges;
    for (int i = 0; i < NCOMPONENTS && static_cast<std::size_t>(i) < t->x.size(); ++i) {
      if (!(t->x[static_cast<std::size_t>(i)].toDouble() > 0.0)) continue;
      for (const PhaseType type : types) {
        const Falls f = falls(i, type, h);
        if (f.anywhere) return whole;
        ranges.insert(ranges.end(), f.ranges.begin(), f.ranges.end());
      }
    }
    return ranges;
  };
  // Where every phase is ideal, the value along T at the flash's P is a sum over the phases
  // and the components present of a weight (the phase's fraction times its amount of the
  // component, held along T) times the component's correlation: its change from the end is
  // known at every point of the components' measurements without evaluating the phases. An
  // NRTL1 liquid adds its excess part, whose heat capacity is at most R (Ca/T^2 + Cb/T^3) in
  // magnitude (nrtl1ExcessBound): its enthalpy changes between two temperatures by at most
  // that integrated, its entropy by that over T integrated. True where those points show the
  // value below the specification at every T below the end and above it at every T above, but
  // for one step down through it on either side: the end is then the only root where the value
  // rises, as a scan would find.
  auto single = [&stream, &flash, h](double found, double at, double spec) {
    using Orvan::Utility::PhaseType;
    struct Term {
      double w = 0.0, g = 0.0;
      std::shared_ptr<const Curve> c;
    };
    std::vector<Term> terms;
    double Ca = 0.0, Cb = 0.0;
    for (Phase::Mass* p : stream.phases()) {
      auto* g = dynamic_cast<Phase::Generic*>(p);
      if (g == nullptr) continue;
      const double fraction = stream.phase_fraction(p).toDouble();
      if (!(fraction > 0.0)) continue;
      const bool nrtl = typeid(g->model()) == typeid(Phase::Activity::Nrtl1);
      if (!nrtl && typeid(g->model()) != typeid(Phase::Ideal)) return false;
      const PhaseType type = g->phaseType();
      const Vector x = flash.X(p->phaseIndex());
      for (int i = 0; i < NCOMPONENTS; ++i) {
        const double xi = x[i].toDouble();
        if (!(xi > 0.0)) continue;
        const KeptFalls& kept = keptFalls(i, type, h);
        if (kept.falls.anywhere) return false;
        const double gi = correlationOrNaN(*components[i], type, h, found, 1e5);
        if (!std::isfinite(gi)) return false;
        terms.push_back({fraction * xi, gi, kept.curve});
      }
      if (!nrtl) continue;
      std::vector<double> amounts(static_cast<std::size_t>(NCOMPONENTS));
      for (int i = 0; i < NCOMPONENTS; ++i) amounts[static_cast<std::size_t>(i)] = x[i].toDouble();
      double a = 0.0, b = 0.0;
      if (!nrtl1ExcessBound(amounts, a, b)) return false;
      Ca += fraction * a;
      Cb += fraction * b;
      if (!std::isfinite(Ca) || !std::isfinite(Cb)) return false;
    }
    // The bound's integral along T: the excess part changes between T1 and T2 by at most
    // |excess(T2) - excess(T1)|.
    const double gas = R.toDouble();
    auto excess = [&](double T) {
      return h ? -gas * (Ca / T + Cb / (2.0 * T * T))
               : -gas * (Ca / (2.0 * T * T) + Cb / (3.0 * T * T * T));
    };
    const double excessAtEnd = excess(found);
    auto moved = [&](double T) { return std::fabs(excess(T) - excessAtEnd); };
    if (terms.empty()) return false;
    const std::vector<double>& Tg = grid();
    const int n = static_cast<int>(Tg.size()) - 1;
    const double lowest = Tmin.toDouble(), highest = Tmax.toDouble();
    if (!(found >= lowest && found <= highest)) return false;
    int k0 = std::clamp(
        static_cast<int>(std::floor(std::log(found / lowest) / (std::log(highest / lowest) / n))),
        0, n - 1);
    while (k0 > 0 && Tg[static_cast<std::size_t>(k0)] > found) --k0;
    while (k0 < n - 1 && Tg[static_cast<std::size_t>(k0) + 1] < found) ++k0;
    auto falls = [&](int k) {
      for (const Term& t : terms)
        if (t.c->falls[static_cast<std::size_t>(k)] != 0) return true;
      return false;
    };
    // Whether the value rises over step k: every component's correlation does, by more than
    // the bend of its step and the most the excess part can fall there.
    auto rises = [&](int k) {
      if (falls(k)) return false;
      if (Ca == 0.0 && Cb == 0.0) return true;
      const auto j = static_cast<std::size_t>(k);
      double rise = 0.0;
      for (const Term& t : terms) rise += t.w * (t.c->v[j + 1] - t.c->v[j] - t.c->bend[j]);
      return rise > std::fabs(excess(Tg[static_cast<std::size_t>(k) + 1]) -
                              excess(Tg[static_cast<std::size_t>(k)]));
    };
    // The step of the end rises: the end is its only root there.
    if (!rises(k0)) return false;
    // Each step's class: the value above the specification throughout, below it throughout,
    // or crossing it downwards (above at the step's lower end, below at its upper end; a step
    // too short for a correlation to turn back within). Where no component falls over a step
    // the value rises across it, between its ends' values; where one does, it lies between
    // the lesser and the greater, widened by how much every term's slope changes beside the
    // step. Every bound is widened by the measurement's spread between pressures.
    const double below = std::min(0.0, spec - at), above = std::max(0.0, spec - at);
    enum Kind { over, under, down, unknown };
    auto kind = [&](int k) {
      double a = 0.0, b = 0.0, m = 0.0, e = 0.0;
      const auto j = static_cast<std::size_t>(k);
      for (const Term& t : terms) {
        const double va = t.c->v[j], vb = t.c->v[j + 1];
        a += t.w * (va - t.g);
        b += t.w * (vb - t.g);
        m += t.w * t.c->bend[j];
        e += t.w * 1e-8 * (std::fabs(va) + std::fabs(vb) + std::fabs(t.g));
      }
      if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(m + e)) return unknown;
      const double ea = moved(Tg[static_cast<std::size_t>(k)]),
                   eb = moved(Tg[static_cast<std::size_t>(k) + 1]);
      const bool rising = rises(k);
      const double lo = (rising ? a - ea : std::min(a, b) - m - std::max(ea, eb)) - e,
                   hi = (rising ? b + eb : std::max(a, b) + m + std::max(ea, eb)) + e;
      if (lo > above) return over;
      if (hi < below) return under;
      if (!rising && a - ea - e > above && b + eb + e < below) return down;
      return unknown;
    };
    // Along T the value is met where it rises only at the end: from the end up, above the
    // specification, then at most one step down through it, then below; from the end down,
    // below it, then at most one step down through it (in rising T), then above.
    for (const int direction : {1, -1}) {
      const Kind near = direction > 0 ? over : under, far = direction > 0 ? under : over;
      bool crossed = false;
      for (int k = k0 + direction; k >= 0 && k < n; k += direction) {
        // A whole block ahead that lies on the side expected, by its least and greatest
        // values and bend, is passed at once.
        const int b = k / blockSteps, first = b * blockSteps,
                  last = std::min(n, first + blockSteps) - 1;
        if (k == (direction > 0 ? first : last) && (k0 < first || k0 > last)) {
          const double wide = std::max(moved(Tg[static_cast<std::size_t>(first)]),
                                       moved(Tg[static_cast<std::size_t>(last) + 1]));
          double lo = -wide, hi = wide;
          for (const Term& t : terms) {
            const auto at = static_cast<std::size_t>(b);
            const double e = t.w * (t.c->bent[at] + 1e-8 * (t.c->magnitude[at] + std::fabs(t.g)));
            lo += t.w * (t.c->least[at] - t.g) - e;
            hi += t.w * (t.c->greatest[at] - t.g) + e;
          }
          if ((crossed ? far : near) == over ? lo > above : hi < below) {
            k = direction > 0 ? last : first;
            continue;
          }
        }
        // A rising step beyond one on the end's side of the specification stays there.
        if (!crossed && rises(k)) continue;
        const Kind c = kind(k);
        if (c == (crossed ? far : near)) continue;
        if (c != down || crossed) return false;
        crossed = true;
      }
    }
    return true;
  };
  RisingRoot rule(h, tag, spec, Tmin.toDouble(), Tmax.toDouble(), anywhere, valueAt, solveFrom,
                  scan, std::move(key), falling, single);
  rule.judge(T.toDouble());
  if (!rule.warning_.empty()) stream.setWarning(rule.warning_);
  // Several rising roots: the specification is met more than once, at the temperatures named.
  if (rule.error_.empty()) return flash.judged_(code);
  if (rule.met_.size() > 1)
    return FlashOutcome::refused(rule.error_, FlashOutcome::Kind::metSeveralTimes, rule.met_, code);
  return FlashOutcome::refused(rule.error_, FlashOutcome::Kind::refused, {}, code);
}

std::optional<FlashOutcome> RisingRoot::refuseFallingPt(Flash& flash, Phase::Generic& phase,
                                                        const std::string& tag,
                                                        const FlashOutcome& sofar) {
  using Orvan::Utility::PhaseType;
  if (flash.flashMode_ != Orvan::Utility::FlashMode::PT) return std::nullopt;
  if (!flash.ended_(sofar.code)) return std::nullopt;
  if (phase.phaseType() != PhaseType::liquid) return std::nullopt;
  if (!presetLiquid(phase) && dynamic_cast<const Phase::Pcsaft*>(&phase.model()) == nullptr)
    return std::nullopt;
  const double T = flash.T_.toDouble();
  // Only above a present component's critical temperature, where its liquid correlations
  // are extrapolated, can the liquid's H or S fall.
  bool beyond = false;
  for (int i = 0; i < NCOMPONENTS && !beyond; ++i)
    beyond = phase.x[static_cast<std::size_t>(i)].toDouble() > 0.0 &&
             !(T < components[i]->Tc().toDouble());
  if (!beyond) return std::nullopt;
  // Only where a present component's correlation can fall at T can the mixture's.
  bool may = false;
  for (int i = 0; i < NCOMPONENTS && !may; ++i) {
    if (!(phase.x[static_cast<std::size_t>(i)].toDouble() > 0.0)) continue;
    for (const bool h : {true, false}) {
      const Falls f = falls(i, PhaseType::liquid, h);
      may = may || f.anywhere;
      for (const auto& [low, high] : f.ranges) may = may || (T >= low && T <= high);
    }
  }
  if (!may) return std::nullopt;
  // The stream's own H and S a step either side of T, its state put back after.
  const twofluid::FlashState kept(flash);
  std::vector<Value> r(static_cast<std::size_t>(flash.solver()->size()));
  double H[2] = {noValue, noValue}, S[2] = {noValue, noValue};
  try {
    for (int k = 0; k < 2; ++k) {
      flash.T_ = Value(T * (k == 0 ? 1.0 - 1e-6 : 1.0 + 1e-6), "K");
      flash.prepare_residuals();
      H[k] = flash.calculateTotalH().toDouble();
      S[k] = flash.calculateTotalS().toDouble();
    }
  } catch (Error&) {
  }
  kept.putBack(flash);
  flash.prepare_residuals();
  flash.calculateResiduals(r, 0);
  const bool hFalls = !(H[1] > H[0]), sFalls = !(S[1] > S[0]);
  if (!hFalls && !sFalls) return std::nullopt;
  std::ostringstream text;
  text.precision(10);
  text << "PT flash: at " << T << " K and " << flash.P_.toDouble() << " Pa the "
       << (sFalls ? "entropy" : "enthalpy") << " of " << tag
       << " falls with temperature (its components' liquid correlations beyond the range they "
          "hold on): no state of the model";
  return FlashOutcome::refused(text.str());
}

bool RisingRoot::presetLiquid(const Phase::Generic& phase) {
  if (phase.phaseType() != Orvan::Utility::PhaseType::liquid) return false;
  // A density that is a flash unknown stays where the flash left it while the scan moves T:
  // the values along T would be at other pressures. The equations of state and IAPWS-95
  // form H and S from their own Helmholtz energy besides.
  if (Phase::densityUnknown(phase.model()) != nullptr) return false;
  return dynamic_cast<const Phase::Ideal*>(&phase.model()) != nullptr;
}

std::string RisingRoot::what_() const {
  return std::string(enthalpy_ ? "PH flash: the enthalpy" : "PS flash: the entropy") + " of " +
         tag_;
}

double RisingRoot::closeIn_(double a, double b) {
  for (int i = 0; i < 200 && std::fabs(b - a) > 1e-12 * b; ++i) {
    const double mid = 0.5 * (a + b);
    double v = 0.0;
    if (!valueAt_(mid, v)) break;
    (v >= spec_ ? b : a) = mid;
  }
  return 0.5 * (a + b);
}

bool RisingRoot::stored_(std::vector<double>& T, std::vector<double>& v) const {
  // The store: the key's size, the key, the number of samples, their temperatures, their
  // values.
  const std::size_t n = key_.size();
  if (scan_.size() < 2 + n || scan_[0] != static_cast<double>(n) ||
      !std::equal(key_.begin(), key_.end(), scan_.begin() + 1))
    return false;
  const auto m = static_cast<std::size_t>(scan_[1 + n]);
  if (scan_.size() != 2 + n + 2 * m) return false;
  const auto first = scan_.begin() + static_cast<std::ptrdiff_t>(2 + n);
  T.assign(first, first + static_cast<std::ptrdiff_t>(m));
  v.assign(first + static_cast<std::ptrdiff_t>(m), scan_.end());
  return true;
}

void RisingRoot::store_(const std::vector<double>& T, const std::vector<double>& v) {
  scan_.assign(1, static_cast<double>(key_.size()));
  scan_.insert(scan_.end(), key_.begin(), key_.end());
  scan_.push_back(static_cast<double>(T.size()));
  scan_.insert(scan_.end(), T.begin(), T.end());
  scan_.insert(scan_.end(), v.begin(), v.end());
}

void RisingRoot::sample_(std::vector<double>& T, std::vector<double>& v) {
  // A store of no samples says the value rises everywhere, which an end that does not rise
  // puts in doubt: it is scanned.
  if (stored_(T, v) && !T.empty()) return;
  if (!fallingKnown_) fallingRanges_ = falling_();
  fallingKnown_ = true;
  // The steps of the grid that meet a range where the value can fall keep both ends; the
  // others are dropped but for the lowest and highest T.
  std::vector<double> grid(static_cast<std::size_t>(scanPoints));
  for (std::size_t k = 0; k < grid.size(); ++k)
    grid[k] = lowest_ * std::pow(highest_ / lowest_, static_cast<double>(k) / (scanPoints - 1));
  grid.back() = highest_;
  const std::vector<std::pair<double, double>>& falling = fallingRanges_;
  std::vector<bool> keep(grid.size(), false);
  keep.front() = keep.back() = true;
  for (std::size_t k = 0; k + 1 < grid.size(); ++k)
    for (const auto& [a, b] : falling)
      if (a <= grid[k + 1] && b >= grid[k]) keep[k] = keep[k + 1] = true;
  T.clear();
  for (std::size_t k = 0; k < grid.size(); ++k)
    if (keep[k]) T.push_back(grid[k]);
  v.assign(T.size(), noValue);
  for (std::size_t k = 0; k < T.size(); ++k) {
    double value = 0.0;
    if (valueAt_(T[k], value) && std::isfinite(value)) v[k] = value;
  }
  store_(T, v);
}

std::vector<std::pair<double, double>> RisingRoot::risingBrackets_() {
  std::vector<double> T, v;
  sample_(T, v);
  std::vector<std::pair<double, double>> brackets;
  const int points = static_cast<int>(T.size());
  for (int k = 0; k + 1 < points; ++k)
    if (v[k] < spec_ && v[k + 1] >= spec_) brackets.emplace_back(T[k], T[k + 1]);
  // An extremum between samples on one side of the specification can cross it: a peak
  // that reaches it adds a rising root before the peak, a trough below it one after. The
  // extremum is sought by golden section in [lo, hi]; the root's bracket reaches to lo
  // (peak) or hi (trough).
  auto extremum = [&](double lo, double hi, bool peak) {
    struct Point {
      double x, f;
    };
    const double sign = peak ? 1.0 : -1.0;
    const auto at = [&](double x, const Point&, Point& out) {
      out.x = x;
      return valueAt_(x, out.f);
    };
    bool crossed = false;
    const auto done = [&](const Point& c, const Point& d, int k) {
      const double best = peak ? std::max(c.f, d.f) : std::min(c.f, d.f);
      crossed = k > 0 && (peak ? best >= spec_ : best < spec_);
      return crossed;
    };
    Point c{}, d{};
    const auto nearer = [&](const Point& p, const Point& q) { return sign * p.f > sign * q.f; };
    if (!goldenSection(lo, hi, 60, c, d, at, nearer, done) || !crossed) return;
    const double x = (peak ? c.f >= d.f : c.f <= d.f) ? c.x : d.x;
    if (peak)
      brackets.emplace_back(lo, x);
    else
      brackets.emplace_back(x, hi);
  };
  // Whether the sample m, beside a, is the highest (peak) or lowest of the shape the
  // samples show there, and the specification within the swing they show.
  auto nearPeak = [&](double m, double a) { return m >= a && m < spec_ && spec_ - m < m - a; };
  auto nearTrough = [&](double m, double a) { return m <= a && m >= spec_ && m - spec_ < a - m; };
  for (int k = 1; k + 1 < points; ++k) {
    const double a = v[k - 1], m = v[k], b = v[k + 1];
    if (!std::isfinite(a) || !std::isfinite(m) || !std::isfinite(b)) continue;
    const bool peak = m >= b && nearPeak(m, a) && spec_ - m < m - std::min(a, b);
    const bool trough = m <= b && nearTrough(m, a) && m - spec_ < std::max(a, b) - m;
    if (peak || trough) extremum(T[k - 1], T[k + 1], peak);
  }
  // An end sample has no neighbour beyond it: its slope there says whether the step beside
  // it turns back within (a trough in the last step that rises again through the
  // specification before the highest T, say).
  for (const bool last : {false, true}) {
    if (points < 2) break;
    const int e = last ? points - 1 : 0, n = last ? points - 2 : 1;
    const double m = v[e], a = v[n];
    if (!std::isfinite(a) || !std::isfinite(m)) continue;
    const bool peak = nearPeak(m, a), trough = nearTrough(m, a);
    if (!peak && !trough) continue;
    double inside = 0.0;
    if (!valueAt_(T[e] * (last ? 1.0 - 1e-6 : 1.0 + 1e-6), inside)) continue;
    // The step turns back within where, from the end inwards, the value first heads on
    // towards the extremum: below the end sample for a trough, above it for a peak.
    if (peak ? inside > m : inside < m) extremum(T[std::min(e, n)], T[std::max(e, n)], peak);
  }
  std::sort(brackets.begin(), brackets.end());
  return brackets;
}

void RisingRoot::judge(double found) {
  warning_.clear();
  error_.clear();
  met_.clear();
  const double dT = 1e-6 * found;
  double above = 0.0, at = 0.0;
  const bool rises = valueAt_(found + dT, above) && valueAt_(found, at) && above > at;
  if (rises && !anywhere_) return;
  // Where no correlation present can fall the value rises over the whole range: a rising
  // end is its only root, and no scan is needed. The store keeps that verdict as a scan of
  // no samples.
  std::vector<double> storedT, storedV;
  if (!stored_(storedT, storedV)) {
    fallingRanges_ = falling_();
    fallingKnown_ = true;
    if (fallingRanges_.empty() && rises) {
      store_({}, {});
      return;
    }
    // Where the components' measurements show the end the only root, no scan is needed.
    if (rises && single_(found, at, spec_)) return;
  } else if (storedT.empty() && rises) {
    return;
  }
  const std::vector<std::pair<double, double>> brackets = risingBrackets_();
  std::vector<double> roots;
  bool foundAmong = false;
  for (const auto& [a, b] : brackets) {
    if (rises && found >= a && found <= b) {
      roots.push_back(found);
      foundAmong = true;
    } else {
      roots.push_back(closeIn_(a, b));
    }
  }
  if (rises && !foundAmong) {
    roots.push_back(found);
    std::sort(roots.begin(), roots.end());
  }
  std::ostringstream text;
  text.precision(8);
  if (roots.size() > 1) {
    text << what_() << " meets its specification where it rises with T at ";
    for (std::size_t i = 0; i < roots.size(); ++i)
      text << (i == 0 ? "" : i + 1 == roots.size() ? " K and at " : " K, at ") << roots[i];
    text << " K (it falls between them): the specification names no single state";
    error_ = text.str();
    met_ = roots;
  } else if (rises) {
    // The scan came from the store: the state at found is still the one installed.
    if (evaluations_ != 2) {
      double value = 0.0;
      valueAt_(found, value);
    }
    return;
  } else {
    text << what_() << " falls with T at " << found << " K, where it meets its specification";
    double end = 0.0;
    if (roots.size() == 1 && solveFrom_(roots.front(), end) &&
        std::fabs(end - roots.front()) <= 1e-6 * roots.front()) {
      text << "; the state is the root at " << end << " K, where it rises";
      warning_ = text.str();
      return;
    }
    // No root where H or S rises: the state found is none, and the flash says so.
    error_ = text.str() + ", and it has no root where it rises";
  }
  double value = 0.0;
  valueAt_(found, value);
}

bool RisingRoot::nrtl1ExcessBound(const std::vector<double>& x, double& Ca, double& Cb) {
  using Phase::Activity::ParametersNrtl1;
  Ca = Cb = 0.0;
  if (ParametersNrtl1::size() != NCOMPONENTS || x.size() != static_cast<std::size_t>(NCOMPONENTS))
    return false;
  for (int j = 0; j < NCOMPONENTS; ++j) {
    const double xj = x[static_cast<std::size_t>(j)];
    if (!(xj > 0.0)) continue;
    double Blo = INFINITY, Bhi = -INFINITY, clo = INFINITY, chi = -INFINITY;
    for (int k = 0; k < NCOMPONENTS; ++k) {
      if (!(x[static_cast<std::size_t>(k)] > 0.0)) continue;
      const double B = ParametersNrtl1::B(k, j), c = ParametersNrtl1::A(k, j) * B;
      Blo = std::min(Blo, B);
      Bhi = std::max(Bhi, B);
      clo = std::min(clo, c);
      chi = std::max(chi, c);
    }
    const double dB = Bhi - Blo, dc = chi - clo;
    Ca += xj * dB * dc / 2.0;
    Cb += xj * dB * dc * dc / 4.0;
  }
  return std::isfinite(Ca) && std::isfinite(Cb);
}
