// Single-phase streams over the cubic equations of state, "StreamPengRobinsonVapor" and
// "StreamPengRobinsonLiquid" (and the Soave-Redlich-Kwong pair), of methane and ethane:
// flashed PT and PH, the density unknown ends on the root of the cubic that the test
// solves itself (CubicReference.h), a subcritical liquid above the critical reduced
// density; a calculated liquid stream stored, restored and calculated again comes back to
// the same state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../phases/test/CubicReference.h"
#include "KernelGas.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamOne.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;
using teststreams::setFeed;
using teststreams::total;

namespace {

class CubicStream : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::ethane("C2H6"));
  }
  void TearDown() override { components.clear(); }

  static std::unique_ptr<StreamOne> create(const std::string& type) {
    std::unique_ptr<Node> node(
        NodeFactory().create(type, Defaults("S", "cubic"), 0, nullptr, nullptr, nullptr));
    auto* stream = dynamic_cast<StreamOne*>(node.get());
    if (stream == nullptr) return nullptr;
    node.release();
    return std::unique_ptr<StreamOne>(stream);
  }
  static Phase::EosInterface& eos(StreamOne& s) {
    return dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(*s.Tphase).model());
  }
  static std::vector<cubicref::Pure> pures() {
    std::vector<cubicref::Pure> p;
    for (int i = 0; i < NCOMPONENTS; ++i)
      p.push_back({components[i]->Tc().toDouble(), components[i]->Pc().toDouble(),
                   components[i]->omega().toDouble()});
    return p;
  }
};

struct Case {
  const char* type;
  cubicref::Form (*form)();
  PhaseType phase;
  std::vector<double> x;
  double P, T;
};

const Case cases[] = {
    {"StreamPengRobinsonVapor", cubicref::pengRobinson, PhaseType::vapor, {0.6, 0.4}, 2e6, 250.0},
    {"StreamPengRobinsonLiquid", cubicref::pengRobinson, PhaseType::liquid, {0.3, 0.7}, 2e6, 170.0},
    {"StreamKwongRedlichSoaveVapor",
     cubicref::soaveRedlichKwong,
     PhaseType::vapor,
     {0.6, 0.4},
     2e6,
     250.0},
    {"StreamKwongRedlichSoaveLiquid",
     cubicref::soaveRedlichKwong,
     PhaseType::liquid,
     {0.3, 0.7},
     2e6,
     170.0},
};

// The molar volume of the case's root of the cubic at (P, T).
double referenceVolume(const Case& c, double T, const std::vector<cubicref::Pure>& pures) {
  const cubicref::Form f = c.form();
  const cubicref::Mixture m = cubicref::mix(f, pures, c.x, T);
  const double RT = cubicref::Rgas * T;
  const std::vector<double> z = cubicref::roots(f, m.am * c.P / (RT * RT), m.bm * c.P / RT);
  return (c.phase == PhaseType::vapor ? z.back() : z.front()) * RT / c.P;
}

// PT: converged, the model's pressure at the final beta is the stream's, the molar volume
// that of the root; the liquid's beta lies above betac.
TEST_F(CubicStream, PtFlashEndsOnTheRootOfItsType) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<StreamOne> s = create(c.type);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Tphase->phaseType(), c.phase);
    setFeed(*s, c.P, c.T, 0.01, c.x);
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    Phase::EosInterface& e = eos(*s);
    const Value Pmodel =
        dynamic_cast<Phase::Generic&>(*s->Tphase).calculate_P(One, Value(c.T, "K"));
    // The solver accepts relative residuals below 1e-5; a liquid's pressure is steep in beta.
    EXPECT_NEAR(Pmodel.toDouble(), c.P, 1e-5 * c.P);
    const double v = referenceVolume(c, c.T, pures());
    EXPECT_NEAR(total(*s).v.toDouble(), v, 1e-7 * v);
    if (c.phase == PhaseType::liquid) {
      EXPECT_GT(e.beta_.toDouble(), e.betac(One).toDouble());
    } else {
      EXPECT_LT(e.beta_.toDouble(), e.betac(One).toDouble());
    }
  }
}

// Methane at 275 K and 20 MPa is above its critical point and denser than 1.2 betac: a
// vapour preset held to that bound stops on it ("exceeded maximum iterations"); both presets
// end on the one root of the cubic.
TEST_F(CubicStream, SupercriticalFluidFoundByBothPresets) {
  const std::vector<double> x = {1.0, 0.0};
  const Case forms[] = {
      {"StreamKwongRedlichSoaveVapor", cubicref::soaveRedlichKwong, PhaseType::vapor, x, 20e6,
       275.0},
      {"StreamKwongRedlichSoaveLiquid", cubicref::soaveRedlichKwong, PhaseType::liquid, x, 20e6,
       275.0},
      {"StreamPengRobinsonVapor", cubicref::pengRobinson, PhaseType::vapor, x, 20e6, 275.0},
      {"StreamPengRobinsonLiquid", cubicref::pengRobinson, PhaseType::liquid, x, 20e6, 275.0},
  };
  for (const Case& c : forms) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<StreamOne> s = create(c.type);
    setFeed(*s, c.P, c.T, 0.01, c.x);
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    const double v = referenceVolume(c, c.T, pures());
    EXPECT_NEAR(total(*s).v.toDouble(), v, 1e-7 * v);
    EXPECT_GT(eos(*s).beta_.toDouble(), 1.2 * eos(*s).betac(One).toDouble());
  }
}

// The converged root is checked: on its branch it passes; the liquid's density taken for a
// vapour below the mechanical-critical temperature does not, nor a liquid density below
// betac.
TEST_F(CubicStream, RootOffItsBranchIsRefused) {
  const Case& c = cases[1];  // Peng-Robinson liquid at 170 K, 2 MPa
  std::unique_ptr<StreamOne> s = create(c.type);
  setFeed(*s, c.P, c.T, 0.01, c.x);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  Phase::EosInterface& e = eos(*s);
  std::vector<Value> xs;
  for (double v : c.x) xs.push_back(Value(v));
  const Vector x(xs);
  const Value T(c.T, "K");
  EXPECT_TRUE(e.offBranch(T, x, One, PhaseType::liquid).empty());
  EXPECT_FALSE(e.offBranch(T, x, One, PhaseType::vapor).empty());
  e.beta_ = Value(0.9 * e.betac(One).toDouble());
  EXPECT_FALSE(e.offBranch(T, x, One, PhaseType::liquid).empty());
}

// The kernel feed at 6.5 bar in the cubic vapour streams: the PT flash meets the
// pressure to its rounding and ends converged, with no warning of a local minimum.
class CubicKernelFeed : public teststreams::WithKernelComponents {};

TEST_F(CubicKernelFeed, VapourFlashEndsConvergedWithoutWarnings) {
  for (const char* type : {"StreamKwongRedlichSoaveVapor", "StreamPengRobinsonVapor"}) {
    SCOPED_TRACE(type);
    std::unique_ptr<Node> node(
        NodeFactory().create(type, Defaults("S", "cubic"), 0, nullptr, nullptr, nullptr));
    auto* s = dynamic_cast<StreamOne*>(node.get());
    ASSERT_NE(s, nullptr);
    setFeed(*s, 6.5e5, 333.15, 0.001);
    s->go(Calculatable::sequential, 0);
    EXPECT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_TRUE(s->warnings.value.empty()) << s->warnings.value.front();
    const Value P = dynamic_cast<Phase::Generic&>(*s->Tphase).calculate_P(One, Value(333.15, "K"));
    EXPECT_NEAR(P.toDouble(), 6.5e5, 1e-7 * 6.5e5);
  }
}

// PH: the enthalpy of the PT state at T + 8 K, started from T, is found at T + 8 K.
TEST_F(CubicStream, PhFlashFindsTheTemperatureOfTheEnthalpy) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<StreamOne> reference = create(c.type);
    setFeed(*reference, c.P, c.T + 8.0, 0.01, c.x);
    reference->go(Calculatable::sequential, 0);
    ASSERT_TRUE(reference->errors.value.empty()) << reference->errors.value.front();
    const double H = total(*reference).H.toDouble();

    std::unique_ptr<StreamOne> s = create(c.type);
    setFeed(*s, c.P, c.T, 0.01, c.x);
    total(*s).H = Value(H, "J/kmol");
    s->flashoption = std::string("PH");
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_NEAR(s->T.toDouble(), c.T + 8.0, 1e-4);
    EXPECT_NEAR(total(*s).H.toDouble(), H, 1e-7 * std::fabs(H));
    const double v = referenceVolume(c, c.T + 8.0, pures());
    EXPECT_NEAR(total(*s).v.toDouble(), v, 1e-5 * v);
  }
}

// A calculated liquid stream stored and restored starts from its stored density and
// calculates to the same state.
TEST_F(CubicStream, RestoredLiquidCalculatesToTheSameState) {
  const Case& c = cases[1];
  std::unique_ptr<StreamOne> s = create(c.type);
  setFeed(*s, c.P, c.T, 0.01, c.x);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  const double beta = eos(*s).beta_.toDouble();

  MemoryPersistency store;
  const uint32_t id = s->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create(s->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<StreamOne*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->embeddedTypePhase.value, "PhasePengRobinson<liquid>");
  EXPECT_EQ(restored->Tphase->type(), "PhasePengRobinson");
  EXPECT_EQ(restored->Tphase->phaseType(), PhaseType::liquid);
  restored->initializeNonPersistents();
  // The stored density gives back the converged beta.
  EXPECT_NEAR(eos(*restored).beta_.toDouble(), beta, 1e-12);
  restored->go(Calculatable::sequential, 0);
  ASSERT_TRUE(restored->errors.value.empty()) << restored->errors.value.front();
  EXPECT_NEAR(eos(*restored).beta_.toDouble(), beta, 1e-10);
  EXPECT_NEAR(total(*restored).H.toDouble(), total(*s).H.toDouble(),
              1e-9 * std::fabs(total(*s).H.toDouble()));
  EXPECT_NEAR(total(*restored).v.toDouble(), total(*s).v.toDouble(), 1e-9 * total(*s).v.toDouble());
}

}  // namespace
