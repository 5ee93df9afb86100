// The mixer: the outlet carries the summed material of the flowing inlets at their lowest
// pressure and, through its enthalpy flash, their summed enthalpy; the iteration count is
// taken only in the sequential modes; without an outlet nothing changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/units/Mixer.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testrouting::componentFlow;
using testrouting::connect;
using testrouting::enthalpyFlow;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

constexpr double bar = 1e5;

struct Feed {
  double P;     // Pa
  double T;     // K
  double ndot;  // kmol/s
  std::vector<double> x;
};

class MixerCalc : public testrouting::WithKernelComponents {
protected:
  // A mixer with one inlet per feed, in port order, and a vapour outlet.
  Mixer& build(const std::vector<Feed>& feeds) {
    mixer = std::make_unique<Mixer>(Defaults("MIX", "mixer"), 0, nullptr, nullptr, nullptr);
    for (std::size_t k = 0; k < feeds.size(); ++k) {
      ins.push_back(stream("IN" + std::to_string(k + 1)));
      setState(*ins.back(), feeds[k].P, feeds[k].T, feeds[k].ndot, feeds[k].x);
      connect(*mixer, *ins.back(), "in" + std::to_string(k + 1));
    }
    out = stream("OUT");
    connect(*mixer, *out, "out1");
    return *mixer;
  }

  std::unique_ptr<Mixer> mixer;
  std::vector<std::unique_ptr<Stream>> ins;
  std::unique_ptr<Stream> out;
};

const std::vector<double> co2Rich = {0.9, 0.05, 0.0, 0.05, 0.0};
const std::vector<double> wet = {0.1, 0.3, 0.5, 0.05, 0.05};

}  // namespace

TEST_F(MixerCalc, NewMixer) {
  Mixer unit(Defaults("MIX", ""), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(unit.type(), "Mixer");
  EXPECT_EQ(unit.NITER.value, -1);
  EXPECT_EQ(unit.Tavg.toDouble(), 298.15);
  EXPECT_EQ(unit.maxNIn.value, -1);
  EXPECT_EQ(unit.maxNOut.value, 1);
  EXPECT_EQ(unit.objectiveFunction(), nullptr);
  EXPECT_EQ(unit.energyBalance().toDouble(), 0.0);
  // "in1" is required.
  EXPECT_THROW(unit.check(), Error);
}

// Three inlets of different states and compositions: the outlet holds every component's
// summed flow and, adiabatically, the summed enthalpy flow, at the lowest pressure.
TEST_F(MixerCalc, ThreeStreamsConserveMassAndEnthalpy) {
  build({{5 * bar, 350.0, 1e-3, testrouting::kernelFeed},
         {3 * bar, 300.0, 5e-4, co2Rich},
         {4 * bar, 420.0, 2e-4, wet}});
  mixer->go(Calculatable::sequential, 0);
  ASSERT_TRUE(mixer->errors.value.empty()) << mixer->errors.value.front();
  ASSERT_TRUE(out->errors.value.empty()) << out->errors.value.front();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    double in = 0;
    for (const auto& s : ins) in += componentFlow(*s, i);
    EXPECT_NEAR(componentFlow(*out, i), in, 1e-12 * std::max(in, 1e-6));
  }
  double hin = 0, min = 0, tm = 0;
  for (const auto& s : ins) {
    hin += enthalpyFlow(*s);
    min += total(*s).mdot.toDouble();
    tm += s->T.toDouble() * total(*s).mdot.toDouble();
  }
  EXPECT_NEAR(enthalpyFlow(*out), hin, 1e-8 * std::fabs(hin));
  EXPECT_NEAR(total(*out).mdot.toDouble(), min, 1e-12 * min);
  EXPECT_EQ(out->P.toDouble(), 3 * bar);
  EXPECT_NEAR(mixer->Tavg.toDouble(), tm / min, 1e-9 * 350.0);
  // Adiabatic mixing of ideal gases lands between the coldest and the hottest inlet.
  EXPECT_GT(out->T.toDouble(), 300.0);
  EXPECT_LT(out->T.toDouble(), 420.0);
  EXPECT_EQ(mixer->NITER.value, out->NITER_NLEFlash.value);
  EXPECT_GE(mixer->NITER.value, 0);
  EXPECT_EQ(mixer->nCalculations.value, 1);
}

// The lower pressure wins whichever port it comes in by; an inlet without flow has no say.
TEST_F(MixerCalc, LowestFlowingPressureWins) {
  struct Case {
    const char* name;
    std::vector<Feed> feeds;
    double P;
  };
  const Case cases[] = {
      {"lower first",
       {{2 * bar, 320.0, 1e-3, testrouting::kernelFeed}, {3 * bar, 320.0, 1e-3, co2Rich}},
       2 * bar},
      {"lower second",
       {{3 * bar, 320.0, 1e-3, co2Rich}, {2 * bar, 320.0, 1e-3, testrouting::kernelFeed}},
       2 * bar},
      {"the lower one without flow",
       {{1 * bar, 320.0, 0.0, co2Rich}, {4 * bar, 350.0, 1e-3, testrouting::kernelFeed}},
       4 * bar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ins.clear();
    build(c.feeds);
    mixer->go(Calculatable::sequential, 0);
    EXPECT_EQ(out->P.toDouble(), c.P);
    double tm = 0, m = 0;
    for (const auto& s : ins) {
      tm += s->T.toDouble() * total(*s).mdot.toDouble();
      m += total(*s).mdot.toDouble();
    }
    EXPECT_NEAR(mixer->Tavg.toDouble(), tm / m, 1e-9 * 350.0);
  }
}

// In simultaneous mode the outlet is evaluated, not flashed to convergence: "NITER" keeps
// the count of the last sequential calculation.
TEST_F(MixerCalc, SimultaneousModeLeavesTheIterationCount) {
  build({{5 * bar, 350.0, 1e-3, testrouting::kernelFeed}, {3 * bar, 300.0, 5e-4, co2Rich}});
  mixer->go(Calculatable::simultaneous, 0);
  EXPECT_EQ(mixer->NITER.value, -1);
  mixer->go(Calculatable::sequential, 0);
  const int n = mixer->NITER.value;
  EXPECT_EQ(n, out->NITER_NLEFlash.value);
  mixer->NITER = 1234;
  mixer->go(Calculatable::simultaneous, 0);
  EXPECT_EQ(mixer->NITER.value, 1234);
  mixer->go(Calculatable::automatic, 0);
  EXPECT_EQ(mixer->NITER.value, out->NITER_NLEFlash.value);
  EXPECT_EQ(mixer->objectiveFunction(), out->objectiveFunction());
}

TEST_F(MixerCalc, NoFlowingInlet) {
  build({{5 * bar, 350.0, 0.0, testrouting::kernelFeed}});
  out->P = Value(7 * bar, "Pa");
  mixer->go(Calculatable::sequential, 0);
  EXPECT_EQ(mixer->Tavg.toDouble(), 298.15);
  EXPECT_EQ(out->P.toDouble(), 101325.0);
  EXPECT_EQ(total(*out).ndot.toDouble(), 0.0);
}

// Inlets that stop after flowing leave the outlet as a fresh mixer's with those inlets: the
// mixture the inlets would bring, each weighing the same, at the mixing's 298.15 K and 1 atm,
// not the gas that flowed last. An inlet that is a torn copy brings its loop's own mixture,
// the one the outlet ends at as the loop's flows go to none.
TEST_F(MixerCalc, InletsStoppedAfterFlowingAreAFreshMixersEmptyInlets) {
  const std::vector<Feed> flowing = {{5 * bar, 350.0, 1e-3, testrouting::kernelFeed},
                                     {3 * bar, 400.0, 5e-4, co2Rich}};
  build(flowing);
  mixer->go(Calculatable::sequential, 0);
  ASSERT_TRUE(mixer->errors.value.empty());
  for (std::size_t k = 0; k < ins.size(); ++k)
    setState(*ins[k], flowing[k].P, flowing[k].T, 0.0, flowing[k].x);
  mixer->go(Calculatable::sequential, 0);

  Mixer fresh(Defaults("MIX", "mixer"), 0, nullptr, nullptr, nullptr);
  std::vector<std::unique_ptr<Stream>> freshIns;
  for (std::size_t k = 0; k < flowing.size(); ++k) {
    freshIns.push_back(stream("IN" + std::to_string(k + 1)));
    setState(*freshIns.back(), flowing[k].P, flowing[k].T, 0.0, flowing[k].x);
    connect(fresh, *freshIns.back(), "in" + std::to_string(k + 1));
  }
  std::unique_ptr<Stream> freshOut = stream("OUT");
  connect(fresh, *freshOut, "out1");
  fresh.go(Calculatable::sequential, 0);
  for (Stream* o : {out.get(), freshOut.get()}) {
    SCOPED_TRACE(o == out.get() ? "stopped" : "fresh");
    EXPECT_EQ(total(*o).ndot.toDouble(), 0.0);
    EXPECT_EQ(o->T.toDouble(), 298.15);
    EXPECT_EQ(o->P.toDouble(), 101325.0);
    for (std::size_t i = 0; i < co2Rich.size(); ++i)
      EXPECT_NEAR(total(*o).x[i].toDouble(), 0.5 * (testrouting::kernelFeed[i] + co2Rich[i]),
                  1e-15)
          << i;
  }
  EXPECT_EQ(total(*out).H.toDouble(), total(*freshOut).H.toDouble());

  ins[1]->cutsource = std::string("IN2");
  mixer->go(Calculatable::sequential, 0);
  for (std::size_t i = 0; i < co2Rich.size(); ++i)
    EXPECT_NEAR(total(*out).x[i].toDouble(), co2Rich[i], 1e-15) << i;
}

// Without a stream on "out1": one error, no stream touched, no calculation counted.
TEST_F(MixerCalc, NoOutlet) {
  mixer = std::make_unique<Mixer>(Defaults("MIX", ""), 0, nullptr, nullptr, nullptr);
  ins.push_back(stream("IN1"));
  setState(*ins[0], 5 * bar, 350.0, 1e-3);
  connect(*mixer, *ins[0], "in1");
  const int before = ins[0]->nCalculations.value;
  mixer->go(Calculatable::sequential, 0);
  mixer->go(Calculatable::sequential, 0);
  ASSERT_EQ(mixer->errors.value.size(), 1u);
  EXPECT_EQ(mixer->errors.value.front(), "no outlet connected, nothing to do");
  EXPECT_EQ(mixer->nCalculations.value, 0);
  EXPECT_EQ(ins[0]->nCalculations.value, before);
  EXPECT_EQ(mixer->Tavg.toDouble(), 298.15);
  EXPECT_EQ(mixer->objectiveFunction(), nullptr);
}

// An inlet of another representation than the outlet is refused before the outlet changes.
TEST_F(MixerCalc, RefusesAnInletOfAnotherRepresentation) {
  build({{5 * bar, 350.0, 1e-3, testrouting::kernelFeed}});
  auto simple = stream("SIMPLE", "StreamSimpleVapor");
  connect(*mixer, *simple, "in2");
  total(*out).ndot = Value(7.0, "kmol/s");
  const std::string message = errorOf([&] { mixer->go(Calculatable::sequential, 0); });
  EXPECT_NE(message.find("check failed: outletstream_->representation() == "
                         "inletstream_->representation()"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("Called from function: Mixer::go"), std::string::npos) << message;
  EXPECT_EQ(total(*out).ndot.toDouble(), 7.0);
  EXPECT_EQ(mixer->nCalculations.value, 0);
}
