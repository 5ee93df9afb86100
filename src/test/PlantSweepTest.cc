// The plants swept over the inputs a user varies, on one case: each input to realistic
// values and to extremes, a calculation at each, then back to its value in a new case and
// calculated again. Counted: calculations that throw; errors that do not name the input
// moved, apart from those whose plant names the membrane unit whose own finding ended its
// solve (counted on their own); successes whose numbers are not finite, whose recoveries or
// purities lie outside [0, 1], or whose total mass balance does not close; put-backs of which
// any published number differs from the new case's by more than 1e-9, or any error from the
// new case's in more than its figures, or whose errors are more or fewer. A small subset runs in
// CI; the whole sweep is disabled.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PlantTesting.h"
#include "biogas/Benchmark.h"
#include "biogas/Pelgo2010Fig6b.h"
#include "biogas/Upgrading.h"
#include "biogas/Yelmask2010Fig2.h"
#include "co2capture/Tovrin2010Fig11.h"
#include "co2capture/Tovrin2010Fig7a.h"
#include "co2capture/Tovrin2010Fig7aCounterflow.h"
#include "co2capture/Tovrin2010Fig7b.h"
#include "membranes/Membrane12.h"
#include "membranes/Membrane22.h"
#include "multistage/MembraneMulti12.h"
#include "multistage/MembraneMulti22.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/MultiReactionTransfer.h"
#include "orvan/utility/Error.h"

using testplant::rel;

namespace {

// One input a user varies: its path, the values it is moved to (SI) and the text an error
// about it must hold.
struct Input {
  std::string path;
  std::vector<double> values;
  std::string named;
};

struct Plant {
  const char* type;
  int stages;  // 0: the plant's own
  std::vector<Input> inputs;
  // The numbers compared after a put-back.
  std::vector<std::string> numbers;
  // Whether "recovery" is a share of a product that leaves the plant (not, where the
  // report's product carries a recycle).
  bool recoveryBounded = true;
};

struct Counts {
  int calculations = 0;
  int thrown = 0;
  int unnamed = 0;
  // Errors that name no input but the membrane unit whose own finding ended the solve.
  int stageNamed = 0;
  int wrongSuccess = 0;
  int putBackOff = 0;
  // The most Newton iterations a plant's own solve took in one calculation, and the longest
  // calculation in seconds (printed, never asserted).
  int mostIterations = 0;
  double slowest = 0.0;
  std::string slowestCase;
};

void collect(Node& node, std::vector<std::string>& errors) {
  if (auto* m = dynamic_cast<Model*>(&node))
    errors.insert(errors.end(), m->errors.value.begin(), m->errors.value.end());
  for (Node& child : node.children()) collect(child, errors);
}

// Whether the plant's first error names, with its tag, a membrane module or stage inside it
// together with an error that unit holds of its own (not a balance left open).
bool namesUnitIn(Node& node, const std::string& first) {
  for (Node& child : node.children()) {
    const auto* m = dynamic_cast<Model*>(&child);
    const bool membrane = dynamic_cast<Membrane12*>(&child) != nullptr ||
                          dynamic_cast<Membrane22*>(&child) != nullptr ||
                          dynamic_cast<MembraneMulti12*>(&child) != nullptr ||
                          dynamic_cast<MembraneMulti22*>(&child) != nullptr;
    if (m != nullptr && membrane && first.find(m->fullTag() + " ") != std::string::npos)
      for (const std::string& e : m->errors.value)
        if (e != "mass flow unbalance" && e != "energy flow unbalance" &&
            first.find(e) != std::string::npos)
          return true;
    if (namesUnitIn(child, first)) return true;
  }
  return false;
}

bool namesUnit(FlowSheet& plant) {
  return !plant.errors.value.empty() && namesUnitIn(plant, plant.errors.value.front());
}

// A two-feed stage inside the plant that a success must not hold: one whose transfer the
// cap scaled below its law's moves, or whose streams lose entropy without heat (outflows'
// entropy below the inflows' by more than rounding). Empty where every stage follows its law.
std::string stageOffItsLaw(Node& node) {
  for (Node& child : node.children()) {
    if (auto* stage = dynamic_cast<Membrane22*>(&child); stage != nullptr && stage->transfer) {
      const double factor = stage->transfer->factor.toDouble();
      if (factor < 1.0)
        return stage->fullTag() + " transfer scaled to " + testing::PrintToString(factor);
      double generated = 0.0, size = 0.0;
      auto add = [&](const std::vector<EdgeBase*>& edges, double sign) {
        for (EdgeBase* edge : edges)
          if (const auto* s = dynamic_cast<const Stream*>(edge))
            if (const auto* p = dynamic_cast<const Phase::MassMolarProperties*>(s->Tphase)) {
              const double flow = p->S.toDouble() * s->Tphase->totalFlow().toDouble();
              generated += sign * flow;
              size += std::fabs(flow);
            }
      };
      add(stage->inlets, -1.0);
      add(stage->outlets, 1.0);
      if (generated < -1e-6 * size - 1e-9)
        return stage->fullTag() + " streams lose " + testing::PrintToString(-generated) + " W/K";
    }
    if (std::string off = stageOffItsLaw(child); !off.empty()) return off;
  }
  return "";
}

class PlantSweep : public testplant::PlantTest {
protected:
  std::unique_ptr<FlowSheet> make(const Plant& p) {
    Orvan::Persistency::Defaults options("CS", "plant");
    if (p.stages > 0) options("stages", p.stages);
    auto c = create<FlowSheet>(p.type, options);
    testing::internal::CaptureStdout();
    c->setup();
    testing::internal::GetCapturedStdout();
    return c;
  }
  // Sets the value as a case does (value and input flag) and calculates; false when thrown.
  // The plant's Newton iterations and the time taken go into counts, where given.
  static bool calculate(FlowSheet& c, const std::string& path, double value,
                        std::vector<std::string>& errors, std::string& thrown,
                        Counts* counts = nullptr) {
    Value& q = c.Q(path);
    q.value_rw() = value;
    q.setInput();
    testing::internal::CaptureStdout();
    bool ok = true;
    const auto start = std::chrono::steady_clock::now();
    try {
      c.calculate(0);
    } catch (Error& e) {
      thrown = e.message();
      ok = false;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (counts != nullptr) {
      counts->mostIterations = std::max(counts->mostIterations, c.NITER.value);
      if (seconds > counts->slowest) {
        counts->slowest = seconds;
        counts->slowestCase = c.type() + " " + path + " = " + testing::PrintToString(value);
      }
    }
    testing::internal::GetCapturedStdout();
    errors.clear();
    collect(c, errors);
    return ok;
  }
  // What a success must hold: finite numbers, shares in [0, 1], the mass balance closed.
  static std::string wrong(FlowSheet& c, const Plant& p) {
    // A share without a value (the recovery of a component nothing feeds, the purity of a
    // product without flow) is NaN on every path; an infinite one, or any other number that
    // is not finite, is wrong.
    for (const std::string& n : p.numbers) {
      const double x = c.Q(n).toDouble();
      const bool share = n.rfind("recovery", 0) == 0 || n.rfind("purity", 0) == 0;
      if (!std::isfinite(x) && !(share && std::isnan(x))) return n + " is not finite";
    }
    const double slack = 1e-9;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const std::string k = "[" + std::to_string(i) + "]";
      if (c.existsQ("purity")) {
        const double x = c.Q("purity", i).toDouble();
        if (x < -slack || x > 1 + slack) return "purity" + k + " = " + testing::PrintToString(x);
      }
      if (p.recoveryBounded && c.existsQ("recovery")) {
        const double r = c.Q("recovery", i).toDouble();
        if (std::isfinite(r) && (r < -slack || r > 1 + slack))
          return "recovery" + k + " = " + testing::PrintToString(r);
      }
    }
    if (const std::string off = stageOffItsLaw(c); !off.empty()) return off;
    const double in = c.Q("mdotin").toDouble();
    const double off = c.Q("cmdot").toDouble();
    if (!(std::fabs(off) <= 1e-7 * std::fabs(in) + 1e-15))
      return "mass balance off by " + testing::PrintToString(off) + " kg/s of " +
             testing::PrintToString(in);
    return "";
  }

  // What the sweep found, one line per fault.
  std::ostringstream report_;

  Counts sweep(const std::vector<Plant>& plants) {
    Counts n;
    for (const Plant& p : plants) {
      SCOPED_TRACE(p.type);
      auto expected = make(p);
      std::vector<std::string> errors;
      std::string thrown;
      const double first = expected->Q(p.inputs.front().path).toDouble();
      EXPECT_TRUE(calculate(*expected, p.inputs.front().path, first, errors, thrown)) << thrown;
      // A put-back records what the new case records: every number and every error.
      const testplant::PlantState want = testplant::stateOf(*expected);

      auto c = make(p);
      calculate(*c, p.inputs.front().path, first, errors, thrown);
      for (const Input& in : p.inputs) {
        const double start = c->Q(in.path).toDouble();
        for (const double v : in.values) {
          SCOPED_TRACE(in.path + " = " + testing::PrintToString(v));
          ++n.calculations;
          if (!calculate(*c, in.path, v, errors, thrown, &n)) {
            ++n.thrown;
            ADD_FAILURE() << "thrown: " << thrown;
          } else if (!errors.empty()) {
            bool named = false;
            for (const std::string& e : errors)
              named = named || e.find(in.named) != std::string::npos;
            if (!named && namesUnit(*c)) {
              ++n.stageNamed;
              report_ << "stage named: " << p.type << " " << in.path << " = " << v << ": "
                      << errors.front() << "\n";
            } else if (!named) {
              ++n.unnamed;
              report_ << "unnamed: " << p.type << " " << in.path << " = " << v << ": "
                      << errors.front() << "\n";
            }
          } else if (const std::string w = wrong(*c, p); !w.empty()) {
            ++n.wrongSuccess;
            report_ << "wrong success: " << p.type << " " << in.path << " = " << v << ": " << w
                    << "\n";
          }
          ++n.calculations;
          if (!calculate(*c, in.path, start, errors, thrown, &n)) {
            ++n.thrown;
            ADD_FAILURE() << "thrown on the put-back: " << thrown;
            continue;
          }
          const std::vector<std::string> off = testplant::differences(testplant::stateOf(*c), want);
          if (!off.empty()) {
            ++n.putBackOff;
            report_ << "put-back off: " << p.type << " " << in.path << " = " << v << ": "
                    << testplant::shown(off, 3) << "\n";
          }
        }
      }
    }
    return n;
  }
};

const std::vector<std::string> biogasNumbers = {"recovery[1]", "purity[1]", "power"};

Plant yelmask(const char* type, int stages) {
  return {type,
          stages,
          {{"A", {1400.0, 28000.0, 0.0}, "A = "},
           {"alfa", {10.0, 100.0}, "alfa = "},
           {"areaRatio", {1.0, 10.0}, "areaRatio = "},
           {"COMPR.P", {5e5, 2e6}, "COMPR"},
           {"FEED:Tphase.ndot", {0.001, 0.1, 0.0}, "FEED"}},
          biogasNumbers};
}

// Every plant type and option with its inputs.
std::vector<Plant> allPlants() {
  const std::vector<std::string> capture = {"recovery[0]", "purity[0]", "power"};
  std::vector<Plant> plants = {
      yelmask("Yelmask2010Fig2", 0),
      yelmask("Yelmask2010Fig2", 2),
      yelmask("Yelmask2010Fig2", 5),
      yelmask("Yelmask2010Fig2FreeFlowRtsc", 0),
      yelmask("Yelmask2010Fig2FreeFlowCstr", 0),
      {"Pelgo2010Fig6b",
       0,
       {{"A", {500.0, 5000.0}, "A = "},
        {"k1", {0.5, 0.95, 1.2}, "k1 = "},
        {"C1.P", {1e6, 4e6}, "C1"},
        {"FEED:Tphase.ndot", {0.006, 0.05}, "FEED"}},
       biogasNumbers},
      {"Tovrin2010Fig11",
       0,
       {{"k2", {0.3, 0.9, 1.0, -0.1}, "k"},
        {"k3", {1e-4, 1e-3, 0.5}, "k"},
        {"A", {1e6, 1e7}, "A = "},
        {"S01:Tphase.ndot", {10.0, 40.0}, "S01"}},
       capture},
      {"Tovrin2010Fig7a",
       0,
       {{"GM.A", {1e6, 1e7}, "A = "},
        {"GM.deltaPretentate", {0.0, 2e4, -1e4}, "deltaPretentate"},
        {"FEED:Tphase.ndot", {10.0, 40.0}, "FEED"}},
       capture},
  };
  for (const char* type : {"Tovrin2010Fig7aCounterflow", "Tovrin2010Fig7aLinearCounterflow"})
    plants.push_back({type,
                      0,
                      {{"PERMEATESWEEP:Tphase.ndot", {0.001, 1.0, 0.0}, "PERMEATESWEEP"},
                       {"GM.deltaPretentate", {0.0, 2e4, -1e4}, "deltaPretentate"},
                       {"GM.permeance[3]", {6.69e-13, 6.69e-11}, "permeance"},
                       {"FEED:Tphase.ndot", {40.0}, "FEED"}},
                      capture});
  for (const char* type : {"Tovrin2010Fig7b", "Tovrin2010Fig7bLinearCounterflow"})
    plants.push_back({type,
                      0,
                      {{"TEE.outSplit[0]", {0.0, 0.2, 1.5}, "outSplit"},
                       {"GM.permeance[3]", {6.69e-13, 6.69e-11}, "permeance"},
                       {"GM.deltaPpermeate", {0.0, -1e4}, "deltaPpermeate"},
                       {"C2.P", {1.5e5, 2e4}, "C2"}},
                      capture,
                      false});
  // The configurable cascades at other stage counts.
  plants.push_back(
      {"Tovrin2010Fig7aCounterflow",
       4,
       {{"PERMEATESWEEP:Tphase.ndot", {0.001, 0.0}, "PERMEATESWEEP"}, {"GM.A", {3e6, 1e7}, "A = "}},
       capture});
  plants.push_back({"Tovrin2010Fig7b",
                    3,
                    {{"TEE.outSplit[0]", {0.05, 0.2}, "outSplit"}, {"GM.A", {5375000.0}, "A = "}},
                    capture,
                    false});
  // The sweep testbed with every two-feed module.
  for (const char* type :
       {"Test2", "Test2<Membrane22Rtsc>", "Test2<Membrane22Linear>",
        "Test2<MembraneMulti22RtscCoflow>", "Test2<MembraneMulti22RtscCounterflow>",
        "Test2<MembraneMulti22LinearCoflow>", "Test2<MembraneMulti22LinearCounterflow>"})
    plants.push_back({type,
                      0,
                      {{"GM.A", {25.0, 400.0, 0.4, 0.0}, "A = "},
                       {"PERMEATESWEEP:Tphase.ndot", {0.0, 0.01}, "PERMEATESWEEP"},
                       {"FEED:Tphase.ndot", {0.0, 0.01}, "FEED"}},
                      {"recovery[0]", "purity[0]"}});
  plants.push_back({"Benchmark",
                    0,
                    {{"BiogasClean:Tphase.ndot", {0.001, 0.003, 0.0, 0.1}, "methane"},
                     {"ICE.eta", {0.2, 1.5, -0.1}, "eta = "}},
                    {"ICE.We", "AirToICE:Tphase.mdot", "etaLhv"}});
  plants.push_back({"Upgrading",
                    0,
                    {{"A", {100.0, 1e3, 1e5, 0.0}, "A = "},
                     {"splitToIce", {0.0, 0.5, 1.5, -0.1}, "splitToIce = "},
                     {"Pout", {1.5e6, 5e6}, "Pout"},
                     {"alfa", {20.0, 60.0}, "alfa = "},
                     {"AirToICE:Tphase.mdot", {0.0, 5.0}, "O2"}},
                    {"recoveryTotal[1]", "purity[1]", "power", "COMPR.P"}});
  return plants;
}

}  // namespace

// The subset CI runs: one input or two of the quicker plants, the counts asserted.
TEST_F(PlantSweep, SubsetCounts) {
  const std::vector<Plant> plants = {
      {"Yelmask2010Fig2FreeFlowCstr",
       0,
       {{"A", {28000.0, 0.0}, "A = "}, {"alfa", {10.0}, "alfa = "}},
       biogasNumbers},
      {"Tovrin2010Fig11", 0, {{"k2", {1.0, -0.1}, "k"}}, {"recovery[0]", "purity[0]", "power"}},
      {"Benchmark",
       0,
       {{"BiogasClean:Tphase.ndot", {0.001, 0.0}, "methane"}, {"ICE.eta", {1.5}, "eta = "}},
       {"ICE.We", "AirToICE:Tphase.mdot", "etaLhv"}},
      {"Upgrading",
       0,
       {{"A", {1e5}, "A = "}, {"splitToIce", {1.5}, "splitToIce = "}},
       {"recoveryTotal[1]", "purity[1]", "power", "COMPR.P"}},
      {"Tovrin2010Fig7b",
       0,
       {{"GM.permeance[3]", {6.69e-11}, "permeance"}},
       {"recovery[0]", "purity[0]", "power"},
       false},
  };
  const Counts n = sweep(plants);
  const std::string report = report_.str();
  EXPECT_EQ(n.calculations, 22);
  EXPECT_EQ(n.thrown, 0);
  // Upgrading at 1e5 m2: the membranes permeate the whole feed, and the product has no flow
  // for the units and equations after them; the plant's error names its membranes' inputs.
  EXPECT_EQ(n.unnamed, 0) << report;
  // Tovrin2010Fig7b with an N2 permeance of 200 GPU, as a new case, follows its laws: no
  // stage is capped, none refuses its recycled sweep, and no error names a stage.
  EXPECT_EQ(n.stageNamed, 0) << report;
  EXPECT_EQ(n.wrongSuccess, 0) << report;
  EXPECT_EQ(n.putBackOff, 0) << report;
}

// Every plant type and option over all its inputs (about a minute and a half): 414
// calculations. Where a plant's membranes take the whole feed the plant's error names their
// inputs. Where a two-feed stage breaks its law the plant's error names the stage (30): the
// RTSC counter-current plant at 10 stages (7: its defaults' GM1 capped at 0.8233, without
// sweep GM1 losing 2,525 W/K, fed 40 kmol/s 11,583 W/K) and at 4 (4), the linear one's GM10
// (6), "Tovrin2010Fig7b" (6: without sweep share GM10 capped at 0, at an N2 permeance of 200
// GPU GM10 refusing its recycled sweep's torn copy at -1.2e-14 kmol/s) and at 3 stages (3),
// and the sweep testbed's single and co-current modules at 400 m2 (4). One error names no
// input nor stage, as a new case's: the testbed's RTSC counter-current cascade at 400 m2
// ends "dubious convergence". No success holds a stage off its law; a product without flow
// publishes its purity as NaN (the Yelmask plants without feed, the linear counter-current
// plant at an N2 permeance of 200 GPU, whose stages permeate the whole feed). Every put-back
// records a new case's numbers and errors. No plant's own solve takes more than 60 Newton
// iterations in a calculation (9).
TEST_F(PlantSweep, DISABLED_AllPlantsCounts) {
  const Counts n = sweep(allPlants());
  std::cout << report_.str();
  std::cout << "calculations " << n.calculations << ", thrown " << n.thrown << ", unnamed errors "
            << n.unnamed << ", errors naming the unit " << n.stageNamed << ", wrong successes "
            << n.wrongSuccess << ", put-backs off " << n.putBackOff << ", most Newton iterations "
            << n.mostIterations << ", slowest " << n.slowest << " s (" << n.slowestCase << ")\n";
  EXPECT_EQ(n.calculations, 414);
  EXPECT_EQ(n.thrown, 0);
  EXPECT_EQ(n.wrongSuccess, 0);
  EXPECT_EQ(n.unnamed, 1);
  EXPECT_EQ(n.stageNamed, 29);
  EXPECT_EQ(n.putBackOff, 0);
  EXPECT_LE(n.mostIterations, 60);
}

// Every plant class and option under a type name the factory cannot build (ten seconds):
// each calculated at its defaults, moved to another input and back, records a new case's
// numbers and errors (every number within 1e-9, every error's words). A calculation that
// took its starts from a new plant of its type would throw; each class puts back its own.
// The plants without feed are left out: a Yelmask plant calculated before and then fed
// nothing takes a new case's answer, which a type the factory cannot build has not.
TEST_F(PlantSweep, DISABLED_EveryPlantClassUnlistedCalculatesAgainAsANewCase) {
  using Make = std::function<std::unique_ptr<FlowSheet>(const Orvan::Persistency::Defaults&)>;
  auto unlisted = [](auto tag) -> Make {
    using P = typename decltype(tag)::type;
    return [](const Orvan::Persistency::Defaults& d) -> std::unique_ptr<FlowSheet> {
      return std::make_unique<testplant::Unlisted<P>>(d);
    };
  };
  struct Row {
    const char* type;  // the registered type whose new case the plant must equal
    Make make;
    const char* typeX;  // the module option, empty: the class's own
    int stages;         // 0: the plant's own
    Input input;
  };
  const Make fig11 = unlisted(std::type_identity<Tovrin2010Fig11>{});
  const Make fig7a = unlisted(std::type_identity<Tovrin2010Fig7a>{});
  const Make counter = unlisted(std::type_identity<Tovrin2010Fig7aCounterflow>{});
  const Make fig7b = unlisted(std::type_identity<Tovrin2010Fig7b>{});
  const Make yelmask = unlisted(std::type_identity<Yelmask2010Fig2>{});
  const Row rows[] = {
      {"Tovrin2010Fig11", fig11, "", 0, {"k2", {0.3, 0.9}, ""}},
      {"Tovrin2010Fig11", fig11, "", 0, {"A", {1e6}, ""}},
      {"Tovrin2010Fig7a", fig7a, "", 0, {"GM.A", {1e6, 1e7}, ""}},
      {"Tovrin2010Fig7aCounterflow",
       counter,
       "",
       0,
       {"PERMEATESWEEP:Tphase.ndot", {0.001, 1.0}, ""}},
      {"Tovrin2010Fig7aLinearCounterflow",
       counter,
       "MembraneMulti22LinearCounterflow",
       0,
       {"PERMEATESWEEP:Tphase.ndot", {0.001}, ""}},
      {"Tovrin2010Fig7aCounterflow", counter, "", 4, {"GM.A", {3e6}, ""}},
      {"Tovrin2010Fig7b", fig7b, "", 0, {"TEE.outSplit[0]", {0.2}, ""}},
      {"Tovrin2010Fig7b", fig7b, "", 0, {"GM.A", {5375000.0}, ""}},
      {"Tovrin2010Fig7bLinearCounterflow",
       fig7b,
       "MembraneMulti22LinearCounterflow",
       0,
       {"TEE.outSplit[0]", {0.2}, ""}},
      {"Yelmask2010Fig2", yelmask, "", 0, {"A", {1400.0, 28000.0}, ""}},
      {"Yelmask2010Fig2", yelmask, "", 0, {"FEED:Tphase.ndot", {0.1}, ""}},
      {"Yelmask2010Fig2", yelmask, "", 5, {"A", {28000.0}, ""}},
      {"Yelmask2010Fig2FreeFlowCstr",
       yelmask,
       "MembraneMulti12<Membrane12Cstr>",
       0,
       {"A", {28000.0}, ""}},
      {"Pelgo2010Fig6b", unlisted(std::type_identity<Pelgo2010Fig6b>{}), "", 0, {"k1", {0.5}, ""}},
      {"Upgrading", unlisted(std::type_identity<Upgrading>{}), "", 0, {"A", {1e3, 1e5}, ""}},
      {"Benchmark",
       unlisted(std::type_identity<Benchmark>{}),
       "",
       0,
       {"BiogasClean:Tphase.ndot", {0.001, 0.1}, ""}},
  };
  int calculations = 0, thrown = 0, off = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + r.input.path);
    Orvan::Persistency::Defaults options("CS", "plant");
    if (r.stages > 0) options("stages", r.stages);
    if (*r.typeX != 0) options("typeX", r.typeX);
    auto expected = create<FlowSheet>(r.type, options);
    ASSERT_NE(expected, nullptr);
    auto c = r.make(options);
    ASSERT_FALSE(NodeFactory::registered(c->type()));
    testing::internal::CaptureStdout();
    expected->setup();
    c->setup();
    testing::internal::GetCapturedStdout();
    std::vector<std::string> errors;
    std::string text;
    const double start = expected->Q(r.input.path).toDouble();
    EXPECT_TRUE(calculate(*expected, r.input.path, start, errors, text)) << text;
    const testplant::PlantState want = testplant::stateOf(*expected);
    std::vector<double> history = {start};
    for (const double v : r.input.values) history.insert(history.end(), {v, start});
    for (const double value : history) {
      ++calculations;
      if (!calculate(*c, r.input.path, value, errors, text)) {
        ++thrown;
        ADD_FAILURE() << "thrown at " << value << ": " << text;
      }
    }
    const std::vector<std::string> d = testplant::differences(testplant::stateOf(*c), want);
    if (!d.empty()) {
      ++off;
      ADD_FAILURE() << testplant::shown(d);
    }
  }
  EXPECT_EQ(calculations, 60);
  EXPECT_EQ(thrown, 0);
  EXPECT_EQ(off, 0);
}
