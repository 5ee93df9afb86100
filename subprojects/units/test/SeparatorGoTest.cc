// The separator's calculation: normalisation of the split fractions, the pressure options,
// the outlet flows and compositions, the duty, the simultaneous mode, the inverse split
// calculation, and the refusals that leave every outlet as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/phases/Mass.h"
#include "orvan/streams/StreamOne.h"
#include "orvan/units/Separator.h"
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

// A separator with its feed streams and outlet streams, all vapour unless told otherwise.
class SeparatorCalc : public testrouting::WithKernelComponents {
protected:
  Separator& build(int nOutlets, int nFeeds = 1) {
    sep = std::make_unique<Separator>(Defaults("SEP", "separator")("nOutlets", nOutlets), 0,
                                      nullptr, nullptr, nullptr);
    for (int k = 0; k < nFeeds; ++k) {
      feeds.push_back(stream("FEED" + std::to_string(k + 1)));
      connect(*sep, *feeds.back(), "in" + std::to_string(k + 1));
    }
    for (int j = 0; j < nOutlets; ++j) {
      outs.push_back(stream("OUT" + std::to_string(j + 1)));
      connect(*sep, *outs.back(), "out" + std::to_string(j + 1));
    }
    return *sep;
  }
  void setSplits(int outlet, const std::vector<double>& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
      sep->outSplit[static_cast<std::size_t>(outlet)][i] = Value(s[i]);
  }

  std::unique_ptr<Separator> sep;
  std::vector<std::unique_ptr<Stream>> feeds;
  std::vector<std::unique_ptr<Stream>> outs;
};

bool near(double actual, double expected, double relative) {
  return std::fabs(actual - expected) <= relative * std::max(1.0, std::fabs(expected));
}

}  // namespace

TEST_F(SeparatorCalc, NormalisationMakesEachComponentAddUpToOne) {
  struct Case {
    const char* name;
    int nOutlets;
    // Per component: the fractions of every outlet before and after.
    std::vector<std::vector<double>> before;
    std::vector<std::vector<double>> after;
  };
  const Case cases[] = {
      {"the last outlet takes the remainder",
       2,
       {{0.3, 5.0}, {0.8, 5.0}},
       {{0.3, 0.7}, {0.8, 0.2}}},
      {"above one every fraction is divided by the sum with the last",
       3,
       {{0.6, 0.7, 0.4}},
       {{0.6 / 1.7, 0.7 / 1.7, 0.4 / 1.7}}},
      {"a negative fraction counts as zero and stays stored", 2, {{-0.2, 0.3}}, {{-0.2, 1.0}}},
      {"a negative fraction is rescaled with the others",
       3,
       {{-0.5, 1.2, 0.3}},
       {{-0.5 / 1.5, 1.2 / 1.5, 0.3 / 1.5}}},
      {"exactly one leaves nothing for the last", 3, {{0.4, 0.6, 0.9}}, {{0.4, 0.6, 0.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(c.nOutlets);
    for (std::size_t i = 0; i < c.before.size(); ++i)
      for (std::size_t j = 0; j < c.before[i].size(); ++j)
        sep->outSplit[j][i] = Value(c.before[i][j]);
    sep->normalize_();
    for (std::size_t i = 0; i < c.after.size(); ++i)
      for (std::size_t j = 0; j < c.after[i].size(); ++j)
        EXPECT_TRUE(near(sep->outSplit[j][i].toDouble(), c.after[i][j], 1e-15))
            << "outSplit[" << j << "][" << i << "] = " << sep->outSplit[j][i].toDouble();
    feeds.clear();
    outs.clear();
  }
}

// One feed at 5 bar and 320 K, split 0.3 / 0.7 for every component, under each pressure
// option; beta is 0.9, so the largest drop allowed is 4.5 bar.
TEST_F(SeparatorCalc, PressureOptions) {
  struct Case {
    const char* option;
    double P, deltaP, K;               // inputs as the option reads them (K in drops of vdot^2)
    std::vector<double> stream;        // "deltaPstream" for "S", bar
    std::vector<double> outlets;       // expected outlet pressures, bar
    double expectedDeltaP, expectedP;  // bar
    bool clipped;
  };
  const Case cases[] = {
      {"P", 3, 0, 0, {}, {3, 3}, 2, 3, false},
      {"D", 0, 1.5, 0, {}, {3.5, 3.5}, 1.5, 3.5, false},
      {"D", 0, 4.8, 0, {}, {0.5, 0.5}, 4.8, 0.5, true},
      {"K", 0, 0, 1.0, {}, {4, 4}, 1, 4, false},
      {"S", 0, 0, 0, {1, 4.6}, {4, 0.5}, 4.5, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " deltaP " + std::to_string(c.deltaP));
    feeds.clear();
    outs.clear();
    build(2);
    setState(*feeds[0], 5 * bar, 320.0, 1e-3);
    const double vdot = total(*feeds[0]).vdot.toDouble();
    setSplits(0, {0.3, 0.3, 0.3, 0.3, 0.3});
    sep->option = std::string(c.option);
    sep->T = Value(310.0, "K");
    sep->P = Value(c.P * bar, "Pa");
    sep->deltaP = Value(c.deltaP * bar, "Pa");
    sep->flowcoefficient = Value(c.K * bar / vdot / vdot, "kg/m7");
    for (std::size_t j = 0; j < c.stream.size(); ++j)
      sep->deltaPstream[j] = Value(c.stream[j] * bar, "Pa");
    sep->go(Calculatable::sequential, 0);

    for (std::size_t j = 0; j < 2; ++j) {
      EXPECT_TRUE(near(outs[j]->P.toDouble(), c.outlets[j] * bar, 1e-12)) << outs[j]->P.toDouble();
      EXPECT_EQ(outs[j]->T.toDouble(), 310.0);
      EXPECT_EQ(outs[j]->nCalculations.value, 1);  // flashed
      if (std::string(c.option) != "S") {
        EXPECT_TRUE(near(sep->deltaPstream[j].toDouble(), c.expectedDeltaP * bar, 1e-12));
      }
    }
    EXPECT_TRUE(near(sep->deltaP.toDouble(), c.expectedDeltaP * bar, 1e-12))
        << sep->deltaP.toDouble();
    EXPECT_TRUE(near(sep->P.toDouble(), c.expectedP * bar, 1e-12)) << sep->P.toDouble();
    EXPECT_TRUE(near(sep->flowcoefficient.toDouble(), c.expectedDeltaP * bar / vdot / vdot, 1e-12));
    EXPECT_EQ(sep->deltaPMax.toDouble(), 5 * bar);
    EXPECT_TRUE(near(sep->Tavg.toDouble(), 320.0, 1e-12));
    ASSERT_EQ(sep->warnings.value.size(), c.clipped ? 1u : 0u);
    if (c.clipped) {
      EXPECT_EQ(sep->warnings.value.front(), "DeltaP clipped");
    }
    EXPECT_EQ(sep->nCalculations.value, 1);
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(near(componentFlow(*outs[0], i), 0.3 * componentFlow(*feeds[0], i), 1e-12));
      EXPECT_TRUE(near(componentFlow(*outs[1], i), 0.7 * componentFlow(*feeds[0], i), 1e-12));
    }
    EXPECT_TRUE(near(sep->outSplitTotal[0].toDouble(), 1.5, 1e-15));
    EXPECT_TRUE(near(sep->outSplitTotal[1].toDouble(), 3.5, 1e-15));
  }
}

TEST_F(SeparatorCalc, AnUnknownPressureOptionIsRefused) {
  build(2);
  setState(*feeds[0], 5 * bar, 320.0, 1e-3);
  sep->option = std::string("X");
  const std::string message = errorOf([&] { sep->go(Calculatable::sequential, 0); });
  EXPECT_NE(message.find("Model browsing error: Object X not found in model"), std::string::npos)
      << message;
  EXPECT_NE(message.find("of type pressure option"), std::string::npos) << message;
  EXPECT_NE(message.find("Called from function: Separator::go"), std::string::npos) << message;
  EXPECT_EQ(sep->nCalculations.value, 0);
}

// Two inlets of different state and composition: the outlets carry the summed component
// flows split as set, at the lowest inlet pressure less the drop, and the duty closes the
// enthalpy balance, which holds only if the mixed feed's "h" is that of the mixture.
TEST_F(SeparatorCalc, DutyOfTwoInlets) {
  build(2, 2);
  setState(*feeds[0], 5 * bar, 350.0, 1e-3);
  setState(*feeds[1], 4 * bar, 300.0, 5e-4, {0.9, 0.05, 0.0, 0.05, 0.0});
  const std::vector<double> s = {0.5, 0.2, 0.9, 0.1, 0.0};
  setSplits(0, s);
  sep->T = Value(320.0, "K");
  sep->go(Calculatable::sequential, 0);
  ASSERT_TRUE(sep->errors.value.empty()) << sep->errors.value.front();

  const double in = enthalpyFlow(*feeds[0]) + enthalpyFlow(*feeds[1]);
  const double out = enthalpyFlow(*outs[0]) + enthalpyFlow(*outs[1]);
  EXPECT_NEAR(sep->duty.toDouble(), in - out, 1e-9 * (std::fabs(in) + std::fabs(out)));
  EXPECT_GT(std::fabs(sep->duty.toDouble()), 1.0);  // the outlets are not at the mixed state
  EXPECT_EQ(sep->energyBalance().toDouble(), sep->duty.toDouble());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const double feed = componentFlow(*feeds[0], i) + componentFlow(*feeds[1], i);
    EXPECT_TRUE(near(componentFlow(*outs[0], i), s[static_cast<std::size_t>(i)] * feed, 1e-12));
    EXPECT_TRUE(near(componentFlow(*outs[0], i) + componentFlow(*outs[1], i), feed, 1e-12));
  }
  const double m0 = total(*feeds[0]).mdot.toDouble();
  const double m1 = total(*feeds[1]).mdot.toDouble();
  EXPECT_TRUE(near(sep->Tavg.toDouble(), (350.0 * m0 + 300.0 * m1) / (m0 + m1), 1e-12));
  EXPECT_EQ(sep->deltaPMax.toDouble(), 4 * bar);
  EXPECT_EQ(outs[0]->P.toDouble(), sep->P.toDouble());
  EXPECT_EQ(outs[0]->flowoption.value, "Nx");
}

// Without a flowing inlet every outlet is empty, keeps the composition the first outlet
// held, and the duty is zero, also after a calculation with flow.
TEST_F(SeparatorCalc, NoFlowingInlet) {
  build(2);
  setState(*feeds[0], 5 * bar, 320.0, 1e-3);
  sep->go(Calculatable::sequential, 0);
  ASSERT_NE(sep->duty.toDouble(), 0.0);
  const std::vector<double> held = {0.1, 0.2, 0.3, 0.15, 0.25};
  for (std::size_t i = 0; i < held.size(); ++i) total(*outs[0]).x[i] = Value(held[i]);
  setState(*feeds[0], 5 * bar, 320.0, 0.0);
  sep->go(Calculatable::sequential, 0);
  EXPECT_EQ(sep->Tavg.toDouble(), 298.15);
  EXPECT_EQ(sep->deltaPMax.toDouble(), 101325.0);
  EXPECT_EQ(sep->duty.toDouble(), 0.0);
  for (const auto& out : outs) {
    EXPECT_EQ(total(*out).ndot.toDouble(), 0.0);
    for (std::size_t i = 0; i < held.size(); ++i)
      EXPECT_TRUE(near(total(*out).x[i].toDouble(), held[i], 1e-15)) << out->tag() << " " << i;
  }
}

// A negative fraction sends nothing to its outlet and stays stored.
TEST_F(SeparatorCalc, NegativeSplitSendsNothing) {
  build(2);
  setState(*feeds[0], 5 * bar, 320.0, 1e-3);
  setSplits(0, {-0.2, 0.5, 0.5, 0.5, 0.5});
  sep->go(Calculatable::sequential, 0);
  EXPECT_EQ(componentFlow(*outs[0], 0), 0.0);
  EXPECT_TRUE(near(componentFlow(*outs[1], 0), componentFlow(*feeds[0], 0), 1e-12));
  EXPECT_EQ(sep->outSplit[0][0].toDouble(), -0.2);
  EXPECT_EQ(sep->outSplit[1][0].toDouble(), 1.0);
}

// In simultaneous mode the outlets are not flashed: they take the unit's T, their balances
// and properties are brought up to date, and the flash residuals show the change of T.
TEST_F(SeparatorCalc, SimultaneousModeEvaluatesInsteadOfFlashing) {
  build(2);
  setState(*feeds[0], 5 * bar, 320.0, 1e-3);
  setSplits(0, {0.3, 0.3, 0.3, 0.3, 0.3});
  sep->T = Value(310.0, "K");
  sep->go(Calculatable::sequential, 0);
  ASSERT_EQ(sep->size(), 4u);
  const double H310 = total(*outs[0]).H.toDouble();
  sep->T = Value(330.0, "K");
  sep->go(Calculatable::simultaneous, 0);
  EXPECT_EQ(outs[0]->nCalculations.value, 1);
  EXPECT_EQ(outs[1]->nCalculations.value, 1);
  EXPECT_EQ(sep->nCalculations.value, 2);
  auto reference = stream("REF");
  setState(*reference, 5 * bar, 330.0, 3e-4);
  EXPECT_TRUE(near(total(*outs[0]).H.toDouble(), total(*reference).H.toDouble(), 1e-9));
  EXPECT_NE(total(*outs[0]).H.toDouble(), H310);
  // Residual 0 of each outlet is its temperature specification against the flash's own T.
  const double expected = 1000.0 * (330.0 - 310.0) / 298.15;
  EXPECT_TRUE(near(sep->residuals[0].toDouble(), expected, 1e-9)) << sep->residuals[0].toDouble();
  EXPECT_TRUE(near(sep->residuals[2].toDouble(), expected, 1e-9)) << sep->residuals[2].toDouble();
  const double in = enthalpyFlow(*feeds[0]);
  const double out = enthalpyFlow(*outs[0]) + enthalpyFlow(*outs[1]);
  EXPECT_NEAR(sep->duty.toDouble(), in - out, 1e-9 * std::fabs(in));
}

// The inverse of the flow calculation recovers the split fractions, and leaves those of a
// component the feed does not carry alone.
TEST_F(SeparatorCalc, SplitsFromOutletFlows) {
  build(3);
  setState(*feeds[0], 5 * bar, 320.0, 1e-3, {0.4, 0.4, 0.2, 0.0, 0.0});
  setSplits(0, {0.1, 0.2, 0.3, 0.4, 0.5});
  setSplits(1, {0.6, 0.5, 0.4, 0.3, 0.2});
  sep->go(Calculatable::sequential, 0);
  std::vector<std::vector<double>> expected(3);
  for (std::size_t j = 0; j < 3; ++j)
    for (const Quantity& s : sep->outSplit[j]) expected[j].push_back(s.toDouble());
  for (auto& row : sep->outSplit)
    for (Quantity& s : row) s = Value(0.123);
  sep->calculateSplits_();
  for (std::size_t j = 0; j < 3; ++j)
    for (std::size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(std::to_string(j) + " " + std::to_string(i));
      if (i < 3) {
        EXPECT_TRUE(near(sep->outSplit[j][i].toDouble(), expected[j][i], 1e-12));
      } else {
        EXPECT_EQ(sep->outSplit[j][i].toDouble(), 0.123);
      }
    }
}

// The same separation on a mass basis, with mass-balance-only streams: mass flows are
// split, and without properties there is no duty.
TEST_F(SeparatorCalc, MassBasisStreams) {
  sep =
      std::make_unique<Separator>(Defaults("SEP", "")("nOutlets", 2), 0, nullptr, nullptr, nullptr);
  feeds.push_back(stream("FEED", "StreamSimpleVapor"));
  outs.push_back(stream("OUT1", "StreamSimpleVapor"));
  outs.push_back(stream("OUT2", "StreamSimpleVapor"));
  connect(*sep, *feeds[0], "in1");
  connect(*sep, *outs[0], "out1");
  connect(*sep, *outs[1], "out2");
  Stream& feed = *feeds[0];
  feed.T = Value(300.0, "K");
  feed.P = Value(2e5, "Pa");
  feed.flowoption = std::string("Mw");
  feed.Tphase->mdot = Value(2.0, "kg/s");
  const std::vector<double> w = {0.5, 0.2, 0.1, 0.1, 0.1};
  for (std::size_t i = 0; i < w.size(); ++i) feed.Tphase->w[i] = Value(w[i]);
  feed.go(Calculatable::sequential, 0);
  setSplits(0, {0.25, 0.25, 0.25, 0.25, 1.0});
  sep->go(Calculatable::sequential, 0);
  ASSERT_TRUE(sep->errors.value.empty()) << sep->errors.value.front();
  EXPECT_EQ(outs[0]->flowoption.value, "Mw");
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double f = 2.0 * w[i];
    const double s = i < 4 ? 0.25 : 1.0;
    EXPECT_TRUE(near(outs[0]->Tphase->mdotcomps[i].toDouble(), s * f, 1e-12)) << i;
    EXPECT_TRUE(near(outs[1]->Tphase->mdotcomps[i].toDouble(), (1 - s) * f, 1e-12)) << i;
  }
  EXPECT_EQ(sep->duty.toDouble(), 0.0);
}

namespace {

// A stream without composition, as a flowsheet might wrongly connect.
class CompositionlessStream : public StreamOne {
public:
  explicit CompositionlessStream(const std::string& tag)
      : Model(options(tag), 0xffffffffu, nullptr, nullptr, nullptr),
        StreamOne(options(tag), 0xffffffffu, nullptr, nullptr, nullptr) {}
  Orvan::Utility::MassBalanceMode representation() const override {
    return Orvan::Utility::MassBalanceMode::N;
  }

private:
  static Defaults options(const std::string& tag) {
    return Defaults(tag, "")("embeddedTypePhase", "PhaseIdeal<vapor>");
  }
};

std::unique_ptr<Stream> made(const std::string& kind, const std::string& tag) {
  if (kind == "N") return std::make_unique<CompositionlessStream>(tag);
  return stream(tag, kind);
}

}  // namespace

// Conditions of the connections that the data decide: refused with an Error or recorded on
// the unit, and in either case before any outlet is written.
TEST_F(SeparatorCalc, RefusalsLeaveTheOutletsAlone) {
  struct Port {
    const char* port;
    const char* kind;
  };
  struct Case {
    const char* name;
    int nOutlets;
    std::vector<Port> inlets;
    std::vector<Port> outlets;
    const char* message;  // of the Error, or of the error recorded on the unit
    bool thrown;
  };
  const Case cases[] = {
      {"fewer outlets connected than nOutlets",
       3,
       {{"in1", "StreamVapor"}},
       {{"out1", "StreamVapor"}, {"out2", "StreamVapor"}},
       "check failed: nOutlets.value() == nOut.value()",
       true},
      {"outlets of different representations",
       2,
       {{"in1", "StreamVapor"}},
       {{"out1", "StreamVapor"}, {"out2", "StreamSimpleVapor"}},
       "check failed: outletstreams_[j]->representation() == outletstreams_[0]->representation()",
       true},
      {"a first outlet without composition",
       2,
       {{"in1", "StreamVapor"}},
       {{"out1", "N"}, {"out2", "N"}},
       "check failed: outletstreams_[0] carries a composition",
       true},
      {"an inlet of another representation",
       2,
       {{"in1", "StreamVapor"}, {"in2", "StreamSimpleVapor"}},
       {{"out1", "StreamVapor"}, {"out2", "StreamVapor"}},
       "check failed: outletstream_->representation() == inletstream_->representation()",
       true},
      {"a hole among the inlets",
       2,
       {{"in2", "StreamVapor"}},
       {{"out1", "StreamVapor"}, {"out2", "StreamVapor"}},
       "Dynamic cast error",
       true},
      {"no inlet",
       2,
       {},
       {{"out1", "StreamVapor"}, {"out2", "StreamVapor"}},
       "no inlet connected, nothing to do",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Separator unit(Defaults("SEP", "")("nOutlets", c.nOutlets), 0, nullptr, nullptr, nullptr);
    std::vector<std::unique_ptr<Stream>> streams;
    for (const Port& p : c.inlets) {
      streams.push_back(made(p.kind, std::string("I") + p.port));
      if (std::string(p.kind) == "StreamVapor") setState(*streams.back(), 5 * bar, 320.0, 1e-3);
      connect(unit, *streams.back(), p.port);
    }
    std::vector<Stream*> outlets;
    for (const Port& p : c.outlets) {
      streams.push_back(made(p.kind, std::string("O") + p.port));
      outlets.push_back(streams.back().get());
      const bool mass = outlets.back()->representation() == Orvan::Utility::MassBalanceMode::Mw;
      outlets.back()->Tphase->totalFlow() = Value(7.0, mass ? "kg/s" : "kmol/s");
      connect(unit, *outlets.back(), p.port);
    }
    const std::string message = errorOf([&] { unit.go(Calculatable::sequential, 0); });
    if (c.thrown) {
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      EXPECT_NE(message.find("Called from function: Separator::go"), std::string::npos) << message;
    } else {
      EXPECT_EQ(message, "no error");
      ASSERT_EQ(unit.errors.value.size(), 1u);
      EXPECT_EQ(unit.errors.value.front(), c.message);
    }
    EXPECT_EQ(unit.nCalculations.value, 0);
    for (Stream* out : outlets) {
      EXPECT_EQ(out->Tphase->totalFlow().toDouble(), 7.0) << out->tag();
      EXPECT_EQ(out->nCalculations.value, 0) << out->tag();
    }
  }
}
