// Every stream type the registry makes, over a coarse (T, P) grid suited to it: a PT flash,
// then PH and PS flashes on its state from a fresh stream started 100 K below or above, RT
// (where the stream's density follows P) from half or twice the pressure, and for the
// liquid-vapour streams PA at vapour fractions 0, 0.3 and 1 with a PH round trip on each.
// A flash that reports success is right: its residuals meet the flash's tolerance, and a
// round trip comes back to T within 1e-4 K and P within 1e-6, with H, S and v within 1e-5
// of the state's (relative to the larger of the value and R T, R, v). Anything else is a
// recorded error, never a warning on a wrong state and never a throw: no type has a wrong
// success, the right flashes per type are counted at least and the errors at most. The
// liquid-liquid streams take PT alone, the tabular streams no PA: their other modes are refused as
// options (a throw by design, not a flash).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTabular.h"

using Orvan::Persistency::Defaults;
using teststreams::install;
using teststreams::largestResidual;
using teststreams::messages;
using teststreams::pcsaftParameters;
using teststreams::Set;
using teststreams::total;
using teststreams::uninstall;
using teststreams::vapourFraction;

namespace {

constexpr double Rgas = 8314.462618;  // J/(kmol K)

// What a stream supports beyond PT, PH and PS.
struct Modes {
  bool rt = false;      // its density follows P
  bool pa = false;      // a vapour beside a liquid, at a fraction the caller sets
  bool onlyPt = false;  // two liquids: PT alone (the other modes are refused as options)
  bool mass = false;    // a mass-balance-only stream: PT alone, no properties
};

// A flash of the grid, named the way the report gives it.
struct Where {
  std::string mode;  // "PH", "PS", "RT", "PA0.3>PH", ...
  double T, P;       // the grid state
  double from;       // the start: T0 for PH/PS/PA, P0 for RT
};

struct Family {
  const char* type;
  Set set;
  std::vector<double> z;
  std::vector<double> T, P;
  Modes modes;
  // The coarse grid's flashes: at least so many right, at most so many that record an error
  // (the counts this grid measures; a wrong success or a throw fails the test whatever they
  // are).
  int right = 0, errors = 0;
};

struct Counts {
  int flashes = 0, right = 0, errors = 0, wrong = 0, thrown = 0, warned = 0, substitutes = 0;
  std::string text;
};

// The kernel's feed gas, a water-rich mixture of the same components and pure water.
const std::vector<double> gas = teststreams::kernelFeed;
const std::vector<double> wet = {0.05, 0.03, 0.9, 0.01, 0.01};
const std::vector<double> pure = {1.0};
// GERG-2004's order: CH4, N2, CO2, ... O2 (13), H2O (15).
std::vector<double> gergGas() {
  std::vector<double> x(18, 0.0);
  x[0] = 0.6, x[1] = 0.001, x[2] = 0.34, x[13] = 0.001, x[15] = 0.058;
  return x;
}
const std::vector<double> aqueous = {0.7, 0.2, 0.1};

// A fresh stream of the type at (P, T) over z; the tabular streams get their table of
// K-values, the mass-balance-only streams their mass flow and fractions.
std::unique_ptr<Stream> fresh(const Family& f, double P, double T) {
  auto s = teststreams::createStream<Stream>(f.type, Defaults("S", "grid"));
  if (s == nullptr) return s;
  if (f.modes.mass) {
    s->P = Value(P, "Pa");
    s->T = Value(T, "K");
    s->Tphase->mdot = Value(0.02, "kg/s");
    double m = 0.0;
    for (std::size_t i = 0; i < f.z.size(); ++i)
      m += f.z[i] * components[static_cast<int>(i)]->MW().toDouble();
    for (std::size_t i = 0; i < f.z.size(); ++i)
      s->Tphase->w[i] = Value(f.z[i] * components[static_cast<int>(i)]->MW().toDouble() / m);
    return s;
  }
  teststreams::setFeed(*s, P, T, 0.001, f.z);
  if (auto* table = dynamic_cast<Tabular*>(s.get())) {
    const double K[] = {3.0, 8.0, 0.05, 20.0, 15.0};
    for (std::size_t i = 0; i < table->kVL.size(); ++i) table->kVL[i] = Value(K[i % 5]);
  }
  return s;
}

bool close(double a, double b, double scale) {
  return std::fabs(a - b) <= 1e-5 * std::max(std::fabs(b), scale);
}

// Judges one finished flash; `reference` is the state a round trip must come back to (none
// for PT and PA, judged by their residuals).
void judge(const Family& f, Counts& c, Stream& s, bool finished, const std::string& thrown,
           const Where& where, Stream* reference) {
  ++c.flashes;
  if (!finished) {
    ++c.thrown;
    c.text += "  thrown " + where.mode + ": " + thrown + "\n";
    return;
  }
  if (!s.errors.value.empty()) {
    ++c.errors;
    return;
  }
  std::ostringstream why;
  why.precision(10);
  if (f.modes.mass) {
    double sum = 0.0;
    for (Phase::Mass* phase : s.phases()) sum += phase->mdot.toDouble();
    if (std::fabs(sum - s.Tphase->mdot.toDouble()) > 1e-12) why << "phases' mass " << sum;
  } else {
    const double r = largestResidual(s);
    if (!(r < teststreams::flashTolerance(s))) why << "largest residual " << r << "; ";
    if (reference != nullptr) {
      auto& a = total(s);
      auto& b = total(*reference);
      const double T = reference->T.toDouble(), P = reference->P.toDouble();
      if (!(std::fabs(s.T.toDouble() - T) <= 1e-4)) why << "T " << s.T.toDouble() << "; ";
      if (!(std::fabs(s.P.toDouble() / P - 1.0) <= 1e-6)) why << "P " << s.P.toDouble() << "; ";
      if (!close(a.H.toDouble(), b.H.toDouble(), Rgas * T)) why << "H " << a.H.toDouble() << "; ";
      if (!close(a.S.toDouble(), b.S.toDouble(), Rgas)) why << "S " << a.S.toDouble() << "; ";
      if (!close(a.v.toDouble(), b.v.toDouble(), 0.0)) why << "v " << a.v.toDouble() << "; ";
    }
  }
  if (why.tellp() == 0) {
    ++c.right;
    return;
  }
  ++c.wrong;
  if (!s.warnings.value.empty()) ++c.warned;
  std::ostringstream line;
  line.precision(8);
  line << "  wrong " << where.mode << " at " << where.T << " K, " << where.P << " Pa from "
       << where.from << ": " << why.str() << messages(s);
  if (reference != nullptr) line << " (state T " << reference->T.toDouble() << ")";
  c.text += line.str() + "\n";
}

// A flash in mode on the reference's H, S and v from a fresh stream at (P0, T0).
std::unique_ptr<Stream> on(const Family& f, const char* mode, Stream& reference, double P0,
                           double T0, bool& finished, std::string& thrown) {
  auto s = fresh(f, P0, T0);
  total(*s).H = total(reference).H;
  total(*s).S = total(reference).S;
  total(*s).v = total(reference).v;
  s->flashoption = std::string(mode);
  finished = teststreams::runFlash(*s, thrown);
  return s;
}

// The grid of the table, or a finer one with a point between each two of it (geometric in
// P); the coarse grid starts each round trip from one side, in turn, the finer from both.
// PA runs at each P of the grid, from each T of the finer grid.
Counts sweep(const Family& f, bool fine) {
  const auto finer = [&](const std::vector<double>& v, bool geometric) {
    if (!fine) return v;
    std::vector<double> out;
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (k > 0) out.push_back(geometric ? std::sqrt(v[k - 1] * v[k]) : 0.5 * (v[k - 1] + v[k]));
      out.push_back(v[k]);
    }
    return out;
  };
  const std::vector<double> Ts = finer(f.T, false), Ps = finer(f.P, true);
  Counts c;
  std::unique_ptr<Stream> holder;
  if (f.set == Set::pcsaft) holder = pcsaftParameters();
  for (std::size_t iT = 0; iT < Ts.size(); ++iT)
    for (std::size_t iP = 0; iP < Ps.size(); ++iP) {
      const double T = Ts[iT], P = Ps[iP];
      const std::vector<int> sides =
          fine ? std::vector<int>{0, 1} : std::vector<int>{static_cast<int>((iT + iP) % 2)};
      std::string thrown;
      auto s = fresh(f, P, T);
      if (s == nullptr) {
        ADD_FAILURE() << f.type << " is not made";
        return c;
      }
      const bool done = teststreams::runFlash(*s, thrown);
      judge(f, c, *s, done, thrown, {"PT", T, P, T}, nullptr);
      if (f.modes.mass || f.modes.onlyPt) continue;
      // A one-phase stream held at a state where its phase has no root ends on the
      // equation's substitute with a warning that says so: its H, S and v are no state's
      // to come back to.
      if (done && s->errors.value.empty() && !s->warnings.value.empty()) ++c.substitutes;
      if (done && s->errors.value.empty() && s->warnings.value.empty()) {
        for (const char* mode : {"PH", "PS", "RT"}) {
          const bool rt = std::string(mode) == "RT";
          if (rt && !f.modes.rt) continue;
          for (int side : sides) {
            const double P0 = rt ? (side ? 2.0 * P : 0.5 * P) : P;
            const double T0 = rt ? T : std::max(side ? T + 100.0 : T - 100.0, 100.0);
            bool finished = false;
            auto r = on(f, mode, *s, P0, T0, finished, thrown);
            judge(f, c, *r, finished, thrown, {mode, T, P, rt ? P0 : T0}, s.get());
          }
        }
      }
      // A fraction and P fix the state whatever the start: the coarse grid starts each P's
      // from one T of the grid, in turn.
      if (!f.modes.pa || (!fine && iT != iP % Ts.size())) continue;
      for (double alfa : {0.0, 0.3, 1.0}) {
        auto a = fresh(f, P, T);
        dynamic_cast<Phase::Mass&>(a->at("Vphase")).fraction = Value(alfa);
        a->flashoption = std::string("PA");
        const std::string name = "PA" + std::to_string(alfa).substr(0, 3);
        const bool finished = teststreams::runFlash(*a, thrown);
        const Where where{name, T, P, T};
        judge(f, c, *a, finished, thrown, where, nullptr);
        if (!finished || !a->errors.value.empty()) continue;
        if (vapourFraction(*a) != alfa) {
          c.text += "  " + name + " moved its fraction\n";
          ++c.wrong;
          continue;
        }
        const double Ta = a->T.toDouble();
        bool done = false;
        auto r = on(f, "PH", *a, P, Ta + 100.0, done, thrown);
        judge(f, c, *r, done, thrown, {name + ">PH", T, P, Ta + 100.0}, a.get());
      }
    }
  return c;
}

// T and P grids of the kinds of stream.
const std::vector<double> gasT = {200.0, 280.0, 350.0, 500.0, 900.0};
const std::vector<double> gasP = {1e5, 10e5, 50e5, 150e5};
const std::vector<double> liquidT = {250.0, 290.0, 330.0, 380.0, 450.0};
const std::vector<double> liquidP = {1e5, 10e5, 50e5, 200e5};
const std::vector<double> twoT = {200.0, 260.0, 320.0, 400.0, 550.0};
const std::vector<double> twoP = {1e5, 10e5, 40e5, 100e5};
// The slowest flashes (PC-SAFT, GERG-2004 with two phases) on fewer points.
const std::vector<double> heavyT = {200.0, 400.0, 550.0};
const std::vector<double> heavyP = {10e5, 40e5};
const std::vector<double> waterT = {300.0, 373.15, 450.0, 550.0, 640.0};
const std::vector<double> waterP = {0.05e5, 1e5, 20e5, 200e5};
const std::vector<double> activityT = {290.0, 330.0, 350.0, 370.0, 400.0};
const std::vector<double> activityP = {0.1e5, 0.5e5, 1e5, 5e5};

std::vector<Family> families() {
  const Modes one{};
  const Modes dense{.rt = true};
  const Modes two{.rt = true, .pa = true};
  const Modes mass{.mass = true};
  const Modes liquids{.onlyPt = true};
  // The tabular K-values are no function of T: no fraction fixes a temperature.
  const Modes table{.rt = true};
  return {
      {"StreamSimpleLiquid", Set::kernel, gas, {300.0}, {1e5}, mass, 1, 0},
      {"StreamSimpleSolid", Set::kernel, gas, {300.0}, {1e5}, mass, 1, 0},
      {"StreamSimpleVapor", Set::kernel, gas, {300.0}, {1e5}, mass, 1, 0},
      {"StreamSimpleLiquidSolid", Set::kernel, gas, {300.0}, {1e5}, mass, 1, 0},
      {"StreamSimpleLiquidSolidVapor", Set::kernel, gas, {300.0}, {1e5}, mass, 1, 0},
      {"StreamVapor", Set::kernel, gas, gasT, gasP, dense, 80, 0},
      {"StreamLiquid", Set::kernel, wet, liquidT, liquidP, one, 60, 0},
      {"StreamSolid", Set::kernel, wet, liquidT, liquidP, one, 60, 0},
      {"StreamKwongRedlichSoaveVapor", Set::kernel, gas, gasT, gasP, dense, 70, 4},
      {"StreamKwongRedlichSoaveLiquid", Set::kernel, wet, liquidT, liquidP, dense, 80, 0},
      {"StreamPengRobinsonVapor", Set::kernel, gas, gasT, gasP, dense, 70, 4},
      {"StreamPengRobinsonLiquid", Set::kernel, wet, liquidT, liquidP, dense, 80, 0},
      {"StreamNrtl1Liquid", Set::activity, aqueous, activityT, activityP, one, 60, 0},
      {"StreamNrtl2Liquid", Set::activity, aqueous, activityT, activityP, one, 60, 0},
      {"StreamUnifacLiquid", Set::activity, aqueous, activityT, activityP, one, 60, 0},
      {"StreamPcsaftVapor", Set::pcsaft, gas, gasT, gasP, dense, 72, 2},
      {"StreamPcsaftLiquid", Set::pcsaft, wet, liquidT, liquidP, dense, 68, 3},
      {"StreamGerg2004Vapor", Set::gerg, gergGas(), gasT, gasP, dense, 70, 4},
      {"StreamGerg2004Liquid", Set::gerg, gergGas(), liquidT, liquidP, dense, 27, 2},
      {"StreamIapwsVapor", Set::water, pure, waterT, waterP, dense, 48, 8},
      {"StreamIapwsLiquid", Set::water, pure, waterT, waterP, dense, 52, 19},
      {"StreamTabularLiquidLiquid", Set::kernel, gas, twoT, twoP, one, 60, 0},
      {"StreamTabularLiquidVapor", Set::kernel, gas, twoT, twoP, table, 80, 0},
      {"StreamNrtl1LiquidLiquid", Set::activity, aqueous, activityT, activityP, liquids, 20, 0},
      {"StreamNrtl2LiquidLiquid", Set::activity, aqueous, activityT, activityP, liquids, 20, 0},
      {"StreamIdealLiquidVapor", Set::kernel, gas, twoT, twoP, two, 103, 1},
      {"StreamNrtl1LiquidVapor", Set::activity, aqueous, activityT, activityP, two, 93, 11},
      {"StreamNrtl2LiquidVapor", Set::activity, aqueous, activityT, activityP, two, 93, 11},
      {"StreamUnifacLiquidVapor", Set::activity, aqueous, activityT, activityP, two, 93, 11},
      {"StreamKwongRedlichSoaveLiquidVapor", Set::kernel, gas, twoT, twoP, two, 76, 11},
      {"StreamPengRobinsonLiquidVapor", Set::kernel, gas, twoT, twoP, two, 76, 11},
      {"StreamPcsaftLiquidVapor", Set::pcsaft, gas, heavyT, heavyP, two, 30, 3},
      {"StreamGerg2004LiquidVapor", Set::gerg, gergGas(), heavyT, heavyP, two, 20, 6},
      {"StreamIdealSolidVapor", Set::kernel, gas, gasT, gasP, dense, 80, 0},
      {"StreamIdealLiquidSolid", Set::kernel, wet, liquidT, liquidP, one, 60, 0},
      {"StreamKwongRedlichSoaveSolidVapor", Set::kernel, gas, gasT, gasP, dense, 70, 4},
      {"StreamNrtl1LiquidSolid", Set::activity, aqueous, activityT, activityP, one, 60, 0},
      {"StreamNrtl2LiquidSolid", Set::activity, aqueous, activityT, activityP, one, 60, 0},
      {"StreamIdealLiquidSolidVapor", Set::kernel, gas, twoT, twoP, two, 101, 2},
      {"StreamKwongRedlichSoaveLiquidSolidVapor", Set::kernel, gas, twoT, twoP, two, 76, 11},
      {"StreamNrtl1LiquidSolidVapor", Set::activity, aqueous, activityT, activityP, two, 93, 11},
      {"StreamNrtl2LiquidSolidVapor", Set::activity, aqueous, activityT, activityP, two, 93, 11},
      {"StreamIapwsLiquidVapor", Set::water, pure, waterT, waterP, two, 104, 0},
  };
}

void PrintTo(const Family& f, std::ostream* os) { *os << f.type; }

class StreamFamilyGrid : public testing::TestWithParam<Family> {
protected:
  void SetUp() override { install(GetParam().set); }
  void TearDown() override { uninstall(GetParam().set); }
  orvantesting::ScopedComponents scoped_;
};

// No success of the grid is wrong, nothing throws, and every state of the grid was flashed
// PT at least.
void check(const Family& f, const Counts& c, std::size_t states) {
  std::printf(
      "%s: %d flashes, %d right, %d errors, %d wrong (%d warned), %d thrown; %d PT "
      "states on a substitute\n%s",
      f.type, c.flashes, c.right, c.errors, c.wrong, c.warned, c.thrown, c.substitutes,
      c.text.c_str());
  EXPECT_EQ(c.thrown, 0);
  EXPECT_EQ(c.wrong, 0);
  EXPECT_GE(c.flashes, static_cast<int>(states));
}

TEST_P(StreamFamilyGrid, SuccessIsRightFailureIsAnError) {
  const Family& f = GetParam();
  const Counts c = sweep(f, false);
  check(f, c, f.T.size() * f.P.size());
  EXPECT_GE(c.right, f.right);
  EXPECT_LE(c.errors, f.errors);
}

// The finer grid's flashes per type: at least so many right, at most so many that record
// an error.
struct Finer {
  int right, errors;
};
const std::map<std::string, Finer> finerCounts = {
    {"StreamSimpleLiquid", {1, 0}},
    {"StreamSimpleSolid", {1, 0}},
    {"StreamSimpleVapor", {1, 0}},
    {"StreamSimpleLiquidSolid", {1, 0}},
    {"StreamSimpleLiquidSolidVapor", {1, 0}},
    {"StreamVapor", {441, 0}},
    {"StreamLiquid", {315, 0}},
    {"StreamSolid", {315, 0}},
    {"StreamKwongRedlichSoaveVapor", {400, 5}},
    {"StreamKwongRedlichSoaveLiquid", {441, 0}},
    {"StreamPengRobinsonVapor", {400, 5}},
    {"StreamPengRobinsonLiquid", {441, 0}},
    {"StreamNrtl1Liquid", {315, 0}},
    {"StreamNrtl2Liquid", {315, 0}},
    {"StreamUnifacLiquid", {315, 0}},
    {"StreamPcsaftVapor", {404, 7}},
    {"StreamPcsaftLiquid", {364, 11}},
    {"StreamGerg2004Vapor", {400, 5}},
    {"StreamGerg2004Liquid", {101, 4}},
    {"StreamIapwsVapor", {279, 24}},
    {"StreamIapwsLiquid", {288, 93}},
    {"StreamTabularLiquidLiquid", {315, 0}},
    {"StreamTabularLiquidVapor", {441, 0}},
    {"StreamNrtl1LiquidLiquid", {63, 0}},
    {"StreamNrtl2LiquidLiquid", {63, 0}},
    {"StreamIdealLiquidVapor", {776, 23}},
    {"StreamNrtl1LiquidVapor", {757, 62}},
    {"StreamNrtl2LiquidVapor", {757, 62}},
    {"StreamUnifacLiquidVapor", {757, 62}},
    {"StreamKwongRedlichSoaveLiquidVapor", {511, 134}},
    {"StreamPengRobinsonLiquidVapor", {511, 134}},
    {"StreamPcsaftLiquidVapor", {151, 24}},
    {"StreamGerg2004LiquidVapor", {114, 33}},
    {"StreamIdealSolidVapor", {441, 0}},
    {"StreamIdealLiquidSolid", {315, 0}},
    {"StreamKwongRedlichSoaveSolidVapor", {388, 17}},
    {"StreamNrtl1LiquidSolid", {315, 0}},
    {"StreamNrtl2LiquidSolid", {315, 0}},
    {"StreamIdealLiquidSolidVapor", {776, 23}},
    {"StreamKwongRedlichSoaveLiquidSolidVapor", {511, 134}},
    {"StreamNrtl1LiquidSolidVapor", {757, 62}},
    {"StreamNrtl2LiquidSolidVapor", {757, 62}},
    {"StreamIapwsLiquidVapor", {812, 1}},
};

// The grid with a point between each two and round trips from both sides (minutes).
TEST_P(StreamFamilyGrid, DISABLED_FinerGridSuccessIsRightFailureIsAnError) {
  const Family& f = GetParam();
  const std::size_t states = (2 * f.T.size() - 1) * (2 * f.P.size() - 1);
  const Counts c = sweep(f, true);
  check(f, c, states);
  const Finer& bound = finerCounts.at(f.type);
  EXPECT_GE(c.right, bound.right);
  EXPECT_LE(c.errors, bound.errors);
}

std::string name(const testing::TestParamInfo<Family>& info) { return info.param.type; }

INSTANTIATE_TEST_SUITE_P(EveryType, StreamFamilyGrid, testing::ValuesIn(families()), name);

}  // namespace
