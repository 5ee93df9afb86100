// The plants' answers against the membrane laws: every stage's transfer is the permeation
// law's (not scaled down by the transfer's cap, where a side would give more than it holds),
// and no stage's streams lose entropy without heat given off; a calculation that ends where
// a stage breaks either law ends with that stage's error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PlantTesting.h"
#include "membranes/Membrane12.h"
#include "membranes/Membrane22.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/MultiReactionTransfer.h"

namespace {

class PlantLaws : public testplant::PlantTest {
protected:
  static void calculate(FlowSheet& p) {
    testing::internal::CaptureStdout();
    p.calculate(0);
    testing::internal::GetCapturedStdout();
  }
};

// A membrane stage as the laws judge it, from its own streams: the transfer's factor (1 for
// a one-feed stage) and the entropy its outlets carry less what its inlets bring.
struct Stage {
  std::string tag;
  double factor = 1.0;
  double entropyGain = 0.0;  // W/K
  double entropySize = 0.0;  // W/K, the sum of the entropy flows
};

double entropyFlow(const std::vector<EdgeBase*>& edges, double& size) {
  double sum = 0.0;
  for (EdgeBase* e : edges) {
    const auto* s = dynamic_cast<const Stream*>(e);
    if (s == nullptr) continue;
    const auto* p = dynamic_cast<const Phase::MassMolarProperties*>(s->Tphase);
    if (p == nullptr) continue;
    const double f = p->S.toDouble() * p->ndot.toDouble();
    sum += f;
    size += std::fabs(f);
  }
  return sum;
}

void stages(Node& node, std::vector<Stage>& out) {
  for (Node& child : node.children()) {
    if (auto* m = dynamic_cast<Membrane22*>(&child)) {
      Stage s{m->fullTag(), m->transfer->factor.toDouble()};
      s.entropyGain =
          entropyFlow(m->outlets, s.entropySize) - entropyFlow(m->inlets, s.entropySize);
      out.push_back(s);
    } else if (auto* m1 = dynamic_cast<Membrane12*>(&child)) {
      Stage s{m1->fullTag()};
      s.entropyGain =
          entropyFlow(m1->outlets, s.entropySize) - entropyFlow(m1->inlets, s.entropySize);
      out.push_back(s);
    }
    stages(child, out);
  }
}

// The first stage that breaks a law, with what it breaks; empty where all follow them.
std::string firstBreak(FlowSheet& p) {
  std::vector<Stage> all;
  stages(p, all);
  for (const Stage& s : all) {
    if (s.factor < 1.0 - 1e-9) return s.tag + " capped at " + std::to_string(s.factor);
    if (s.entropyGain < -1e-6 * s.entropySize - 1e-9)
      return s.tag + " loses " + std::to_string(-s.entropyGain) + " W/K";
  }
  return "";
}

std::string firstError(const Model& m) {
  return m.errors.value.empty() ? "" : m.errors.value.front();
}

// Whether the plant's answer and its errors agree with its stages: no error where every
// stage follows the laws; where one breaks them, the plant's first error names that stage.
void expectErrorWhereALawBreaks(FlowSheet& p) {
  const std::string broken = firstBreak(p);
  const std::string error = firstError(p);
  if (broken.empty()) {
    EXPECT_EQ(error, "");
    return;
  }
  const std::string stage = broken.substr(0, broken.find(' '));
  EXPECT_NE(error.find(stage + " "), std::string::npos) << error << " / " << broken;
}

const Model& unit(FlowSheet& p, const std::string& path) {
  return dynamic_cast<const Model&>(p.at(path));
}

double factorOf(FlowSheet& p, const std::string& stage) {
  return p.Q(stage + ":multiReactions[0].factor").toDouble();
}

}  // namespace

// The counter-current RTSC plant at 3 to 10 stages: its first stage's law would move up to
// four times the CO2 it holds (at 4 stages 2.667 kmol/s where its permeance, area and
// largest partial-pressure difference allow 1.15), so the transfer there is capped, at the
// factors below. Each calculation ends with that stage's error, which names its factor; the
// numbers it publishes are those of the capped stage (0.0018749 of the CO2 left in the
// retentate at every count).
TEST_F(PlantLaws, TheStageCountTableNamesTheCappedStage) {
  struct Row {
    int stages;
    double factor;  // GM1's, to 1e-5
  };
  const Row rows[] = {{3, 0.249642}, {4, 0.331581}, {6, 0.495473}, {10, 0.823274}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stages);
    auto p = setUpPlant("Tovrin2010Fig7aCounterflow", r.stages);
    calculate(*p);
    EXPECT_NEAR(factorOf(*p, "GM:GM1"), r.factor, 1e-5);
    EXPECT_EQ(firstBreak(*p).rfind("CS:GM:GM1 capped", 0), 0u) << firstBreak(*p);
    const std::string error = firstError(*p);
    EXPECT_NE(error.find("CS:GM:GM1 "), std::string::npos) << error;
    EXPECT_NE(error.find("capped at " + std::to_string(factorOf(*p, "GM:GM1"))), std::string::npos)
        << error;
    const std::vector<std::string>& own = unit(*p, "GM:GM1").errors.value;
    ASSERT_FALSE(own.empty());
    EXPECT_NE(own.front().find("the permeation law moves more than a side holds"),
              std::string::npos);
    EXPECT_NEAR(p->Q("recovery[0]").toDouble(), 0.0018749, 1e-6);
    expectErrorWhereALawBreaks(*p);
  }
}

// The whole table, 3, 4, 6, 10, 20 and 40 stages, on both counter-current modules: every
// calculation either follows the laws in every stage without error or ends with the error of
// the stage that breaks one. All twelve end capped: the RTSC law in GM1 up to 10 stages,
// then in GM10 (20 stages, 0.8949) and GM30 (40 stages, 0.7725); the linear law in its last
// stage, where the dummy sweep's CO2 would flow back to the retentate (0.2018 at 3 stages to
// 0.3609 at 40).
TEST_F(PlantLaws, DISABLED_TheStageCountSweep) {
  int calculations = 0, capped = 0, followed = 0;
  for (const char* type : {"Tovrin2010Fig7aCounterflow", "Tovrin2010Fig7aLinearCounterflow"})
    for (const int stages : {3, 4, 6, 10, 20, 40}) {
      SCOPED_TRACE(std::string(type) + " " + std::to_string(stages));
      auto p = setUpPlant(type, stages);
      calculate(*p);
      ++calculations;
      expectErrorWhereALawBreaks(*p);
      const std::string broken = firstBreak(*p);
      if (broken.empty())
        ++followed;
      else if (broken.find(" capped at ") != std::string::npos &&
               firstError(*p).find("capped at") != std::string::npos)
        ++capped;
    }
  EXPECT_EQ(calculations, 12);
  EXPECT_EQ(capped, 12);
  EXPECT_EQ(followed, 0);
}

// The laws at inputs away from the defaults: the counter-current RTSC plant at 3e6 m2 has
// GM9 lose 4,202 W/K without heat (and GM10 capped at 0.0076); "Tovrin2010Fig7b" with 5 % of
// its retentate recycled has GM10 lose 838.6 W/K with no stage capped, the one-feed RTSC
// cascade at a CO2 permeance of 3e9 GPU its first stage 0.31 W/K. Each stage that breaks
// a law holds the error of it, and the plant's first error names the first of them. The
// plants whose stages follow the laws at their defaults calculate without error.
TEST_F(PlantLaws, EveryStageThatBreaksALawEndsWithItsError) {
  struct Row {
    const char* type;
    const char* path;  // null: the defaults
    double value;
    const char* unit;
    const char* stage;  // the stage that loses entropy; null: none
    double loss;        // W/K, to 1e-3 of it
  };
  const Row rows[] = {
      {"Tovrin2010Fig7aCounterflow", "GM.A", 3e6, "m2", "GM:GM9", 4202.0},
      {"Tovrin2010Fig7b", "TEE.outSplit[0]", 0.05, "", "GM:GM10", 838.6},
      // The one-feed RTSC cascade at a CO2 permeance of 3e9 GPU: its first stage's split.
      {"Test<MembraneMulti12<Membrane12Rtsc>>", "GM.permeance[0]", 2.98826e9, "GPU", "GM:GM1",
       0.3054},
      {"Tovrin2010Fig7a", nullptr, 0, "", nullptr, 0},
      {"Tovrin2010Fig11", nullptr, 0, "", nullptr, 0},
      {"Pelgo2010Fig6b", nullptr, 0, "", nullptr, 0},
      {"Yelmask2010Fig2", nullptr, 0, "", nullptr, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + (r.path ? r.path : "defaults"));
    auto p = setUpPlant(r.type);
    if (r.path) p->Q(r.path).set(r.value, r.unit);
    calculate(*p);
    expectErrorWhereALawBreaks(*p);
    if (r.stage == nullptr) {
      EXPECT_EQ(firstBreak(*p), "");
      continue;
    }
    std::vector<Stage> all;
    stages(*p, all);
    const std::string tag = "CS:" + std::string(r.stage);
    const auto s =
        std::find_if(all.begin(), all.end(), [&](const Stage& x) { return x.tag == tag; });
    ASSERT_NE(s, all.end());
    EXPECT_NEAR(-s->entropyGain, r.loss, 1e-3 * r.loss);
    const std::vector<std::string>& own = unit(*p, r.stage).errors.value;
    ASSERT_FALSE(own.empty());
    EXPECT_NE(own.front().find("entropy of the stage's streams falls by"), std::string::npos)
        << own.front();
  }
}

// The condenser of "Tovrin2010Fig11" keeps its model (CO2 a solute of the water condensate),
// and its vapour at 253.15 K and 50 bar keeps y(CO2) 0.642: 32.12 bar of CO2 against CO2's
// vapour pressure of 19.73 bar there. The plant records a warning naming both; at 300 K,
// where CO2's vapour pressure (67 bar) lies above the whole 50 bar, it records none.
TEST_F(PlantLaws, TheCondenserNamesAVapourSupersaturatedInCo2) {
  const auto warned = [](const Model& m) {
    for (const std::string& w : m.warnings.value)
      if (w.rfind("COND: the CO2 partial pressure", 0) == 0) return w;
    return std::string();
  };
  auto p = setUpPlant("Tovrin2010Fig11");
  calculate(*p);
  EXPECT_EQ(firstError(*p), "");
  const double partial = p->Q("S08:Tphase.x", 0).toDouble() * p->Q("S08.P").toDouble();
  EXPECT_NEAR(partial / 1e5, 32.12, 0.01);
  const std::string w = warned(*p);
  EXPECT_NE(w.find(std::to_string(partial / 1e5) + " bar"), std::string::npos) << w;
  EXPECT_NE(w.find("vapour pressure 19.7"), std::string::npos) << w;
  p->Q("COND.T").set(300.0, "K");
  calculate(*p);
  EXPECT_EQ(warned(*p), "");
}

// A product without flow has no composition, and a component the feed does not carry no
// share: the report publishes NaN for them, the same in a new case and in one calculated
// before at the defaults. The fractions such a product's stream holds depend on the path
// (S05's CO2 of "Tovrin2010Fig11" at 6e7 m2: 0.025551 recalculated, 0.109991 new; the
// product of "Pelgo2010Fig6b" at 23,340 m2: 1.67e-6 against 0.0201), the product's residue
// of water that "Yelmask2010Fig2FreeFlowCstr" at 1.025 times its feed does not carry gives a
// share of +inf, and a Yelmask plant without product a specific power of inf.
TEST_F(PlantLaws, AResultWithoutValueIsNaNOnEveryPath) {
  struct Row {
    const char* type;
    const char* path;
    double value;
    const char* unit;
    const char* product;
  };
  const Row rows[] = {
      {"Tovrin2010Fig11", "A", 6e7, "m2", "S05"},
      {"Pelgo2010Fig6b", "A", 23340, "m2", "RETENTATES"},
      {"Yelmask2010Fig2FreeFlowCstr", "FEED:Tphase.ndot", 0.012536873550335016, "kmol/s", "RETEB"},
      {"Yelmask2010Fig2", "A", 20 * 2800, "m2", "RETEB"},
      {"Yelmask2010Fig2", "FEED:Tphase.ndot", 0.02 * 0.012536873550335016 / 1.025, "kmol/s",
       "RETEB"},
      {"Tovrin2010Fig7a", "GM.A", 1.36e8, "m2", "RETENTATE"},
  };
  const auto report = [](FlowSheet& p, const std::string& name) {
    std::vector<double> v;
    for (int i = 0; i < NCOMPONENTS; ++i) v.push_back(p.Q(name, i).toDouble());
    return v;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + r.path);
    auto fresh = setUpPlant(r.type);
    fresh->Q(r.path).set(r.value, r.unit);
    calculate(*fresh);
    auto again = setUpPlant(r.type);
    calculate(*again);
    again->Q(r.path).set(r.value, r.unit);
    calculate(*again);
    const bool flows = fresh->Q(std::string(r.product) + ":Tphase.ndot").toDouble() > 0.0;
    const std::string feed =
        std::string(r.type) == "Tovrin2010Fig11" ? "S01:Tphase.ndotcomps" : "FEED:Tphase.ndotcomps";
    for (const char* name : {"recovery", "purity"}) {
      const std::vector<double> a = report(*fresh, name), b = report(*again, name);
      for (int i = 0; i < NCOMPONENTS; ++i) {
        SCOPED_TRACE(std::string(name) + "[" + std::to_string(i) + "]");
        EXPECT_FALSE(std::isinf(a[static_cast<std::size_t>(i)]));
        EXPECT_FALSE(std::isinf(b[static_cast<std::size_t>(i)]));
        if (std::string(name) == "purity" && !flows) {
          EXPECT_TRUE(std::isnan(a[static_cast<std::size_t>(i)]));
          EXPECT_TRUE(std::isnan(b[static_cast<std::size_t>(i)]));
        }
        const double fed = fresh->Q(feed, i).toDouble();
        if (std::string(name) == "recovery" && fed == 0.0) {
          EXPECT_TRUE(std::isnan(a[static_cast<std::size_t>(i)]));
          EXPECT_TRUE(std::isnan(b[static_cast<std::size_t>(i)]));
        }
      }
    }
    if (std::string(r.type).rfind("Yelmask", 0) == 0) {
      EXPECT_FALSE(std::isinf(fresh->Q("specificPower").toDouble()));
      EXPECT_FALSE(std::isinf(again->Q("specificPower").toDouble()));
    }
  }
}
