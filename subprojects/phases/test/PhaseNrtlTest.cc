// The NRTL phases "PhaseNrtl1" and "PhaseNrtl2": created by name they are activity phases
// that read out gamma with its derivatives; clones, copies and restored phases stay activity
// phases with their values; over unsized stores they refuse to calculate with an Error.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ModelFluids.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/phases/PhaseNrtl.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"

namespace {

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;
using Phase::Activity::ParametersNrtl1;
using Phase::Activity::ParametersNrtl2;

// ethanol (0) and water (1); the stores are emptied again afterwards.
class PhaseNrtl : public testmodels::WithFluids {
protected:
  void TearDown() override {
    orvantesting::ScopedComponents::install({});
    ParametersNrtl1::resize();
    ParametersNrtl2::resize();
  }
  static void fill() {
    ParametersNrtl1::resize();
    ParametersNrtl1::setA(0, 1, 0.3);
    ParametersNrtl1::setB(0, 1, 50, 600);
    ParametersNrtl2::resize();
    ParametersNrtl2::setAAB(0, 1, 0.3, 0.001);
    ParametersNrtl2::setTABCD(0, 1, 0.5, -0.2, 100, 400, 0.01, -0.02, 1e-4, -2e-4);
  }
  static std::unique_ptr<Node> create(const std::string& type, Defaults options = Defaults("L")) {
    return std::unique_ptr<Node>(
        NodeFactory().create(type, std::move(options), 0, nullptr, nullptr, nullptr));
  }
  static void setX(Phase::MassMolar& p, double x0) {
    p.x[0] = Value(x0);
    p.x[1] = Value(1.0 - x0);
  }
};

TEST_F(PhaseNrtl, TypeNamesOfBothClasses) {
  EXPECT_EQ(PhaseGeneric<Phase::Activity::Nrtl1>::type_, "PhaseNrtl1");
  EXPECT_EQ(PhaseActivity<Phase::Activity::Nrtl1>::type_, "PhaseNrtl1");
  EXPECT_EQ(PhaseGeneric<Phase::Activity::Nrtl2>::type_, "PhaseNrtl2");
  EXPECT_EQ(PhaseActivity<Phase::Activity::Nrtl2>::type_, "PhaseNrtl2");
  const auto& d = NodeFactory().typeDescriptor("PhaseNrtl2");
  EXPECT_EQ(d.description,
            "Liquid phase based on the Non Random Two Liquids activity coefficient model with "
            "temperature-dependent bij and alfaij");
  EXPECT_TRUE(d.stringOptions.empty());
}

// gamma(i) is the model's coefficient as a dimensionless Value with the derivatives that
// the phase's fractions carry.
TEST_F(PhaseNrtl, GammaIsTheModelsCoefficient) {
  fill();
  for (const char* type : {"PhaseNrtl1", "PhaseNrtl2"}) {
    SCOPED_TRACE(type);
    std::unique_ptr<Node> node = create(type);
    ASSERT_EQ(node->type(), type);
    auto& phase = dynamic_cast<Phase::Generic&>(*node);
    EXPECT_EQ(phase.phaseType(), PhaseType::liquid);
    EXPECT_EQ(phase.model().phaseType(), PhaseType::liquid);
    setX(phase, 0.3);
    BaseActive::rollContext(2);
    phase.x[0].value_rw().setActive(0);
    phase.x[1].value_rw().setActive(1);
    phase.prepare(Value(350.0, "K"));
    const auto& model = dynamic_cast<const Phase::Activity::Interface&>(phase.model());
    for (int i = 0; i < 2; ++i) {
      const Value g = std::string(type) == "PhaseNrtl1" ? dynamic_cast<PhaseNrtl1&>(phase).gamma(i)
                                                        : dynamic_cast<PhaseNrtl2&>(phase).gamma(i);
      EXPECT_EQ(g.toDouble(), model.gamma(i).val());
      EXPECT_EQ(g.unit(), dimensionlessUnit);
      for (int k = 0; k < 2; ++k) EXPECT_EQ(g.value().der(k), model.gamma(i).der(k));
      EXPECT_NE(g.value().der(0), 0.0);
    }
    if (std::string(type) == "PhaseNrtl1") {
      EXPECT_NEAR(std::log(dynamic_cast<PhaseNrtl1&>(phase).gamma(0).toDouble()),
                  0.6504359184614086, 1e-13);
    }
    phase.x[0].value_rw().setInactive(0);
    phase.x[1].value_rw().setInactive(1);
    BaseActive::unRollContext();
    EXPECT_THROW(dynamic_cast<PhaseNrtl1*>(&phase) ? dynamic_cast<PhaseNrtl1&>(phase).gamma(2)
                                                   : dynamic_cast<PhaseNrtl2&>(phase).gamma(2),
                 ErrorRunTime);
  }
}

// A clone and a copy are activity phases with a model of their own and the same values; a
// stored phase comes back as one and calculates to the same coefficients.
TEST_F(PhaseNrtl, ClonesCopiesAndRestoredPhasesStayActivityPhases) {
  fill();
  std::unique_ptr<Node> node = create("PhaseNrtl1");
  auto& phase = dynamic_cast<PhaseNrtl1&>(*node);
  setX(phase, 0.3);
  phase.ndot = Value(2.0, "kmol/s");
  phase.prepare(Value(350.0, "K"));
  const double gamma0 = phase.gamma(0).toDouble();

  std::unique_ptr<Node> cloned = phase.clone();
  auto* clone = dynamic_cast<PhaseNrtl1*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->type(), "PhaseNrtl1");
  EXPECT_NE(&clone->model(), &phase.model());
  EXPECT_DOUBLE_EQ(clone->x[0].toDouble(), 0.3);
  EXPECT_DOUBLE_EQ(clone->ndot.toDouble(), 2.0);
  clone->prepare(Value(350.0, "K"));
  EXPECT_EQ(clone->gamma(0).toDouble(), gamma0);

  PhaseNrtl1 copy(phase);
  EXPECT_NE(&copy.model(), &phase.model());
  copy.prepare(Value(350.0, "K"));
  EXPECT_EQ(copy.gamma(0).toDouble(), gamma0);

  MemoryPersistency store;
  const uint32_t id = node->insert(&store);
  std::unique_ptr<Node> back(
      NodeFactory().create(node->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<PhaseNrtl1*>(back.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->phaseType(), PhaseType::liquid);
  EXPECT_DOUBLE_EQ(restored->x[0].toDouble(), 0.3);
  EXPECT_DOUBLE_EQ(restored->ndot.toDouble(), 2.0);
  restored->initializeNonPersistents();
  restored->prepare(Value(350.0, "K"));
  EXPECT_EQ(restored->gamma(0).toDouble(), gamma0);
}

// Created over stores never sized, the phase is built; calculating it is refused with the
// store's condition, and nothing aborts.
TEST_F(PhaseNrtl, UnsizedStoresRefuseToCalculate) {
  for (const char* type : {"PhaseNrtl1", "PhaseNrtl2"}) {
    SCOPED_TRACE(type);
    std::unique_ptr<Node> node = create(type);
    auto& phase = dynamic_cast<Phase::Generic&>(*node);
    setX(phase, 0.4);
    try {
      phase.prepare(Value(330.0, "K"));
      ADD_FAILURE() << "no error";
    } catch (ErrorRunTime& e) {
      EXPECT_NE(e.message().find(std::string("NCOMPONENTS == ParametersNrtl") +
                                 (std::string(type) == "PhaseNrtl1" ? "1" : "2") + "::size()"),
                std::string::npos)
          << e.message();
    }
  }
}

// The liquid properties of the phase: the ideal ones plus the excess of its last prepare.
TEST_F(PhaseNrtl, PropertiesCarryTheExcess) {
  fill();
  std::unique_ptr<Node> nrtl = create("PhaseNrtl1");
  std::unique_ptr<Node> ideal = create("PhaseIdeal<liquid>");
  auto& a = dynamic_cast<PhaseNrtl1&>(*nrtl);
  auto& b = dynamic_cast<Phase::Generic&>(*ideal);
  setX(a, 0.3);
  setX(b, 0.3);
  const Value T(350.0, "K"), P(2e5, "Pa");
  a.prepare(T);
  b.prepare(T);
  const auto& model = dynamic_cast<const Phase::Activity::Interface&>(a.model());
  EXPECT_NEAR(a.calculate_H(P, T).toDouble(),
              b.calculate_H(P, T).toDouble() + model.HE().toDouble(), 1e-6);
  EXPECT_EQ(a.calculate_rho(P, T).toDouble(), b.calculate_rho(P, T).toDouble());
  a.preparefugacity(P, T);
  b.preparefugacity(P, T);
  EXPECT_NEAR(a.fugacity(1).toDouble(), b.fugacity(1).toDouble() + std::log(a.gamma(1).toDouble()),
              1e-12);
}

}  // namespace
