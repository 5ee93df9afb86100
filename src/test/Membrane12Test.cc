// The one-feed membrane modules: construction, the split rules on worked examples, the
// feed mixing, the pressure settings with a clipped retentate drop, a feed without flow,
// the refusals, and the one-feed testbed's feed conserving every component.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MembraneTesting.h"
#include "membranes/Membrane12Cstr.h"
#include "membranes/Membrane12Rtsc.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/BaseActive.h"

using Orvan::Persistency::Defaults;
using testmembrane::bar;
using testmembrane::gpu;
using testmembrane::near;
using testrouting::componentFlow;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

// A module of either kind with its feeds and its two products.
class Membrane12Calc : public testrouting::WithKernelComponents {
protected:
  template <class M>
  M& build(int nFeeds = 1) {
    auto unit = std::make_unique<M>(Defaults("GM", "membrane"), 0, nullptr, nullptr, nullptr);
    M& m = *unit;
    membrane = std::move(unit);
    feeds.clear();
    for (int k = 0; k < nFeeds; ++k) {
      feeds.push_back(stream("FEED" + std::to_string(k + 1)));
      connect(*membrane, *feeds.back(), k == 0 ? "feed" : "in" + std::to_string(k + 1));
    }
    permeate = stream("PERMEATE");
    retentate = stream("RETENTATE");
    connect(*membrane, *permeate, "permeate");
    connect(*membrane, *retentate, "retentate");
    return m;
  }

  std::unique_ptr<Membrane12> membrane;
  std::vector<std::unique_ptr<Stream>> feeds;
  std::unique_ptr<Stream> permeate;
  std::unique_ptr<Stream> retentate;
};

}  // namespace

TEST_F(Membrane12Calc, NewModule) {
  for (const std::string kind : {"Membrane12Rtsc", "Membrane12Cstr"}) {
    SCOPED_TRACE(kind);
    Membrane12& m = kind == "Membrane12Rtsc" ? static_cast<Membrane12&>(build<Membrane12Rtsc>())
                                             : build<Membrane12Cstr>();
    EXPECT_EQ(m.type(), kind);
    EXPECT_EQ(m.nOutlets.value, 2);
    EXPECT_EQ(m.beta.toDouble(), 0.99);
    EXPECT_EQ(m.Ppermeate.toDouble(), 1 * bar);
    EXPECT_EQ(m.Pretentate.toDouble(), 5 * bar);
    EXPECT_EQ(m.A.toDouble(), 1.0);
    EXPECT_EQ(m.stageCutEst.toDouble(), 0.5);
    EXPECT_TRUE(m.stageCutEst.input());
    EXPECT_TRUE(m.stageCutEst.output());
    EXPECT_TRUE(m.stageCut.output());
    EXPECT_FALSE(m.stageCut.input());
    EXPECT_TRUE(m.Pretentate.output());
    EXPECT_TRUE(m.outSplitTotal[0].output());
    ASSERT_EQ(m.permeance.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_TRUE(near(m.permeance[i].toDouble(), gpu, 1e-15));
      EXPECT_TRUE(m.permeance[i].input());
      EXPECT_TRUE(m.permeationFactor[i].output());
      EXPECT_TRUE(m.outSplit[0][i].output());
    }
    // The synonyms name the numbered ports.
    EXPECT_EQ(m.outlets[0], permeate.get());
    EXPECT_EQ(m.outlets[1], retentate.get());
    EXPECT_EQ(m.inlets[0], feeds[0].get());
    EXPECT_EQ(&m.Q("permeance[CO2]"), &m.permeance[0]);
    EXPECT_EQ(&m.Q("stageCutEst"), &m.stageCutEst);
  }
}

TEST_F(Membrane12Calc, ConstructionRefusals) {
  std::string message = errorOf(
      [] { Membrane12Rtsc m(Defaults("GM", "")("nOutlets", 3), 0, nullptr, nullptr, nullptr); });
  EXPECT_NE(message.find("a membrane module has 2 outlets, not nOutlets = 3"), std::string::npos)
      << message;
  EXPECT_NE(message.find("Called from function: Membrane12Rtsc::Membrane12Rtsc"), std::string::npos)
      << message;
  // A refusal of the Separator part carries the module's signature too.
  components.clear();
  message = errorOf([] { Membrane12Cstr m(Defaults("GM", ""), 0, nullptr, nullptr, nullptr); });
  EXPECT_NE(message.find("no components defined"), std::string::npos) << message;
  EXPECT_NE(message.find("Called from function: Membrane12Cstr::Membrane12Cstr"), std::string::npos)
      << message;
}

// 1 kmol/s at 5 bar with the initial values: delta 5 and phi = 1 GPU * 1 m2 * 1 bar /
// (1 kmol/s) for every component; the two rules give their closed forms.
TEST_F(Membrane12Calc, WorkedExamples) {
  const double phi = gpu * 1e5;  // 3.3464279e-08
  struct Case {
    const char* kind;
    double stageCutEst;
    double split;
  };
  const Case cases[] = {
      {"Membrane12Rtsc", 0.5, 1.673213840878435e-07},
      {"Membrane12Cstr", 0.5, 1.0 / (1.0 + 0.1 * (2.0 + 1.0 / phi))},  // 3.3464266e-07
      {"Membrane12Cstr", 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + testing::PrintToString(c.stageCutEst));
    Membrane12& m = std::string(c.kind) == "Membrane12Rtsc"
                        ? static_cast<Membrane12&>(build<Membrane12Rtsc>())
                        : build<Membrane12Cstr>();
    setState(*feeds[0], 5 * bar, 320.0, 1.0);
    m.stageCutEst = Value(c.stageCutEst);
    m.go(Calculatable::sequential, 0);
    ASSERT_TRUE(m.errors.value.empty()) << m.errors.value.front();
    EXPECT_TRUE(m.warnings.value.empty()) << m.warnings.value.front();
    EXPECT_EQ(m.Pretentate.toDouble(), 5 * bar);
    EXPECT_EQ(m.delta.toDouble(), 5.0);
    EXPECT_EQ(m.T.toDouble(), 320.0);
    EXPECT_EQ(m.option.value, "S");
    EXPECT_EQ(m.deltaPstream[0].toDouble(), 4 * bar);
    EXPECT_EQ(m.deltaPstream[1].toDouble(), 0.0);
    for (std::size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(near(m.permeationFactor[i].toDouble(), phi, 1e-14));
      EXPECT_TRUE(near(m.outSplit[0][i].toDouble(), c.split, 1e-12)) << m.outSplit[0][i].toDouble();
      EXPECT_TRUE(near(m.outSplit[1][i].toDouble(), 1.0 - c.split, 1e-12) || c.split == 1.0);
      EXPECT_TRUE(near(componentFlow(*permeate, static_cast<int>(i)),
                       c.split * componentFlow(*feeds[0], static_cast<int>(i)), 1e-12));
    }
    EXPECT_TRUE(near(m.stageCut.toDouble(), c.split, 1e-12));
    EXPECT_EQ(permeate->P.toDouble(), 1 * bar);
    EXPECT_EQ(retentate->P.toDouble(), 5 * bar);
    EXPECT_GT(m.nCalculations.value, 0);
  }
  // The well-mixed module lets about twice as much permeate as the RTSC one.
  EXPECT_TRUE(near(cases[1].split, 3.3464266e-07, 1e-7));
  EXPECT_TRUE(near(cases[1].split / cases[0].split, 2.0, 1e-6));
}

// Two inlets at 3 and 4 bar: the lower pressure, and the molar-flow-weighted temperature.
TEST_F(Membrane12Calc, TwoInlets) {
  Membrane12Rtsc& m = build<Membrane12Rtsc>(2);
  setState(*feeds[0], 4 * bar, 350.0, 3e-3);
  setState(*feeds[1], 3 * bar, 300.0, 1e-3, {0.9, 0.05, 0.0, 0.05, 0.0});
  m.go(Calculatable::sequential, 0);
  ASSERT_TRUE(m.errors.value.empty()) << m.errors.value.front();
  EXPECT_EQ(m.Pretentate.toDouble(), 3 * bar);
  EXPECT_TRUE(near(m.delta.toDouble(), 3.0, 1e-15));
  EXPECT_TRUE(near(m.T.toDouble(), (350.0 * 3 + 300.0 * 1) / 4, 1e-14));
  EXPECT_TRUE(near(m.permeationFactor[0].toDouble(), gpu * 1e5 / 4e-3, 1e-14));
  // The stage cut over the first inlet's composition only.
  double expected = 0;
  for (std::size_t i = 0; i < 5; ++i)
    expected += testrouting::kernelFeed[i] * m.outSplit[0][i].toDouble();
  EXPECT_TRUE(near(m.stageCut.toDouble(), expected, 1e-12));
}

// No feed flow: nothing permeates and the outlets are empty at the reference temperature;
// no division by zero reaches a split or a derivative.
TEST_F(Membrane12Calc, NoFeedFlow) {
  for (const std::string kind : {"Membrane12Rtsc", "Membrane12Cstr"}) {
    SCOPED_TRACE(kind);
    Membrane12& m = kind == "Membrane12Rtsc" ? static_cast<Membrane12&>(build<Membrane12Rtsc>())
                                             : build<Membrane12Cstr>();
    setState(*feeds[0], 5 * bar, 320.0, 0.0);
    m.go(Calculatable::sequential, 0);
    ASSERT_TRUE(m.errors.value.empty()) << m.errors.value.front();
    EXPECT_EQ(m.T.toDouble(), 298.15);
    ASSERT_EQ(m.warnings.value.size(), 1u);
    EXPECT_EQ(m.warnings.value.front(), "no feed flow: nothing permeates");
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(m.permeationFactor[i].toDouble(), 0.0);
      EXPECT_EQ(m.outSplit[0][i].toDouble(), 0.0);
      EXPECT_EQ(m.outSplit[1][i].toDouble(), 1.0);
    }
    EXPECT_EQ(m.stageCut.toDouble(), 0.0);
    EXPECT_EQ(total(*permeate).ndot.toDouble(), 0.0);
    EXPECT_EQ(total(*retentate).ndot.toDouble(), 0.0);
    EXPECT_EQ(permeate->T.toDouble(), 298.15);
  }
}

// The Separator holds every outlet at or above 0.01 of the feed pressure. A retentate drop
// beyond 0.99 of it is clipped there with a warning that survives the calculation, as long
// as the permeate is not above the clipped retentate (the permeate then sits at the same
// floor, with its own warning); a permeate below the floor permeates at the pressure it
// leaves with. A clip that would leave the retentate below the permeate is refused by name,
// recorded on the unit with nothing calculated (taken, it leaves the retentate at 0.05 bar
// under a 1 bar permeate).
TEST_F(Membrane12Calc, PressuresTheLawUsesAreThePressuresStored) {
  struct Case {
    const char* name;
    double drop;       // bar, on a 5 bar feed
    double Ppermeate;  // bar
    double retentate;  // bar, 0: refused
    double permeate;   // bar
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"both clipped to the floor",
       6.0,
       0.01,
       0.05,
       0.05,
       {"DeltaP clipped",
        "the permeate pressure Ppermeate = 0.010000 bar is below 0.010000 of the feed's "
        "5.000000 bar: the permeate leaves and permeates at 0.050000 bar"}},
      {"permeate below the floor",
       0.5,
       0.001,
       4.5,
       0.05,
       {"the permeate pressure Ppermeate = 0.001000 bar is below 0.010000 of the feed's "
        "5.000000 bar: the permeate leaves and permeates at 0.050000 bar"}},
      {"nothing clipped", 0.5, 1.0, 4.5, 1.0, {}},
      {"retentate clipped below the permeate", 6.0, 1.0, 0.0, 0.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Membrane12Rtsc& m = build<Membrane12Rtsc>();
    setState(*feeds[0], 5 * bar, 320.0, 1e-3);
    m.deltaPretentate = Value(c.drop, "bar");
    m.Ppermeate = Value(c.Ppermeate, "bar");
    if (c.retentate == 0.0) {
      m.go(Calculatable::sequential, 0);
      EXPECT_EQ(m.errors.value,
                std::vector<std::string>{
                    "the retentate pressure drop deltaPretentate = 6.000000 bar is clipped at "
                    "0.990000 of the feed's 5.000000 bar, which leaves the retentate at "
                    "0.050000 bar, below the permeate's 1.000000 bar"});
      EXPECT_EQ(m.option.value, "P");
      EXPECT_EQ(m.nCalculations.value, 0);
      continue;
    }
    m.go(Calculatable::sequential, 0);
    ASSERT_TRUE(m.errors.value.empty()) << m.errors.value.front();
    EXPECT_EQ(m.warnings.value, c.warnings);
    EXPECT_TRUE(near(m.Pretentate.toDouble(), c.retentate * bar, 1e-12));
    EXPECT_TRUE(near(retentate->P.toDouble(), c.retentate * bar, 1e-12));
    EXPECT_TRUE(near(permeate->P.toDouble(), c.permeate * bar, 1e-12));
    // The law's ratio: the retentate at the middle of the drop applied over the permeate
    // pressure stored.
    const double mid = (5.0 + c.retentate) / 2;
    EXPECT_TRUE(near(m.delta.toDouble(), mid / c.permeate, 1e-12));
    const double phi = m.permeance[0].toDouble() * m.A.toDouble() * permeate->P.toDouble() / 1e-3;
    EXPECT_TRUE(near(m.permeationFactor[0].toDouble(), phi, 1e-12));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_GT(m.outSplit[0][i].toDouble(), 0.0);
  }
}

// Inputs without a finite split are refused before anything changes.
TEST_F(Membrane12Calc, Refusals) {
  struct Case {
    const char* name;
    double Ppermeate;  // bar
    double stageCutEst;
    const char* message;
  };
  const Case cases[] = {
      {"no permeate pressure", 0.0, 0.5,
       "GM: the permeate pressure Ppermeate = 0 m^-1 kg s^-2 must be positive"},
      {"negative permeate pressure", -1.0, 0.5,
       "Ppermeate = -100000 m^-1 kg s^-2 must be positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Membrane12Cstr& m = build<Membrane12Cstr>();
    setState(*feeds[0], 5 * bar, 320.0, 1e-3);
    m.Ppermeate = Value(c.Ppermeate, "bar");
    m.stageCutEst = Value(c.stageCutEst);
    total(*permeate).ndot = Value(7.0, "kmol/s");
    const std::string message = errorOf([&] { m.go(Calculatable::sequential, 0); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_NE(message.find("Called from function: Membrane12Cstr::pre_calculate"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Called from function: Membrane12Cstr::go"), std::string::npos)
        << message;
    EXPECT_EQ(m.option.value, "P");
    EXPECT_EQ(m.outSplit[0][0].toDouble(), 1.0);
    EXPECT_EQ(total(*permeate).ndot.toDouble(), 7.0);
    EXPECT_EQ(m.nCalculations.value, 0);
  }
}

// The estimate is the module's own unknown: one no split law takes (0, negative, not a
// number) starts again where a new module's does, and the splits are that start's.
TEST_F(Membrane12Calc, AnEstimateWithoutSplitsStartsAgain) {
  for (const bool cstr : {false, true}) {
    SCOPED_TRACE(cstr);
    Membrane12& m = cstr ? static_cast<Membrane12&>(build<Membrane12Cstr>())
                         : static_cast<Membrane12&>(build<Membrane12Rtsc>());
    setState(*feeds[0], 5 * bar, 320.0, 1e-3);
    m.stageCutEst = Value(Membrane12::initialStageCutEst);
    m.go(Calculatable::sequential, 0);
    const double atStart = m.outSplit[0][0].toDouble();
    for (const double estimate : {0.0, -0.1, std::nan("")}) {
      SCOPED_TRACE(estimate);
      m.stageCutEst = Value(estimate);
      m.go(Calculatable::sequential, 0);
      EXPECT_TRUE(m.errors.value.empty()) << m.errors.value.front();
      EXPECT_EQ(m.stageCutEst.toDouble(), Membrane12::initialStageCutEst);
      EXPECT_EQ(m.outSplit[0][0].toDouble(), atStart);
    }
  }
}

// A hole among the inlets is no stream: the checked cast names the function.
TEST_F(Membrane12Calc, AHoleAmongTheInlets) {
  Membrane12Rtsc m(Defaults("GM", ""), 0, nullptr, nullptr, nullptr);
  auto feed = stream("FEED");
  setState(*feed, 5 * bar, 320.0, 1e-3);
  connect(m, *feed, "in2");
  const std::string message = errorOf([&] { m.pre_calculate(); });
  EXPECT_NE(message.find("Dynamic cast error"), std::string::npos) << message;
  EXPECT_NE(message.find("Membrane12Rtsc::pre_calculate"), std::string::npos) << message;
}

// Without inlet the Separator records its connection error; the module stops there.
TEST_F(Membrane12Calc, NoInlet) {
  Membrane12Rtsc m(Defaults("GM", ""), 0, nullptr, nullptr, nullptr);
  auto p = stream("P");
  auto r = stream("R");
  connect(m, *p, "permeate");
  connect(m, *r, "retentate");
  m.go(Calculatable::sequential, 0);
  ASSERT_EQ(m.errors.value.size(), 1u);
  EXPECT_EQ(m.errors.value.front(), "no inlet connected, nothing to do");
  EXPECT_EQ(m.nCalculations.value, 0);
  EXPECT_EQ(m.stageCut.toDouble(), 0.1);
}

// The simultaneous equations are the Separator's: the outlets' flash systems, added once.
TEST_F(Membrane12Calc, EquationSystemIsTheSeparators) {
  Membrane12Rtsc& m = build<Membrane12Rtsc>();
  setState(*feeds[0], 5 * bar, 320.0, 1e-3);
  m.setup_of();
  m.setup_of();
  EXPECT_EQ(m.size(), 4u);
  m.go(Calculatable::sequential, 0);
  EXPECT_EQ(m.calculateResidualsLocal(), 4);
  m.go(Calculatable::simultaneous, 0);
  EXPECT_EQ(m.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_LT(std::fabs(m.residuals[k].toDouble()), 1e-6) << k;
}

// The one-feed testbed's reference situation: every component is conserved, the products
// leave at the permeate pressure and at the feed pressure less the retentate drop, and
// the stage cut is the permeate's share of the feed. Closing the estimate by substitution
// reaches a consistent stage cut.
TEST_F(Membrane12Calc, TestbedFeedConservesEveryComponent) {
  for (const std::string kind : {"Membrane12Rtsc", "Membrane12Cstr"}) {
    SCOPED_TRACE(kind);
    Membrane12& m = kind == "Membrane12Rtsc" ? static_cast<Membrane12&>(build<Membrane12Rtsc>())
                                             : build<Membrane12Cstr>();
    const double permeances[] = {100, 3.3333333333333335, 150, 2};
    for (std::size_t i = 0; i < 4; ++i) m.permeance[i] = Value(permeances[i], "GPU");
    m.Ppermeate = Value(1.2, "bar");
    m.A = Value(20.0, "m2");
    m.deltaPretentate = Value(0.5, "bar");
    setState(*feeds[0], 6.5 * bar, 333.15, 0.001, {0.34, 0.6, 0.058, 0.001, 0.001});
    for (int pass = 0; pass < 200; ++pass) {
      m.go(Calculatable::sequential, 0);
      if (std::fabs(m.stageCut.toDouble() - m.stageCutEst.toDouble()) < 1e-13) break;
      m.stageCutEst = Value(m.stageCut.toDouble());
    }
    ASSERT_TRUE(m.errors.value.empty()) << m.errors.value.front();
    EXPECT_TRUE(m.warnings.value.empty()) << m.warnings.value.front();
    EXPECT_NEAR(m.stageCut.toDouble(), m.stageCutEst.toDouble(), 1e-12);
    EXPECT_GT(m.stageCut.toDouble(), 0.0);
    EXPECT_LT(m.stageCut.toDouble(), 1.0);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const double feed = componentFlow(*feeds[0], i);
      EXPECT_NEAR(componentFlow(*permeate, i) + componentFlow(*retentate, i), feed, 1e-15);
    }
    EXPECT_TRUE(near(total(*permeate).ndot.toDouble(), m.stageCut.toDouble() * 0.001, 1e-12));
    EXPECT_TRUE(near(permeate->P.toDouble(), 1.2 * bar, 1e-15));
    EXPECT_TRUE(near(retentate->P.toDouble(), 6.0 * bar, 1e-15));
    EXPECT_TRUE(near(m.delta.toDouble(), 6.25 / 1.2, 1e-14));
    EXPECT_TRUE(near(permeate->T.toDouble(), 333.15, 1e-12));
    // CO2 and water permeate faster than methane: the permeate is enriched in them.
    EXPECT_GT(total(*permeate).x[0].toDouble(), 0.34);
    EXPECT_LT(total(*retentate).x[0].toDouble(), 0.34);
    EXPECT_GT(total(*retentate).x[1].toDouble(), 0.6);
  }
}

// The splits carry their derivatives: against central differences in the estimate, the
// area and the feed flow, for both rules.
TEST_F(Membrane12Calc, SplitDerivativesAgainstCentralDifferences) {
  enum class Input { stageCutEst, A, feed };
  struct Case {
    const char* kind;
    Input input;
    const char* name;
  };
  const Case cases[] = {
      {"Membrane12Rtsc", Input::stageCutEst, "stageCutEst"},
      {"Membrane12Rtsc", Input::A, "A"},
      {"Membrane12Rtsc", Input::feed, "feed"},
      {"Membrane12Cstr", Input::stageCutEst, "stageCutEst"},
      {"Membrane12Cstr", Input::A, "A"},
      {"Membrane12Cstr", Input::feed, "feed"},
  };
  BaseActive::rollContext(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " d/d " + c.name);
    // Large permeances, so that the splits are far from their small-flux limit; the
    // well-mixed module on an area on which it does not take the whole feed (there every
    // split is 1).
    const bool rtsc = std::string(c.kind) == "Membrane12Rtsc";
    const double area = rtsc ? 50.0 : 0.002;
    auto splitAt = [&](double x, bool seeded) {
      Membrane12& m =
          rtsc ? static_cast<Membrane12&>(build<Membrane12Rtsc>()) : build<Membrane12Cstr>();
      setState(*feeds[0], 5 * bar, 320.0, c.input == Input::feed ? x : 1e-3);
      for (std::size_t i = 0; i < 5; ++i) m.permeance[i] = Value(1000.0 * (i + 1), "GPU");
      m.A = Value(c.input == Input::A ? x : area, "m2");
      m.stageCutEst = Value(c.input == Input::stageCutEst ? x : 0.3);
      Value& seed = c.input == Input::A             ? static_cast<Value&>(m.A)
                    : c.input == Input::stageCutEst ? static_cast<Value&>(m.stageCutEst)
                                                    : total(*feeds[0]).ndot;
      if (seeded) seed.value_rw().setDer(0, 1.0);
      m.pre_calculate();
      std::vector<std::pair<double, double>> result;
      for (std::size_t i = 0; i < 5; ++i)
        result.emplace_back(m.outSplit[0][i].toDouble(), m.outSplit[0][i].value().der(0));
      return result;
    };
    const double x = c.input == Input::stageCutEst ? 0.3 : c.input == Input::A ? area : 1e-3;
    testmembrane::expectDerivativesMatchCentralDifferences(splitAt, x);
  }
  BaseActive::unRollContext();
}

// Stored and restored as its registry's creator will do it: constructed from the store,
// then its variables read back.
TEST_F(Membrane12Calc, RoundTripThroughAStore) {
  Membrane12Cstr& m = build<Membrane12Cstr>();
  m.permeance[2] = Value(150.0, "GPU");
  m.A = Value(20.0, "m2");
  m.stageCutEst = Value(0.25);
  m.deltaPretentate = Value(0.5, "bar");
  MemoryPersistency store;
  const uint32_t id = m.insert(&store);
  Membrane12Cstr back(Defaults(), id, &store, nullptr, nullptr);
  back.readVariables(&store);
  back.readParameters(&store);
  EXPECT_EQ(back.tag(), "GM");
  EXPECT_EQ(back.nOutlets.value, 2);
  EXPECT_EQ(back.beta.toDouble(), 0.99);
  EXPECT_TRUE(near(back.permeance[2].toDouble(), 150 * gpu, 1e-15));
  EXPECT_EQ(back.A.toDouble(), 20.0);
  EXPECT_EQ(back.stageCutEst.toDouble(), 0.25);
  EXPECT_TRUE(back.stageCutEst.input());
  EXPECT_EQ(back.deltaPretentate.toDouble(), 0.5 * bar);
  std::string port = "retentate";
  back.translate(port);
  EXPECT_EQ(port, "out2");
}
