// Single-phase water streams over IAPWS-95, "StreamIapwsLiquid" and "StreamIapwsVapor":
// flashed PT at the pressures of published states, the density unknown ends on the
// published density; the stored stream comes back and calculates to the same state.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KernelGas.h"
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
