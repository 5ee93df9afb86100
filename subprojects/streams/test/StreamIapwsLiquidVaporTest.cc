// The water-steam stream: its phases, the K-value of water alone among the kernel's
// components, the write-back of a vapour fraction outside [0, 1], and at 450 K on the
// saturation line (published IAPWS-95 pressure 932203.564 Pa) a PH flash between the
// saturated liquid and vapour enthalpies giving the lever-rule vapour fraction, and a
// PT then PH round trip 20 % off the saturation pressure.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Generic.h"
#include "orvan/streams/StreamIapwsLiquidVapor.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using teststreams::setFeed;
using teststreams::total;

namespace {

template <class S>
std::unique_ptr<S> create(const std::string& type) {
  std::unique_ptr<Node> node(
      NodeFactory().create(type, Defaults("W", "water"), 0, nullptr, nullptr, nullptr));
  auto* stream = dynamic_cast<S*>(node.get());
  if (stream == nullptr) return nullptr;
  node.release();
  return std::unique_ptr<S>(stream);
}

constexpr double Tsat = 450.0;       // K
constexpr double Psat = 932203.564;  // Pa

class WaterSteam : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::water("H2O"));
  }
  void TearDown() override { components.clear(); }

  // The molar enthalpy of one phase alone at (P, T), by its single-phase stream.
  static double enthalpy(const char* type, double P, double T) {
    auto s = create<Stream>(type);
    setFeed(*s, P, T, 0.01, {1.0});
    s->go(Calculatable::sequential, 0);
    EXPECT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    return total(*s).H.toDouble();
  }

  static std::unique_ptr<StreamIapwsLiquidVapor> ph(double P, double T0, double H) {
    auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
    setFeed(*s, P, T0, 0.01, {1.0});
    total(*s).H = Value(H, "J/kmol");
    s->flashoption = std::string("PH");
    s->go(Calculatable::sequential, 0);
    return s;
  }
};

TEST_F(WaterSteam, PhasesAndRegistration) {
  auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->type(), "StreamIapwsLiquidVapor");
  ASSERT_EQ(s->phases().size(), 2u);
  EXPECT_EQ(s->phases()[0]->tag(), "Vphase");
  EXPECT_EQ(s->phases()[1]->tag(), "Lphase");
  EXPECT_EQ(s->Vphase->phaseType(), PhaseType::vapor);
  EXPECT_EQ(s->Lphase->phaseType(), PhaseType::liquid);
  EXPECT_EQ(s->Vphase->phaseIndex(), PhaseIndex::vapor);
  EXPECT_EQ(s->Lphase->phaseIndex(), PhaseIndex::liquid1);
  const std::string path = "/StreamIapwsLiquidVapor:" + s->fullTag();
  const std::string& tag = s->tagof();
  ASSERT_GE(tag.size(), path.size());
  EXPECT_EQ(tag.substr(tag.size() - path.size()), path);
  std::unique_ptr<Node> node = s->clone();
  auto* copy = dynamic_cast<StreamIapwsLiquidVapor*>(node.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->tag(), "W");
  EXPECT_EQ(copy->id(), 0u);
}

// Between the saturated liquid and vapour enthalpies at 450 K the PH flash lands on 450 K
// with alfa = (H - hL) / (hV - hL).
TEST_F(WaterSteam, PhFlashOnTheSaturationLine) {
  const double hL = enthalpy("StreamIapwsLiquid", Psat, Tsat);
  const double hV = enthalpy("StreamIapwsVapor", Psat, Tsat);
  // About 40.6 MJ/kmol of evaporation at 450 K.
  ASSERT_NEAR((hV - hL) / 1e6, 18.015 * (2774.41078 - 749.161585) / 1e3, 0.05);
  for (double alfa : {0.3, 0.8}) {
    SCOPED_TRACE(alfa);
    auto s = ph(Psat, 440.0, hL + alfa * (hV - hL));
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    // The equilibrium residual is quadratic in K - 1 near saturation: the Newton stop
    // leaves K within about 3e-5 of 1, the temperature within a few mK.
    EXPECT_NEAR(s->T.toDouble(), Tsat, 5e-3);
    EXPECT_NEAR(s->Vphase->fraction.toDouble(), alfa, 1e-4);
    EXPECT_NEAR(s->Lphase->fraction.toDouble(), 1.0 - alfa, 1e-4);
    EXPECT_NEAR(s->kvalues()[0].toDouble(), 1.0, 1e-4);
  }
}

// 20 % above the saturation pressure the water is liquid, 20 % below it steam; the PH flash
// at the enthalpy found comes back to 450 K.
TEST_F(WaterSteam, PtThenPhRoundTripNearSaturation) {
  struct Case {
    double P;
    double alfa;
  };
  for (const Case& c : {Case{1.2 * Psat, 0.0}, Case{0.8 * Psat, 1.0}}) {
    SCOPED_TRACE(c.P);
    auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
    setFeed(*s, c.P, Tsat, 0.01, {1.0});
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_NEAR(s->Vphase->fraction.toDouble(), c.alfa, 1e-6);
    const double H = total(*s).H.toDouble();
    auto back = ph(c.P, Tsat - 5.0, H);
    ASSERT_TRUE(back->errors.value.empty()) << back->errors.value.front();
    EXPECT_NEAR(back->T.toDouble(), Tsat, 1e-4);
    EXPECT_NEAR(back->Vphase->fraction.toDouble(), c.alfa, 1e-6);
  }
}

TEST_F(WaterSteam, OutOfRangeVaporFractionIsWrittenClipped) {
  auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
  setFeed(*s, Psat, Tsat, 0.01, {1.0});
  s->setFlash(FlashMode::PT);
  const double cases[][2] = {
      {-0.2, 0.0}, {1.3, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    s->flashAlfa() = Value(c[0]);
    s->updateFlash();
    EXPECT_EQ(s->Vphase->fraction.toDouble(), c[1]);
    EXPECT_EQ(s->Lphase->fraction.toDouble(), 1.0 - c[1]);
  }
  // In PA the vapour fraction is the specification and stays.
  s->Vphase->fraction = Value(0.25);
  s->setFlash(FlashMode::PA);
  s->flashAlfa() = Value(0.9);
  s->updateFlash();
  EXPECT_EQ(s->Vphase->fraction.toDouble(), 0.25);
  EXPECT_EQ(s->Lphase->fraction.toDouble(), 0.75);
}

// The stored split comes back; the restored stream calculates to the same state.
TEST_F(WaterSteam, RestoredStreamKeepsItsSplit) {
  const double hL = enthalpy("StreamIapwsLiquid", Psat, Tsat);
  const double hV = enthalpy("StreamIapwsVapor", Psat, Tsat);
  auto s = ph(Psat, 440.0, hL + 0.5 * (hV - hL));
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  MemoryPersistency store;
  const uint32_t id = s->insert(&store);
  std::unique_ptr<Node> back(
      NodeFactory().create(s->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<StreamIapwsLiquidVapor*>(back.get());
  ASSERT_NE(restored, nullptr);
  restored->initializeNonPersistents();
  EXPECT_EQ(restored->flashAlfa().toDouble(), s->Vphase->fraction.toDouble());
  EXPECT_EQ(restored->flashoption.value, "PH");
  restored->go(Calculatable::sequential, 0);
  ASSERT_TRUE(restored->errors.value.empty()) << restored->errors.value.front();
  EXPECT_NEAR(restored->T.toDouble(), Tsat, 5e-3);
  EXPECT_NEAR(restored->Vphase->fraction.toDouble(), 0.5, 1e-4);
}

// The IAPWS-95 phases hold water only: without a component "H2O" the stream is refused
// at construction with an Error, never built to report water for other material.
TEST(WaterSteamWithoutWater, IsRefusedAtConstruction) {
  components.clear();
  components.addcomp(new purecomps::water("water"));
  EXPECT_THROW(create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor"), Error);
  components.clear();
}

class WaterAmongKernelGases : public teststreams::WithKernelComponents {};

// Only "H2O" gets a K-value from the fugacities; every other component has K = 1.
TEST_F(WaterAmongKernelGases, OnlyWaterGetsAComputedKvalue) {
  auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
  ASSERT_NE(s, nullptr);
  setFeed(*s, Psat, 440.0, 0.01);
  s->setFlash(FlashMode::PT);
  s->estimate(s->P, s->T);
  for (Phase::Generic* p : {s->Vphase, s->Lphase})
    p->model().calculate_P_(Value(1.0, "kg/m3"), s->T, Vector(p->x), One);
  std::vector<Value> r(3, Value(99.0));
  EXPECT_EQ(s->calculateResidualsEquilibrium(r, 1), 1);
  EXPECT_EQ(r[0].toDouble(), 99.0);
  EXPECT_EQ(r[2].toDouble(), 99.0);
  const int water = 2;
  EXPECT_EQ(components[water]->name(), "H2O");
  const double K =
      std::exp(s->Lphase->fugacity(water).toDouble() - s->Vphase->fugacity(water).toDouble());
  for (int i = 0; i < NCOMPONENTS; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(s->kvalues()[static_cast<std::size_t>(i)].toDouble(), i == water ? K : 1.0);
  }
  EXPECT_NE(K, 1.0);
  EXPECT_GT(K, 0.0);
}

}  // namespace
