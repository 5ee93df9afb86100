/*
 * Exercises how material streams are joined, added and scaled, and what comes out when flows are
 * zero, tiny or not numbers. The fixture builds inlets by a PT flash; gather() then writes the
 * summed flows and enthalpy into the outlet's total phase and hands the mixed pressure and
 * temperature back through its P and T arguments. To bring the outlet to equilibrium the caller
 * copies P and T into it, sets the PH option and calls go(). The remaining tests cover the
 * operators, scale(), the composition setters and the view of a stream as a graph edge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "orvan/core/EdgeMaterial.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Utility::FlashMode;
using teststreams::ListStream;
using teststreams::MassOnlyStream;
using teststreams::OnePhaseStream;
using teststreams::setFeed;
using teststreams::total;

namespace {

// Registers the kernel's five components before each test, so composition vectors here have five
// entries in that order.
class StreamMixing : public teststreams::WithKernelComponents {
protected:
  // A feed stream flashed PT, so that its flows and properties are complete.
  std::unique_ptr<OnePhaseStream> inlet(const std::string& tag, double P, double T, double ndot,
                                        const std::vector<double>& x = teststreams::kernelFeed) {
    auto s = std::make_unique<OnePhaseStream>(tag, "PhaseIdeal<vapor>");
    setFeed(*s, P, T, ndot, x);
    // The flash has to run before a test reads the stream: setFeed() supplies only P, T, flow and
    // composition, while gather() also needs mass flows and enthalpy.
    s->go(Calculatable::sequential, 0);
    EXPECT_TRUE(s->errors.value.empty());
    return s;
  }
};

}  // namespace

// Two gas streams mixed and flashed PH: mass and enthalpy are conserved.
TEST_F(StreamMixing, GatherConservesMassAndEnthalpy) {
  auto a = inlet("A", 6.5e5, 300.0, 0.002);
  auto b = inlet("B", 4e5, 420.0, 0.001, {0.1, 0.8, 0.05, 0.03, 0.02});
  OnePhaseStream out("OUT", "PhaseIdeal<vapor>");
  std::vector<EdgeBase*> inlets = {a.get(), b.get()};
  // Both start at zero, which no inlet has, so the values checked below must have been written by
  // gather().
  Value P(0.0, "Pa"), T(0.0, "K");
  gather(0, &out, inlets, P, T);
  const auto& ta = total(*a);
  const auto& tb = total(*b);
  // A reference, not a copy: the checks after go() read the flashed outlet through the same name.
  auto& to = total(out);
  EXPECT_DOUBLE_EQ(P.toDouble(), 4e5);  // the lowest pressure
  const double mass = ta.mdot.toDouble() + tb.mdot.toDouble();
  EXPECT_NEAR(T.toDouble(), (300.0 * ta.mdot.toDouble() + 420.0 * tb.mdot.toDouble()) / mass, 1e-9);
  EXPECT_NEAR(to.mdot.toDouble(), mass, 1e-15);
  EXPECT_NEAR(to.ndot.toDouble(), 0.003, 1e-15);
  // Compared component by component, because a right total could hide flows that were swapped
  // between components.
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_NEAR(to.mdotcomps[i].toDouble(), ta.mdotcomps[i].toDouble() + tb.mdotcomps[i].toDouble(),
                1e-15);
  // H is per kmol, so it is weighted by the molar flow, whereas the temperature above is weighted
  // by the mass flow.
  const double enthalpyFlow =
      ta.H.toDouble() * ta.ndot.toDouble() + tb.H.toDouble() * tb.ndot.toDouble();
  EXPECT_NEAR(to.H.toDouble() * to.ndot.toDouble(), enthalpyFlow, 1e-9 * std::fabs(enthalpyFlow));

  // The unit flashes the outlet at the mixed enthalpy: the enthalpy flow stays.
  out.P = P;
  out.T = T;
  // With PH the enthalpy is held and the temperature is a result, so out.T is afterwards only
  // bounded by the two inlet temperatures, not compared with the gathered mean.
  out.flashoption = std::string("PH");
  out.go(Calculatable::sequential, 0);
  EXPECT_TRUE(out.errors.value.empty()) << out.errors.value.front();
  EXPECT_NEAR(to.H.toDouble() * to.ndot.toDouble(), enthalpyFlow, 1e-7 * std::fabs(enthalpyFlow));
  EXPECT_NEAR(to.mdot.toDouble(), mass, 1e-15);
  EXPECT_GT(out.T.toDouble(), 300.0);
  EXPECT_LT(out.T.toDouble(), 420.0);
}

// The worked mean: 1 kg/s at 300 K and 3 kg/s at 400 K give 375 K.
TEST_F(StreamMixing, GatherTemperatureIsTheMassWeightedMean) {
  // Both inlets keep the default feed and thus share one molar mass, so 1/M and 3/M kmol/s are 1
  // and 3 kg/s: (1 * 300 + 3 * 400) / 4 = 375.
  const double M = teststreams::molarMass();
  auto a = inlet("A", 2e5, 300.0, 1.0 / M);
  auto b = inlet("B", 1e5, 400.0, 3.0 / M);
  OnePhaseStream out("OUT", "PhaseIdeal<vapor>");
  std::vector<EdgeBase*> inlets = {a.get(), b.get()};
  Value P(0.0, "Pa"), T(0.0, "K");
  gather(0, &out, inlets, P, T);
  EXPECT_NEAR(T.toDouble(), 375.0, 1e-9);
  EXPECT_DOUBLE_EQ(P.toDouble(), 1e5);
}

// With one inlet the weighted mean reduces to that inlet's temperature, but it still passes
// through a product and a division by the mass flow, hence a small tolerance on T while P must
// match as a double.
TEST_F(StreamMixing, GatherOfOneInletCopiesIt) {
  auto a = inlet("A", 2e5, 310.0, 0.004);
  OnePhaseStream out("OUT", "PhaseIdeal<vapor>");
  std::vector<EdgeBase*> inlets = {a.get()};
  Value P(0.0, "Pa"), T(0.0, "K");
  gather(0, &out, inlets, P, T);
  EXPECT_NEAR(T.toDouble(), 310.0, 1e-12);
  EXPECT_DOUBLE_EQ(P.toDouble(), 2e5);
  EXPECT_DOUBLE_EQ(total(out).ndot.toDouble(), 0.004);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_DOUBLE_EQ(total(out).x[i].toDouble(), total(*a).x[i].toDouble());
}

// No inlets at all and one inlet without flow must end alike, at 298.15 K and 101325 Pa. The
// inlet's own 310 K and 2 bar are not used, and the 5 kmol/s and the sevens set beforehand must be
// overwritten.
TEST_F(StreamMixing, GatherWithoutFlowGivesTheReferenceState) {
  auto a = inlet("A", 2e5, 310.0, 0.0);
  OnePhaseStream out("OUT", "PhaseIdeal<vapor>");
  total(out).ndot = Value(5.0, "kmol/s");
  for (std::vector<EdgeBase*> inlets :
       {std::vector<EdgeBase*>{}, std::vector<EdgeBase*>{a.get()}}) {
    Value P(7.0, "Pa"), T(7.0, "K");
    gather(0, &out, inlets, P, T);
    EXPECT_DOUBLE_EQ(T.toDouble(), 298.15);
    EXPECT_DOUBLE_EQ(P.toDouble(), 101325.0);
    EXPECT_DOUBLE_EQ(total(out).ndot.toDouble(), 0.0);
  }
}

// An inlet without flow placed first does not count as the first: the next is assigned.
TEST_F(StreamMixing, ZeroFlowInletIsSkipped) {
  // Pure in the first component and at a lower pressure than the other inlet, so any share it took
  // in the mix would show in x[0] or in P.
  auto empty = inlet("E", 1e5, 500.0, 0.0, {1.0, 0.0, 0.0, 0.0, 0.0});
  auto a = inlet("A", 3e5, 310.0, 0.004);
  OnePhaseStream out("OUT", "PhaseIdeal<vapor>");
  std::vector<EdgeBase*> inlets = {empty.get(), a.get()};
  Value P(0.0, "Pa"), T(0.0, "K");
  gather(0, &out, inlets, P, T);
  EXPECT_DOUBLE_EQ(P.toDouble(), 3e5);  // the empty inlet's lower pressure is not taken
  EXPECT_NEAR(T.toDouble(), 310.0, 1e-12);
  EXPECT_DOUBLE_EQ(total(out).x[0].toDouble(), teststreams::kernelFeed[0]);
}

// Flows within the rounding of none (a Newton trial that steps a loop's flows from none to
// 1e-42 kmol/s of either sign) are none: alone they give the reference state and no flow, and
// beside a flowing inlet they leave its composition as it is. Taken as flows, the noise gave
// the outlet fractions of 1.06 and -1.6.
TEST_F(StreamMixing, FlowsWithinTheRoundingOfNoneAreNone) {
  struct Case {
    const char* name;
    double ndot;
    std::vector<double> x;
  };
  const Case cases[] = {{"noise of either sign", 7e-42, {0.56, 0.98, -0.0026, 1.06, -1.6}},
                        {"a trace below the least flow", 1e-15, teststreams::kernelFeed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built without inlet(), which would flash the stream and demand an empty error list;
    // fractions such as -1.6 are meant to reach gather() as they are.
    OnePhaseStream noise("N", "PhaseIdeal<vapor>");
    setFeed(noise, 1e5, 500.0, c.ndot, c.x);
    noise.calculateXnoFlash(Orvan::Utility::MassBalanceMode::Nx);
    OnePhaseStream out("OUT", "PhaseIdeal<vapor>");
    std::vector<EdgeBase*> alone = {&noise};
    Value P(0.0, "Pa"), T(0.0, "K");
    gather(0, &out, alone, P, T);
    // Compared exactly, because 7e-42 would pass a tolerance such as the 1e-15 used for flows
    // elsewhere.
    EXPECT_EQ(total(out).ndot.toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(T.toDouble(), 298.15);
    auto a = inlet("A", 3e5, 310.0, 0.004);
    std::vector<EdgeBase*> beside = {&noise, a.get()};
    // The outlet, P and T still hold the reference state from the call above, so this call must
    // replace them and not add to them or take the lower of the two pressures.
    gather(0, &out, beside, P, T);
    EXPECT_DOUBLE_EQ(total(out).ndot.toDouble(), 0.004);
    EXPECT_DOUBLE_EQ(P.toDouble(), 3e5);
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_DOUBLE_EQ(total(out).x[i].toDouble(), total(*a).x[i].toDouble()) << i;
  }
}

// A molar flow without a mass flow to weight the temperatures by (as a faulty unit may
// leave it), or flows that are not numbers: an error on the outlet and the reference
// temperature, never a non-finite one.
TEST_F(StreamMixing, GatherGuardsTheTemperatureDivision) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double ndot, mdot;
  } cases[] = {{0.004, 0.0}, {nan, nan}, {0.004, nan}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mdot);
    auto a = inlet("A", 2e5, 310.0, 0.004);
    // The flows are overwritten after the flash, so that everything else in the inlet is still a
    // complete state.
    total(*a).ndot = Value(c.ndot, "kmol/s");
    total(*a).mdot = Value(c.mdot, "kg/s");
    OnePhaseStream out("OUT", "PhaseIdeal<vapor>");
    std::vector<EdgeBase*> inlets = {a.get()};
    Value P(0.0, "Pa"), T(0.0, "K");
    gather(0, &out, inlets, P, T);
    EXPECT_DOUBLE_EQ(T.toDouble(), 298.15);
    // Only the temperature falls back to its reference value: the inlet still supplies the
    // pressure, unlike the case without flow, which gives 101325 Pa.
    EXPECT_DOUBLE_EQ(P.toDouble(), 2e5);
    EXPECT_EQ(out.errors.value.size(), 1u);
  }
}

// The matching inlet comes first, so a check made while summing would already have altered the
// outlet when it met the mass-only one. The 5 kmol/s and both sevens must survive the throw.
TEST_F(StreamMixing, GatherRefusesMixedRepresentationsBeforeAnyChange) {
  auto a = inlet("A", 2e5, 310.0, 0.004);
  MassOnlyStream m("M");
  OnePhaseStream out("OUT", "PhaseIdeal<vapor>");
  total(out).ndot = Value(5.0, "kmol/s");
  std::vector<EdgeBase*> inlets = {a.get(), &m};
  Value P(7.0, "Pa"), T(7.0, "K");
  const std::string message = errorOf([&] { gather(0, &out, inlets, P, T); });
  EXPECT_NE(message.find("outletstream_->representation() == inletstream_->representation()"),
            std::string::npos)
      << message;
  EXPECT_DOUBLE_EQ(total(out).ndot.toDouble(), 5.0);
  EXPECT_DOUBLE_EQ(T.toDouble(), 7.0);
  EXPECT_DOUBLE_EQ(P.toDouble(), 7.0);
  std::vector<EdgeBase*> none;
  // A null outlet is refused even though there are no inlets to mix.
  EXPECT_NE(errorOf([&] { gather(0, nullptr, none, P, T); }).find("Dynamic cast error"),
            std::string::npos);
}

// The sum takes the lower pressure, adds the flows and keeps the left stream's temperature. In the
// third case the right stream has no flow and its 2 bar still replaces 3 bar, whereas gather()
// ignores the pressure of such an inlet.
TEST_F(StreamMixing, AddingStreams) {
  struct Case {
    double lhsP, rhsP, rhsFlow, P;
  } cases[] = {{1e5, 2e5, 0.001, 1e5}, {3e5, 2e5, 0.001, 2e5}, {3e5, 2e5, 0.0, 2e5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lhsP);
    auto lhs = inlet("L", c.lhsP, 300.0, 0.002);
    auto rhs = inlet("R", c.rhsP, 300.0, c.rhsFlow);
    const double T = lhs->T.toDouble();
    *lhs += *rhs;
    EXPECT_DOUBLE_EQ(lhs->P.toDouble(), c.P);
    EXPECT_EQ(lhs->P.tag(), "P");
    EXPECT_NEAR(total(*lhs).ndot.toDouble(), 0.002 + c.rhsFlow, 1e-15);
    EXPECT_DOUBLE_EQ(lhs->T.toDouble(), T);
  }
}

TEST_F(StreamMixing, MultiplyingAndDividing) {
  teststreams::registerTestPhases();
  ListStream two("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
  ListStream one("O", {"PhaseIdeal<vapor>"});
  // Each listed phase has a flow of its own beside the total, so the checks can tell which of them
  // a factor reached.
  for (ListStream* s : {&two, &one}) {
    total(*s).ndot = Value(1.0, "kmol/s");
    for (Phase::Mass* p : s->phases()) p->totalFlow() = Value(0.5, "kmol/s");
  }
  two *= Value(2.0);
  one *= Value(2.0);
  EXPECT_DOUBLE_EQ(total(two).ndot.toDouble(), 2.0);
  EXPECT_DOUBLE_EQ(two.phases()[0]->totalFlow().toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(two.phases()[1]->totalFlow().toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(total(one).ndot.toDouble(), 2.0);
  EXPECT_DOUBLE_EQ(one.phases()[0]->totalFlow().toDouble(), 0.5);  // a single phase stays
  two /= Value(4.0);
  EXPECT_DOUBLE_EQ(total(two).ndot.toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(two.phases()[0]->totalFlow().toDouble(), 0.25);
  // The refusal comes before any change, so the total is still 0.5 afterwards.
  const std::string message = errorOf([&] { two /= Zero; });
  EXPECT_NE(message.find("factor != Zero"), std::string::npos) << message;
  EXPECT_DOUBLE_EQ(total(two).ndot.toDouble(), 0.5);
}

TEST_F(StreamMixing, ScalingSwitchesToEnthalpyFlash) {
  auto s = inlet("S", 2e5, 310.0, 0.004);
  // Set without a flash, so the properties still belong to 310 K until scale() runs.
  s->T = Value(333.0, "K");
  // Even a factor of one, which leaves the flow alone, switches the option to PH.
  s->scale(One);
  EXPECT_EQ(s->flashoption.value, "PH");
  EXPECT_DOUBLE_EQ(total(*s).ndot.toDouble(), 0.004);
  EXPECT_DOUBLE_EQ(s->Temperature().toDouble(), 333.0);  // non-persistent data rebuilt
  // The single phase is the total phase: doubled once.
  s->scale(Value(2.0));
  // Scaling the shared phase once as the total and again as a listed phase would give 0.016.
  EXPECT_DOUBLE_EQ(total(*s).ndot.toDouble(), 0.008);
  teststreams::registerTestPhases();
  // Here the phases are separate from the total, so all three flows must be doubled.
  ListStream two("L", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
  total(two).ndot = Value(1.0, "kmol/s");
  for (Phase::Mass* p : two.phases()) p->totalFlow() = Value(0.5, "kmol/s");
  two.scale(Value(2.0));
  EXPECT_DOUBLE_EQ(total(two).ndot.toDouble(), 2.0);
  EXPECT_DOUBLE_EQ(two.phases()[0]->totalFlow().toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(two.phases()[1]->totalFlow().toDouble(), 1.0);
}

TEST_F(StreamMixing, CompositionInTheFlowOption) {
  OnePhaseStream s("S", "PhaseIdeal<vapor>");
  s.setEquimolar();
  for (std::size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(total(s).x[i].toDouble(), 0.2);
  s.setPure(2);
  EXPECT_DOUBLE_EQ(total(s).x[2].toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(total(s).x[0].toDouble(), 0.0);
  // Valid indices run from 0 to 4 for the five components.
  EXPECT_THROW(s.setPure(5), Error);
  // The flow option decides which fractions are written: the mass fractions w here, the mole
  // fractions x before. An unknown option makes the setter throw.
  s.flowoption = std::string("Mw");
  s.setEquimass();
  for (std::size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(total(s).w[i].toDouble(), 0.2);
  s.flowoption = std::string("nonsense");
  EXPECT_THROW(s.setEquimolar(), Error);
  s.setMaximumIterations(17);
  EXPECT_EQ(s.solver()->maximumIterations(), 17);
}

// The graph's balances read the total phase through the edge interface.
TEST_F(StreamMixing, MaterialEdgeReadsTheTotalPhase) {
  auto s = inlet("S", 2e5, 310.0, 0.004);
  const EdgeMaterial* e = my_cast<EdgeMaterial*>(static_cast<Node*>(s.get()), "test");
  // Addresses are compared, not values: the edge must expose the total phase's own objects, so
  // that a balance sees later changes to them.
  EXPECT_EQ(&e->totalMassFlow(), static_cast<const Value*>(&total(*s).mdot));
  EXPECT_EQ(&e->totalComponentMassFlow(3), static_cast<const Value*>(&total(*s).mdotcomps[3]));
  ASSERT_NE(e->totalSpecificEnthalpy(), nullptr);
  EXPECT_DOUBLE_EQ(e->totalSpecificEnthalpy()->toDouble(), total(*s).h.toDouble());
  // A stream that carries only mass answers with a null pointer, so callers must test the enthalpy
  // before reading it.
  MassOnlyStream m("M");
  EXPECT_EQ(my_cast<EdgeMaterial*>(static_cast<Node*>(&m), "test")->totalSpecificEnthalpy(),
            nullptr);
}
