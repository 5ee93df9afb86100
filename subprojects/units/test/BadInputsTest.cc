// Bad inputs, unit by unit: NaN, +-inf, negative and out-of-range values are refused by the
// unit with an error that names the input, and the unit calculates again, to the same
// numbers, once the input is put right. Then the cases of physics a unit must not break and
// of a unit that must recover after a failed state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/Compressor.h"
#include "orvan/units/Divider.h"
#include "orvan/units/Exchanger.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/Mixer.h"
#include "orvan/units/Pipe.h"
#include "orvan/units/Pump.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/Separator.h"
#include "orvan/units/testing/BadInputs.h"
#include "orvan/units/testing/RoutingStreams.h"

using Orvan::Persistency::Defaults;
using testrouting::componentFlow;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

template <class T>
std::unique_ptr<T> make(const std::string& type, const Defaults& d) {
  std::unique_ptr<Node> node(NodeFactory().create(type, d, 0, nullptr, nullptr, nullptr));
  return std::unique_ptr<T>(dynamic_cast<T*>(node.release()));
}

// A unit of a registered type with its ports connected.
template <class T>
std::unique_ptr<T> wired(const std::string& type, const Defaults& d,
                         std::initializer_list<std::pair<Stream*, const char*>> ports) {
  std::unique_ptr<T> u = make<T>(type, d);
  for (const auto& [s, port] : ports) connect(*u, *s, port);
  return u;
}

const std::vector<double> water = {0.0, 0.0, 1.0, 0.0, 0.0};
const std::vector<double> nitrogen = {0.0, 0.0, 0.0, 1.0, 0.0};

class BadInputs : public testrouting::WithKernelComponents {
protected:
  std::unique_ptr<Stream> in = nullptr, in2 = nullptr, out = nullptr, out2 = nullptr;
  void streams(const std::string& type = "StreamVapor") {
    in = stream("IN", type);
    in2 = stream("IN2", type);
    out = stream("OUT", type);
    out2 = stream("OUT2", type);
  }
  // Hot nitrogen at 400 K and 2 bar against cold at 300 K and 1 bar, 0.02 kmol/s each.
  std::unique_ptr<Exchanger> exchanger() {
    hi = stream("HI");
    ci = stream("CI");
    ho = stream("HO");
    co = stream("CO");
    setState(*hi, 2e5, 400.0, 0.02, nitrogen);
    setState(*ci, 1e5, 300.0, 0.02, nitrogen);
    return wired<Exchanger>(
        "Exchanger", Defaults("X", "exchanger"),
        {{hi.get(), "hotin"}, {ci.get(), "coldin"}, {ho.get(), "hotout"}, {co.get(), "coldout"}});
  }
  std::unique_ptr<Stream> hi, ci, ho, co;
};

}  // namespace

TEST_F(BadInputs, Routing) {
  streams();
  setState(*in, 3e5, 330.0, 2e-3);
  {
    auto u = wired<Divider>("Divider", Defaults("DIV", "divider"),
                            {{in.get(), "in1"}, {out.get(), "out1"}, {out2.get(), "out2"}});
    testbad::sweep(
        *u, [&] { u->calculate(0); }, [&] { return componentFlow(*out, 0); },
        {{"outSplit[0]",
          [&](double v) { u->outSplit[0] = Value(v); },
          0.3,
          {testbad::NaN, testbad::Inf, -testbad::Inf}}});
  }
  {
    auto u = wired<Separator>("Separator", Defaults("SEP", "separator")("nOutlets", 2),
                              {{in.get(), "in1"}, {out.get(), "out1"}, {out2.get(), "out2"}});
    testbad::sweep(
        *u, [&] { u->calculate(0); }, [&] { return componentFlow(*out, 1); },
        {{"outSplit[0][1]",
          [&](double v) { u->outSplit[0][1] = Value(v); },
          0.4,
          {testbad::NaN, testbad::Inf, -testbad::Inf}}});
  }
  {
    setState(*in2, 2e5, 300.0, 1e-3);
    auto u = wired<Mixer>("Mixer", Defaults("MIX", "mixer"),
                          {{in.get(), "in1"}, {in2.get(), "in2"}, {out.get(), "out1"}});
    testbad::sweep(
        *u, [&] { u->calculate(0); }, [&] { return out->T.toDouble(); },
        {{"inlet IN2 flow",
          [&](double v) { total(*in2).ndot = Value(v, "kmol/s"); },
          1e-3,
          {testbad::NaN, testbad::Inf, -testbad::Inf}},
         {"inlet IN2 T",
          [&](double v) { in2->T = Value(v, "K"); },
          300.0,
          {testbad::NaN, testbad::Inf, -10.0}}});
  }
}

TEST_F(BadInputs, Pressure) {
  streams();
  setState(*in, 2e5, 300.0, 0.01, nitrogen);
  {
    auto u = wired<Compressor>("Compressor", Defaults("K1", "compressor"),
                               {{in.get(), "in1"}, {out.get(), "out1"}});
    u->P = Value(6e5, "Pa");
    u->theta = Value(0.8);
    testbad::sweep(
        *u, [&] { u->calculate(0); }, [&] { return u->Wf.toDouble(); },
        {{"theta",
          [&](double v) { u->theta = Value(v); },
          0.8,
          {testbad::NaN, testbad::Inf, 0.0, -0.5, 1.5}},
         {"etaM", [&](double v) { u->etaM = Value(v); }, 0.9, {testbad::NaN, 1.5}},
         {"P",
          [&](double v) { u->P = Value(v, "Pa"); },
          6e5,
          {testbad::NaN, testbad::Inf, -1e5, 0.0}}});
  }
  {
    auto u =
        wired<Pipe>("Pipe", Defaults("PIPE", "pipe"), {{in.get(), "in1"}, {out.get(), "out1"}});
    testbad::sweep(
        *u, [&] { u->calculate(0); }, [&] { return out->P.toDouble(); },
        {{"de",
          [&](double v) { u->de = Value(v, "m"); },
          0.05,
          {testbad::NaN, testbad::Inf, -0.05}},
         {"L", [&](double v) { u->L = Value(v, "m"); }, 10.0, {testbad::NaN, 0.0, -1.0}},
         {"s", [&](double v) { u->s = Value(v, "m"); }, 0.005, {testbad::NaN, -0.001, 0.03}},
         {"eps", [&](double v) { u->eps = Value(v, "m"); }, 4.57e-5, {testbad::NaN, -1e-3}},
         {"h", [&](double v) { u->h = Value(v, "m"); }, 0.0, {testbad::NaN, testbad::Inf}}});
  }
  streams("StreamIdealLiquidVapor");
  setState(*in, 5e5, 300.0, 0.2, water);
  {
    auto u = wired<Pump>("Pump", Defaults("PU", "pump"), {{in.get(), "in1"}, {out.get(), "out1"}});
    u->option = std::string("PT");
    u->T = Value(300.0, "K");
    testbad::sweep(
        *u, [&] { u->calculate(0); }, [&] { return u->Wf.toDouble(); },
        {{"P",
          [&](double v) { u->P = Value(v, "Pa"); },
          1e6,
          {testbad::NaN, testbad::Inf, -1e5, 0.0}},
         {"etaM", [&](double v) { u->etaM = Value(v); }, 0.9, {testbad::NaN, 0.0, 1.5}},
         {"etaE", [&](double v) { u->etaE = Value(v); }, 0.9, {-0.5, 2.0}}});
  }
}

TEST_F(BadInputs, FlashDrum) {
  streams("StreamIdealLiquidVapor");
  setState(*in, 3e5, 330.0, 0.1, {0.1, 0.2, 0.7, 0.0, 0.0});
  auto u = wired<FlashDrum>("FlashDrum", Defaults("D", "drum"),
                            {{in.get(), "in1"}, {out.get(), "out1"}});
  u->option = std::string("PT");
  testbad::sweep(
      *u, [&] { u->calculate(0); }, [&] { return total(*out).H.toDouble(); },
      {{"T",
        [&](double v) { u->T = Value(v, "K"); },
        350.0,
        {testbad::NaN, testbad::Inf, -testbad::Inf, -10.0, 0.0}},
       {"P",
        [&](double v) { u->P = Value(v, "Pa"); },
        3e5,
        {testbad::NaN, testbad::Inf, -1e5, 0.0}}});
  u->option = std::string("DA");
  testbad::sweep(
      *u, [&] { u->calculate(0); }, [&] { return out->T.toDouble(); },
      {{"alfa", [&](double v) { u->alfa = Value(v); }, 0.5, {testbad::NaN, -0.1, 1.5}},
       {"deltaP",
        [&](double v) { u->deltaP = Value(v, "Pa"); },
        1e4,
        {testbad::NaN, testbad::Inf}}});
}

// A pump at -1 bar then 10 bar, a drum at -1 bar then 3 bar and at an infinite temperature
// then 350 K calculate the second time as if the first never was.
TEST_F(BadInputs, UnitsRecoverAfterABadState) {
  streams("StreamIdealLiquidVapor");
  setState(*in, 3e5, 330.0, 0.1, {0.1, 0.2, 0.7, 0.0, 0.0});
  auto fresh = make<FlashDrum>("FlashDrum", Defaults("F", "drum"));
  auto reference = stream("REF", "StreamIdealLiquidVapor");
  connect(*fresh, *in, "in1");
  connect(*fresh, *reference, "out1");
  fresh->option = std::string("PT");
  fresh->T = Value(350.0, "K");
  fresh->P = Value(3e5, "Pa");
  fresh->calculate(0);
  ASSERT_TRUE(fresh->errors.value.empty());

  struct Case {
    const char* what;
    double T, P;
  };
  for (const Case& c : {Case{"P = -1 bar", 350.0, -1e5}, Case{"T = inf", testbad::Inf, 3e5}}) {
    SCOPED_TRACE(c.what);
    auto u = make<FlashDrum>("FlashDrum", Defaults("D", "drum"));
    auto o = stream("O", "StreamIdealLiquidVapor");
    connect(*u, *in, "in1");
    connect(*u, *o, "out1");
    u->option = std::string("PT");
    u->T = Value(c.T, "K");
    u->P = Value(c.P, "Pa");
    EXPECT_NO_THROW(u->calculate(0));
    EXPECT_FALSE(u->errors.value.empty());
    EXPECT_TRUE(std::isfinite(total(*o).H.toDouble()) || u->nCalculations.value == 0);
    u->T = Value(350.0, "K");
    u->P = Value(3e5, "Pa");
    u->calculate(0);
    EXPECT_TRUE(u->errors.value.empty()) << testbad::listed(*u);
    EXPECT_NEAR(total(*o).H.toDouble(), total(*reference).H.toDouble(),
                1e-8 * std::fabs(total(*reference).H.toDouble()));
  }

  setState(*in, 5e5, 300.0, 0.2, water);
  auto p = wired<Pump>("Pump", Defaults("PU", "pump"), {{in.get(), "in1"}, {out.get(), "out1"}});
  p->option = std::string("PT");
  p->T = Value(300.0, "K");
  p->P = Value(-1e5, "Pa");
  EXPECT_NO_THROW(p->calculate(0));
  EXPECT_TRUE(testbad::names(*p, "P")) << testbad::listed(*p);
  p->P = Value(10e5, "Pa");
  p->calculate(0);
  EXPECT_TRUE(p->errors.value.empty()) << testbad::listed(*p);
  EXPECT_NEAR(out->P.toDouble(), 10e5, 1e-6);
  // 5 bar up across 0.2 kmol/s of water, about 3.6 kg/s at 996 kg/m3: some 1.8 kW, with
  // the sign of "deltaP" (inlet less outlet).
  EXPECT_NEAR(p->Wf.toDouble(), -5e5 * total(*in).mdot.toDouble() / total(*out).rho.toDouble(),
              1e-9 * std::fabs(p->Wf.toDouble()));
}

// A compressor with an efficiency above one would need less than the isentropic work and
// leave colder than the isentropic outlet; an exchanger's eta above one would give the cold
// side more heat than the hot side loses.
TEST_F(BadInputs, PhysicsAUnitMustNotBreak) {
  streams();
  setState(*in, 2e5, 300.0, 0.01, nitrogen);
  auto c = wired<Compressor>("Compressor", Defaults("K1", "compressor"),
                             {{in.get(), "in1"}, {out.get(), "out1"}});
  c->P = Value(6e5, "Pa");
  c->theta = Value(1.5);
  c->calculate(0);
  EXPECT_EQ(c->errors.value, std::vector<std::string>{"theta = 1.5 must lie in (0, 1]"});
  EXPECT_EQ(c->nCalculations.value, 0);
  c->theta = Value(1.0);
  c->calculate(0);
  ASSERT_TRUE(c->errors.value.empty());
  EXPECT_NEAR(c->Wf.toDouble(), c->Wfis.toDouble(), 1e-9 * c->Wfis.toDouble());
  EXPECT_GE(c->deltas.toDouble(), -1e-9);

  auto x = exchanger();
  testbad::sweep(
      *x, [&] { x->calculate(0); }, [&] { return x->dutycold.toDouble(); },
      {{"eta",
        [&](double v) { x->eta = Value(v); },
        0.9,
        {testbad::NaN, testbad::Inf, 1.5, -0.5, 0.0}},
       {"U", [&](double v) { x->U = Value(v, "W/(m2*K)"); }, 100.0, {testbad::NaN, -100.0, 0.0}},
       {"A", [&](double v) { x->A = Value(v, "m2"); }, 10.0, {testbad::NaN, testbad::Inf, -50.0}}},
      1e-6);
  x->eta = Value(1.5);
  x->calculate(0);
  EXPECT_EQ(x->errors.value, std::vector<std::string>{"eta = 1.5 must lie in (0, 1]"});
}

// A yield reaction whose conversion is not a number, whose key component is out of range
// or does not react: the drum the user reads says so, naming the reaction.
TEST(BadInputsReaction, ErrorsReachTheDrum) {
  testrouting::setReactiveComponents();
  auto in = stream("IN");
  auto out = stream("OUT");
  setState(*in, 1e5, 1500.0, 11.0, {0.0, 1.0 / 11, 0.0, 0.0, 10.0 / 11, 0.0, 0.0});
  auto u = make<FlashDrum>("FlashDrum", Defaults("R", "drum")("nReactions", 1)(
                                            "embeddedTypeReactions[0]", "ReactionOxidationCH4"));
  connect(*u, *in, "in1");
  connect(*u, *out, "out1");
  u->T = Value(1500.0, "K");
  Reaction& r = *u->reactions_[0];
  const int key = r.keycomp.value;
  testbad::sweep(
      *u, [&] { u->calculate(0); }, [&] { return componentFlow(*out, 1); },
      {{"z", [&](double v) { r.z = Value(v); }, 0.5, {testbad::NaN, testbad::Inf, -testbad::Inf}}});
  struct Case {
    const char* what;
    int keycomp;
    const char* error;
  };
  const Case cases[] = {
      {"key out of range", 9, "incorrect keycomp, bypassing block"},
      {"key does not react", 3, "zero stoichiometric coefficient of key component N2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.keycomp = c.keycomp;
    u->calculate(0);
    bool found = false;
    for (const std::string& e : u->errors.value) found |= e.rfind(r.tag() + ": " + c.error, 0) == 0;
    EXPECT_TRUE(found) << testbad::listed(*u);
    r.keycomp = key;
    u->calculate(0);
    EXPECT_TRUE(u->errors.value.empty()) << testbad::listed(*u);
    EXPECT_NEAR(componentFlow(*out, 1), 0.5, 1e-12);
  }
  components.clear();
}

// Every input of the units above over special values and a log grid of both signs: each
// bad case ends in an error naming the input or in a finite result, never a throw, and the
// unit comes back to its reference once the input is put right. An exchanger rated at a
// hundred times its area or coefficient ends at a pinch; its next calculation starts from
// there and must still reach the reference duty (34.2 kW).
TEST_F(BadInputs, FineSweep) {
  streams();
  setState(*in, 2e5, 300.0, 0.01, nitrogen);
  auto c = wired<Compressor>("Compressor", Defaults("K1", "compressor"),
                             {{in.get(), "in1"}, {out.get(), "out1"}});
  c->P = Value(6e5, "Pa");
  auto li = stream("LI", "StreamIdealLiquidVapor"), lo = stream("LO", "StreamIdealLiquidVapor");
  setState(*li, 3e5, 330.0, 0.1, {0.1, 0.2, 0.7, 0.0, 0.0});
  auto d =
      wired<FlashDrum>("FlashDrum", Defaults("D", "drum"), {{li.get(), "in1"}, {lo.get(), "out1"}});
  d->option = std::string("PT");
  d->P = Value(3e5, "Pa");
  auto wi = stream("WI", "StreamIdealLiquidVapor"), wo = stream("WO", "StreamIdealLiquidVapor");
  setState(*wi, 5e5, 300.0, 0.2, water);
  auto p = wired<Pump>("Pump", Defaults("PU", "pump"), {{wi.get(), "in1"}, {wo.get(), "out1"}});
  p->option = std::string("PT");
  p->T = Value(300.0, "K");
  auto x = exchanger();
  auto pipe = make<Pipe>("Pipe", Defaults("PIPE", "pipe"));
  auto po = stream("PO");
  connect(*pipe, *in, "in1");
  connect(*pipe, *po, "out1");
  struct Unit {
    Model* unit;
    std::function<void()> calculate;
    std::function<double()> result;
    std::vector<testbad::Input> inputs;
  };
  std::vector<Unit> units = {
      {c.get(),
       [&] { c->calculate(0); },
       [&] { return c->Wf.toDouble(); },
       {{"theta", [&](double v) { c->theta = Value(v); }, 0.8, {}},
        {"etaM", [&](double v) { c->etaM = Value(v); }, 0.9, {}},
        {"P", [&](double v) { c->P = Value(v, "Pa"); }, 6e5, {}}}},
      {d.get(),
       [&] { d->calculate(0); },
       [&] { return total(*lo).H.toDouble(); },
       {{"T", [&](double v) { d->T = Value(v, "K"); }, 350.0, {}},
        {"P", [&](double v) { d->P = Value(v, "Pa"); }, 3e5, {}}}},
      {p.get(),
       [&] { p->calculate(0); },
       [&] { return p->Wf.toDouble(); },
       {{"P", [&](double v) { p->P = Value(v, "Pa"); }, 1e6, {}},
        {"etaE", [&](double v) { p->etaE = Value(v); }, 0.9, {}}}},
      {x.get(),
       [&] { x->calculate(0); },
       [&] { return x->dutycold.toDouble(); },
       {{"eta", [&](double v) { x->eta = Value(v); }, 0.9, {}},
        {"U", [&](double v) { x->U = Value(v, "W/(m2*K)"); }, 100.0, {}},
        {"A", [&](double v) { x->A = Value(v, "m2"); }, 10.0, {}}}},
      {pipe.get(),
       [&] { pipe->calculate(0); },
       [&] { return po->P.toDouble(); },
       {{"de", [&](double v) { pipe->de = Value(v, "m"); }, 0.05, {}},
        {"L", [&](double v) { pipe->L = Value(v, "m"); }, 10.0, {}},
        {"h", [&](double v) { pipe->h = Value(v, "m"); }, 0.0, {}}}},
  };
  std::vector<double> values = {testbad::NaN, testbad::Inf, -testbad::Inf, 0.0};
  for (int e = -6; e <= 9; ++e)
    for (double m : {1.0, 3.0}) {
      values.push_back(m * std::pow(10.0, e));
      values.push_back(-m * std::pow(10.0, e));
    }
  // named: refused by name; failed: calculated to an error of the calculation; clean:
  // calculated without error to a finite result; unnamed: anything else.
  int named = 0, failed = 0, clean = 0, thrown = 0, unnamed = 0, unrecovered = 0;
  for (Unit& u : units)
    for (testbad::Input& in : u.inputs) {
      in.set(in.good);
      u.calculate();
      const double reference = u.result();
      for (double v : values) {
        in.set(v);
        try {
          u.calculate();
          if (testbad::names(*u.unit, in.name))
            ++named;
          else if (!u.unit->errors.value.empty())
            ++failed;
          else if (std::isfinite(u.result()))
            ++clean;
          else
            ++unnamed;
        } catch (Error&) {
          ++thrown;
        }
        in.set(in.good);
        u.calculate();
        if (!u.unit->errors.value.empty() ||
            !(std::fabs(u.result() - reference) <= 1e-8 * std::fabs(reference))) {
          ++unrecovered;
          std::printf("not recovered after %s = %g: %g against %g %s\n", in.name.c_str(), v,
                      u.result(), reference, testbad::listed(*u.unit).c_str());
        }
      }
    }
  std::printf("named %d failed %d clean %d thrown %d unnamed %d unrecovered %d\n", named, failed,
              clean, thrown, unnamed, unrecovered);
  // 68 values for each of 13 inputs. "failed" are values in range but so extreme that the
  // unit's calculation fails, and records it; 17 of them put an outlet's flash beyond the
  // bounds every stream flash keeps (15 of the drum, at 3000 K ... 1e9 K, and 2 of the
  // pipe), refused by the stream's own rule as the state flashed alone is.
  EXPECT_EQ(named, 510);
  EXPECT_GE(clean, 310);
  EXPECT_LE(failed, 64);
  EXPECT_EQ(thrown, 0);
  EXPECT_EQ(unnamed, 0);
  EXPECT_EQ(unrecovered, 0);
}
