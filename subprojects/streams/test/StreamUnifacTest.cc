// The single-phase UNIFAC liquid stream "StreamUnifacLiquid" of ethanol and water with their
// groups in the UNIFAC store: flashed PT its phase holds the model's activity coefficients
// at the stream's state and, without an excess enthalpy, the ideal liquid's enthalpy and
// volume. A stream created before the store was filled reports the model's refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseUnifac.h"
#include "orvan/streams/StreamOne.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;
using teststreams::setFeed;
using teststreams::total;
using namespace Phase::Activity;

namespace {

class UnifacStream : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new testfluids::ethanol("ethanol"), testfluids::water("water").release()});
    ParametersUnifac::clearComponents();
  }
  void TearDown() override {
    orvantesting::ScopedComponents::install({});
    ParametersUnifac::clearComponents();
  }
  static void fill() {
    ParametersUnifac::addComponent(ComponentUnifac{{{1, 1}, {2, 1}, {14, 1}}});  // ethanol
    ParametersUnifac::addComponent(ComponentUnifac{{{16, 1}}});                  // water
  }
  static std::unique_ptr<StreamOne> create(const std::string& type) {
    std::unique_ptr<Node> node(
        NodeFactory().create(type, Defaults("S", "unifac"), 0, nullptr, nullptr, nullptr));
    auto* stream = dynamic_cast<StreamOne*>(node.get());
    if (stream == nullptr) return nullptr;
    node.release();
    return std::unique_ptr<StreamOne>(stream);
  }
  orvantesting::ScopedComponents scoped_;
};

const std::vector<double> feed = {0.3, 0.7};
constexpr double P = 2e5, T = 298.15;

// At 298.15 K and x_ethanol = 0.3 UNIFAC gives ln gamma = 0.4830290919742219 (ethanol) and
// 0.2123161338475915 (water), worked apart from the published group parameters.
TEST_F(UnifacStream, PtFlashHoldsTheActivityCoefficients) {
  fill();
  std::unique_ptr<StreamOne> ideal = create("StreamLiquid");
  setFeed(*ideal, P, T, 0.01, feed);
  ideal->go(Calculatable::sequential, 0);
  ASSERT_TRUE(ideal->errors.value.empty()) << ideal->errors.value.front();

  std::unique_ptr<StreamOne> s = create("StreamUnifacLiquid");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Tphase->type(), "PhaseUnifac");
  EXPECT_EQ(s->Tphase->phaseType(), PhaseType::liquid);
  setFeed(*s, P, T, 0.01, feed);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  auto* phase = dynamic_cast<PhaseUnifac*>(s->Tphase);
  ASSERT_NE(phase, nullptr);
  EXPECT_NEAR(std::log(phase->gamma(0).toDouble()), 0.4830290919742219, 1e-9);
  EXPECT_NEAR(std::log(phase->gamma(1).toDouble()), 0.2123161338475915, 1e-9);
  EXPECT_NEAR(total(*s).H.toDouble(), total(*ideal).H.toDouble(),
              1e-9 * std::fabs(total(*ideal).H.toDouble()));
  EXPECT_NEAR(total(*s).v.toDouble(), total(*ideal).v.toDouble(),
              1e-12 * total(*ideal).v.toDouble());
}

// Ethanol and water boiling at 1 atm: the modified Raoult law y_i P = x_i gamma_i(x, T)
// Psat_i(T) holds in the flashed phases, gamma from a model of its own at the liquid's
// composition.
TEST_F(UnifacStream, LiquidVapourFlashFollowsTheModifiedRaoultLaw) {
  fill();
  std::unique_ptr<Node> node(NodeFactory().create("StreamUnifacLiquidVapor", Defaults("S", "vle"),
                                                  0, nullptr, nullptr, nullptr));
  auto* s = dynamic_cast<Stream*>(node.get());
  ASSERT_NE(s, nullptr);
  const double Patm = 101325.0, Tb = 358.0;
  setFeed(*s, Patm, Tb, 0.01, feed);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  auto& v = dynamic_cast<Phase::Generic&>(*s->phases()[0]);
  auto& l = dynamic_cast<Phase::Generic&>(*s->phases()[1]);
  EXPECT_EQ(l.type(), "PhaseUnifac");
  ASSERT_GT(v.fraction.toDouble(), 0.01);
  ASSERT_GT(l.fraction.toDouble(), 0.01);
  Phase::Activity::Unifac m;
  m.setPhaseType(PhaseType::liquid);
  std::vector<Value> x{l.x[0], l.x[1]};
  m.prepare(Value(Tb, "K"), Vector(x));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const double K = components[i]->kvli(Value(Tb, "K"), Value(Patm, "Pa")).toDouble();
    const double xi = l.x[static_cast<std::size_t>(i)].toDouble();
    EXPECT_NEAR(v.x[static_cast<std::size_t>(i)].toDouble(), K * m.gamma(i).val() * xi, 1e-7);
  }
  // The ethanol in the vapour is well above what Raoult's law alone would give.
  EXPECT_GT(m.gamma(0).val(), 1.5);
}

// Created before the store was filled, the stream's model knows no component: filling the
// store afterwards does not reach it. The flash cannot evaluate its first residuals: the
// stream records the model's refusal and does not count as calculated.
TEST_F(UnifacStream, StreamCreatedBeforeTheStoreRefusesToCalculate) {
  std::unique_ptr<StreamOne> s = create("StreamUnifacLiquid");
  fill();
  setFeed(*s, P, T, 0.01, feed);
  s->go(Calculatable::sequential, 0);
  EXPECT_EQ(s->nCalculations.value, 0);
  ASSERT_FALSE(s->errors.value.empty());
  EXPECT_TRUE(teststreams::recordedError(*s, "the UNIFAC store described 0 components"))
      << s->errors.value.front();
  // The refusal itself, from the stream's phase.
  auto* phase = dynamic_cast<PhaseUnifac*>(s->Tphase);
  ASSERT_NE(phase, nullptr);
  try {
    phase->prepare(Value(T, "K"));
    ADD_FAILURE() << "no refusal";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("the UNIFAC store described 0 components"), std::string::npos)
        << e.message();
  }
}

}  // namespace
