// A stream calculated at a state A, then given the specification of a state B and calculated
// again, against a fresh stream given the same inputs (started at the T and P the repeated
// one holds): over the grid's compositions, B on a coarse grid of temperatures and
// pressures, A beside it (10 K warmer) and far from it (the grid's mirror), in PT, PH, PS,
// RT, PA and SA (a one-phase B's PA and SA at the fraction 0.5). A pair differs where one
// of the two ends with an error and the other not, where their errors differ, or where T, P
// or the vapour fraction differ by more than 1e-9 relative. The repeated stream starts from
// its last state and, where that fails, from the estimate a fresh one starts from, so that
// their errors agree. What differs is an end of the start from the last state: another end
// of a solve from another start (within the solver's tolerance, or at another state of the
// specification). PC-SAFT's water-rich SA of its split at 200 K and 4.05 MPa, whose
// fraction 0.0482 barely moves along T, has its entropy at that fraction again at 4.7157 MPa
// and 200.0965 K (a fresh PT flash there: the fraction to 1.4e-11, the entropy to 1e-10 of
// it): both sides refuse it naming the two.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

struct RepeatType {
  const char* type;
  Set set;
  std::vector<std::vector<double>> compositions;
  // The pairs that differ: with an error on one side only, with other errors, with other
  // values.
  int errorOnOneSide, otherErrors, otherValues;
};

void PrintTo(const RepeatType& r, std::ostream* os) { *os << r.type; }

std::unique_ptr<Stream> stream(const char* type, const std::vector<double>& z, double P, double T) {
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "repeat sweep"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  return s;
}

// B's specification in mode, from its PT state b.
void specify(Stream& s, const std::string& mode, Stream& b) {
  const double alfa = teststreams::vapourFraction(b);
  if (mode != "RT" && mode != "SA") s.P = b.P;
  if (mode == "PT" || mode == "RT") s.T = b.T;
  total(s).H = total(b).H;
  total(s).S = total(b).S;
  total(s).v = total(b).v;
  if (mode == "PA" || mode == "SA")
    dynamic_cast<Phase::Mass&>(s.at("Vphase")).fraction =
        Value(alfa > 0.0 && alfa < 1.0 ? alfa : 0.5);
  s.flashoption = mode;
}

std::string ending(Stream& s, const std::string& thrown) {
  if (!thrown.empty()) return "thrown: " + thrown;
  std::string errors;
  for (const std::string& e : s.errors.value) errors += e + " | ";
  return errors;
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); }

struct Tally {
  int pairs = 0, differing = 0, errorOnOneSide = 0, otherErrors = 0, otherValues = 0;
};

void pair(const RepeatType& r, const std::vector<double>& z, Stream& b, double PA, double TA,
          const std::string& mode, Tally& t) {
  ++t.pairs;
  auto repeated = stream(r.type, z, PA, TA);
  std::string thrownA, thrownR, thrownF;
  teststreams::runFlash(*repeated, thrownA);
  auto fresh = stream(r.type, z, repeated->P.toDouble(), repeated->T.toDouble());
  specify(*repeated, mode, b);
  specify(*fresh, mode, b);
  repeated->resetErrors();
  teststreams::runFlash(*repeated, thrownR);
  teststreams::runFlash(*fresh, thrownF);
  const std::string er = ending(*repeated, thrownR), ef = ending(*fresh, thrownF);
  const double ar = teststreams::vapourFraction(*repeated),
               af = teststreams::vapourFraction(*fresh);
  const bool sameValues = near(repeated->T.toDouble(), fresh->T.toDouble()) &&
                          near(repeated->P.toDouble(), fresh->P.toDouble()) &&
                          std::fabs(ar - af) <= 1e-9;
  const char* family = nullptr;
  if (er.empty() != ef.empty()) {
    ++t.errorOnOneSide;
    family = "error on one side";
  } else if (er != ef) {
    ++t.otherErrors;
    family = "other errors";
  } else if (er.empty() && !sameValues) {
    ++t.otherValues;
    family = "other values";
  }
  if (family == nullptr) return;
  ++t.differing;
  std::printf(
      "DIFFER %s: %s z%zu B T %.9g P %.9g alfa %.9g from A T %.9g P %.9g: repeated T %.12g P "
      "%.12g alfa %.12g %s; fresh T %.12g P %.12g alfa %.12g %s\n",
      family, mode.c_str(), static_cast<std::size_t>(&z - r.compositions.data()), b.T.toDouble(),
      b.P.toDouble(), teststreams::vapourFraction(b), TA, PA, repeated->T.toDouble(),
      repeated->P.toDouble(), ar, er.substr(0, 160).c_str(), fresh->T.toDouble(),
      fresh->P.toDouble(), af, ef.substr(0, 160).c_str());
}

Tally sweep(const RepeatType& r) {
  Tally t;
  std::unique_ptr<Stream> holder;
  if (r.set == Set::pcsaft) holder = teststreams::pcsaftParameters();
  const char* const modes[] = {"PT", "PH", "PS", "RT", "PA", "SA"};
  for (const std::vector<double>& z : r.compositions)
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 5; ++j) {
        const double T = 200.0 + 350.0 * i / 6.0, P = 1e4 * std::pow(3000.0, j / 4.0);
        auto b = stream(r.type, z, P, T);
        std::string thrown;
        if (!teststreams::runFlash(*b, thrown) || !b->errors.value.empty()) continue;
        const double mirrorT = 750.0 - T, mirrorP = 1e4 * std::pow(3000.0, (4 - j) / 4.0);
        for (const char* mode : modes) {
          pair(r, z, *b, P, T + 10.0, mode, t);
          pair(r, z, *b, mirrorP, mirrorT, mode, t);
        }
      }
  return t;
}

class RepeatSweep : public ::testing::TestWithParam<RepeatType> {
protected:
  void SetUp() override { teststreams::install(GetParam().set); }
  void TearDown() override { teststreams::uninstall(GetParam().set); }
};

TEST_P(RepeatSweep, DISABLED_RepeatedGivesTheFreshAnswer) {
  const Tally t = sweep(GetParam());
  std::printf(
      "%s: %d pairs, %d differ (%d an error on one side, %d other errors, %d other values)\n",
      GetParam().type, t.pairs, t.differing, t.errorOnOneSide, t.otherErrors, t.otherValues);
  EXPECT_EQ(t.errorOnOneSide, GetParam().errorOnOneSide);
  EXPECT_EQ(t.otherErrors, GetParam().otherErrors);
  EXPECT_EQ(t.otherValues, GetParam().otherValues);
}

using teststreams::gergCompositions;
using teststreams::kernelCompositions;

// The kernel gas in PR calculated at 433.33 K and 74 kPa (all vapour), then given the
// entropy and vapour fraction (0.944792) of its state at 316.67 K and 4.05 MPa: its start
// from that vapour fails, and its start again estimated the densities and the vapour's
// bound at the phases that start left (a water-rich liquid, b/v 0.74 where a fresh stream's
// equal fractions give 0.57) and refused the SA: "no pressure found". Both end at the state.
class RepeatedStream : public teststreams::WithKernelComponents {};

TEST_F(RepeatedStream, SaFromAVapourEndsAtTheFreshStreamsState) {
  const char* pr = "StreamPengRobinsonLiquidVapor";
  const std::vector<double>& z = kernelCompositions.front();
  const double TB = 950.0 / 3.0, PB = 1e4 * std::pow(3000.0, 0.75);
  auto b = stream(pr, z, PB, TB);
  b->go(Calculatable::sequential, 0);
  ASSERT_TRUE(b->errors.value.empty()) << teststreams::messages(*b);
  auto repeated = stream(pr, z, 1e4 * std::pow(3000.0, 0.25), 1300.0 / 3.0);
  repeated->go(Calculatable::sequential, 0);
  auto fresh = stream(pr, z, repeated->P.toDouble(), repeated->T.toDouble());
  for (Stream* s : {repeated.get(), fresh.get()}) {
    specify(*s, "SA", *b);
    s->resetErrors();
    s->go(Calculatable::sequential, 0);
    EXPECT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    EXPECT_NEAR(s->T.toDouble(), TB, 1e-6);
    EXPECT_NEAR(s->P.toDouble() / PB, 1.0, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EquationsOfState, RepeatSweep,
    ::testing::Values(
        RepeatType{"StreamPengRobinsonLiquidVapor", Set::kernel, kernelCompositions, 0, 0, 31},
        RepeatType{"StreamKwongRedlichSoaveLiquidVapor", Set::kernel, kernelCompositions, 0, 0, 36},
        RepeatType{"StreamPcsaftLiquidVapor", Set::pcsaft, kernelCompositions, 0, 0, 15},
        RepeatType{"StreamGerg2004LiquidVapor", Set::gerg, gergCompositions, 0, 0, 8}),
    [](const ::testing::TestParamInfo<RepeatType>& info) { return std::string(info.param.type); });

}  // namespace
