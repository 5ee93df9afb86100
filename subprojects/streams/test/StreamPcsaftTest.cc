// Single-phase PC-SAFT streams, "StreamPcsaftVapor" and "StreamPcsaftLiquid", of methane and
// propane with parameters set here: flashed PT they converge with the model's pressure at
// the final packing fraction equal to the stream's, on the branch of their type; k_ij set
// before a second stream's phase is created survive its creation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamOne.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;
using Phase::PcsaftParameters;
using teststreams::setFeed;
using teststreams::total;

using teststreams::vapourFraction;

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

// PC-SAFT over the kernel's components with non-associating parameters (water's only as a
// test fluid).
class PcsaftKernelGas : public teststreams::WithPcsaftKernel {};

// CO2/CH4 70/30 at 410 K, far above its pseudo-critical temperature (270 K), is a gas from
// 5 to 20 bar. Above that temperature either label may hold the lone root, and the liquid's
// label gives it the ideal liquid's enthalpy: a flash that ends there reports a gas as
// liquid with a heat of vaporisation missing (PH and PS from 10 % away then land at 572 K
// and 321 K). Each PT is a vapour, and each PH, PS and RT from 10 % away comes back to it.
TEST_F(PcsaftKernelGas, AGasAboveItsPseudoCriticalTemperatureIsNoLiquid) {
  const char* const type = "StreamPcsaftLiquidVapor";
  const std::vector<double> z = {0.7, 0.3, 0, 0, 0};
  int vapours = 0, back = 0, wrong = 0;
  for (double P : {5e5, 10e5, 20e5}) {
    SCOPED_TRACE(P);
    auto s = teststreams::pt(type, P, 410.0, z);
    if (!s->errors.value.empty()) continue;
    EXPECT_EQ(vapourFraction(*s), 1.0);
    ++vapours;
    for (const char* mode : {"PH", "PS", "RT"})
      for (double away : {0.905, 1.1}) {
        const bool rt = std::string(mode) == "RT";
        auto f = teststreams::from(type, mode, *s, rt ? away * P : P, rt ? 410.0 : away * 410.0, z);
        if (!f->errors.value.empty()) continue;
        if (std::fabs(f->T.toDouble() - 410.0) > 1e-4 ||
            std::fabs(f->P.toDouble() / P - 1) > 1e-6 || vapourFraction(*f) != 1.0)
          ++wrong;
        else
          ++back;
      }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(back, 18);
  // At 20 bar too: the nominal liquid beside the gas is the feed (K-values 1), which picks
  // no bound.
  EXPECT_EQ(vapours, 3);
}

// Dry air (N2/O2 79/21) at 50 to 80 bar and 625 to 675 K, three to four times its critical
// temperature, is a gas. Its flash ends on the trivial split, K - 1 of order 1e-13: the sums
// that pick a bound then differ by rounding alone and must pick none. Each PT is a vapour at
// the equation's own pressure, and its PH comes back to it.
TEST_F(PcsaftKernelGas, DryAirAtModeratePressureIsAGas) {
  const char* const type = "StreamPcsaftLiquidVapor";
  const std::vector<double> z = {0, 0, 0, 0.79, 0.21};
  struct State {
    double P, T;
  };
  const State states[] = {{50e5, 650.0}, {70e5, 625.0}, {80e5, 625.0},
                          {80e5, 675.0}, {60e5, 640.0}, {80e5, 650.0}};
  int vapours = 0, back = 0;
  for (const State& st : states) {
    SCOPED_TRACE(std::to_string(st.P) + " Pa, " + std::to_string(st.T) + " K");
    auto s = teststreams::pt(type, st.P, st.T, z);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_EQ(vapourFraction(*s), 1.0);
    vapours += vapourFraction(*s) == 1.0;
    auto f = teststreams::from(type, "PH", *s, st.P, 1.05 * st.T, z);
    ASSERT_TRUE(f->errors.value.empty()) << f->errors.value.front();
    EXPECT_NEAR(f->T.toDouble(), st.T, 1e-4);
    back += std::fabs(f->T.toDouble() - st.T) <= 1e-4 && vapourFraction(*f) == 1.0;
  }
  EXPECT_EQ(vapours, 6);
  EXPECT_EQ(back, 6);
}

// The absent phase of a one-phase state held at the end of its branch: the end found by an
// evaluation's pressure rows serves that evaluation's split row and no other. A stream
// flashed PT at one state, then again on the same object after a change of one input (T, P,
// the feed's composition, a component's m, a k_ij), ends where a fresh stream at the changed
// inputs ends (T, P, the fraction and each phase's packing fraction within the solver's
// tolerance), the absent liquid held at its branch's end.
TEST_F(PcsaftKernelGas, AHeldAbsentPhaseFollowsEveryChangeOfTheInputs) {
  const char* const type = "StreamPcsaftLiquidVapor";
  struct Inputs {
    double P, T;
    std::vector<double> z;
    double m0, k01;  // CO2's segment number, k_ij of CO2 and methane
  };
  const Inputs start{
      10e5, 295.0, {0.9, 0.1, 0, 0, 0}, PcsaftParameters::parame[0], PcsaftParameters::kij[1]};
  struct Change {
    const char* what;
    void (*apply)(Inputs&);
  };
  const Change changes[] = {
      {"nothing", [](Inputs&) {}},
      {"T", [](Inputs& in) { in.T = 300.0; }},
      {"P", [](Inputs& in) { in.P = 8e5; }},
      {"composition",
       [](Inputs& in) {
         in.z = {0.8, 0.2, 0, 0, 0};
       }},
      {"m", [](Inputs& in) { in.m0 *= 1.02; }},
      {"k_ij", [](Inputs& in) { in.k01 += 0.03; }},
  };
  auto use = [](const Inputs& in) {
    constexpr int NC = PcsaftParameters::NC;
    const double* p = PcsaftParameters::parame;
    PcsaftParameters::setparameters(0, in.m0, p[NC], p[2 * NC]);
    PcsaftParameters::setkij(0, 1, in.k01);
    PcsaftParameters::setkij(1, 0, in.k01);
  };
  auto model = [](Stream& s, const char* phase) -> Phase::EosInterface& {
    return dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(s.at(phase)).model());
  };
  int compared = 0, held = 0;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Inputs in = start;
    use(in);
    auto repeated = teststreams::pt(type, in.P, in.T, in.z);
    ASSERT_TRUE(repeated->errors.value.empty()) << repeated->errors.value.front();
    c.apply(in);
    use(in);
    setFeed(*repeated, in.P, in.T, 0.001, in.z);
    repeated->go(Calculatable::sequential, 0);
    auto fresh = teststreams::pt(type, in.P, in.T, in.z);
    ASSERT_TRUE(fresh->errors.value.empty()) << fresh->errors.value.front();
    EXPECT_TRUE(repeated->errors.value.empty());
    EXPECT_NEAR(repeated->T.toDouble(), fresh->T.toDouble(), 1e-9);
    EXPECT_EQ(vapourFraction(*repeated), vapourFraction(*fresh));
    for (const char* phase : {"Vphase", "Lphase"}) {
      const double beta = model(*fresh, phase).beta_.toDouble();
      EXPECT_NEAR(model(*repeated, phase).beta_.toDouble(), beta, 1e-8 * beta) << phase;
    }
    ++compared;
    // The incipient liquid of the vapour, z_i / K_i, at its branch's end.
    if (vapourFraction(*fresh) != 1.0) continue;
    const std::vector<Value>& K = dynamic_cast<StreamTwo<FlashVlTx>&>(*fresh).kvalues();
    std::vector<Value> x;
    for (std::size_t i = 0; i < in.z.size(); ++i) x.emplace_back(in.z[i] / K[i].toDouble());
    Phase::EosInterface& liquid = model(*fresh, "Lphase");
    const double beta = liquid.beta_.toDouble();
    const double end = liquid.branchEnd(fresh->T, Vector(x), One, PhaseType::liquid).toDouble();
    held += std::fabs(beta - end) <= 1e-8 * end;
  }
  EXPECT_EQ(compared, 6);
  EXPECT_EQ(held, 6);
  use(start);
}

}  // namespace
