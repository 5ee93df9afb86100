// An RT (density and temperature given) started from a pressure far from its state: the
// stream at the density of its PT state B, started at the pressure and temperature of a state
// A a factor of 400-3000 away. Each B has its state, which a stream started at B meets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "GridCompositions.h"
#include "StreamChecks.h"
#include "orvan/streams/Stream.h"

using Orvan::Persistency::Defaults;
using teststreams::Set;
using teststreams::total;

namespace {

std::unique_ptr<Stream> stream(const char* type, const std::vector<double>& z, double P, double T) {
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "RT from afar"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  return s;
}

// A stream given b's density and T, started at PA and TA, calculated.
std::unique_ptr<Stream> rtFrom(const char* type, const std::vector<double>& z, Stream& b, double PA,
                               double TA) {
  auto s = stream(type, z, PA, TA);
  s->T = b.T;
  total(*s).v = total(b).v;
  s->flashoption = "RT";
  s->go(Calculatable::sequential, 0);
  return s;
}

struct FarStart {
  std::size_t z;
  double TB, PB, TA, PA;
};

void PrintTo(const FarStart& c, std::ostream* os) {
  *os << "z" << c.z << " B " << c.TB << " K " << c.PB << " Pa from " << c.TA << " K " << c.PA
      << " Pa";
}

class RtFarStart : public teststreams::WithKernelComponents,
                   public ::testing::WithParamInterface<FarStart> {};

TEST_P(RtFarStart, MeetsTheState) {
  const char* pr = "StreamPengRobinsonLiquidVapor";
  const FarStart& c = GetParam();
  const std::vector<double>& z = teststreams::kernelCompositions[c.z];
  auto b = stream(pr, z, c.PB, c.TB);
  b->go(Calculatable::sequential, 0);
  ASSERT_TRUE(b->errors.value.empty()) << teststreams::messages(*b);
  auto s = rtFrom(pr, z, *b, c.PA, c.TA);
  EXPECT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
  EXPECT_NEAR(s->P.toDouble() / c.PB, 1.0, 1e-7);
  EXPECT_NEAR(s->T.toDouble(), c.TB, 1e-9);
}

// The kernel gas in PR: a vapour at 10 kPa from 30 MPa, liquids at 4.05 MPa (the ideal gas's
// pressure at their density 11 times theirs) and 30 MPa from 10 kPa, a water-rich split at
// 30 MPa from 10 kPa (it ended clipped at 1e10 Pa).
INSTANTIATE_TEST_SUITE_P(PengRobinson, RtFarStart,
                         ::testing::Values(FarStart{0, 375.0, 1e4, 375.0, 3e7},
                                           FarStart{0, 1300.0 / 3.0, 1e4, 950.0 / 3.0, 3e7},
                                           FarStart{1, 200.0, 1e4 * std::pow(3000.0, 0.75), 550.0,
                                                    1e4 * std::pow(3000.0, 0.25)},
                                           FarStart{1, 950.0 / 3.0, 3e7, 1300.0 / 3.0, 1e4},
                                           FarStart{6, 1300.0 / 3.0, 3e7, 950.0 / 3.0, 1e4}));

struct MirrorType {
  const char* type;
  Set set;
  const std::vector<std::vector<double>>* compositions;
  int met, failed, elsewhere;
};

void PrintTo(const MirrorType& m, std::ostream* os) { *os << m.type; }

class RtFromTheMirror : public ::testing::TestWithParam<MirrorType> {
protected:
  void SetUp() override { teststreams::install(GetParam().set); }
  void TearDown() override { teststreams::uninstall(GetParam().set); }
};

// The repeat sweep's far starts, fresh streams only: each B of the flash group's compositions
// on 7 temperatures (200-550 K) and 5 pressures (10 kPa-30 MPa), from the mirror state (750 K
// less its T, 3e11 Pa^2 over its P). Each meets its state or ends with an error.
TEST_P(RtFromTheMirror, EachMeetsItsStateOrFails) {
  const MirrorType& m = GetParam();
  std::unique_ptr<Stream> holder;
  if (m.set == Set::pcsaft) holder = teststreams::pcsaftParameters();
  int met = 0, failed = 0, elsewhere = 0;
  for (const std::vector<double>& z : *m.compositions)
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 5; ++j) {
        const double TB = 200.0 + 350.0 * i / 6.0, PB = 1e4 * std::pow(3000.0, j / 4.0);
        auto b = stream(m.type, z, PB, TB);
        b->go(Calculatable::sequential, 0);
        if (!b->errors.value.empty()) continue;
        auto s = rtFrom(m.type, z, *b, 1e4 * std::pow(3000.0, (4 - j) / 4.0), 750.0 - TB);
        const std::size_t k = static_cast<std::size_t>(&z - m.compositions->data());
        if (!s->errors.value.empty()) {
          ++failed;
          std::printf("FAILED z%zu %g K %g Pa: %s\n", k, TB, PB, s->errors.value.front().c_str());
        } else if (std::fabs(s->P.toDouble() / PB - 1.0) <= 1e-7) {
          ++met;
        } else {
          ++elsewhere;
          std::printf("ELSEWHERE z%zu %g K %g Pa: %.12g Pa\n", k, TB, PB, s->P.toDouble());
        }
      }
  std::printf("%s: RT from the mirror state %d met, %d failed, %d elsewhere\n", m.type, met, failed,
              elsewhere);
  EXPECT_EQ(met, m.met);
  EXPECT_EQ(failed, m.failed);
  EXPECT_EQ(elsewhere, m.elsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    EquationsOfState, RtFromTheMirror,
    ::testing::Values(MirrorType{"StreamPengRobinsonLiquidVapor", Set::kernel,
                                 &teststreams::kernelCompositions, 240, 0, 0},
                      MirrorType{"StreamKwongRedlichSoaveLiquidVapor", Set::kernel,
                                 &teststreams::kernelCompositions, 240, 0, 0},
                      MirrorType{"StreamPcsaftLiquidVapor", Set::pcsaft,
                                 &teststreams::kernelCompositions, 243, 0, 0},
                      MirrorType{"StreamGerg2004LiquidVapor", Set::gerg,
                                 &teststreams::gergCompositions, 245, 0, 0}),
    [](const ::testing::TestParamInfo<MirrorType>& info) { return std::string(info.param.type); });

}  // namespace
