// The flash group's grid for the equation-of-state liquid-vapour streams: what every
// specification costs with its checks, and where a specification read off a PT state comes
// back to it. Per type seven compositions, each over 20 temperatures by 15 pressures and 30
// states just off its saturation (0.01 K beside the ends of PA 0 and PA 1 at the 15
// pressures); each state is flashed PT, and a PT success again PH and PS from 10 K above,
// RT from 0.8 of its pressure and PA at its vapour fraction (0.5 where it is one phase).
//
// A back flash is right where it ends at the state (T within 1e-4 K, P within 1e-6 of it);
// an error is a refusal or a failure the stream records; "elsewhere" is a success at another
// state (a specification the state shares with others, or a wrong end: the random and fine
// sweeps judge which). The CPU time of each type's grid is printed, not asserted, by mode and
// by the Newton iterations of the flashes' solves (a creeping solve against a slow check).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "GridCompositions.h"
#include "StreamChecks.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"

using Orvan::Persistency::Defaults;
using teststreams::Set;
using teststreams::total;

namespace {

struct GridType {
  const char* type;
  Set set;
  std::vector<std::vector<double>> compositions;
};

void PrintTo(const GridType& g, std::ostream* os) { *os << g.type; }

struct GridCounts {
  int states = 0, flashes = 0, thrown = 0;
  int ptRight = 0, ptErrors = 0;
  int right = 0, errors = 0, elsewhere = 0;
  double cpu = 0.0;  // s
  std::map<std::string, double> modeCpu;  // s, by flash mode
  double failedCpu = 0.0;                 // s, of the flashes that end with an error
  std::multimap<double, std::string> slowest;  // the ten slowest flashes, by their CPU time
  // Flashes and their CPU time (s) by the Newton iterations of their stream's solves: fewer
  // than 50, 50 to 499, 500 and more (a solve that creeps to its limit).
  int byWork[3] = {};
  double byWorkCpu[3] = {};
  // The index of the composition being flashed.
  std::size_t composition = 0;
};

double threadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::unique_ptr<Stream> stream(const GridType& g, const std::vector<double>& z, double P,
                               double T) {
  auto s = teststreams::createStream<Stream>(g.type, Defaults("S", "check grid"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  return s;
}

// Runs the flash; counts it, and a throw that is no recorded error. A slow flash is named by
// its start (P, T and, for PA, the fraction), so that it can be flashed again alone, and by
// the work of its stream's Newton solves, which tells a creeping solve from a slow check.
bool run(Stream& s, GridCounts& c) {
  ++c.flashes;
  std::string thrown;
  const double T0 = s.T.toDouble(), P0 = s.P.toDouble(), alfa = teststreams::vapourFraction(s);
  const long long evaluations = s.solver()->meteredEvaluations();
  const long long iterations = s.solver()->meteredIterations();
  const double start = threadCpu();
  const bool ran = teststreams::runFlash(s, thrown);
  const double spent = threadCpu() - start;
  c.modeCpu[s.flashoption.value] += spent;
  if (!ran) ++c.thrown;
  const bool ok = ran && s.errors.value.empty();
  if (!ok) c.failedCpu += spent;
  char fraction[40] = "";
  if (s.flashoption.value == "PA")
    std::snprintf(fraction, sizeof fraction, ", fraction %.9g", alfa);
  char what[240];
  std::snprintf(what, sizeof what,
                "%s of composition %zu from T %.9g K, P %.9g Pa%s: %lld evaluations, %lld Newton "
                "iterations; T %.6g K: %s",
                s.flashoption.value.c_str(), c.composition, T0, P0, fraction,
                s.solver()->meteredEvaluations() - evaluations,
                s.solver()->meteredIterations() - iterations, s.T.toDouble(),
                ok ? "a state" : (ran ? s.errors.value.front().substr(0, 60).c_str() : "thrown"));
  const long long newton = s.solver()->meteredIterations() - iterations;
  const int band = newton < 50 ? 0 : newton < 500 ? 1 : 2;
  ++c.byWork[band];
  c.byWorkCpu[band] += spent;
  c.slowest.emplace(spent, what);
  if (c.slowest.size() > 10) c.slowest.erase(c.slowest.begin());
  return ok;
}

// With ORVAN_GRID_FAILS set, a failed back flash (FAIL) or one that succeeds elsewhere
// (ELSEWHERE) is named on a line of its own: its mode, composition, state, start, and its
// errors or the state it ends at.
void printBack(const char* label, const GridCounts& c, Stream& state, Stream& s, double P0,
               double T0) {
  if (!std::getenv("ORVAN_GRID_FAILS")) return;
  std::string tail;
  for (const std::string& e : s.errors.value) tail += " | " + e.substr(0, 90);
  char at[80];
  std::snprintf(at, sizeof at, " at T %.9g P %.9g", s.T.toDouble(), s.P.toDouble());
  if (s.errors.value.empty()) tail = at;
  std::printf("%s %s z%zu T %.9g P %.9g alfa %.9g from T %.9g P %.9g%s\n", label,
              s.flashoption.value.c_str(), c.composition, state.T.toDouble(), state.P.toDouble(),
              teststreams::vapourFraction(state), T0, P0, tail.c_str());
}

void back(const GridType& g, GridCounts& c, Stream& state, const std::vector<double>& z,
          const char* mode, double P0, double T0) {
  auto s = stream(g, z, P0, T0);
  total(*s).H = total(state).H;
  total(*s).S = total(state).S;
  total(*s).v = total(state).v;
  s->flashoption = std::string(mode);
  if (!run(*s, c)) {
    ++c.errors;
    printBack("FAIL", c, state, *s, P0, T0);
    return;
  }
  const double P = state.P.toDouble(), T = state.T.toDouble();
  if (std::fabs(s->T.toDouble() - T) <= 1e-4 && std::fabs(s->P.toDouble() / P - 1.0) <= 1e-6)
    ++c.right;
  else {
    ++c.elsewhere;
    printBack("ELSEWHERE", c, state, *s, P0, T0);
  }
}

void flashState(const GridType& g, GridCounts& c, const std::vector<double>& z, double P,
                double T) {
  ++c.states;
  auto s = stream(g, z, P, T);
  if (!run(*s, c)) {
    ++c.ptErrors;
    return;
  }
  ++c.ptRight;
  back(g, c, *s, z, "PH", P, T + 10.0);
  back(g, c, *s, z, "PS", P, T + 10.0);
  back(g, c, *s, z, "RT", 0.8 * P, T);
  const double alfa = teststreams::vapourFraction(*s);
  auto a = stream(g, z, P, T + 10.0);
  a->flashoption = std::string("PA");
  dynamic_cast<Phase::Mass&>(a->at("Vphase")).fraction = Value(alfa > 0.0 && alfa < 1.0 ? alfa : 0.5);
  if (!run(*a, c)) {
    ++c.errors;
    printBack("FAIL", c, *s, *a, P, T + 10.0);
  } else if (alfa > 0.0 && alfa < 1.0 && std::fabs(a->T.toDouble() - T) <= 1e-4) {
    ++c.right;
  } else if (alfa > 0.0 && alfa < 1.0) {
    ++c.elsewhere;
    printBack("ELSEWHERE", c, *s, *a, P, T + 10.0);
  } else
    ++c.right;  // a one-phase state's PA at 0.5 is judged by its own residuals alone
}

// The saturation's ends at P: PA 0 and PA 1 from 300 K, where they succeed.
std::vector<double> saturationEnds(const GridType& g, GridCounts& c, const std::vector<double>& z,
                                   double P) {
  std::vector<double> ends;
  for (double alfa : {0.0, 1.0}) {
    auto a = stream(g, z, P, 300.0);
    a->flashoption = std::string("PA");
    dynamic_cast<Phase::Mass&>(a->at("Vphase")).fraction = Value(alfa);
    if (run(*a, c)) ends.push_back(a->T.toDouble() + (alfa == 0.0 ? -0.01 : 0.01));
  }
  return ends;
}

GridCounts grid(const GridType& g) {
  GridCounts c;
  std::unique_ptr<Stream> holder;
  if (g.set == Set::pcsaft) holder = teststreams::pcsaftParameters();
  const double start = threadCpu();
  for (const std::vector<double>& z : g.compositions) {
    c.composition = static_cast<std::size_t>(&z - g.compositions.data());
    std::vector<double> pressures;
    for (int j = 0; j < 15; ++j) pressures.push_back(1e4 * std::pow(3000.0, j / 14.0));
    for (int i = 0; i < 20; ++i)
      for (double P : pressures) flashState(g, c, z, P, 200.0 + 350.0 * i / 19.0);
    for (double P : pressures)
      for (double T : saturationEnds(g, c, z, P)) flashState(g, c, z, P, T);
  }
  c.cpu = threadCpu() - start;
  return c;
}

class CheckGrid : public ::testing::TestWithParam<GridType> {
protected:
  void SetUp() override { teststreams::install(GetParam().set); }
  void TearDown() override { teststreams::uninstall(GetParam().set); }
};

TEST_P(CheckGrid, DISABLED_EverySpecificationOfTheGrid) {
  const GridCounts c = grid(GetParam());
  std::printf(
      "%s: %d states, %d flashes in %.1f s of CPU (%.2f ms a flash); PT %d, errors %d; "
      "back flashes right %d, errors %d, elsewhere %d\n",
      GetParam().type, c.states, c.flashes, c.cpu, 1e3 * c.cpu / c.flashes, c.ptRight, c.ptErrors,
      c.right, c.errors, c.elsewhere);
  for (const auto& [mode, cpu] : c.modeCpu) std::printf("  %s %.1f s", mode.c_str(), cpu);
  std::printf("; failed flashes %.1f s\n", c.failedCpu);
  std::printf(
      "  by Newton iterations: under 50 %d flashes %.1f s, 50-499 %d %.1f s, 500 and more %d "
      "%.1f s\n",
      c.byWork[0], c.byWorkCpu[0], c.byWork[1], c.byWorkCpu[1], c.byWork[2], c.byWorkCpu[2]);
  for (const auto& [cpu, what] : c.slowest) std::printf("  %.2f s %s\n", cpu, what.c_str());
  EXPECT_EQ(c.thrown, 0);
  // Every composition's 300 grid states and the saturation's states it found.
  EXPECT_GE(c.states, 7 * 300);
}

using teststreams::gergCompositions;
using teststreams::kernelCompositions;

INSTANTIATE_TEST_SUITE_P(
    EquationsOfState, CheckGrid,
    ::testing::Values(GridType{"StreamPengRobinsonLiquidVapor", Set::kernel, kernelCompositions},
                      GridType{"StreamKwongRedlichSoaveLiquidVapor", Set::kernel, kernelCompositions},
                      GridType{"StreamKwongRedlichSoaveLiquidSolidVapor", Set::kernel,
                               kernelCompositions},
                      GridType{"StreamPcsaftLiquidVapor", Set::pcsaft, kernelCompositions},
                      GridType{"StreamGerg2004LiquidVapor", Set::gerg, gergCompositions}),
    [](const ::testing::TestParamInfo<GridType>& info) { return std::string(info.param.type); });

}  // namespace
