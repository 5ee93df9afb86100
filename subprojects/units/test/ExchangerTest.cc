// The two-stream exchanger over ideal vapour streams of the kernel's five components:
// construction, the counter-current rating against the effectiveness-NTU relation, the
// temperature specifications, the flow directions, the bypasses, the refusals, an embedded
// equilibrium reaction, the simultaneous mode and a restored unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ExchangerTestTypes.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/Exchanger.h"
#include "orvan/units/ReactionYield.h"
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

const std::vector<double> hotGas = {0.34, 0.6, 0.058, 0.001, 0.001};
const std::vector<double> coldGas = {0.05, 0.05, 0.0, 0.7, 0.2};

bool has(const std::vector<std::string>& list, const std::string& text) {
  for (const std::string& s : list)
    if (s == text) return true;
  return false;
}

// An equilibrium reaction that a store can bring back under its own type name.
class StoredEquilibrium : public testexchangers::EquilibriumReaction {
public:
  static constexpr std::string_view typeName = "ReactionTestStoredEquilibrium";
  static inline const std::string type_{typeName};
  StoredEquilibrium(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
                    Persistent* root)
      : ReactionYield(defaults, id, store, parent, root),
        EquilibriumReaction(defaults, id, store, parent, root) {}
  const std::string& type() const override { return type_; }
};

void registerStoredEquilibrium() {
  if (!NodeFactory::registered(std::string(StoredEquilibrium::typeName)))
    NodeFactory::registerType<StoredEquilibrium>(std::string(StoredEquilibrium::typeName),
                                                 "stored test equilibrium", "option", false, {}, {},
                                                 {}, "", 100, 100);
}

std::unique_ptr<Exchanger> make(const Defaults& d) {
  std::unique_ptr<Node> node(NodeFactory().create("Exchanger", d, 0, nullptr, nullptr, nullptr));
  auto* x = dynamic_cast<Exchanger*>(node.get());
  if (x) node.release();
  return std::unique_ptr<Exchanger>(x);
}

class ExchangerTwo : public testrouting::WithKernelComponents {
protected:
  void SetUp() override {
    WithKernelComponents::SetUp();
    testexchangers::registerTestTypes();
    registerStoredEquilibrium();
  }
  // Hot feed 400 K at 2 bar, cold feed 300 K at 1 bar, 0.02 kmol/s each: with the default
  // UA of 1000 W/K the number of transfer units is about 1.6.
  Exchanger& build(Defaults d = Defaults("X", "exchanger"), double Thot = 400.0,
                   double Tcold = 300.0, double ndot = 0.02) {
    x = make(d);
    hi = stream("HI");
    ci = stream("CI");
    ho = stream("HO");
    co = stream("CO");
    connect(*x, *hi, "hotin");
    connect(*x, *ci, "coldin");
    connect(*x, *ho, "hotout");
    connect(*x, *co, "coldout");
    setState(*hi, 2e5, Thot, ndot, hotGas);
    setState(*ci, 1e5, Tcold, ndot, coldGas);
    return *x;
  }
  std::unique_ptr<Exchanger> x;
  std::unique_ptr<Stream> hi, ci, ho, co;
};

}  // namespace

TEST_F(ExchangerTwo, ConstructionDefaults) {
  auto u = make(Defaults("X", ""));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->type(), "Exchanger");
  EXPECT_EQ(u->nReactions.value, 0);
  EXPECT_EQ(u->nreactionEquilibriums.value, 0);
  EXPECT_TRUE(u->reactions.empty());
  EXPECT_TRUE(u->reactionSides.empty());
  EXPECT_TRUE(u->embeddedTypeReactions.empty());
  EXPECT_EQ(u->option.value, "UA");
  EXPECT_EQ(u->hotoption.value, "D");
  EXPECT_EQ(u->coldoption.value, "D");
  EXPECT_EQ(u->hotflowoption.value, "backward");
  EXPECT_EQ(u->coldflowoption.value, "forward");
  EXPECT_EQ(u->MTDoption.value, "LMTD");
  EXPECT_EQ(u->NITER_Exchanger.value, -1);
  EXPECT_DOUBLE_EQ(u->maxduty.toDouble(), 100000.0);
  EXPECT_DOUBLE_EQ(u->U.toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(u->A.toDouble(), 10.0);
  EXPECT_DOUBLE_EQ(u->beta.toDouble(), 0.9);
  EXPECT_FALSE(u->equilibriumReactions());
  EXPECT_TRUE(u->hotT.output());
  EXPECT_TRUE(u->A.output());
  EXPECT_TRUE(u->coldflowcoefficient.output());
  for (const Quantity* q : {&u->dutycold, &u->eta, &u->U, &u->Ft, &u->MTD, &u->hothfluxin,
                            &u->deltaPhotMax, &u->beta, &u->maxduty})
    EXPECT_FALSE(q->output()) << q->tag();
  for (auto [synonym, port] : {std::pair<std::string, std::string>{"hotin", "in1"},
                               {"hotout", "out1"},
                               {"coldin", "in2"},
                               {"coldout", "out2"}}) {
    u->translate(synonym);
    EXPECT_EQ(synonym, port);
  }
  // Drawing places: exact texts only.
  const std::pair<const char*, VertexBase::PortLocation> places[] = {
      {"in1", VertexBase::north}, {"out1", VertexBase::south}, {"in2", VertexBase::west},
      {"out2", VertexBase::east}, {"hotin", VertexBase::east}, {"x", VertexBase::east}};
  for (const auto& [port, place] : places) EXPECT_EQ(u->locationFromPort(port), place) << port;
  u->heat_losses = Value(250.0, "W");
  EXPECT_DOUBLE_EQ(u->energyBalance().toDouble(), 250.0);
}

TEST_F(ExchangerTwo, EmbeddedReactionsAndTheirSides) {
  auto u = make(
      Defaults("X", "")("nReactions", 2)("embeddedTypeReactions[0]", "ReactionTestEquilibrium")(
          "embeddedTypeReactions[1]", "ReactionYield")("reactionSides[1]", -5));
  ASSERT_EQ(u->reactions.size(), 2u);
  EXPECT_EQ(u->reactions[0]->tag(), "reactions[0]");
  EXPECT_EQ(u->reactions[1]->tag(), "reactions[1]");
  EXPECT_EQ(u->nreactionEquilibriums.value, 1);
  EXPECT_EQ(dynamic_cast<Reaction*>(u->equilibria[0]), u->reactions[0]);
  EXPECT_EQ(u->equilibria[1], nullptr);
  EXPECT_TRUE(u->equilibriumReactions());
  EXPECT_EQ(u->reactionSides[0].value, 0);
  EXPECT_EQ(u->reactionSides[1].value, 0);
  auto cold = make(Defaults("X", "")("nReactions", 1)("embeddedTypeReactions[0]", "ReactionYield")(
      "reactionSides[0]", 1));
  EXPECT_EQ(cold->reactionSides[0].value, 1);
  const std::string message = errorOf([] { make(Defaults("X", "")("nReactions", 1)); });
  EXPECT_NE(message.find("type unspecified for reactions[0]"), std::string::npos) << message;
}

TEST_F(ExchangerTwo, CounterCurrentRatingFollowsEffectivenessNtu) {
  Exchanger& u = build();
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  EXPECT_GE(u.NITER_Exchanger.value, 1);
  const double Thi = 400.0, Tci = 300.0;
  const double Tho = ho->T.toDouble(), Tco = co->T.toDouble();
  const double Q = u.dutyhot.toDouble();
  // The duty is what the streams carry across, hot to cold.
  EXPECT_NEAR(enthalpyFlow(*hi) - enthalpyFlow(*ho), Q, 1e-6 * Q);
  EXPECT_NEAR(enthalpyFlow(*co) - enthalpyFlow(*ci), Q, 1e-6 * Q);
  // Counter-current: approaches Thi - Tco and Tho - Tci, their log mean, Q = U Ft MTD A.
  EXPECT_NEAR(u.deltaTcoldApproach.toDouble(), Thi - Tco, 1e-9);
  EXPECT_NEAR(u.deltaThotApproach.toDouble(), Tho - Tci, 1e-9);
  const double lmtd = ((Thi - Tco) - (Tho - Tci)) / std::log((Thi - Tco) / (Tho - Tci));
  EXPECT_NEAR(u.MTD.toDouble(), lmtd, 1e-6);
  EXPECT_NEAR(Q, 100.0 * 1.0 * lmtd * 10.0, 1e-5 * Q);
  // The effectiveness-NTU relation with the mean heat-capacity flows of each side
  // (about 0.02 kmol/s times 30 to 35 kJ/(kmol K)), to 1e-6 of the duty.
  const double Ch = Q / (Thi - Tho), Cc = Q / (Tco - Tci);
  EXPECT_GT(Ch, 500.0);
  EXPECT_LT(Ch, 800.0);
  EXPECT_GT(Cc, 500.0);
  EXPECT_LT(Cc, 800.0);
  const double Cmin = std::min(Ch, Cc), Cr = Cmin / std::max(Ch, Cc);
  const double ntu = 1000.0 / Cmin;
  const double e = std::exp(-ntu * (1.0 - Cr));
  const double eps = (1.0 - e) / (1.0 - Cr * e);
  EXPECT_NEAR(Q, eps * Cmin * (Thi - Tci), 1e-6 * Q);
  EXPECT_GT(eps, 0.5);
  // Reports.
  EXPECT_NEAR(u.hotT.toDouble(), Tho, 1e-9);
  EXPECT_NEAR(u.coldT.toDouble(), Tco, 1e-9);
  EXPECT_NEAR(u.deltaThot.toDouble(), Tho - Thi, 1e-9);
  EXPECT_NEAR(u.deltaTcold.toDouble(), Tco - Tci, 1e-9);
  EXPECT_DOUBLE_EQ(u.dutycold.toDouble(), Q);
  EXPECT_DOUBLE_EQ(u.heat_losses.toDouble(), 0.0);
  EXPECT_LE(Q, u.maxduty.toDouble());
  EXPECT_DOUBLE_EQ(ho->P.toDouble(), 2e5);
  EXPECT_DOUBLE_EQ(co->P.toDouble(), 1e5);
  EXPECT_EQ(u.unknownTag(0), "dutyhot");
  for (int c = 0; c < 5; ++c) EXPECT_NEAR(componentFlow(*ho, c), 0.02 * hotGas[c], 1e-15);
  EXPECT_EQ(u.nCalculations.value, 1);
}

TEST_F(ExchangerTwo, HeatLostToTheEnvironment) {
  Exchanger& u = build();
  u.eta = Value(0.9);
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  const double Q = u.dutyhot.toDouble();
  EXPECT_NEAR(u.dutycold.toDouble(), 0.9 * Q, 1e-9 * Q);
  EXPECT_NEAR(u.heat_losses.toDouble(), 0.1 * Q, 1e-9 * Q);
  EXPECT_NEAR(enthalpyFlow(*co) - enthalpyFlow(*ci), 0.9 * Q, 1e-6 * Q);
  EXPECT_NEAR(u.energyBalance().toDouble(), 0.1 * Q, 1e-9 * Q);
  // The unit's balance check accepts the loss (about 1.4 kW here, above its 1 kW limit).
  ASSERT_GT(0.1 * Q, 1000.0);
  u.checkBalance();
  EXPECT_FALSE(has(u.errors.value, "energy flow unbalance"));
  EXPECT_FALSE(has(u.warnings.value, "energy flow unbalance"));
  EXPECT_NEAR(Q, 100.0 * u.MTD.toDouble() * 10.0, 1e-5 * Q);
}

TEST_F(ExchangerTwo, OutletTemperatureSpecifications) {
  {
    SCOPED_TRACE("Thot 0.05 K above the cold inlet: the calculation clipped to 0.1 K");
    Exchanger& u = build();
    u.option = std::string("Thot");
    u.hotT = Value(300.05, "K");
    u.go(Calculatable::sequential, 0);
    EXPECT_TRUE(has(u.errors.value,
                    "Specified hot side outlet temperature is lower than minimum allowable "
                    "temperature to avoid temperature crossing; hot side temperature will be set "
                    "to the minimum allowable value"));
    EXPECT_EQ(u.hotT.toDouble(), 300.05);
    EXPECT_NEAR(ho->T.toDouble(), 300.1, 1e-6);
    EXPECT_NEAR(u.coldT.toDouble(), co->T.toDouble(), 1e-9);
    const double Q = u.dutyhot.toDouble();
    EXPECT_NEAR(enthalpyFlow(*hi) - enthalpyFlow(*ho), Q, 1e-6 * Q);
    EXPECT_NEAR(u.A.toDouble(), Q / (100.0 * u.MTD.toDouble()), 1e-9 * u.A.toDouble());
  }
  {
    SCOPED_TRACE("Tcold 350 K");
    Exchanger& u = build();
    u.option = std::string("Tcold");
    u.coldT = Value(350.0, "K");
    u.go(Calculatable::sequential, 0);
    ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
    EXPECT_NEAR(co->T.toDouble(), 350.0, 1e-6);
    EXPECT_NEAR(u.hotT.toDouble(), ho->T.toDouble(), 1e-9);
    const double Q = u.dutyhot.toDouble();
    EXPECT_NEAR(enthalpyFlow(*co) - enthalpyFlow(*ci), Q, 1e-6 * Q);
    EXPECT_NEAR(enthalpyFlow(*hi) - enthalpyFlow(*ho), Q, 1e-6 * Q);
    EXPECT_NEAR(u.A.toDouble(), Q / (100.0 * u.MTD.toDouble()), 1e-9 * u.A.toDouble());
  }
  {
    SCOPED_TRACE("Tcold above the hot inlet: the calculation capped");
    Exchanger& u = build();
    u.option = std::string("Tcold");
    u.coldT = Value(420.0, "K");
    u.go(Calculatable::sequential, 0);
    EXPECT_TRUE(has(u.errors.value,
                    "Specified cold side outlet temperature is higher than maximum allowable "
                    "temperature to avoid temperature crossing; cold side temperature will be "
                    "set to the maximum allowable value"));
    EXPECT_EQ(u.coldT.toDouble(), 420.0);
    EXPECT_NEAR(co->T.toDouble(), 399.9, 1e-6);
  }
}

namespace {
const char* const hotClip =
    "Specified hot side outlet temperature is lower than minimum allowable temperature to avoid "
    "temperature crossing; hot side temperature will be set to the minimum allowable value";
const char* const coldClip =
    "Specified cold side outlet temperature is higher than maximum allowable temperature to "
    "avoid temperature crossing; cold side temperature will be set to the maximum allowable "
    "value";
const char* const cross =
    "temperature cross: heat would pass from the colder stream to the warmer at an end of the "
    "exchanger";
}  // namespace

// Set-points that no exchanger reaches. A cold outlet at 500 K above a 450 K hot inlet: the
// calculation aims at 449.9 K, and with twice the hot side's flow on the cold side the hot
// outlet falls 320 K, far below the 290 K cold inlet. A hot outlet at 250 K below a 290 K cold
// inlet: the calculation aims at 290.1 K, and with half the hot side's flow on the cold side
// the cold outlet rises past the hot inlet. Each calculation, not only the first, records the
// clip and the crossing, the input keeps the user's value, and the unit calculates cleanly
// once the set-point is feasible.
TEST_F(ExchangerTwo, InfeasibleSetPointStaysAnErrorAndKeepsTheInput) {
  struct Case {
    const char* option;
    double Thot, Tcold, hotFlow, coldFlow, setPoint, aimed, feasible;
    const char* clip;
  };
  const Case cases[] = {
      {"Tcold", 450.0, 290.0, 0.02, 0.04, 500.0, 449.9, 320.0, coldClip},
      {"Thot", 373.8, 290.0, 0.04, 0.02, 250.0, 290.1, 360.0, hotClip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Exchanger& u = build(Defaults("X", "exchanger"), c.Thot, c.Tcold, c.hotFlow);
    setState(*ci, 1e5, c.Tcold, c.coldFlow, coldGas);
    u.option = std::string(c.option);
    const bool hot = std::string(c.option) == "Thot";
    Quantity& input = hot ? u.hotT : u.coldT;
    Stream& specified = hot ? *ho : *co;
    input = Value(c.setPoint, "K");
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(run);
      u.go(Calculatable::sequential, 0);
      EXPECT_TRUE(has(u.errors.value, c.clip));
      EXPECT_TRUE(has(u.errors.value, cross));
      EXPECT_EQ(input.toDouble(), c.setPoint);
      EXPECT_NEAR(specified.T.toDouble(), c.aimed, 1e-6);
    }
    // The crossing itself: the cold outlet above the hot inlet, or the hot outlet below the
    // cold inlet.
    EXPECT_TRUE(co->T.toDouble() > c.Thot || ho->T.toDouble() < c.Tcold)
        << ho->T.toDouble() << " " << co->T.toDouble();
    input = Value(c.feasible, "K");
    u.go(Calculatable::sequential, 0);
    EXPECT_TRUE(u.errors.value.empty()) << u.errors.value.front();
    EXPECT_EQ(input.toDouble(), c.feasible);
    EXPECT_NEAR(specified.T.toDouble(), c.feasible, 1e-6);
    EXPECT_GT(u.deltaTcoldApproach.toDouble(), 0.0);
    EXPECT_GT(u.deltaThotApproach.toDouble(), 0.0);
    EXPECT_LT(co->T.toDouble(), c.Thot);
    EXPECT_GT(ho->T.toDouble(), c.Tcold);
  }
}

// Set-points from 60 K below the cold inlet to 60 K above the hot inlet, both modes, counter-
// and co-current, three flow ratios, each calculated twice: no calculation without an error
// breaks the second law (heat from the colder stream to the warmer at an end), a set-point
// that asks for heat against the inlets' difference is an error at both calculations, a
// calculation without an error meets its set-point and closes the energy balance, the two
// calculations record the same errors (an inlet's own temperature, where no heat passes,
// none), and no input changes.
TEST_F(ExchangerTwo, SetPointSweepNeverCrossesWithoutAnError) {
  int calculations = 0, clean = 0, refused = 0, refusedInside = 0, crossedClean = 0, changed = 0,
      forgotten = 0, unsteady = 0, missedClean = 0, unbalancedClean = 0;
  for (const char* option : {"Thot", "Tcold"})
    for (const char* direction : {"forward", "backward"})
      for (double ratio : {0.5, 1.0, 2.0})
        for (double setPoint = 240.0; setPoint <= 460.0; setPoint += 20.0) {
          Exchanger& u = build();
          setState(*ci, 1e5, 300.0, 0.02 * ratio, coldGas);
          u.option = std::string(option);
          u.hotflowoption = std::string(direction);
          const bool hot = std::string(option) == "Thot";
          Quantity& input = hot ? u.hotT : u.coldT;
          input = Value(setPoint, "K");
          std::vector<std::string> first;
          for (int run = 0; run < 2; ++run) {
            u.go(Calculatable::sequential, 0);
            ++calculations;
            if (input.toDouble() != setPoint) ++changed;
            const double Thi = 400.0, Tci = 300.0, Tho = ho->T.toDouble(), Tco = co->T.toDouble();
            // Hot less cold at each end: counter-current pairs the hot inlet with the cold
            // outlet, co-current the two inlets and the two outlets.
            const bool counter = std::string(direction) == "backward";
            const double end1 = counter ? Thi - Tco : Thi - Tci;
            const double end2 = counter ? Tho - Tci : Tho - Tco;
            // Beyond the other side's inlet (clipped), or heating the hot side or cooling the
            // cold one (heat from the colder stream). At an inlet's own temperature nothing
            // passes: no error.
            const bool outsideRange = hot ? setPoint < Tci + 0.1 || setPoint > Thi
                                          : setPoint > Thi - 0.1 || setPoint < Tci;
            if (u.errors.value.empty()) {
              ++clean;
              if (end1 < 0.0 || end2 < 0.0) ++crossedClean;
              const double reached = hot ? Tho : Tco;
              if (std::fabs(reached - setPoint) > 1e-6) {
                ++missedClean;
                ADD_FAILURE() << option << " " << direction << " " << ratio << ": set-point "
                              << setPoint << " K, outlet " << reached << " K";
              }
              const double in = enthalpyFlow(*hi) + enthalpyFlow(*ci);
              const double gap = in - enthalpyFlow(*ho) - enthalpyFlow(*co);
              if (std::fabs(gap) > 1e-9 * std::fabs(in) + 1e-6) {
                ++unbalancedClean;
                ADD_FAILURE() << option << " " << direction << " " << ratio << " at " << setPoint
                              << " K: " << gap << " W off the energy balance";
              }
            } else {
              ++refused;
              if (!outsideRange) ++refusedInside;
            }
            if (outsideRange && u.errors.value.empty()) ++forgotten;
            if (run == 0)
              first = u.errors.value;
            else if (first != u.errors.value)
              ++unsteady;
          }
        }
  EXPECT_EQ(calculations, 2 * 2 * 3 * 12 * 2);
  EXPECT_EQ(crossedClean, 0);
  EXPECT_EQ(missedClean, 0);
  EXPECT_EQ(unbalancedClean, 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(forgotten, 0);
  EXPECT_EQ(unsteady, 0);
  std::printf("set-point sweep: clean %d with an error %d (%d inside the inlets' range)\n", clean,
              refused, refusedInside);
  EXPECT_GE(clean, 86);
  // Inside the inlets' range a set-point can still ask for a temperature cross at an end or
  // a pinch no area reaches: at most 34 of the 288 are refused so.
  EXPECT_LE(refusedInside, 34);
}

TEST_F(ExchangerTwo, FlowDirections) {
  {
    SCOPED_TRACE("both mixed");
    Exchanger& u = build();
    u.hotflowoption = std::string("mixed");
    u.coldflowoption = std::string("mixed");
    u.go(Calculatable::sequential, 0);
    ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
    const double d = ho->T.toDouble() - co->T.toDouble();
    EXPECT_GT(d, 0.0);
    EXPECT_NEAR(u.deltaTcoldApproach.toDouble(), d, 1e-9);
    EXPECT_NEAR(u.deltaThotApproach.toDouble(), d, 1e-9);
    EXPECT_NEAR(u.MTD.toDouble(), d, 1e-9);
    EXPECT_NEAR(u.dutyhot.toDouble(), 1000.0 * d, 1e-5 * u.dutyhot.toDouble());
  }
  {
    SCOPED_TRACE("a cold direction that is none of the three");
    Exchanger& u = build();
    u.coldflowoption = std::string("sideways");
    const std::string message = errorOf([&] { u.go(Calculatable::sequential, 0); });
    EXPECT_NE(message.find("Flow Direction option hot side"), std::string::npos) << message;
    EXPECT_NE(message.find("backward"), std::string::npos) << message;
  }
}

TEST_F(ExchangerTwo, UnknownModeRefusedAfterTheDutyEstimate) {
  Exchanger& u = build();
  u.option = std::string("XY");
  const std::string message = errorOf([&] { u.go(Calculatable::sequential, 0); });
  EXPECT_NE(message.find("Calculation mode"), std::string::npos) << message;
  EXPECT_NE(message.find("XY"), std::string::npos) << message;
  // The estimates ran: the cold outlet flashed at the hot inlet's temperature and the
  // hot at the cold's; maxduty is the smaller of the two enthalpy changes.
  EXPECT_NEAR(co->T.toDouble(), 400.0, 1e-9);
  EXPECT_NEAR(ho->T.toDouble(), 300.0, 1e-9);
  EXPECT_GT(u.maxduty.toDouble(), 0.0);
  EXPECT_LT(u.maxduty.toDouble(), 100000.0);
  EXPECT_EQ(u.nCalculations.value, 0);
}

TEST_F(ExchangerTwo, Bypasses) {
  {
    SCOPED_TRACE("isothermal");
    Exchanger& u = build(Defaults("X", ""), 320.0, 320.0);
    u.dutyhot = Value(7.0, "W");
    u.go(Calculatable::sequential, 0);
    EXPECT_TRUE(has(u.warnings.value, "Exchanger: hot cold isothermal, bypassing block"));
    EXPECT_DOUBLE_EQ(u.dutyhot.toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(enthalpyFlow(*ho), enthalpyFlow(*hi));
    EXPECT_DOUBLE_EQ(enthalpyFlow(*co), enthalpyFlow(*ci));
    EXPECT_EQ(u.nCalculations.value, 1);
  }
  {
    SCOPED_TRACE("no cold flow");
    Exchanger& u = build(Defaults("X", ""), 400.0, 300.0);
    setState(*ci, 1e5, 300.0, 0.0, coldGas);
    u.go(Calculatable::sequential, 0);
    EXPECT_TRUE(has(u.warnings.value, "Exchanger: no flow on the cold side, bypassing block"));
    EXPECT_DOUBLE_EQ(enthalpyFlow(*ho), enthalpyFlow(*hi));
    EXPECT_TRUE(std::isfinite(u.maxduty.toDouble()));
    EXPECT_EQ(u.nCalculations.value, 1);
    // The equations hold no duty and the outlet at its inlet's enthalpy.
    u.setup_of();
    u.residuals.resize(u.size());
    u.dutyhot = Value(0.0, "W");
    u.calculateResidualsLocal();
    EXPECT_DOUBLE_EQ(u.residuals[0].toDouble(), 0.0);
    EXPECT_TRUE(std::isfinite(total(*co).H.toDouble()));
  }
}

TEST_F(ExchangerTwo, UnconnectedOutletIsRefusedBeforeAnyChange) {
  x = make(Defaults("X", ""));
  hi = stream("HI");
  ci = stream("CI");
  ho = stream("HO");
  connect(*x, *hi, "in1");
  connect(*x, *ci, "in2");
  connect(*x, *ho, "out1");
  setState(*hi, 2e5, 400.0, 0.02, hotGas);
  setState(*ci, 1e5, 300.0, 0.02, coldGas);
  const double before = ho->T.toDouble();
  const std::string message = errorOf([&] { x->go(Calculatable::sequential, 0); });
  EXPECT_NE(message.find("out2"), std::string::npos) << message;
  EXPECT_NE(message.find(x->tag()), std::string::npos) << message;
  EXPECT_EQ(ho->T.toDouble(), before);
  EXPECT_NE(errorOf([&] { x->setup_of(); }), "no error");
}

TEST_F(ExchangerTwo, SideMassCheckOfTheReactions) {
  // CH4 -> CO2 on the hot side with a product mass 5e-4 short of the feed's: 1 kg/s in,
  // 0.9995 kg/s out is a warning, not an error.
  Exchanger& u =
      build(Defaults("X", "")("nReactions", 1)("embeddedTypeReactions[0]", "ReactionYield"));
  auto& r = dynamic_cast<ReactionYield&>(*u.reactions[0]);
  const double mwCH4 = components["CH4"]->MW().toDouble();
  const double mwCO2 = components["CO2"]->MW().toDouble();
  // The hot feed's mass flow, then a conversion that makes the lost mass 5e-4 of it.
  const double m = total(*hi).mdot.toDouble();
  const double loss = 5e-4 * m;
  const double ratio = mwCH4 / mwCO2 * 0.5;  // half the mass survives per converted kmol
  r.setcoeff("CH4", -1.0);
  r.setcoeff("CO2", ratio);
  r.keycomp = 1;
  const double convertedMass = loss / 0.5;  // kg/s of CH4 converted
  r.z = Value(convertedMass / mwCH4 / (0.02 * hotGas[1]));
  u.go(Calculatable::sequential, 0);
  EXPECT_FALSE(has(u.errors.value, "unbalanced reactions, side 1"));
  EXPECT_TRUE(has(u.warnings.value, "unbalanced reactions, side 1"));
  EXPECT_FALSE(has(u.warnings.value, "unbalanced reactions, side 2"));
  EXPECT_NEAR(total(*ho).mdot.toDouble(), m - loss, 1e-9 * m);
}

TEST_F(ExchangerTwo, EquilibriumReactionJoinsTheEquations) {
  Exchanger& u = build(Defaults("X", "")("nReactions", 1)(
      "embeddedTypeReactions[0]", "ReactionTestEquilibrium")("reactionSides[0]", 1));
  auto& eq = dynamic_cast<ReactionEquilibrium&>(*u.reactions[0]);
  auto mw = [](const char* name) { return components[name]->MW().toDouble(); };
  eq.setcoeff("N2", -1.0);
  eq.setcoeff("O2", mw("N2") / mw("O2"));
  eq.keycomp = 3;
  u.setup_of();
  const unsigned sh = ho->objectiveFunction()->size();
  const unsigned sc = co->objectiveFunction()->size();
  ASSERT_EQ(u.size(), 1u + sh + sc + 1u);
  EXPECT_EQ(u.unknownTag(1 + sh + sc), "reaction[0].conv");
  EXPECT_EQ(eq.option.value, "conv");
  EXPECT_TRUE(eq.suppressBoundWarning);
  u.setup_of();
  EXPECT_EQ(u.size(), 1u + sh + sc + 1u);
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  EXPECT_EQ(static_cast<unsigned>(u.calculateResidualsLocal()), 1u + sh + sc + 1u);
  EXPECT_NEAR(std::log(eq.K.toDouble()), std::log(eq.Kist.toDouble()), 1e-6);
  // Mass kept on the cold side; the hot side is untouched.
  EXPECT_NEAR(total(*co).mdot.toDouble(), total(*ci).mdot.toDouble(), 1e-12);
  EXPECT_NEAR(componentFlow(*ho, 3), 0.02 * hotGas[3], 1e-15);
}

TEST_F(ExchangerTwo, YieldReactionAddsNoEquation) {
  Exchanger& u =
      build(Defaults("X", "")("nReactions", 1)("embeddedTypeReactions[0]", "ReactionYield"));
  u.setup_of();
  EXPECT_EQ(u.size(), 1u + ho->objectiveFunction()->size() + co->objectiveFunction()->size());
}

TEST_F(ExchangerTwo, SimultaneousModeEvaluatesAtTheSolution) {
  Exchanger& u = build();
  u.go(Calculatable::sequential, 0);
  const int iterations = u.NITER_Exchanger.value;
  const double Tho = ho->T.toDouble();
  const double Q = u.dutyhot.toDouble();
  u.go(Calculatable::simultaneous, 0);
  EXPECT_EQ(u.NITER_Exchanger.value, iterations);
  EXPECT_NEAR(ho->T.toDouble(), Tho, 1e-9);
  EXPECT_NEAR(u.dutyhot.toDouble(), Q, 1e-9);
  for (unsigned i = 0; i < u.size(); ++i) EXPECT_NEAR(u.residuals[i].toDouble(), 0.0, 1e-3) << i;
}

TEST_F(ExchangerTwo, RestoredCalculatesTheSame) {
  Exchanger& u = build(Defaults("X", "")("nReactions", 1)(
      "embeddedTypeReactions[0]", "ReactionTestStoredEquilibrium")("reactionSides[0]", 1));
  auto& eq = dynamic_cast<ReactionEquilibrium&>(*u.reactions[0]);
  eq.setcoeff("N2", -1.0);
  eq.setcoeff("O2", components["N2"]->MW().toDouble() / components["O2"]->MW().toDouble());
  eq.keycomp = 3;
  u.A = Value(5.0, "m2");
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  MemoryPersistency store;
  const uint32_t id = u.insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("Exchanger", Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<Exchanger*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_FALSE(restored->isPristine());
  EXPECT_TRUE(restored->equilibriumReactions());
  EXPECT_EQ(restored->reactionSides[0].value, 1);
  EXPECT_DOUBLE_EQ(restored->A.toDouble(), 5.0);
  auto ho2 = stream("HO2");
  auto co2 = stream("CO2");
  connect(*restored, *hi, "in1");
  connect(*restored, *ci, "in2");
  connect(*restored, *ho2, "out1");
  connect(*restored, *co2, "out2");
  restored->go(Calculatable::sequential, 0);
  ASSERT_TRUE(restored->errors.value.empty()) << restored->errors.value.front();
  // Both solves stop within the solver tolerance: 1e-8 of the duty.
  EXPECT_NEAR(restored->dutyhot.toDouble(), u.dutyhot.toDouble(), 1e-8 * u.dutyhot.toDouble());
  EXPECT_NEAR(ho2->T.toDouble(), ho->T.toDouble(), 1e-8);
  EXPECT_NEAR(co2->T.toDouble(), co->T.toDouble(), 1e-8);
  EXPECT_NEAR(componentFlow(*co2, 4), componentFlow(*co, 4), 1e-12);
}

TEST_F(ExchangerTwo, FirstSequentialCalculationEstimatesTheEquilibriumRate) {
  // N2 <-> O2 on the cold side (0.014 kmol/s of N2): a conversion of exactly 0 starts at
  // 0.01, and the rate from the key's flow times the conversion.
  Exchanger& u = build(Defaults("X", "")("nReactions", 1)(
      "embeddedTypeReactions[0]", "ReactionTestEquilibrium")("reactionSides[0]", 1));
  auto& eq = dynamic_cast<testexchangers::EquilibriumReaction&>(*u.reactions[0]);
  eq.setcoeff("N2", -1.0);
  eq.setcoeff("O2", components["N2"]->MW().toDouble() / components["O2"]->MW().toDouble());
  eq.keycomp = 3;
  eq.z = Value(0.0);
  u.calculate(2);
  EXPECT_EQ(u.nCalculations.value, 1);
  EXPECT_EQ(eq.firstZ, 0.01);
  EXPECT_NEAR(eq.firstConv, 0.014 * 0.01, 1e-15);
}

TEST_F(ExchangerTwo, SmallCases) {
  {
    SCOPED_TRACE("a reaction whose side is not set acts on the cold outlet");
    Exchanger& u =
        build(Defaults("X", "")("nReactions", 1)("embeddedTypeReactions[0]", "ReactionYield"));
    u.reactionSides[0] = -1;
    auto& r = dynamic_cast<ReactionYield&>(*u.reactions[0]);
    r.setcoeff("N2", -1.0);
    r.setcoeff("O2", components["N2"]->MW().toDouble() / components["O2"]->MW().toDouble());
    r.keycomp = 3;
    r.z = Value(0.5);
    u.go(Calculatable::sequential, 0);
    EXPECT_TRUE(has(u.errors.value, "reactionSide not set"));
    EXPECT_NEAR(componentFlow(*co, 3), 0.5 * 0.02 * coldGas[3], 1e-15);
    EXPECT_NEAR(componentFlow(*ho, 3), 0.02 * hotGas[3], 1e-15);
  }
  {
    SCOPED_TRACE("the hot outlet pressure given");
    Exchanger& u = build();
    u.hotoption = std::string("P");
    u.hotP = Value(1.5e5, "Pa");
    u.go(Calculatable::sequential, 0);
    ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
    EXPECT_DOUBLE_EQ(ho->P.toDouble(), 1.5e5);
    EXPECT_DOUBLE_EQ(u.deltaPhot.toDouble(), 0.5e5);
    EXPECT_DOUBLE_EQ(co->P.toDouble(), 1e5);
  }
  {
    SCOPED_TRACE("a hot inlet colder than the cold one");
    Exchanger& u = build(Defaults("X", ""), 300.0, 400.0);
    EXPECT_NO_THROW(u.go(Calculatable::sequential, 0));
    EXPECT_TRUE(has(u.warnings.value, "Exchanger: potential hot/cold swap"));
    EXPECT_TRUE(has(u.warnings.value, "unphysical cold side duty estimate"));
    EXPECT_TRUE(has(u.warnings.value, "unphysical hot side duty estimate"));
    // The heat passes from the warmer "cold" stream to the colder "hot" one: down the
    // temperature difference, no crossing.
    EXPECT_TRUE(u.errors.value.empty()) << u.errors.value.front();
    EXPECT_LT(u.dutyhot.toDouble(), 0.0);
    EXPECT_GT(ho->T.toDouble(), 300.0);
    EXPECT_LT(co->T.toDouble(), 400.0);
  }
}
