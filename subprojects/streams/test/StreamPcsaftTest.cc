// Single-phase PC-SAFT streams, "StreamPcsaftVapor" and "StreamPcsaftLiquid", of methane and
// propane with parameters set here: flashed PT they converge with the model's pressure at
// the final packing fraction equal to the stream's, on the branch of their type; k_ij set
// before a second stream's phase is created survive its creation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamOne.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;
using Phase::PcsaftParameters;
using teststreams::setFeed;
using teststreams::total;

namespace {

class PcsaftStream : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::propane("C3H8"));
  }
  void TearDown() override {
    components.clear();
    PcsaftParameters::resize(0);
  }
  static std::unique_ptr<StreamOne> create(const std::string& type) {
    std::unique_ptr<Node> node(
        NodeFactory().create(type, Defaults("S", "pcsaft"), 0, nullptr, nullptr, nullptr));
    auto* stream = dynamic_cast<StreamOne*>(node.get());
    if (stream == nullptr) return nullptr;
    node.release();
    return std::unique_ptr<StreamOne>(stream);
  }
  static Phase::EosInterface& eos(StreamOne& s) {
    return dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(*s.Tphase).model());
  }
  // Gross and Sadowski's methane and propane.
  static void setParameters() {
    PcsaftParameters::setparameters(0, 1.0, 3.7039, 150.03);
    PcsaftParameters::setparameters(1, 2.002, 3.6184, 208.11);
    PcsaftParameters::setkij(0, 1, 0.02);
    PcsaftParameters::setkij(1, 0, 0.02);
  }
};

TEST_F(PcsaftStream, PtFlashConvergesOnTheBranchOfItsType) {
  struct Case {
    const char* type;
    PhaseType phase;
    std::vector<double> x;
    double P, T;
  };
  const Case cases[] = {
      {"StreamPcsaftVapor", PhaseType::vapor, {0.9, 0.1}, 10e5, 230.0},
      {"StreamPcsaftLiquid", PhaseType::liquid, {0.1, 0.9}, 50e5, 230.0},
      {"StreamPcsaftLiquid", PhaseType::liquid, {0.1, 0.9}, 10e5, 180.0},
      // The ideal liquid's density lies between the spinodals here: the start moves up.
      {"StreamPcsaftLiquid", PhaseType::liquid, {0.1, 0.9}, 10e5, 200.0}};
  std::unique_ptr<StreamOne> first = create(cases[0].type);
  ASSERT_NE(first, nullptr);
  setParameters();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The second stream's phase resizes the store to the count in use: k_ij stay.
    std::unique_ptr<StreamOne> s = create(c.type);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(PcsaftParameters::kij[0 + PcsaftParameters::NC * 1], 0.02);
    EXPECT_EQ(s->Tphase->phaseType(), c.phase);
    setFeed(*s, c.P, c.T, 0.01, c.x);
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    const Value Pmodel =
        dynamic_cast<Phase::Generic&>(*s->Tphase).calculate_P(One, Value(c.T, "K"));
    EXPECT_NEAR(Pmodel.toDouble(), c.P, 1e-5 * c.P);
    const double eta = eos(*s).beta_.toDouble();
    const double v = total(*s).v.toDouble();
    if (c.phase == PhaseType::vapor) {
      EXPECT_LT(eta, 0.05);
      // Near the ideal gas at 10 bar.
      EXPECT_NEAR(v, 8314.41 * c.T / c.P, 0.1 * v);
    } else {
      EXPECT_GT(eta, 0.3);
      EXPECT_LT(v, 0.1);
    }
  }
}

}  // namespace
