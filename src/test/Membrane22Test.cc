// The two-feed membrane modules: construction and its refusals, the transfer fractions on
// worked examples, the linear-average closed form against the balance it solves, a feed
// without flow, and the sweep testbed's feeds conserving every component.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "MembraneTesting.h"
#include "membranes/Membrane22Linear.h"
#include "membranes/Membrane22Rtsc.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/MultiReactionTransfer.h"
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

std::unique_ptr<Membrane22> make(const std::string& kind, const Defaults& options) {
  if (kind == "Membrane22Rtsc")
    return std::make_unique<Membrane22Rtsc>(options, 0, nullptr, nullptr, nullptr);
  return std::make_unique<Membrane22Linear>(options, 0, nullptr, nullptr, nullptr);
}

// A module of either kind with its two feeds and two products.
class Membrane22Calc : public testrouting::WithKernelComponents {
protected:
  Membrane22& build(const std::string& kind) {
    unit = make(kind, Defaults("GM", "membrane"));
    feed = stream("FEED");
    sweep = stream("PERMEATESWEEP");
    retentate = stream("RETENTATE");
    permeate = stream("PERMEATE");
    connect(*unit, *feed, "retein");
    connect(*unit, *sweep, "permin");
    connect(*unit, *retentate, "reteout");
    connect(*unit, *permeate, "permout");
    return *unit;
  }
  double theta(std::size_t i) const { return unit->transfer->theta[i].toDouble(); }

  std::unique_ptr<Membrane22> unit;
  std::unique_ptr<Stream> feed, sweep, retentate, permeate;
};

const char* const kinds[] = {"Membrane22Rtsc", "Membrane22Linear"};

}  // namespace

TEST_F(Membrane22Calc, EmptyOptions) {
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    Membrane22& m = build(kind);
    EXPECT_EQ(m.type(), kind);
    EXPECT_EQ(m.nStreams.value, 2);
    ASSERT_EQ(m.multiReactions.size(), 1u);
    EXPECT_EQ(m.multiReactions[0]->type(), "MultiReactionTransfer");
    EXPECT_EQ(static_cast<void*>(m.transfer), static_cast<void*>(m.multiReactions[0]));
    EXPECT_EQ(m.option.value, "Ts");
    EXPECT_EQ(m.MTDoption.value, "CSTR");
    EXPECT_TRUE(near(m.U[0].toDouble(), 0.01, 1e-15));
    EXPECT_TRUE(near(m.U[1].toDouble(), 0.01, 1e-15));
    EXPECT_TRUE(m.A.input());
    EXPECT_EQ(m.stageCut.toDouble(), 0.1);
    EXPECT_TRUE(m.stageCut.output());
    EXPECT_EQ(m.delta.toDouble(), 1.0);
    EXPECT_TRUE(m.N.input());
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_TRUE(near(m.permeance[i].toDouble(), gpu, 1e-15));
      EXPECT_TRUE(m.permeance[i].input());
      EXPECT_EQ(m.transfer->theta[i].toDouble(), 0.5);
      EXPECT_FALSE(m.transfer->theta[i].input());
      EXPECT_TRUE(m.transfer->theta[i].output());
      EXPECT_TRUE(m.lambda[i].output());
    }
    EXPECT_EQ(m.inlets[0], feed.get());
    EXPECT_EQ(m.inlets[1], sweep.get());
    EXPECT_EQ(m.outlets[0], retentate.get());
    EXPECT_EQ(m.outlets[1], permeate.get());
    EXPECT_EQ(&m.Q("permeance[H2O]"), &m.permeance[2]);
  }
  auto& linear = dynamic_cast<Membrane22Linear&>(*unit);
  EXPECT_EQ(linear.stageCutEst.toDouble(), 0.5);
  EXPECT_TRUE(linear.stageCutEst.input());
  EXPECT_TRUE(linear.stageCutEst.output());
  EXPECT_EQ(&linear.Q("stageCutEst"), &linear.stageCutEst);
}

// The caller's own options win; those that leave no place for the compartments or the
// permeation are refused, and a first multi-reaction of another type fails its cast.
TEST_F(Membrane22Calc, ConstructionOptions) {
  auto three = make("Membrane22Rtsc", Defaults("GM", "")("nStreams", 3));
  EXPECT_EQ(three->nStreams.value, 3);
  EXPECT_EQ(three->U.size(), 3u);
  struct Case {
    const char* kind;
    Defaults options;
    const char* message;
  };
  const Case cases[] = {
      {"Membrane22Rtsc", Defaults("GM", "")("nStreams", 1)("nmultiReactions", 0),
       "a two-feed membrane module needs nStreams >= 2, not 1"},
      {"Membrane22Linear", Defaults("GM", "")("nStreams", 1),
       "multiReactions[0] has 2 reacting phases but GM only 1 couples"},
      {"Membrane22Linear", Defaults("GM", "")("nmultiReactions", 0),
       "a two-feed membrane module needs nmultiReactions >= 1, not 0"},
      {"Membrane22Rtsc",
       Defaults("GM", "")("embeddedTypemultiReactions[0]", std::string("MultiReaction<2>")),
       "P21MultiReactionTransfer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string message = errorOf([&] { make(c.kind, c.options); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_NE(message.find(std::string(c.kind) + "::" + c.kind), std::string::npos) << message;
  }
}

// N = 1.1 kmol/s, phi = 0.2, delta = 2, x_R = 0.5, x_P = 0, n_R = 0.5, n_P = 0 for CO2:
// the RTSC fraction is 1.1 * 0.2 * (2 * 0.5 - 0) / 0.5 = 0.44; the linear average at the
// estimate 0.5 gives a = 4, b = lambda + 0.25 and b / (4 lambda) = 0.3875. Oxygen is in
// neither feed.
TEST_F(Membrane22Calc, WorkedExamples) {
  struct Case {
    const char* kind;
    double co2;
  };
  const Case cases[] = {{"Membrane22Rtsc", 0.44}, {"Membrane22Linear", 0.3875}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Membrane22& m = build(c.kind);
    setState(*feed, 2 * bar, 350.0, 1.0, {0.5, 0.5, 0.0, 0.0, 0.0});
    setState(*sweep, 1 * bar, 300.0, 0.1, {0.0, 0.0, 0.0, 1.0, 0.0});
    m.A = Value(1.0, "m2");
    // phi = permeance * A * P_P / N = 0.2
    m.permeance[0] = Value(0.2 * 1.1 / 1e5 / gpu, "GPU");
    m.pre_calculate();
    EXPECT_TRUE(near(m.delta.toDouble(), 2.0, 1e-15));
    EXPECT_TRUE(near(m.N.toDouble(), 1.1, 1e-15));
    EXPECT_TRUE(near(m.permeationFactor[0].toDouble(), 0.2, 1e-14));
    EXPECT_TRUE(near(m.lambda[0].toDouble(), 0.5 / 1.1, 1e-14));
    EXPECT_TRUE(near(theta(0), c.co2, 1e-13)) << theta(0);
    EXPECT_TRUE(near(m.Tavg.toDouble(), (350.0 * 1.0 + 300.0 * 0.1) / 1.1, 1e-14));
    EXPECT_EQ(theta(4), 0.5);
    EXPECT_EQ(m.lambda[4].toDouble(), 0.0);
    EXPECT_EQ(m.deltaP[0].toDouble(), 0.0);
    m.post_calculate();
    double sum = 0;
    for (std::size_t i = 0; i < 5; ++i) sum += m.lambda[i].toDouble() * theta(i);
    EXPECT_TRUE(near(m.stageCut.toDouble(), sum, 1e-14));
  }
}

// The closed form solves p_i = n_P x_P,i / N + phi_i (delta xbar_R,i - xbar_P,i) with
// p_i = theta[i] lambda_i and the compositions averaged at the estimate.
TEST_F(Membrane22Calc, LinearAverageSolvesItsBalance) {
  struct Case {
    double stageCutEst, PR, PP, nR, nP;  // bar, kmol/s
    std::vector<double> xR, xP;
    double A;
  };
  const Case cases[] = {
      {0.5, 2.0, 1.0, 1.0, 0.1, {0.5, 0.5, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0, 0.0}, 1e5},
      {0.2, 6.5, 1.2, 1e-3, 1e-4, {0.34, 0.6, 0.058, 0.001, 0.001}, {1.0, 0.0, 0.0, 0.0, 0.0}, 20},
      {0.8, 3.0, 2.5, 0.5, 0.5, {0.2, 0.2, 0.2, 0.2, 0.2}, {0.1, 0.3, 0.1, 0.3, 0.2}, 5e3},
      {0.05, 10.0, 0.5, 2.0, 0.0, {0.9, 0.1, 0.0, 0.0, 0.0}, {0.2, 0.2, 0.2, 0.2, 0.2}, 50},
  };
  const double permeances[] = {100, 3.3333333333333335, 150, 2, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageCutEst);
    auto& m = dynamic_cast<Membrane22Linear&>(build("Membrane22Linear"));
    setState(*feed, c.PR * bar, 340.0, c.nR, c.xR);
    setState(*sweep, c.PP * bar, 330.0, c.nP, c.xP);
    m.A = Value(c.A, "m2");
    for (std::size_t i = 0; i < 5; ++i) m.permeance[i] = Value(permeances[i], "GPU");
    m.stageCutEst = Value(c.stageCutEst);
    m.pre_calculate();
    const double th = c.stageCutEst, N = c.nR + c.nP, delta = c.PR / c.PP;
    for (std::size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const double lambda = (c.nR * c.xR[i] + c.nP * c.xP[i]) / N;
      if (lambda == 0.0) {
        EXPECT_EQ(theta(i), 0.5);
        continue;
      }
      const double phi = m.permeationFactor[i].toDouble();
      const double p = theta(i) * lambda;
      const double yP = p / th, yR = (lambda - p) / (1 - th);
      const double rhs =
          c.nP * c.xP[i] / N + phi * (delta * (c.xR[i] + yR) / 2 - (c.xP[i] + yP) / 2);
      EXPECT_NEAR(p, rhs, 1e-12 * std::max(std::fabs(p), 1e-6));
    }
  }
}

// The linear average's limits and refusals: an estimate of 1 sends everything to the
// permeate, a component without permeance takes the no-flux share, and an estimate or
// pressure ratio without a finite fraction is refused before anything changes.
TEST_F(Membrane22Calc, LinearAverageLimitsAndRefusals) {
  auto& m = dynamic_cast<Membrane22Linear&>(build("Membrane22Linear"));
  setState(*feed, 6.5 * bar, 343.15, 1e-3);
  setState(*sweep, 1.2 * bar, 333.15, 1e-4, {0.5, 0.0, 0.0, 0.5, 0.0});
  m.stageCutEst = Value(1.0);
  m.pre_calculate();
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(near(theta(i), 1.0, 1e-14)) << i;
  m.stageCutEst = Value(0.3);
  m.permeance[3] = Value(0.0, "GPU");
  m.pre_calculate();
  const double nR3 = 1e-3 * testrouting::kernelFeed[3], nP3 = 1e-4 * 0.5;
  EXPECT_TRUE(near(theta(3), nP3 / (nR3 + nP3), 1e-14));

  struct Case {
    const char* name;
    double stageCutEst;
    double deltaPretentate;  // bar
    const char* message;
  };
  const Case cases[] = {
      {"negative ratio", 0.3, 14.0, "GM: the pressure ratio delta = -0.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.transfer->theta[0] = Value(0.77);
    m.deltaP[0] = Value(123.0, "Pa");
    m.stageCutEst = Value(c.stageCutEst);
    m.deltaPretentate = Value(c.deltaPretentate, "bar");
    const std::string message = errorOf([&] { m.go(Calculatable::sequential, 0); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_NE(message.find("Called from function: Membrane22Linear::pre_calculate"),
              std::string::npos)
        << message;
    EXPECT_EQ(theta(0), 0.77);
    EXPECT_EQ(m.deltaP[0].toDouble(), 123.0);
  }

  // The estimate is the module's own unknown: one the law does not take (0, negative, not
  // a number) starts again where a new module's does, and the fractions are that start's.
  m.deltaPretentate = Value(0.0, "bar");
  m.stageCutEst = Value(Membrane22Linear::initialStageCutEst);
  m.pre_calculate();
  const double atStart = theta(0);
  for (const double estimate : {0.0, -0.2, std::nan("")}) {
    SCOPED_TRACE(estimate);
    m.stageCutEst = Value(estimate);
    m.go(Calculatable::sequential, 0);
    EXPECT_TRUE(m.errors.value.empty()) << m.errors.value.front();
    EXPECT_EQ(m.stageCutEst.toDouble(), Membrane22Linear::initialStageCutEst);
    EXPECT_EQ(theta(0), atStart);
  }
}

// Without feed flow the fractions fall back to 0.5 and nothing divides by zero.
TEST_F(Membrane22Calc, NoFeedFlow) {
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    Membrane22& m = build(kind);
    setState(*feed, 6.5 * bar, 343.15, 0.0);
    setState(*sweep, 1.2 * bar, 333.15, 0.0, {1.0, 0.0, 0.0, 0.0, 0.0});
    m.pre_calculate();
    EXPECT_EQ(m.Tavg.toDouble(), 298.15);
    EXPECT_EQ(m.N.toDouble(), 0.0);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(theta(i), 0.5);
      EXPECT_EQ(m.permeationFactor[i].toDouble(), 0.0);
      EXPECT_EQ(m.lambda[i].toDouble(), 0.0);
    }
    ASSERT_EQ(m.warnings.value.size(), 1u);
    EXPECT_EQ(m.warnings.value.front(), "no feed flow: nothing permeates");
  }
}

// At level 5 the linear average writes the estimate it works at once, before the fractions;
// the other law has no estimate to write.
TEST_F(Membrane22Calc, LinearAverageLogsItsEstimateBeforeTheFractions) {
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    Membrane22& m = build(kind);
    setState(*feed, 2 * bar, 350.0, 1.0, {0.5, 0.5, 0.0, 0.0, 0.0});
    setState(*sweep, 1 * bar, 300.0, 0.1, {0.0, 0.0, 0.0, 1.0, 0.0});
    m.setVerbosity(5);
    testing::internal::CaptureStdout();
    m.pre_calculate();
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string head = kind + "::pre_calculate ***** ";
    const std::size_t estimate = log.find(head + "stageCutEst = 0.5");
    const std::size_t first = log.find(head + "theta[0] = ");
    ASSERT_NE(first, std::string::npos) << log;
    if (kind == "Membrane22Linear") {
      EXPECT_LT(estimate, first) << log;
      EXPECT_EQ(log.find(head + "stageCutEst = ", estimate + 1), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("stageCutEst"), std::string::npos) << log;
    }
  }
}

// The sweep testbed's reference situation: every component is conserved, the permeate
// carries stageCut = sum lambda_i theta_i of the total feed, the products leave at the
// feed pressures less the drops. The linear average's estimate is closed by substitution.
TEST_F(Membrane22Calc, TestbedFeedsConserveEveryComponent) {
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    Membrane22& m = build(kind);
    const double permeances[] = {100, 3.3333333333333335, 150, 2};
    for (std::size_t i = 0; i < 4; ++i) m.permeance[i] = Value(permeances[i], "GPU");
    m.A = Value(20.0, "m2");
    m.deltaPretentate = Value(0.5, "bar");
    setState(*feed, 6.5 * bar, 343.15, 0.001, {0.34, 0.6, 0.058, 0.001, 0.001});
    setState(*sweep, 1.2 * bar, 333.15, 0.0001, {1.0, 0.0, 0.0, 0.0, 0.0});
    auto* linear = dynamic_cast<Membrane22Linear*>(&m);
    for (int pass = 0; pass < 200; ++pass) {
      m.go(Calculatable::sequential, 0);
      if (!linear) break;
      if (std::fabs(m.stageCut.toDouble() - linear->stageCutEst.toDouble()) < 1e-13) break;
      linear->stageCutEst = Value(m.stageCut.toDouble());
    }
    ASSERT_TRUE(m.errors.value.empty()) << m.errors.value.front();
    if (linear) {
      EXPECT_NEAR(m.stageCut.toDouble(), linear->stageCutEst.toDouble(), 1e-12);
    }
    double sum = 0;
    for (std::size_t i = 0; i < 5; ++i) sum += m.lambda[i].toDouble() * theta(i);
    EXPECT_TRUE(near(m.stageCut.toDouble(), sum, 1e-14));
    EXPECT_GT(m.stageCut.toDouble(), 0.1);
    EXPECT_LT(m.stageCut.toDouble(), 1.0);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const double in = componentFlow(*feed, i) + componentFlow(*sweep, i);
      EXPECT_NEAR(componentFlow(*retentate, i) + componentFlow(*permeate, i), in, 1e-15);
      EXPECT_NEAR(componentFlow(*permeate, i), theta(static_cast<std::size_t>(i)) * in, 1e-15);
    }
    EXPECT_TRUE(near(total(*permeate).ndot.toDouble(), m.stageCut.toDouble() * 1.1e-3, 1e-12));
    EXPECT_TRUE(near(retentate->P.toDouble(), 6.0 * bar, 1e-12));
    EXPECT_TRUE(near(permeate->P.toDouble(), 1.2 * bar, 1e-12));
    EXPECT_TRUE(near(m.delta.toDouble(), 6.25 / 1.2, 1e-14));
    // CO2 permeates, methane stays.
    EXPECT_GT(theta(0), theta(1));
    EXPECT_GT(total(*retentate).x[1].toDouble(), 0.6);
  }
}

// The linear average's equations are the exchanger's: a second set-up adds nothing, and
// the residual count is the base's.
TEST_F(Membrane22Calc, LinearAverageEquationsAreTheExchangers) {
  auto& m = dynamic_cast<Membrane22Linear&>(build("Membrane22Linear"));
  setState(*feed, 6.5 * bar, 343.15, 1e-3);
  setState(*sweep, 1.2 * bar, 333.15, 1e-4, {1.0, 0.0, 0.0, 0.0, 0.0});
  m.go(Calculatable::sequential, 0);
  ASSERT_TRUE(m.errors.value.empty()) << m.errors.value.front();
  const std::size_t n = m.size();
  EXPECT_GT(n, 0u);
  m.setup_of();
  EXPECT_EQ(m.size(), n);
  EXPECT_EQ(m.calculateResidualsLocal(), m.MultiExchanger::calculateResidualsLocal());
  EXPECT_EQ(m.stageCutEst.toDouble(), 0.5);
}

// The transfer fractions carry their derivatives: against central differences in the
// estimate and the area, for both laws.
TEST_F(Membrane22Calc, FractionDerivativesAgainstCentralDifferences) {
  struct Case {
    const char* kind;
    bool estimate;  // else the area
  };
  const Case cases[] = {
      {"Membrane22Rtsc", false}, {"Membrane22Linear", false}, {"Membrane22Linear", true}};
  BaseActive::rollContext(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.estimate ? " d/d stageCutEst" : " d/d A"));
    auto fractionsAt = [&](double x, bool seeded) {
      Membrane22& m = build(c.kind);
      setState(*feed, 6.5 * bar, 343.15, 1e-3);
      setState(*sweep, 1.2 * bar, 333.15, 1e-4, {0.5, 0.0, 0.0, 0.5, 0.0});
      for (std::size_t i = 0; i < 5; ++i) m.permeance[i] = Value(100.0 * (i + 1), "GPU");
      m.A = Value(c.estimate ? 20.0 : x, "m2");
      auto* linear = dynamic_cast<Membrane22Linear*>(&m);
      if (linear) linear->stageCutEst = Value(c.estimate ? x : 0.3);
      if (seeded) {
        Value& seed = c.estimate ? static_cast<Value&>(linear->stageCutEst) : m.A;
        seed.value_rw().setDer(0, 1.0);
      }
      m.pre_calculate();
      std::vector<std::pair<double, double>> result;
      for (std::size_t i = 0; i < 5; ++i)
        result.emplace_back(theta(i), m.transfer->theta[i].value().der(0));
      return result;
    };
    const double x = c.estimate ? 0.3 : 20.0;
    testmembrane::expectDerivativesMatchCentralDifferences(fractionsAt, x);
  }
  BaseActive::unRollContext();
}

// A component whose feeds sum below zero (a Newton iterate past a vanishing flow) moves
// nothing: its share is the no-flux one, nP_i/(nR_i + nP_i), for both laws, with either
// side the negative one; the transfer theta (nR_i + nP_i) - nP_i is zero to rounding. (A
// share of 0.5 moved half the difference, out of a side holding none of it.)
TEST_F(Membrane22Calc, ANegativeFeedSumMovesNothing) {
  struct Case {
    const char* kind;
    std::vector<double> feed, sweep;  // mole fractions
  };
  const std::vector<double> air = {0.6, 0.2, 0.0, 0.15, 0.05};
  const Case cases[] = {
      {"Membrane22Rtsc", {0.6, 0.2 + 1e-3, -1e-3, 0.15, 0.05}, {1.0, 0.0, 0.0, 0.0, 0.0}},
      {"Membrane22Linear", {0.6, 0.2 + 1e-3, -1e-3, 0.15, 0.05}, {1.0, 0.0, 0.0, 0.0, 0.0}},
      {"Membrane22Rtsc", air, {1.0 + 1e-3, 0.0, -1e-3, 0.0, 0.0}},
      {"Membrane22Linear", air, {1.0 + 1e-3, 0.0, -1e-3, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.feed[2] < 0.0 ? " feed" : " sweep"));
    Membrane22& m = build(c.kind);
    setState(*feed, 6.5 * bar, 343.15, 1e-3, c.feed);
    setState(*sweep, 1.2 * bar, 333.15, 1e-4, c.sweep);
    m.permeance[2] = Value(1e-6 / gpu, "GPU");
    m.pre_calculate();
    const double nR = componentFlow(*feed, 2), nP = componentFlow(*sweep, 2);
    ASSERT_LT(nR + nP, 0.0);
    EXPECT_NEAR(theta(2), nP / (nR + nP), 1e-15);
    EXPECT_NEAR(theta(2) * (nR + nP) - nP, 0.0, 1e-20);
    // The other components follow their law.
    EXPECT_GT(theta(0), 0.0);
    EXPECT_LT(theta(0), 1.0);
  }
}

// A permeate side at or below zero pressure at mid-drop has no finite ratio or factor:
// refused by name before anything changes, as an error the module records, not thrown: a
// throw inside a multi-stage module would end the whole calculation from one stage's pass.
TEST_F(Membrane22Calc, RefusesANonPositivePermeatePressure) {
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    Membrane22& m = build(kind);
    setState(*feed, 6.5 * bar, 343.15, 1e-3);
    setState(*sweep, 1.2 * bar, 333.15, 1e-4, {1.0, 0.0, 0.0, 0.0, 0.0});
    m.deltaPpermeate = Value(3.0, "bar");
    m.deltaP[1] = Value(123.0, "Pa");
    ASSERT_NO_THROW(m.go(Calculatable::sequential, 0));
    ASSERT_EQ(m.errors.value.size(), 1u);
    EXPECT_EQ(m.errors.value.front(),
              "the permeate pressure at mid-drop -30000 m^-1 kg s^-2 (P of PERMEATESWEEP less half "
              "of deltaPpermeate = 300000 m^-1 kg s^-2) must be positive");
    EXPECT_EQ(m.deltaP[1].toDouble(), 123.0);
    EXPECT_EQ(theta(0), 0.5);
    EXPECT_EQ(m.nCalculations.value, 0);
    // Called alone, the law's preparation throws it.
    const std::string message = errorOf([&] { m.pre_calculate(); });
    EXPECT_NE(message.find("GM: the permeate pressure at mid-drop -30000 m^-1 kg s^-2 must be "
                           "positive"),
              std::string::npos)
        << message;
    m.deltaPpermeate = Value(0.0, "bar");
    m.go(Calculatable::sequential, 0);
    EXPECT_TRUE(m.errors.value.empty()) << m.errors.value.front();
  }
}

// Stored and restored as the registry's creator will do it: the exchanger restores the
// transfer, the module finds it again, and the inputs come back.
TEST_F(Membrane22Calc, RoundTripThroughAStore) {
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    Membrane22& m = build(kind);
    m.permeance[0] = Value(100.0, "GPU");
    m.A = Value(20.0, "m2");
    m.deltaPretentate = Value(0.5e5, "Pa");
    if (auto* linear = dynamic_cast<Membrane22Linear*>(&m)) linear->stageCutEst = Value(0.25);
    MemoryPersistency store;
    const uint32_t id = m.insert(&store);
    std::unique_ptr<Membrane22> back;
    if (kind == "Membrane22Rtsc")
      back = std::make_unique<Membrane22Rtsc>(Defaults(), id, &store, nullptr, nullptr);
    else
      back = std::make_unique<Membrane22Linear>(Defaults(), id, &store, nullptr, nullptr);
    back->readVariables(&store);
    back->readParameters(&store);
    EXPECT_EQ(back->tag(), "GM");
    EXPECT_EQ(back->nStreams.value, 2);
    ASSERT_NE(back->transfer, nullptr);
    EXPECT_EQ(static_cast<void*>(back->transfer), static_cast<void*>(back->multiReactions[0]));
    EXPECT_TRUE(near(back->permeance[0].toDouble(), 100 * gpu, 1e-15));
    EXPECT_EQ(back->A.toDouble(), 20.0);
    EXPECT_EQ(back->deltaPretentate.toDouble(), 0.5e5);
    EXPECT_EQ(back->option.value, "Ts");
    if (auto* linear = dynamic_cast<Membrane22Linear*>(back.get())) {
      EXPECT_EQ(linear->stageCutEst.toDouble(), 0.25);
    }
    std::string port = "permout";
    back->translate(port);
    EXPECT_EQ(port, "out2");
  }
}

// Feed, area and permeance that are no finite number in their range are refused by name
// before anything changes (taken as given, a negative area finishes with no error, a
// negative permeance moves gas from the sweep into the retentate, a negative feed gives
// negative retentate flows), and the module calculates once the input is put right.
TEST_F(Membrane22Calc, BadInputsAreRefusedByNameAndTheModuleRecovers) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double A;         // m2
    double co2;       // GPU
    double feedFlow;  // kmol/s
    const char* message;
  };
  const Case cases[] = {
      {"negative area", -5.0, 100.0, 0.001, "A = -5 m^2 must lie in [0, inf)"},
      {"area NaN", nan, 100.0, 0.001, "A = nan m^2"},
      {"area +inf", inf, 100.0, 0.001, "A = inf m^2"},
      {"area -inf", -inf, 100.0, 0.001, "A = -inf m^2"},
      {"negative permeance", 20.0, -100.0, 0.001,
       "permeance[0] = -3.34642790573e-11 kmol m^-1 kg^-1 s must lie in [0, inf)"},
      {"permeance NaN", 20.0, nan, 0.001, "permeance[0] = nan"},
      {"permeance +inf", 20.0, inf, 0.001, "permeance[0] = inf"},
      {"negative feed", 20.0, 100.0, -0.01,
       "inlet FEED flow = -0.01 kmol s^-1 must lie in [0, inf)"},
      {"feed NaN", 20.0, 100.0, nan, "inlet FEED flow = nan"},
      {"feed +inf", 20.0, 100.0, inf, "inlet FEED flow = inf"},
  };
  for (const std::string kind : kinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(kind + ": " + c.name);
      Membrane22& m = build(kind);
      setState(*sweep, 1.2 * bar, 333.15, 1e-4, {1.0, 0.0, 0.0, 0.0, 0.0});
      setState(*feed, 6.5 * bar, 343.15, 0.001);
      total(*feed).ndot = Value(c.feedFlow, "kmol/s");
      m.A = Value(c.A, "m2");
      m.permeance[0] = Value(c.co2, "GPU");
      const double untouched = total(*retentate).ndot.toDouble();
      m.go(Calculatable::sequential, 0);
      ASSERT_FALSE(m.errors.value.empty());
      bool named = false;
      for (const std::string& e : m.errors.value) named = named || e.find(c.message) == 0;
      EXPECT_TRUE(named) << m.errors.value.front();
      EXPECT_EQ(m.nCalculations.value, 0);
      EXPECT_EQ(total(*retentate).ndot.toDouble(), untouched);
      setState(*feed, 6.5 * bar, 343.15, 0.001);
      m.A = Value(20.0, "m2");
      m.permeance[0] = Value(100.0, "GPU");
      m.go(Calculatable::sequential, 0);
      ASSERT_TRUE(m.errors.value.empty()) << m.errors.value.front();
      EXPECT_NEAR(componentFlow(*retentate, 0) + componentFlow(*permeate, 0), 0.00034 + 1e-4,
                  1e-15);
      EXPECT_GT(componentFlow(*permeate, 0), 1e-4);
    }
  }
}

// Without retentate feed there is no gas to permeate: the sweep passes as it came, the
// empty retentate leaves at its feed's temperature (not at a few kelvin), and the module says
// so with a warning, not an unknown error code or nothing.
TEST_F(Membrane22Calc, NoRetentateFeedPassesTheSweep) {
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    Membrane22& m = build(kind);
    setState(*feed, 6.5 * bar, 343.15, 0.0);
    setState(*sweep, 1.2 * bar, 333.15, 1e-4, {1.0, 0.0, 0.0, 0.0, 0.0});
    m.A = Value(20.0, "m2");
    m.permeance[0] = Value(100.0, "GPU");
    m.go(Calculatable::sequential, 0);
    EXPECT_TRUE(m.errors.value.empty()) << m.errors.value.front();
    EXPECT_NE(std::find(m.warnings.value.begin(), m.warnings.value.end(),
                        "no retentate feed: nothing permeates"),
              m.warnings.value.end());
    EXPECT_EQ(total(*retentate).ndot.toDouble(), 0.0);
    EXPECT_NEAR(retentate->T.toDouble(), 343.15, 1e-6);
    EXPECT_NEAR(componentFlow(*permeate, 0), 1e-4, 1e-18);
    // The sweep alone passes the solid (0.2 W/K against 2.9 W/K of flow): a little cooler.
    EXPECT_NEAR(permeate->T.toDouble(), 333.15, 3.0);
    EXPECT_NEAR(m.stageCut.toDouble(), 1.0, 1e-15);
  }
}

// A sweep above the retentate pressure would run the laws backwards (a stage cut of
// -0.53 and a permeate at 737 K, or a thrown failed precondition): refused by name.
TEST_F(Membrane22Calc, PermeateSideAboveTheRetentateIsRefused) {
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    Membrane22& m = build(kind);
    setState(*feed, 6.5 * bar, 343.15, 0.001);
    setState(*sweep, 13.0 * bar, 333.15, 1e-4, {1.0, 0.0, 0.0, 0.0, 0.0});
    m.go(Calculatable::sequential, 0);
    ASSERT_EQ(m.errors.value.size(), 1u);
    EXPECT_EQ(m.errors.value.front(),
              "the permeate pressure at mid-drop 13.000000 bar (P of PERMEATESWEEP) is above the "
              "retentate's 6.500000 bar (P of FEED): the pressure ratio delta must be at least 1");
    EXPECT_EQ(m.nCalculations.value, 0);
    setState(*sweep, 1.2 * bar, 333.15, 1e-4, {1.0, 0.0, 0.0, 0.0, 0.0});
    m.go(Calculatable::sequential, 0);
    EXPECT_TRUE(m.errors.value.empty()) << m.errors.value.front();
  }
}

// A law that moves more than a side holds: with phi = 1 the RTSC law's share of CO2 is
// 1.1 * 1 * (2 * 0.5) / 0.5 = 2.2, a move of 1.1 kmol/s out of a feed of 0.5. The transfer
// caps every move at 0.5 / 1.1 = 0.4545 of the law's, and the stage's outlets are no
// answer of the law: the calculation's error names the factor. At phi = 0.2 (a share of
// 0.44) the law holds, the transfer is not capped, and the streams gain entropy.
TEST_F(Membrane22Calc, ATransferCappedBelowItsLawIsTheStagesError) {
  struct Case {
    double phi;
    double factor;
  };
  const Case cases[] = {{1.0, 0.5 / 1.1}, {0.2, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phi);
    Membrane22& m = build("Membrane22Rtsc");
    setState(*feed, 2 * bar, 350.0, 1.0, {0.5, 0.0, 0.0, 0.5, 0.0});
    setState(*sweep, 1 * bar, 350.0, 0.1, {0.0, 0.0, 0.0, 1.0, 0.0});
    m.A = Value(1.0, "m2");
    m.permeance[0] = Value(c.phi * 1.1 / 1e5 / gpu, "GPU");
    m.go(Calculatable::sequential, 0);
    EXPECT_TRUE(near(m.transfer->factor.toDouble(), c.factor, 1e-12))
        << m.transfer->factor.toDouble();
    if (c.factor < 1.0) {
      ASSERT_EQ(m.errors.value.size(), 1u);
      EXPECT_EQ(m.errors.value.front().rfind("the permeation law moves more than a side holds: "
                                             "the transfer is capped at 0.454545 of the law's",
                                             0),
                0u)
          << m.errors.value.front();
      EXPECT_NEAR(componentFlow(*retentate, 0), 0.0, 1e-12);
    } else {
      EXPECT_TRUE(m.errors.value.empty()) << m.errors.value.front();
      EXPECT_NEAR(componentFlow(*permeate, 0), 0.44 * 0.5, 1e-12);
    }
  }
  // The exchanger's area is the membrane's.
  EXPECT_EQ(unit->A.description(), "Membrane area");
}
