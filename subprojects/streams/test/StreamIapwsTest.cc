// Single-phase water streams over IAPWS-95, "StreamIapwsLiquid" and "StreamIapwsVapor":
// flashed PT at the pressures of published states, the density unknown ends on the
// published density; the stored stream comes back and calculates to the same state.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Iapws.h"
#include "orvan/streams/StreamOne.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;
using teststreams::setFeed;
using teststreams::total;

namespace {

class IapwsStream : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::water("H2O"));
  }
  void TearDown() override { components.clear(); }

  static std::unique_ptr<StreamOne> create(const std::string& type) {
    std::unique_ptr<Node> node(
        NodeFactory().create(type, Defaults("S", "water"), 0, nullptr, nullptr, nullptr));
    auto* stream = dynamic_cast<StreamOne*>(node.get());
    if (stream == nullptr) return nullptr;
    node.release();
    return std::unique_ptr<StreamOne>(stream);
  }
  static Phase::Iapws& water(StreamOne& s) {
    return dynamic_cast<Phase::Iapws&>(dynamic_cast<Phase::Generic&>(*s.Tphase).model());
  }
};

struct Case {
  const char* type;
  PhaseType phase;
  double P, T;  // Pa, K
  double rho;   // published density, kg/m3
  double rel;   // of the density, as many digits as published
};

const Case cases[] = {
    {"StreamIapwsLiquid", PhaseType::liquid, 99241.8352, 300, 996.556, 1e-6},
    {"StreamIapwsVapor", PhaseType::vapor, 99967.9423, 500, 0.435, 1e-3},
};

TEST_F(IapwsStream, PtFlashEndsOnThePublishedDensity) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<StreamOne> s = create(c.type);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Tphase->phaseType(), c.phase);
    setFeed(*s, c.P, c.T, 0.01, {1.0});
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    // Converged, not "dubious": the liquid's last Newton step is below TOLX.
    EXPECT_TRUE(s->warnings.value.empty()) << s->warnings.value.front();
    EXPECT_NEAR(water(*s).delta_.toDouble() * 322, c.rho, c.rel * c.rho);
    // The phase's own density carries the catalogue's molar mass of water.
    EXPECT_NEAR(total(*s).rho.toDouble(), c.rho, std::max(c.rel, 1e-5) * c.rho);
    EXPECT_GT(total(*s).Cp.toDouble(), 0.0);
  }
}

// PH: the enthalpy of the PT state 8 K warmer, started from the colder state, is found there.
TEST_F(IapwsStream, PhFlashFindsTheTemperatureOfTheEnthalpy) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<StreamOne> reference = create(c.type);
    setFeed(*reference, c.P, c.T + 8.0, 0.01, {1.0});
    reference->go(Calculatable::sequential, 0);
    ASSERT_TRUE(reference->errors.value.empty()) << reference->errors.value.front();
    const double H = total(*reference).H.toDouble();

    std::unique_ptr<StreamOne> s = create(c.type);
    setFeed(*s, c.P, c.T, 0.01, {1.0});
    total(*s).H = Value(H, "J/kmol");
    s->flashoption = std::string("PH");
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_NEAR(s->T.toDouble(), c.T + 8.0, 1e-4);
    EXPECT_NEAR(water(*s).delta_.toDouble(), water(*reference).delta_.toDouble(),
                1e-6 * water(*reference).delta_.toDouble());
  }
}

TEST_F(IapwsStream, RestoredStreamCalculatesToTheSameState) {
  std::unique_ptr<StreamOne> s = create("StreamIapwsLiquid");
  setFeed(*s, 99241.8352, 300, 0.01, {1.0});
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty());
  MemoryPersistency store;
  const uint32_t id = s->insert(&store);
  std::unique_ptr<Node> back(
      NodeFactory().create(s->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<StreamOne*>(back.get());
  ASSERT_NE(restored, nullptr);
  restored->initializeNonPersistents();
  // The stored mass density, over the catalogue's molar mass of water, gives back the
  // converged delta to the ratio of the two molar masses.
  const double delta = water(*s).delta_.toDouble();
  EXPECT_NEAR(water(*restored).delta_.toDouble(), delta, 1e-5 * delta);
  restored->go(Calculatable::sequential, 0);
  ASSERT_TRUE(restored->errors.value.empty());
  EXPECT_NEAR(water(*restored).delta_.toDouble(), delta, 1e-9 * delta);
  EXPECT_NEAR(total(*restored).H.toDouble(), total(*s).H.toDouble(),
              1e-9 * std::fabs(total(*s).H.toDouble()));
}

}  // namespace

namespace {

// Liquid and supercritical states of the release's single-phase check table (IAPWS R6-95,
// Table 7: density given, pressure published to 9 digits) and the states where the liquid
// has an unstable root to stop on (600 K and 620 K at 20 MPa, the densities there from an
// independent evaluation of the formulation). Each preset listed finds the density with no
// error; above Tc the vapour and the liquid preset find the same fluid.
TEST_F(IapwsStream, StableRootOfItsOwnBranch) {
  struct State {
    double P, T, rho;  // Pa, K, kg/m3
    bool vapourToo;    // supercritical: the vapour preset as well
    double rel;        // seven digits; near the critical point nine of P give six of rho
  } states[] = {
      {20.0022515e6, 300, 1005.308, false, 1e-7}, {700.004704e6, 300, 1188.202, false, 1e-7},
      {10.0003858e6, 500, 838.025, false, 1e-7},  {700.000405e6, 500, 1084.564, false, 1e-7},
      {22.0384756e6, 647, 358.0, false, 1e-6},    {20e6, 600, 675.1088956, false, 1e-7},
      {20e6, 620, 613.2290475, false, 1e-7},      {100e6, 700, 651.7738248, true, 1e-7},
      {20.000069e6, 900, 52.615, true, 1e-7},     {700.000006e6, 900, 870.769, true, 1e-7},
  };
  for (const State& c : states)
    for (const char* type : {"StreamIapwsLiquid", "StreamIapwsVapor"}) {
      if (std::string(type) == "StreamIapwsVapor" && !c.vapourToo) continue;
      SCOPED_TRACE(std::string(type) + " " + std::to_string(c.T) + " K " + std::to_string(c.P));
      std::unique_ptr<StreamOne> s = create(type);
      setFeed(*s, c.P, c.T, 0.01, {1.0});
      s->go(Calculatable::sequential, 0);
      ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
      EXPECT_NEAR(water(*s).delta_.toDouble() * 322, c.rho, c.rel * c.rho);
    }
}

// A converged pressure equation on the unstable root is no state: the stream says so.
TEST_F(IapwsStream, UnstableRootIsAnError) {
  std::unique_ptr<StreamOne> s = create("StreamIapwsLiquid");
  setFeed(*s, 20e6, 600, 0.01, {1.0});
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty());
  // Restarted from the unstable root at this state (525.81 kg/m3), which the solver keeps
  // because it satisfies the pressure equation.
  water(*s).delta_ = Value(525.8054 / 322);
  s->flashoption = std::string("PT");
  s->go(Calculatable::sequential, 0);
  ASSERT_FALSE(s->errors.value.empty());
  EXPECT_TRUE(teststreams::refusedAs(*s, "mechanically unstable")) << s->outcome().message;
}

// No liquid at 606.44 K from 62 kPa to 1.2 MPa, far below the liquid spinodal: the
// formulation's loop inside the two-phase region has a rising stretch at 341.56 kg/m3
// there, which is no liquid. Steam is there, near the ideal gas.
TEST_F(IapwsStream, NoLiquidOnTheFormulationsLoops) {
  for (double P : {62e3, 1e5, 3e5, 6e5, 1.2e6}) {
    SCOPED_TRACE(P);
    auto s = create("StreamIapwsLiquid");
    setFeed(*s, P, 606.44, 0.01, {1.0});
    s->go(Calculatable::sequential, 0);
    EXPECT_EQ(s->nCalculations.value, 0);
    EXPECT_FALSE(s->errors.value.empty());
  }
  auto steam = create("StreamIapwsVapor");
  setFeed(*steam, 62e3, 606.44, 0.01, {1.0});
  steam->go(Calculatable::sequential, 0);
  ASSERT_TRUE(steam->errors.value.empty()) << steam->errors.value.front();
  EXPECT_NEAR(18.015268 / total(*steam).v.toDouble(), 62e3 / (461.51805 * 606.44), 2e-3);
  // The liquid branch's own end lies above the saturated liquid's density's spinodal side.
  const double end = water(*steam).spinodalDensity(606.44, PhaseType::liquid) * 322.0;
  EXPECT_GT(end, 341.67);
  EXPECT_LT(end, 640.0);
}

}  // namespace
