// The one-feed membrane cases across the inputs a user varies: the same inputs give the
// numbers of a new case whatever was calculated before (the stage-cut closures have no
// root where nothing or everything permeates), nothing to permeate is a warning naming
// the input, the pressures the permeation law uses are those stored, an error is recorded
// only where an input has no answer, and every input taken to an extreme and back gives
// the new case's numbers again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MembraneTesting.h"
#include "PlantTesting.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/utility/Error.h"

using testplant::rel;

namespace {

// One input: a path of the case, a value in a unit.
struct Set {
  std::string path;
  double value;
  const char* unit;
};
using Sets = std::vector<Set>;

// The messages of a model and of every model inside it.
void collect(Node& node, std::vector<std::string>& errors, std::vector<std::string>& warnings) {
  if (auto* m = dynamic_cast<Model*>(&node)) {
    errors.insert(errors.end(), m->errors.value.begin(), m->errors.value.end());
    warnings.insert(warnings.end(), m->warnings.value.begin(), m->warnings.value.end());
  }
  for (Node& child : node.children()) collect(child, errors, warnings);
}

struct Outcome {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  bool errorHas(const std::string& text) const {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
  }
  bool warningHas(const std::string& text) const {
    return std::any_of(warnings.begin(), warnings.end(),
                       [&](const std::string& w) { return w.find(text) != std::string::npos; });
  }
};

// The case's type, the numbers that say what it calculated, and the inputs of its
// reference situation that the sweep moves.
struct CaseType {
  const char* type;
  std::vector<std::string> numbers;
};

const CaseType single{
    "Test<Membrane12Rtsc>",
    {"GM.stageCut", "PERMEATE:Tphase.ndot", "recovery[0]", "recovery[1]", "recovery[2]",
     "purity[0]", "purity[1]", "purity[2]", "PERMEATE.P", "RETENTATE.P"}};
const CaseType cstr{"Test<Membrane12Cstr>", single.numbers};
const CaseType multi{"Test<MembraneMulti12<Membrane12Rtsc>>", single.numbers};
const CaseType multiCstr{"Test<MembraneMulti12<Membrane12Cstr>>", single.numbers};
const CaseType plant{"Pelgo2010Fig6b",
                     {"recovery[0]", "recovery[1]", "purity[0]", "purity[1]", "power",
                      "RETENTATES:Tphase.ndot", "PERMEATE2:Tphase.ndot"}};

class OneFeedInputs : public testplant::PlantTest {
protected:
  std::unique_ptr<FlowSheet> fresh(const std::string& type) {
    auto c = create<FlowSheet>(type);
    c->setup();
    return c;
  }
  // Sets the inputs and calculates; nothing may be thrown.
  Outcome calculate(FlowSheet& c, const Sets& sets) {
    for (const Set& s : sets) c.Q(s.path).set(s.value, s.unit);
    testing::internal::CaptureStdout();
    try {
      c.calculate(0);
    } catch (Error& e) {
      testing::internal::GetCapturedStdout();
      ADD_FAILURE() << "thrown: " << e.message();
      return {};
    }
    testing::internal::GetCapturedStdout();
    Outcome o;
    collect(c, o.errors, o.warnings);
    return o;
  }
  static std::vector<double> numbers(FlowSheet& c, const CaseType& t) {
    std::vector<double> v;
    for (const std::string& path : t.numbers) v.push_back(c.Q(path).toDouble());
    return v;
  }
  // The numbers of a new case calculated with these inputs, which must end without error.
  std::vector<double> freshNumbers(const CaseType& t, const Sets& sets) {
    auto c = fresh(t.type);
    const Outcome o = calculate(*c, sets);
    EXPECT_TRUE(o.errors.empty()) << "fresh " << t.type << ": " << o.errors.front();
    return numbers(*c, t);
  }
  static bool same(const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(std::fabs(a[i] - b[i]) <= tolerance * std::max(std::fabs(b[i]), 1e-12))) return false;
    return true;
  }
};

const double gpu = testmembrane::gpu;
const char* const permeanceUnit = "GPU";
// A permeance in kmol/(m2 s Pa), in GPU.
double si(double permeance) { return permeance / gpu; }

Sets allPermeances(const std::string& unit, const std::vector<double>& values) {
  Sets s;
  for (std::size_t i = 0; i < values.size(); ++i)
    s.push_back({unit + ".permeance[" + std::to_string(i) + "]", values[i], permeanceUnit});
  return s;
}
const std::vector<double> testbedPermeances = {100, 3.3333333333333335, 150, 2, 1};

Sets feedFractions(const std::string& stream, const std::vector<double>& x) {
  Sets s;
  for (std::size_t i = 0; i < x.size(); ++i)
    s.push_back({stream + ":Tphase.x[" + std::to_string(i) + "]", x[i], ""});
  return s;
}

}  // namespace

// A calculation that starts from the last one's solution ends on the module's own stage
// cut, a new case's, which is the permeate's share of the feed: not the CSTR closure's
// spurious root 1 at any area (1e5 m2, then 20 m2), nor the multi-stage module's stage
// closures at 0 (a permeate pressure of 7 bar or 100 bar, then 1.2 bar).
TEST_F(OneFeedInputs, TheStageCutIsTheModulesOwnWhateverWasCalculatedBefore) {
  struct Row {
    const CaseType* type;
    Set extreme;
    Set good;
  };
  const Row rows[] = {
      {&cstr, {"GM.A", 1e5, "m2"}, {"GM.A", 20, "m2"}},
      {&cstr, {"GM.A", 1e4, "m2"}, {"GM.A", 20, "m2"}},
      {&single, {"GM.A", 1e5, "m2"}, {"GM.A", 20, "m2"}},
      {&multi, {"GM.Ppermeate", 7e5, "Pa"}, {"GM.Ppermeate", 1.2e5, "Pa"}},
      {&multi, {"GM.Ppermeate", 1e7, "Pa"}, {"GM.Ppermeate", 1.2e5, "Pa"}},
      {&multi, {"GM.A", 1e5, "m2"}, {"GM.A", 20, "m2"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type->type) + " " + r.extreme.path + " " +
                 testing::PrintToString(r.extreme.value));
    const std::vector<double> own = freshNumbers(*r.type, {r.good});
    auto c = fresh(r.type->type);
    const Outcome there = calculate(*c, {r.extreme});
    EXPECT_TRUE(there.errors.empty()) << there.errors.front();
    const Outcome back = calculate(*c, {r.good});
    EXPECT_TRUE(back.errors.empty()) << back.errors.front();
    EXPECT_TRUE(same(numbers(*c, *r.type), own, 1e-9)) << c->Q("GM.stageCut").toDouble();
    // The stage cut is the permeate's share of the feed, well inside (0, 1).
    const double cut = c->Q("GM.stageCut").toDouble();
    EXPECT_GT(cut, 0.01);
    EXPECT_LT(cut, 0.5);
    EXPECT_LT(
        rel(cut, c->Q("PERMEATE:Tphase.ndot").toDouble() / c->Q("FEED:Tphase.ndot").toDouble()),
        1e-9);
  }
  // Where the membrane takes more than the feed brings, everything permeates: the
  // well-mixed module's answer at 1e5 m2 is a stage cut of 1 (an empty retentate).
  auto c = fresh(cstr.type);
  EXPECT_TRUE(calculate(*c, {{"GM.A", 1e5, "m2"}}).errors.empty());
  EXPECT_NEAR(c->Q("GM.stageCut").toDouble(), 1.0, 1e-12);
  EXPECT_LT(c->Q("RETENTATE:Tphase.ndot").toDouble(), 1e-15);
}

// Zero area, zero permeances, zero feed, a permeate pressure at the retentate's and a
// multi-stage module whose first stages take the whole feed give zero permeate (or every
// stage after the first ones without feed) with a warning naming the input, not the error
// "the estimated stage cut stageCutEst = 0 must be positive"; the estimate keeps its value,
// so that the case calculates once the input is put right.
TEST_F(OneFeedInputs, NothingToPermeateIsAWarningNamingTheInput) {
  struct Row {
    const CaseType* type;
    Sets extreme;
    Sets good;
    const char* warning;
    bool nothing;  // no permeate at all
  };
  const Row rows[] = {
      {&single, {{"GM.A", 0, "m2"}}, {{"GM.A", 20, "m2"}}, "the membrane area A = 0", true},
      {&cstr, {{"GM.A", 0, "m2"}}, {{"GM.A", 20, "m2"}}, "the membrane area A = 0", true},
      {&multi, {{"GM.A", 0, "m2"}}, {{"GM.A", 20, "m2"}}, "the membrane area A = 0", true},
      {&single,
       {{"FEED:Tphase.ndot", 0, "kmol/s"}},
       {{"FEED:Tphase.ndot", 0.001, "kmol/s"}},
       "no feed flow: nothing permeates",
       true},
      {&multi,
       {{"FEED:Tphase.ndot", 0, "kmol/s"}},
       {{"FEED:Tphase.ndot", 0.001, "kmol/s"}},
       "no feed flow: nothing permeates",
       true},
      {&cstr, allPermeances("GM", {0, 0, 0, 0, 0}), allPermeances("GM", testbedPermeances),
       "every permeance is 0: nothing permeates", true},
      {&multi, allPermeances("GM", {0, 0, 0, 0, 0}), allPermeances("GM", testbedPermeances),
       "every permeance is 0: nothing permeates", true},
      {&single,
       {{"GM.Ppermeate", 6.25, "bar"}},
       {{"GM.Ppermeate", 1.2, "bar"}},
       "the permeate pressure Ppermeate = 6.250000 bar is not below the retentate's 6.250000 "
       "bar at the middle of its drop deltaPretentate = 0.500000 bar: nothing permeates",
       true},
      {&multi,
       {{"GM.Ppermeate", 6.5, "bar"}},
       {{"GM.Ppermeate", 1.2, "bar"}},
       "the permeate pressure Ppermeate = 6.500000 bar is not below the feed's",
       true},
      {&multi,
       {{"GM.A", 1e4, "m2"}},
       {{"GM.A", 20, "m2"}},
       "no feed flow: nothing permeates",
       false},
      {&multi,
       {{"FEED:Tphase.ndot", 1e-6, "kmol/s"}},
       {{"FEED:Tphase.ndot", 0.001, "kmol/s"}},
       "no feed flow: nothing permeates",
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type->type) + " " + r.extreme.front().path + " " +
                 testing::PrintToString(r.extreme.front().value));
    const std::vector<double> own = freshNumbers(*r.type, r.good);
    auto c = fresh(r.type->type);
    const Outcome there = calculate(*c, r.extreme);
    EXPECT_TRUE(there.errors.empty()) << there.errors.front();
    EXPECT_TRUE(there.warningHas(r.warning));
    if (r.nothing) {
      EXPECT_EQ(c->Q("PERMEATE:Tphase.ndot").toDouble(), 0.0);
    }
    // The estimates stay positive, where the next calculation starts from.
    const std::vector<std::string> estimates =
        r.type == &multi ? std::vector<std::string>{"GM.GM1.stageCutEst", "GM.GM10.stageCutEst"}
                         : std::vector<std::string>{"GM.stageCutEst"};
    for (const std::string& e : estimates) EXPECT_GT(c->Q(e).toDouble(), 0.0) << e;
    const Outcome back = calculate(*c, r.good);
    EXPECT_TRUE(back.errors.empty()) << back.errors.front();
    EXPECT_TRUE(same(numbers(*c, *r.type), own, 1e-9));
  }
}

// The plant whose first module has no area (A = 0, or k1 = 0 giving it none) permeates
// nothing there, so that its second compressor train compresses nothing: a balanced state
// with no power and no cooling (coolers that keep the last flow's duty would record
// "energy flow unbalance"). All the feed leaves as retentate of the first module.
TEST_F(OneFeedInputs, ThePlantWithoutFirstModuleAreaCompressesNothingInItsSecondTrain) {
  for (const Set& s : {Set{"A", 0, "m2"}, Set{"k1", 0, ""}}) {
    SCOPED_TRACE(s.path);
    auto c = fresh(plant.type);
    const Outcome o = calculate(*c, {s});
    EXPECT_TRUE(o.errors.empty()) << o.errors.front();
    EXPECT_TRUE(o.warningHas("the membrane area A = 0 m^2: nothing permeates"));
    EXPECT_EQ(c->Q("PERMEATE1:Tphase.ndot").toDouble(), 0.0);
    EXPECT_EQ(c->Q("powerC2").toDouble(), 0.0);
    EXPECT_EQ(c->Q("C2.We").toDouble(), 0.0);
    EXPECT_EQ(c->Q("C2.duty").toDouble(), 0.0);
    EXPECT_GT(c->Q("powerC1").toDouble(), 0.0);
    const double fed = c->Q("FEED:Tphase.ndot").toDouble();
    const double out =
        c->Q("RETENTATES:Tphase.ndot").toDouble() + c->Q("PERMEATE2:Tphase.ndot").toDouble() +
        c->Q("FEED1A:Tphase.ndot").toDouble() + c->Q("FEED2A:Tphase.ndot").toDouble();
    EXPECT_LT(rel(out, fed), 1e-9);
  }
}

// The permeate below the Separator's floor of 0.01 of the feed pressure is stored at the
// floor and permeates there (not at the 100 Pa asked for while PERMEATE.P is 6500 Pa); a
// clipped retentate drop that would leave the retentate below the permeate is refused by
// name (taken, it leaves the retentate at 6500 Pa under a 1.2 bar permeate with only
// "DeltaP clipped").
TEST_F(OneFeedInputs, PressuresTheLawUsesAreThePressuresStored) {
  for (const CaseType* t : {&single, &cstr}) {
    SCOPED_TRACE(t->type);
    const std::vector<double> atFloor = freshNumbers(*t, {{"GM.Ppermeate", 6500, "Pa"}});
    auto c = fresh(t->type);
    const Outcome low = calculate(*c, {{"GM.Ppermeate", 100, "Pa"}});
    EXPECT_TRUE(low.errors.empty()) << low.errors.front();
    EXPECT_TRUE(
        low.warningHas("the permeate pressure Ppermeate = 0.001000 bar is below 0.010000 "
                       "of the feed's 6.500000 bar: the permeate leaves and permeates "
                       "at 0.065000 bar"));
    EXPECT_LT(rel(c->Q("PERMEATE.P").toDouble(), 6500), 1e-12);
    // The ratio the law used: the retentate at mid-drop over the permeate stored.
    EXPECT_LT(rel(c->Q("GM.delta").toDouble(), 6.25e5 / c->Q("PERMEATE.P").toDouble()), 1e-12);
    EXPECT_TRUE(same(numbers(*c, *t), atFloor, 1e-9));

    const std::vector<double> own = freshNumbers(*t, {});
    const Outcome clipped =
        calculate(*c, {{"GM.Ppermeate", 1.2, "bar"}, {"GM.deltaPretentate", 1e6, "Pa"}});
    EXPECT_TRUE(
        clipped.errorHas("the retentate pressure drop deltaPretentate = 10.000000 bar "
                         "is clipped at 0.990000 of the feed's 6.500000 bar, which "
                         "leaves the retentate at 0.065000 bar, below the permeate's "
                         "1.200000 bar"));
    const Outcome back = calculate(*c, {{"GM.deltaPretentate", 0.5, "bar"}});
    EXPECT_TRUE(back.errors.empty()) << back.errors.front();
    EXPECT_TRUE(same(numbers(*c, *t), own, 1e-9));
  }
}

// Inputs that have an answer calculate it without error: at 1e-3 and 1e-2 m2 the RTSC
// stage cut is 1/100 and 1/10 of that at 0.1 m2, without an error (a stage cut of 5e-6 whose
// steps are judged against 1 would end in "dubious convergence"); at feeds of 1e3 and 1e6
// kmol/s the permeate is that of the permeances at the feed's composition, the same flow
// at both; a multi-stage module whose permeate pressure lies between its stage pressures
// permeates in its first stages only, with a warning for the others; the plant with an N2
// permeance of 1e-9, a CH4 permeance of 1e-10, a pure CO2 feed or its first compressor at
// 1.5 or 5 bar.
TEST_F(OneFeedInputs, ErrorsOnlyWhereTheInputHasNoAnswer) {
  const std::vector<double> tenth = freshNumbers(single, {{"GM.A", 0.1, "m2"}});
  for (double area : {1e-3, 1e-2}) {
    SCOPED_TRACE(area);
    auto c = fresh(single.type);
    const Outcome o = calculate(*c, {{"GM.A", area, "m2"}});
    EXPECT_TRUE(o.errors.empty()) << o.errors.front();
    EXPECT_LT(rel(c->Q("GM.stageCut").toDouble(), tenth[0] * area / 0.1), 1e-9);
  }
  double permeate = 0;
  for (double feed : {1e3, 1e6}) {
    SCOPED_TRACE(feed);
    auto c = fresh(single.type);
    const Outcome o = calculate(*c, {{"FEED:Tphase.ndot", feed, "kmol/s"}});
    EXPECT_TRUE(o.errors.empty()) << o.errors.front();
    if (permeate == 0) permeate = c->Q("PERMEATE:Tphase.ndot").toDouble();
    EXPECT_LT(rel(c->Q("PERMEATE:Tphase.ndot").toDouble(), permeate), 1e-6);
  }
  for (double Ppermeate : {6.25, 6.4}) {
    SCOPED_TRACE(Ppermeate);
    auto c = fresh(multi.type);
    const Outcome o = calculate(*c, {{"GM.Ppermeate", Ppermeate, "bar"}});
    EXPECT_TRUE(o.errors.empty()) << o.errors.front();
    EXPECT_TRUE(o.warningHas("nothing permeates"));
    EXPECT_GT(c->Q("GM.stageCut").toDouble(), 0.0);
    EXPECT_LT(c->Q("GM.stageCut").toDouble(), 0.01);
    EXPECT_GT(c->Q("GM.GM1.stageCut").toDouble(), c->Q("GM.GM10.stageCut").toDouble());
  }
  const std::vector<Sets> plantInputs = {
      {{"MODULE1.permeance[3]", si(1e-9), permeanceUnit},
       {"MODULE2.permeance[3]", si(1e-9), permeanceUnit}},
      {{"MODULE1.permeance[1]", si(1e-10), permeanceUnit},
       {"MODULE2.permeance[1]", si(1e-10), permeanceUnit}},
      feedFractions("FEED", {1, 0, 0, 0, 0}),
      {{"C1.P", 1.5, "bar"}},
      {{"C1.P", 5, "bar"}},
  };
  for (const Sets& s : plantInputs) {
    SCOPED_TRACE(s.front().path + " " + testing::PrintToString(s.front().value));
    auto c = fresh(plant.type);
    const Outcome o = calculate(*c, s);
    EXPECT_TRUE(o.errors.empty()) << o.errors.front();
    const double fed = c->Q("FEED:Tphase.ndot").toDouble();
    const double out =
        c->Q("RETENTATES:Tphase.ndot").toDouble() + c->Q("PERMEATE2:Tphase.ndot").toDouble() +
        c->Q("FEED1A:Tphase.ndot").toDouble() + c->Q("FEED2A:Tphase.ndot").toDouble();
    EXPECT_LT(rel(out, fed), 1e-9);
  }
}

// Every input of the one-feed cases taken to an extreme and back: the case calculates to
// the numbers of a new case (1e-9) or, at the extreme, records an error that names the
// input. A table over the case types: each type lists its inputs, their extremes and the
// reference value they go back to.
TEST_F(OneFeedInputs, EveryInputToAnExtremeAndBack) {
  struct Input {
    Sets good;
    std::vector<Sets> extremes;
    const char* name;  // what an error at an extreme must name
  };
  const auto one = [](const std::string& path, const char* unit, double good,
                      std::vector<double> extremes, const char* name) {
    Input in{{{path, good, unit}}, {}, name};
    for (double x : extremes) in.extremes.push_back({{path, x, unit}});
    return in;
  };
  const auto testbedInputs = [&](const std::string& gm) {
    std::vector<Input> inputs = {
        one(gm + ".A", "m2", 20, {0, 1e-3, 1e5}, "A"),
        one(gm + ".permeance[0]", permeanceUnit, 100, {0, si(1e-3)}, "permeance"),
        one(gm + ".permeance[1]", permeanceUnit, 3.3333333333333335, {0, si(1e-9)}, "permeance"),
        one("FEED:Tphase.ndot", "kmol/s", 0.001, {0, 1e-9, 1e6}, "FEED"),
        one(gm + ".Ppermeate", "Pa", 1.2e5, {100, 6.25e5, 1.3e6, 1e7}, "Ppermeate"),
        one(gm + ".deltaPretentate", "Pa", 0.5e5, {0, 1e6}, "deltaPretentate"),
        one("FEED.T", "K", 333.15, {250, 450}, "T"),
        {allPermeances(gm, testbedPermeances), {allPermeances(gm, {0, 0, 0, 0, 0})}, "permeance"},
        {feedFractions("FEED", {0.34, 0.6, 0.058, 0.001, 0.001}),
         {feedFractions("FEED", {1, 0, 0, 0, 0}), feedFractions("FEED", {0, 1, 0, 0, 0}),
          feedFractions("FEED", {0.34, 0.659, 1e-9, 0.001 - 1e-9, 0})},
         "FEED"},
    };
    return inputs;
  };
  const std::vector<Input> plantInputs = {
      one("A", "m2", 1167, {0, 1e5}, "A"),
      one("k1", "", 0.79, {0, 1}, "k1"),
      one("C1.P", "bar", 20, {1.5, 5}, "C1"),
      one("FEED:Tphase.ndot", "kmol/s", 0.012231096146668308, {0, 1e-6}, "FEED"),
      {{{"MODULE1.permeance[3]", 2, permeanceUnit}, {"MODULE2.permeance[3]", 2, permeanceUnit}},
       {{{"MODULE1.permeance[3]", si(1e-9), permeanceUnit},
         {"MODULE2.permeance[3]", si(1e-9), permeanceUnit}}},
       "permeance"},
      {{{"MODULE1.permeance[1]", 100.0 / 30.0, permeanceUnit},
        {"MODULE2.permeance[1]", 100.0 / 30.0, permeanceUnit}},
       {{{"MODULE1.permeance[1]", si(1e-10), permeanceUnit},
         {"MODULE2.permeance[1]", si(1e-10), permeanceUnit}}},
       "permeance"},
      {feedFractions("FEED", {0.35, 0.65, 0, 0, 0}),
       {feedFractions("FEED", {1, 0, 0, 0, 0})},
       "FEED"},
  };
  struct TypeRow {
    const CaseType* type;
    std::vector<Input> inputs;
    int refused;  // extremes that end with an error naming the input
    int unnamed;  // extremes that end with an error that does not name it
  };
  // The retentate drop of 10 bar on a 6.5 bar feed is refused by name. The RTSC cascade at a
  // CO2 permeance of 3e9 GPU ends with its first stage's streams losing entropy (0.31 W/K),
  // that stage's error, which names no input. The plant without
  // area in its first module (A = 0, k1 = 0) feeds its second compressor train nothing:
  // that calculates, with the train's power and duties zero.
  const TypeRow types[] = {
      {&single, testbedInputs("GM"), 1, 0}, {&cstr, testbedInputs("GM"), 1, 0},
      {&multi, testbedInputs("GM"), 1, 1},  {&multiCstr, testbedInputs("GM"), 1, 0},
      {&plant, plantInputs, 0, 0},
  };
  for (const TypeRow& t : types) {
    const std::vector<double> own = freshNumbers(*t.type, {});
    int run = 0, refused = 0, unnamed = 0, restored = 0;
    for (const Input& in : t.inputs) {
      for (const Sets& extreme : in.extremes) {
        SCOPED_TRACE(std::string(t.type->type) + " " + extreme.front().path + " = " +
                     testing::PrintToString(extreme.front().value));
        ++run;
        auto c = fresh(t.type->type);
        const Outcome there = calculate(*c, extreme);
        if (!there.errors.empty()) ++(there.errorHas(in.name) ? refused : unnamed);
        const Outcome back = calculate(*c, in.good);
        EXPECT_TRUE(back.errors.empty()) << back.errors.front();
        const bool ok = back.errors.empty() && same(numbers(*c, *t.type), own, 1e-9);
        EXPECT_TRUE(ok);
        restored += ok ? 1 : 0;
      }
    }
    SCOPED_TRACE(t.type->type);
    EXPECT_EQ(restored, run);
    EXPECT_EQ(refused, t.refused);
    EXPECT_EQ(unnamed, t.unnamed);
  }
}
