// One flash evaluation of a Peng-Robinson phase: the pressure at the reduced density beta
// (with its mechanical-critical test) and the ln(phi) of every component, with their
// derivatives in T, P and beta (three dense directions), for a five-component gas
// (CO2, methane, ethane, propane, N2) at 250 K and 20 bar and for a liquid at 200 K and
// 50 bar. "Library" runs the model (Phase::Eos<PengRobinson>) on Values; "Hand" evaluates
// the same formulas on a bare struct of a value and three derivatives with hand-written
// forward rules, the lower bound for the arithmetic: once with only what the pressure and
// ln(phi) need ("dAdT:0"), once also forming the mixture's dA/dT and d2A/dT2, which the
// model's precompute forms on every call for the residual properties ("dAdT:1"). The
// hand-written numbers are checked against the model's before the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/EosCubic.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

constexpr int nc = 5;
constexpr int nd = 3;  // T, P, beta
const std::array<double, nc> xGas = {0.05, 0.80, 0.10, 0.03, 0.02};
const std::array<double, nc> xLiquid = {0.10, 0.30, 0.35, 0.24, 0.01};

struct State {
  const std::array<double, nc>* x;
  double T, P, beta;
  Orvan::Utility::PhaseType type;
};
// beta is set to the root of the state's type before the timing (rootOf).
State states[] = {
    {&xGas, 250.0, 2e6, 0.0, Orvan::Utility::PhaseType::vapor},
    {&xLiquid, 170.0, 5e6, 0.0, Orvan::Utility::PhaseType::liquid},
};

void fillComponents() {
  if (NCOMPONENTS == nc) return;
  components.clear();
  components.addcomp(new purecomps::CO2("CO2", false));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::ethane("C2H6"));
  components.addcomp(new purecomps::propane("C3H8"));
  components.addcomp(new purecomps::N2("N2", false));
}

// ---- the same formulas on plain doubles ----------------------------------------------

struct D {
  double v;
  double d[nd];
};
inline D cst(double v) { return {v, {0, 0, 0}}; }
inline D operator+(const D& a, const D& b) {
  D r{a.v + b.v, {}};
  for (int i = 0; i < nd; ++i) r.d[i] = a.d[i] + b.d[i];
  return r;
}
inline D operator-(const D& a, const D& b) {
  D r{a.v - b.v, {}};
  for (int i = 0; i < nd; ++i) r.d[i] = a.d[i] - b.d[i];
  return r;
}
inline D operator*(const D& a, const D& b) {
  D r{a.v * b.v, {}};
  for (int i = 0; i < nd; ++i) r.d[i] = a.d[i] * b.v + a.v * b.d[i];
  return r;
}
inline D operator*(double a, const D& b) {
  D r{a * b.v, {}};
  for (int i = 0; i < nd; ++i) r.d[i] = a * b.d[i];
  return r;
}
inline D operator/(const D& a, const D& b) {
  const double inv = 1.0 / b.v;
  D r{a.v * inv, {}};
  for (int i = 0; i < nd; ++i) r.d[i] = (a.d[i] - r.v * b.d[i]) * inv;
  return r;
}
inline D log(const D& a) {
  D r{std::log(a.v), {}};
  for (int i = 0; i < nd; ++i) r.d[i] = a.d[i] / a.v;
  return r;
}
inline D sqrt(const D& a) {
  D r{std::sqrt(a.v), {}};
  for (int i = 0; i < nd; ++i) r.d[i] = a.d[i] / (2 * r.v);
  return r;
}

struct Hand {
  double Tc[nc], Pc[nc], m[nc], b[nc];
  static constexpr double R = 8314.4, OmegaA = 0.4572355289, OmegaB = 0.0777960739;
  static constexpr double betac = 0.25321709393744;
  const double d1 = 1 + std::sqrt(2.0), d2 = 1 - std::sqrt(2.0);

  Hand() {
    for (int i = 0; i < nc; ++i) {
      Tc[i] = components[i]->Tc().toDouble();
      Pc[i] = components[i]->Pc().toDouble();
      const double w = components[i]->omega().toDouble();
      m[i] = w < 0.5 ? 0.37464 + w * (1.54226 - 0.26992 * w)
                     : 0.3796 + w * (1.485 + w * (0.01666 * w - 0.1644));
      b[i] = OmegaB * R * Tc[i] / Pc[i];
    }
  }
  D pressure(const D& T, const D& v, const D& a, double bm) const {
    return R * T / (v - cst(bm)) - a / ((v + cst(d1 * bm)) * (v + cst(d2 * bm)));
  }
  // Pressure at beta (with the mechanical-critical test of a phase at its own root) and
  // ln(phi) of every component.
  // With temperatureDerivatives, also dA/dT and d2A/dT2 of the mixture, which the model
  // forms at every evaluation for the residual properties.
  void evaluate(const State& s, const D& T, const D& P, const D& beta, D& Pout, D* lnphi,
                bool temperatureDerivatives = false) const {
    const std::array<double, nc>& x = *s.x;
    D q[nc], dq[nc], d2q[nc];
    for (int i = 0; i < nc; ++i) {
      const D sr = sqrt(T / cst(Tc[i]));
      const D g = cst(1.0) + m[i] * (cst(1.0) - sr);
      const double c = OmegaA * R * R * Tc[i] / Pc[i];
      q[i] = sqrt(c * Tc[i] * (g * g));
      if (temperatureDerivatives) {
        const D a1 = cst(0) - c * m[i] * g / sr;
        const D a2 =
            c * m[i] * g / (2.0 * Tc[i] * (sr * sr * sr)) + cst(c * m[i] * m[i]) / (2.0 * T);
        dq[i] = a1 / (2.0 * q[i]);
        d2q[i] = a2 / (2.0 * q[i]) - dq[i] * dq[i] / q[i];
      }
    }
    if (temperatureDerivatives) {
      D S0 = cst(0), S1 = cst(0), S2 = cst(0);
      for (int j = 0; j < nc; ++j) {
        S0 = S0 + x[j] * q[j];
        S1 = S1 + x[j] * dq[j];
        S2 = S2 + x[j] * d2q[j];
      }
      D dA = cst(0), d2A = cst(0);
      for (int i = 0; i < nc; ++i) {
        dA = dA + x[i] * (dq[i] * S0 + q[i] * S1);
        d2A = d2A + x[i] * (d2q[i] * S0 + 2.0 * dq[i] * S1 + q[i] * S2);
      }
      benchmark::DoNotOptimize(dA);
      benchmark::DoNotOptimize(d2A);
    }
    D amix[nc];
    D A = cst(0);
    double B = 0;
    for (int i = 0; i < nc; ++i) {
      amix[i] = cst(0);
      for (int j = 0; j < nc; ++j) amix[i] = amix[i] + x[j] * (q[i] * q[j]);
      A = A + x[i] * amix[i];
      B += x[i] * b[i];
    }
    const D v = cst(B) / beta;
    Pout = pressure(T, v, A, B);
    const D Pcm = pressure(T, cst(B / betac), A, B);
    benchmark::DoNotOptimize(Pcm);
    const D Tcm = (OmegaB / (R * B * OmegaA)) * A;
    if (T.v < Tcm.v) {
      // The stability slope at beta: -dP/dv * b / beta^2 minus the margin.
      const D v1 = v + cst(d1 * B), v2 = v + cst(d2 * B), vb = v - cst(B);
      const D dPdv = cst(0) - R * T / (vb * vb) + A / (v1 * v1 * v2) + A / (v1 * v2 * v2);
      const D slope = cst(0) - dPdv * cst(B) / (beta * beta) - R * T / cst(50 * B);
      benchmark::DoNotOptimize(slope);
    }
    const D rho = beta / cst(B);
    D base = cst(0) - log(P / rho / (R * T));
    // A liquid held above its own pressure takes the difference as fugacity.
    if (s.type == Orvan::Utility::PhaseType::liquid && Pout.v > P.v) base = base + log(Pout / P);
    const D f = log((cst(1.0) + d1 * beta) / (cst(1.0) + d2 * beta)) / cst(R * B * (d1 - d2));
    const D fV = cst(-1.0) / (R * (v + cst(d1 * B)) * (v + cst(d2 * B)));
    const D lnVVB = log(v / (v - cst(B)));
    const D common = cst(1.0) / (v - cst(B)) + A * (f + v * fV) / (B * T);
    for (int i = 0; i < nc; ++i) lnphi[i] = base + lnVVB + b[i] * common - 2.0 * f * amix[i] / T;
  }
};

// The state's root by bisection on the pressure: below betac for the gas, above for the
// liquid, so that the phase stands where it is stable.
double rootOf(const State& s, const Hand& hand) {
  double lo = s.type == Orvan::Utility::PhaseType::vapor ? 1e-9 : Hand::betac;
  double hi = s.type == Orvan::Utility::PhaseType::vapor ? Hand::betac : 0.999;
  D P, lnphi[nc];
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    hand.evaluate(s, cst(s.T), cst(s.P), cst(mid), P, lnphi);
    (P.v > s.P ? hi : lo) = mid;
  }
  return 0.5 * (lo + hi);
}

inline D active(double v, int k) {
  D r = cst(v);
  r.d[k] = 1;
  return r;
}

// The largest difference, relative to 1 + |value|, between the library's and the hand-
// written values and derivatives at the state: the two must be the same formulas.
double difference(const State& s, const Hand& hand) {
  Phase::Eos<Phase::EosCubic::PengRobinson> model;
  model.setPhaseType(s.type);
  D Pout, lnphi[nc];
  hand.evaluate(s, active(s.T, 0), active(s.P, 1), active(s.beta, 2), Pout, lnphi);
  double worst = 0;
  auto compare = [&](const Value& lib, const D& h, double scale) {
    if (std::getenv("CUBIC_BENCH_DEBUG"))
      std::fprintf(stderr, "%g %g | %g %g | %g %g | %g %g\n", lib.toDouble(), h.v,
                   lib.value().der(0), h.d[0], lib.value().der(1), h.d[1], lib.value().der(2),
                   h.d[2]);
    worst = std::max(worst, std::fabs(lib.toDouble() - h.v) / (scale + std::fabs(h.v)));
    for (int k = 0; k < nd; ++k)
      worst = std::max(worst, std::fabs(lib.value().der(k) - h.d[k]) / (scale + std::fabs(h.d[k])));
  };
  BaseActive::rollContext(nd);
  {
    Value T(s.T, "K"), P(s.P, "Pa");
    T.value_rw().setActive(0);
    P.value_rw().setActive(1);
    std::vector<Value> x;
    for (double xi : *s.x) x.emplace_back(xi);
    model.beta_ = Value(s.beta);
    model.beta_.value_rw().setActive(2);
    compare(model.calculate_P_(One, T, Vector(x), Vector(x).sum()), Pout, 1.0);
    model.preparefugacity(P, T, Vector(x), Vector(x).sum());
    for (int i = 0; i < nc; ++i) compare(model.fugacity(i), lnphi[i], 1.0);
    model.beta_.value_rw().setInactive(2);
    T.value_rw().setInactive(0);
    P.value_rw().setInactive(1);
  }
  BaseActive::unRollContext();
  return worst;
}

void HandWritten(benchmark::State& st) {
  const bool temperatureDerivatives = st.range(1) != 0;
  fillComponents();
  State& s = states[st.range(0)];
  const Hand hand;
  s.beta = rootOf(s, hand);
  const double worst = difference(s, hand);
  if (worst > 1e-9) {
    st.SkipWithError(
        ("the hand-written formulas do not give the library's numbers: " + std::to_string(worst))
            .c_str());
    return;
  }
  st.counters["difference"] = worst;
  const D T = active(s.T, 0), P = active(s.P, 1);
  D Pout, lnphi[nc];
  for (auto _ : st) {
    const D beta = active(s.beta, 2);
    hand.evaluate(s, T, P, beta, Pout, lnphi, temperatureDerivatives);
    benchmark::DoNotOptimize(Pout);
    benchmark::DoNotOptimize(lnphi);
  }
}

void Library(benchmark::State& st) {
  fillComponents();
  State& s = states[st.range(0)];
  s.beta = rootOf(s, Hand());
  Phase::Eos<Phase::EosCubic::PengRobinson> model;
  model.setPhaseType(s.type);
  BaseActive::rollContext(nd);
  {
    Value T(s.T, "K"), P(s.P, "Pa");
    T.value_rw().setActive(0);
    P.value_rw().setActive(1);
    std::vector<Value> x;
    for (double xi : *s.x) x.emplace_back(xi);
    const Vector xv(x);
    const Value sumx = xv.sum();
    for (auto _ : st) {
      model.beta_ = Value(s.beta);
      model.beta_.value_rw().setActive(2);
      benchmark::DoNotOptimize(model.calculate_P_(One, T, xv, sumx));
      model.preparefugacity(P, T, xv, sumx);
      benchmark::DoNotOptimize(model.fugacity(nc - 1));
      model.beta_.value_rw().setInactive(2);
    }
    T.value_rw().setInactive(0);
    P.value_rw().setInactive(1);
  }
  BaseActive::unRollContext();
}

// ---- precompute on plain numbers ---------------------------------------------------
// The phase split's trial compositions precompute the model at a plain T and x by the
// thousand: "PlainPrecompute" runs the model's precompute there (its pure parameters with two
// temperature derivatives, their roots and the mixing sums, written into its Values), against
// "PlainPrecomputeHand", the same formulas on a bare double loop with nothing written back
// (checked equal to the model's A and B to the bit before the timing).

struct Mixed {
  double A, dAdT, d2AdT2, B;
};

// Soave's function with Peng-Robinson's constants, the mixing rules in the model's order.
Mixed handPrecompute(double T, const std::array<double, nc>& x) {
  constexpr double OmegaA = 0.4572355289, OmegaB = 0.0777960739;
  const double R = ::R.toDouble();
  double q[nc], dq[nc], d2q[nc], b[nc];
  for (int i = 0; i < nc; ++i) {
    const ComponentGeneric& c = *components[i];
    const double Tc = c.Tc().toDouble(), Pc = c.Pc().toDouble(), w = c.omega().toDouble();
    const double m = w < 0.5 ? 0.37464 + w * (1.54226 - 0.26992 * w)
                             : 0.3796 + w * (1.485 + w * (0.01666 * w - 0.1644));
    const double s = std::sqrt(T / Tc), cc = OmegaA * R * R * Tc / Pc, g = 1.0 + m * (1.0 - s);
    const double cmg = cc * m * g, da = -cmg / s;
    const double d2a = cmg / (2.0 * Tc * (s * s * s)) + cc * m * m / (2.0 * T);
    q[i] = std::sqrt(cc * Tc * g * g);
    dq[i] = da / (2.0 * q[i]);
    d2q[i] = d2a / (2.0 * q[i]) - dq[i] * dq[i] / q[i];
    b[i] = OmegaB * R * Tc / Pc;
  }
  double S0 = 0.0, S1 = 0.0, S2 = 0.0;
  for (int j = 0; j < nc; ++j) {
    S0 += x[j] * q[j];
    S1 += x[j] * dq[j];
    S2 += x[j] * d2q[j];
  }
  Mixed r{0.0, 0.0, 0.0, 0.0};
  for (int i = 0; i < nc; ++i) {
    r.A += x[i] * (q[i] * S0);
    r.dAdT += x[i] * (dq[i] * S0 + q[i] * S1);
    r.d2AdT2 += x[i] * (d2q[i] * S0 + 2.0 * dq[i] * S1 + q[i] * S2);
    r.B += x[i] * b[i];
  }
  return r;
}

void PlainPrecompute(benchmark::State& st) {
  fillComponents();
  const State& s = states[st.range(0)];
  const Phase::EosCubic::PengRobinson eos;
  std::vector<Value> x(s.x->begin(), s.x->end());
  const Vector xv(x);
  const Value T(s.T, "K");
  eos.precompute(T, xv);
  const Mixed hand = handPrecompute(s.T, *s.x);
  if (!(eos.A_.toDouble() == hand.A && eos.B_.toDouble() == hand.B)) {
    std::fprintf(stderr, "plain precompute: A %.17g against %.17g, B %.17g against %.17g\n",
                 eos.A_.toDouble(), hand.A, eos.B_.toDouble(), hand.B);
    std::exit(1);
  }
  for (auto _ : st) {
    eos.precompute(T, xv);
    benchmark::DoNotOptimize(eos.A_);
  }
}

void PlainPrecomputeHand(benchmark::State& st) {
  fillComponents();
  const State& s = states[st.range(0)];
  for (auto _ : st) benchmark::DoNotOptimize(handPrecompute(s.T, *s.x));
}

// ---- ln phi on plain numbers -------------------------------------------------------
// The phase split evaluates ln phi at its trial roots after a precompute at a plain T and x:
// "PlainLnphi" (values:0) runs the model's plain form there (lnphiPlainAt on the precompute,
// at the state's root and pressure), against values:1, the same evaluation in Values (the
// pressure at beta, the density and preparefugacity_eos, lnphiAt's way for a model without
// the plain form), checked equal to the bit before the timing.

double lnphiOnValues(Phase::EosCubic::PengRobinson& eos, const State& s, const Vector& xv,
                     std::vector<Value>& lnphi) {
  const Value T(s.T, "K"), P(s.P, "Pa");
  eos.beta_ = Value(s.beta);
  eos.Pcalc_ = eos.eos(T, eos.beta_, One);
  eos.pcalcBeta_ = s.beta;
  const double rho = eos.rho_(eos.beta_, One).toDouble();
  eos.preparefugacity_eos(P, T, xv, One, s.type, lnphi);
  return rho;
}

void PlainLnphi(benchmark::State& st) {
  fillComponents();
  State& s = states[st.range(0)];
  s.beta = rootOf(s, Hand());
  Phase::EosCubic::PengRobinson eos;
  std::vector<Value> x(s.x->begin(), s.x->end());
  const Vector xv(x);
  eos.precompute(Value(s.T, "K"), xv);
  std::vector<double> lnphi(nc);
  std::vector<Value> onValues(nc);
  double rho = 0.0;
  bool same = eos.lnphiPlainAt(s.P, s.type, s.beta, lnphi, rho) &&
              std::bit_cast<std::uint64_t>(rho) ==
                  std::bit_cast<std::uint64_t>(lnphiOnValues(eos, s, xv, onValues));
  for (int i = 0; i < nc; ++i)
    same =
        same && std::bit_cast<std::uint64_t>(lnphi[static_cast<std::size_t>(i)]) ==
                    std::bit_cast<std::uint64_t>(onValues[static_cast<std::size_t>(i)].toDouble());
  if (!same) {
    st.SkipWithError("the plain ln phi is not the Value evaluation's");
    return;
  }
  const bool values = st.range(1) != 0;
  for (auto _ : st) {
    if (values) {
      benchmark::DoNotOptimize(lnphiOnValues(eos, s, xv, onValues));
    } else {
      eos.lnphiPlainAt(s.P, s.type, s.beta, lnphi, rho);
      benchmark::DoNotOptimize(lnphi.data());
    }
  }
}

}  // namespace

BENCHMARK(PlainLnphi)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"liquid", "values"});
BENCHMARK(PlainPrecompute)->Arg(0)->Arg(1)->ArgName("liquid");
BENCHMARK(PlainPrecomputeHand)->Arg(0)->Arg(1)->ArgName("liquid");
BENCHMARK(Library)->Arg(0)->Arg(1)->ArgName("liquid");
// Second argument: 1 also forms the mixture's temperature derivatives, as the model does.
BENCHMARK(HandWritten)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"liquid", "dAdT"});
