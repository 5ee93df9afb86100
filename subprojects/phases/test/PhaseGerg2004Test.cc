// The GERG-2004 phase: a Soave-Redlich-Kwong phase on the model interface, with the
// GERG-2004 state evaluated at its density at every prepare; the refusal of a component
// list that is not the 18 GERG-2004 components.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/phases/PhaseGerg2004.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/BaseActive.h"

namespace {

using Orvan::Utility::PhaseType;

class Gerg2004Phase : public testing::Test {
protected:
  Gerg2004Phase() { orvantesting::ScopedComponents::install(testmodels::gergComponents()); }
  orvantesting::ScopedComponents scoped_;
  std::vector<Value> xs_ = [] {
    std::vector<Value> x(18, Value(0.0));
    x[0] = Value(0.85);
    x[1] = Value(0.05);
    x[2] = Value(0.05);
    x[3] = Value(0.05);
    return x;
  }();
  Vector x_{xs_};
  Value sumx_{1.0};

  static std::unique_ptr<Node> create(const std::string& name, const std::string& typeP) {
    return std::unique_ptr<Node>(NodeFactory().create(
        name, Orvan::Persistency::Defaults("P")("typeP", typeP), 0, nullptr, nullptr, nullptr));
  }
};

struct Answers {
  double P, rho, H, S, Cp;
  std::vector<double> lnphi;
};

// prepare, the start density at (P, T), the pressure there, the density at P, then the
// caloric properties and the fugacity coefficients, as a stream asks for them.
Answers answers(Phase::GenericInterface& model, const Value& P, const Value& T, const Vector& x,
                const Value& sumx) {
  Phase::DensityUnknown* unknown = Phase::densityUnknown(model);
  EXPECT_NE(unknown, nullptr);
  unknown->estimateUnknown(P, T, x, model.phaseType());
  model.prepare(T, x);
  Answers a;
  a.P = model.calculate_P_(One, T, x, sumx).toDouble();
  a.rho = model.calculate_rho_(P, T, x).toDouble();
  a.H = model.calculate_H_(P, T, x).toDouble();
  a.S = model.calculate_S_(P, T, x).toDouble();
  a.Cp = model.calculate_Cp_(P, T, x).toDouble();
  model.preparefugacity(P, T, x, sumx);
  for (int i = 0; i < 18; ++i) a.lnphi.push_back(model.fugacity(i).toDouble());
  return a;
}

TEST_F(Gerg2004Phase, AnswersTheModelInterfaceAsSoaveRedlichKwong) {
  for (const char* typeP : {"vapor", "liquid"}) {
    SCOPED_TRACE(typeP);
    auto gerg = create("PhaseGerg2004", typeP);
    auto srk = create("PhaseKwongRedlichSoave", typeP);
    ASSERT_EQ(gerg->type(), "PhaseGerg2004");
    const Value T(250.0, "K"), P(6e6, "Pa");
    const Answers a = answers(dynamic_cast<Phase::Generic&>(*gerg).model(), P, T, x_, sumx_);
    const Answers b = answers(dynamic_cast<Phase::Generic&>(*srk).model(), P, T, x_, sumx_);
    EXPECT_EQ(a.P, b.P);
    EXPECT_EQ(a.rho, b.rho);
    EXPECT_EQ(a.H, b.H);
    EXPECT_EQ(a.S, b.S);
    EXPECT_EQ(a.Cp, b.Cp);
    EXPECT_EQ(a.lnphi, b.lnphi);
  }
}

// prepare evaluates GERG-2004 at the Soave-Redlich-Kwong density; the class's own operations
// hand out its pressure and fugacity coefficients whatever their arguments.
TEST_F(Gerg2004Phase, PrepareEvaluatesGergAtTheCubicDensity) {
  auto node = create("PhaseGerg2004<vapor>", "vapor");
  auto& model = dynamic_cast<Phase::Gerg2004&>(dynamic_cast<Phase::Generic&>(*node).model());
  const Value T(300.0, "K"), P(1e7, "Pa");
  model.estimate(P, T, x_, PhaseType::vapor);
  // The flash's part: the reduced density on the cubic's vapour root at P (secant steps).
  Value& beta = Phase::densityUnknown(model)->unknown();
  auto residual = [&](double b) {
    beta = Value(b);
    model.prepare(T, x_);
    return model.calculate_P_(One, T, x_, sumx_).toDouble() - P.toDouble();
  };
  double b0 = beta.toDouble(), b1 = 1.05 * b0, r0 = residual(b0);
  for (int k = 0; k < 50 && std::fabs(r0) > 1e-6; ++k) {
    const double r1 = residual(b1), next = b1 - r1 * (b1 - b0) / (r1 - r0);
    b0 = b1, r0 = r1, b1 = next;
  }
  residual(b0);
  ASSERT_NEAR(model.calculate_P_(One, T, x_, sumx_).toDouble(), 1e7, 1e-3);
  const double rho = model.calculate_rho_(P, T, x_).toDouble();
  Phase::EosGerg2004 reference;
  reference.Qinit(rho, 300.0, x_);
  const double p = model.calculatePressureEos_(Value(1.0), x_, Value(0.3)).toDouble();
  EXPECT_EQ(p, reference.pressure().toDouble());
  EXPECT_EQ(model.calculatePressureEos_(T, x_, Value(0.1)).toDouble(), p);
  // Near 10 MPa at 300 K the two equations agree on the density within a few per cent.
  EXPECT_NEAR(p / 1e7, 1.0, 0.05);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(model.fugacity(i, P, T, x_, sumx_).toDouble(), reference.phi(i).toDouble()) << i;
  EXPECT_THROW(model.fugacity(18, P, T, x_, sumx_), Error);
}

// Whenever it is read, the GERG-2004 state is the last prepare's, with the outer derivatives
// of T and the density: prepares read at once, and prepares replaced unread, give what Qinit at
// the same inputs gives, to the bit.
TEST_F(Gerg2004Phase, ReadsSeeTheLastPrepare) {
  auto node = create("PhaseGerg2004<vapor>", "vapor");
  auto& model = dynamic_cast<Phase::Gerg2004&>(dynamic_cast<Phase::Generic&>(*node).model());
  model.estimate(Value(5e6, "Pa"), Value(250.0, "K"), x_, PhaseType::vapor);
  Value& beta = Phase::densityUnknown(model)->unknown();
  struct Step {
    double T, beta;
    bool read;
  } const steps[] = {{250, 0.05, true}, {280, 0.08, false}, {300, 0.02, false}, {300, 0.03, true},
                     {220, 0.10, true}};
  BaseActive::rollContext(2);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.T);
    Value T(s.T, "K");
    T.value_rw().setActive(0);
    beta = Value(s.beta);
    beta.value_rw().setActive(1);
    model.prepare(T, x_);
    if (!s.read) continue;
    const Value rho = model.calculate_rho_(Value(5e6, "Pa"), T, x_);
    Phase::EosGerg2004 reference;
    reference.Qinit(rho.value(), T.value(), x_);
    const Value p = model.calculatePressureEos_(T, x_, beta), q = reference.pressure();
    for (int k : {-1, 0, 1})
      EXPECT_EQ(k < 0 ? p.value().val() : p.value().der(k),
                k < 0 ? q.value().val() : q.value().der(k)) << k;
    for (int i : {0, 3, 9}) {
      const Value a = model.fugacity(i, One, T, x_, sumx_), b = reference.phi(i);
      EXPECT_EQ(a.toDouble(), b.toDouble()) << i;
      EXPECT_EQ(a.value().der(0), b.value().der(0)) << i;
    }
    EXPECT_EQ(model.Z().val(), reference.Z().val());
    EXPECT_EQ(model.ar().grad[2].der(1), reference.ar().grad[2].der(1));
    EXPECT_EQ(model.h().toDouble(), reference.h().toDouble());
  }
  BaseActive::unRollContext();
}

TEST(Gerg2004PhaseRefusal, FewerThan18ComponentsAreRefused) {
  orvantesting::ScopedComponents scoped{
      new purecomps::CO2("CO2", true), new purecomps::methane("CH4"), new purecomps::water("H2O"),
      new purecomps::N2("N2", true), new purecomps::O2("O2", true)};
  for (const char* name : {"PhaseGerg2004", "PhaseGerg2004<vapor>", "PhaseGerg2004<liquid>"}) {
    const std::string message = errorOf([&] {
      delete NodeFactory().create(name, Orvan::Persistency::Defaults("P"), 0, nullptr, nullptr,
                                  nullptr);
    });
    EXPECT_NE(message.find("18 GERG-2004 components"), std::string::npos) << message;
  }
}

}  // namespace
