// The multiplier copies its inlet into every outlet and states the material it creates;
// the selector passes one chosen inlet on and states the material the others take away.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/units/Multiplier.h"
#include "orvan/units/Selector.h"
#include "orvan/units/testing/RoutingStreams.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

class RoutingCopy : public testrouting::WithKernelComponents {
protected:
  // A stream of the given mass flow (kg/s) at 2 bar and 310 K, flashed.
  std::unique_ptr<Stream> feed(const std::string& tag, double mdot) {
    auto s = stream(tag);
    setState(*s, 2e5, 310.0, 1e-3);
    const double scale = mdot / total(*s).mdot.toDouble();
    setState(*s, 2e5, 310.0, 1e-3 * scale);
    return s;
  }
  static double h(Stream& s) { return s.Q("Tphase.h").toDouble(); }
};

}  // namespace

// Three outlets on 2 kg/s: each carries the inlet, the unit creates 4 kg/s and 4 kg/s
// times the inlet's specific enthalpy.
TEST_F(RoutingCopy, MultiplierCopiesIntoEveryOutlet) {
  Multiplier unit(Defaults("MUL", ""), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(unit.type(), "Multiplier");
  EXPECT_EQ(unit.massBalance().toDouble(), 0.0);
  auto in = feed("IN", 2.0);
  connect(unit, *in, "in1");
  std::vector<std::unique_ptr<Stream>> outs;
  for (int k = 1; k <= 3; ++k) {
    outs.push_back(stream("OUT" + std::to_string(k)));
    connect(unit, *outs.back(), "out" + std::to_string(k));
  }
  unit.go(Calculatable::sequential, 0);
  EXPECT_TRUE(unit.errors.value.empty());
  EXPECT_EQ(unit.nCalculations.value, 1);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(total(*outs[k]).mdot.toDouble(), 2.0, 1e-12);
    EXPECT_EQ(outs[k]->T.toDouble(), 310.0);
    EXPECT_EQ(outs[k]->flashoption.value, "PH");
    EXPECT_EQ(outs[k]->tag(), "OUT" + std::to_string(k + 1));
  }
  EXPECT_NEAR(unit.massBalance().toDouble(), -4.0, 1e-12);
  EXPECT_NEAR(unit.energyBalance().toDouble(), -4.0 * h(*in), 1e-9 * std::fabs(4 * h(*in)));
  // With 1000 J/kg, as a worked number.
  total(*in).h = Value(1000.0, "J/kg");
  EXPECT_NEAR(unit.energyBalance().toDouble(), -4000.0, 1e-9);
}

TEST_F(RoutingCopy, MultiplierWithoutConnections) {
  Multiplier unit(Defaults("MUL", ""), 0, nullptr, nullptr, nullptr);
  unit.go(Calculatable::sequential, 0);
  ASSERT_EQ(unit.errors.value.size(), 1u);
  EXPECT_EQ(unit.errors.value.front(), "no inlet connected, nothing to do");
  EXPECT_EQ(unit.energyBalance().toDouble(), 0.0);
  auto in = feed("IN", 1.0);
  connect(unit, *in, "in1");
  unit.go(Calculatable::sequential, 0);
  EXPECT_EQ(unit.errors.value.back(), "no outlet connected, nothing to do");
  EXPECT_EQ(unit.nCalculations.value, 0);
}

// Inlets of 1 and 3 kg/s, the second selected: the outlet carries 3 kg/s, 1 kg/s leaves.
TEST_F(RoutingCopy, SelectorPassesTheChosenInlet) {
  Selector unit(Defaults("SEL", ""), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(unit.type(), "Selector");
  EXPECT_EQ(unit.selectedInlet.value, -1);
  auto a = feed("A", 1.0);
  auto b = feed("B", 3.0);
  auto out = stream("OUT");
  connect(unit, *a, "in1");
  connect(unit, *b, "in2");
  connect(unit, *out, "out1");
  // No position chosen: every inlet counts, nothing is calculated.
  EXPECT_NEAR(unit.massBalance().toDouble(), 4.0, 1e-12);
  EXPECT_NEAR(unit.energyBalance().toDouble(), h(*a) * 1.0 + h(*b) * 3.0, 1e-6);
  const double before = total(*out).mdot.toDouble();
  for (int bad : {-1, 2, 7}) {
    SCOPED_TRACE(bad);
    unit.selectedInlet = bad;
    unit.go(Calculatable::sequential, 0);
    EXPECT_NE(unit.errors.value.back().find("is not a connected inlet"), std::string::npos);
    EXPECT_EQ(unit.nCalculations.value, 0);
    EXPECT_EQ(total(*out).mdot.toDouble(), before);
  }
  unit.resetErrors();
  unit.selectedInlet = 1;
  unit.go(Calculatable::sequential, 0);
  EXPECT_TRUE(unit.errors.value.empty());
  EXPECT_EQ(unit.nCalculations.value, 1);
  EXPECT_NEAR(total(*out).mdot.toDouble(), 3.0, 1e-12);
  EXPECT_EQ(out->flashoption.value, "PH");
  EXPECT_NEAR(unit.massBalance().toDouble(), 1.0, 1e-12);
  EXPECT_NEAR(unit.energyBalance().toDouble(), h(*a), 1e-9 * std::fabs(h(*a)) + 1e-12);
}

TEST_F(RoutingCopy, SelectorWithoutOutlet) {
  Selector unit(Defaults("SEL", ""), 0, nullptr, nullptr, nullptr);
  unit.selectedInlet = 0;
  unit.go(Calculatable::sequential, 0);
  ASSERT_EQ(unit.errors.value.size(), 1u);
  EXPECT_EQ(unit.errors.value.front(), "no outlet connected, nothing to do");
  EXPECT_EQ(unit.massBalance().toDouble(), 0.0);
}
