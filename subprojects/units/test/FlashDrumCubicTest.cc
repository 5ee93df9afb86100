// Flash drums with cubic two-phase outlets ("StreamPengRobinsonLiquidVapor",
// "StreamKwongRedlichSoaveLiquidVapor") over the kernel's five components: the drum's flash
// starts from its own specification (the phase split at the drum's T and P), not from the
// state of its inlet, so that plain gas states and splits converge whatever the inlet was.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Mass.h"
#include "orvan/units/Divider.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/testing/RoutingStreams.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseIndex;
using testrouting::connect;
using testrouting::enthalpyFlow;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

const char* const pr = "StreamPengRobinsonLiquidVapor";
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";

std::string listed(const Model& m) {
  std::string all;
  for (const std::string& e : m.errors.value) all += "[" + e + "] ";
  return all;
}

// One drum with its inlet and outlet of one stream type; the inlet is flashed PT at its own
// state first.
struct Drum {
  Drum(const char* type, double Pin, double Tin, const std::vector<double>& z) {
    in = stream("IN", type);
    out = stream("OUT", type);
    setState(*in, Pin, Tin, 1.0, z);
    std::unique_ptr<Node> node(
        NodeFactory().create("FlashDrum", Defaults("D", "drum"), 0, nullptr, nullptr, nullptr));
    d.reset(dynamic_cast<FlashDrum*>(node.release()));
    connect(*d, *in, "in1");
    connect(*d, *out, "out1");
  }
  double vapourFraction() { return out->findPhase(PhaseIndex::vapor)->fraction.toDouble(); }
  std::unique_ptr<Stream> in, out;
  std::unique_ptr<FlashDrum> d;
};

// A lone stream of the outlet's type flashed PT at (P, T): the state the drum must reach.
std::unique_ptr<Stream> lone(const char* type, double P, double T, const std::vector<double>& z) {
  auto s = stream("LONE", type);
  setState(*s, P, T, 1.0, z);
  return s;
}

// Whether the stream's state is a root of its own flash equations: a state whose absent
// phase has no root of its kind held at its branch's end is none, and no Newton solve of
// those equations (the drum's) can end on it.
bool holds(Stream& s) {
  ObjectiveNleAd* f = s.objectiveFunction();
  std::vector<Value> r(f->size());
  f->calculateResiduals(r, 0);
  for (const Value& v : r)
    if (!(std::fabs(v.toDouble()) < 1e-8)) return false;
  return true;
}

class CubicDrum : public testrouting::WithKernelComponents {};

}  // namespace

// Plain gas states, each reached from an inlet far from it: PT ends without error at the
// lone stream's state, and the other specifications (PH on that state's duty, PA on its
// vapour fraction) come back to it.
TEST_F(CubicDrum, PlainStatesConvergeFromAnyInlet) {
  struct Case {
    double P, T;            // the drum's
    double Pin, Tin;        // the inlet's
    std::vector<double> z;  // CO2, CH4, H2O, N2, O2
  } cases[] = {
      {27.64e5, 504.5, 8.87e5, 359.4, {0.0964, 0.0748, 0.0462, 0.3205, 0.4620}},
      {3.88e5, 578.8, 42.8e5, 539.6, {0.1220, 0.2416, 0.2613, 0.3502, 0.0249}},
      {52.3e5, 572.4, 8.87e5, 359.4, {0.0964, 0.0748, 0.0462, 0.3205, 0.4620}},
      {32.9e5, 594.8, 42.8e5, 539.6, {0.1220, 0.2416, 0.2613, 0.3502, 0.0249}},
      {4.54e5, 569.2, 20e5, 300.0, testrouting::kernelFeed},
      // The loop's drum: the kernel feed at 290 K and 35 bar, fed at 300 K and 40 bar.
      {35e5, 290.0, 40e5, 300.0, testrouting::kernelFeed},
  };
  for (const char* type : {pr, srk})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(type) + " P " + std::to_string(c.P) + " T " + std::to_string(c.T));
      auto ref = lone(type, c.P, c.T, c.z);
      ASSERT_TRUE(ref->errors.value.empty()) << listed(*ref);
      const double alfa = ref->findPhase(PhaseIndex::vapor)->fraction.toDouble();
      const double H = total(*ref).H.toDouble();

      Drum pt(type, c.Pin, c.Tin, c.z);
      ASSERT_TRUE(pt.in->errors.value.empty()) << listed(*pt.in);
      pt.d->P = Value(c.P, "Pa");
      pt.d->T = Value(c.T, "K");
      pt.d->calculate(0);
      EXPECT_TRUE(pt.d->errors.value.empty()) << listed(*pt.d);
      EXPECT_NEAR(pt.vapourFraction(), alfa, 1e-6);
      EXPECT_NEAR(total(*pt.out).H.toDouble(), H, 1e-6 * std::fabs(H) + 1.0);
      const double duty = pt.d->duty.toDouble();

      for (const char* option : {"PH", "PA"}) {
        SCOPED_TRACE(option);
        Drum u(type, c.Pin, c.Tin, c.z);
        u.d->option = std::string(option);
        u.d->P = Value(c.P, "Pa");
        u.d->duty = Value(duty, "W");
        u.d->alfa = Value(alfa);
        u.d->calculate(0);
        if (std::string(option) == "PA" && (alfa == 0.0 || alfa == 1.0)) {
          // A one-phase state is no vapour fraction's: any temperature beyond the dew or
          // bubble point has it. Only the fraction and success are asked.
          EXPECT_TRUE(u.d->errors.value.empty()) << listed(*u.d);
          continue;
        }
        EXPECT_TRUE(u.d->errors.value.empty()) << listed(*u.d);
        EXPECT_NEAR(u.d->T.toDouble(), c.T, 1e-4);
        EXPECT_NEAR(u.vapourFraction(), alfa, 1e-6);
        EXPECT_NEAR(total(*u.out).H.toDouble(), H, 1e-6 * std::fabs(H) + 1.0);
      }
    }
}

namespace {

struct SweepCounts {
  int cases = 0, answered = 0;  // lone PT flashes tried, converged
  int pt = 0, ph = 0, pa = 0;   // drums that reached the lone stream's state
  int paAsked = 0;              // PA cases (two-phase answers only)
  int paSeveral = 0;            // PAs refused naming several temperatures, each a split at alfa
  std::vector<std::string> misses;
};

// Whether errors refuse a PA as met by several states, at temperatures where the lone
// stream's PT split at P has the fraction alfa each.
bool metAtEach(const char* type, double P, const std::vector<double>& z, double alfa,
               const std::string& errors) {
  const std::size_t at = errors.find("is met by ");
  if (at == std::string::npos) return false;
  std::istringstream named(errors.substr(errors.find("states: ", at) + 8));
  int n = 0;
  for (double T = 0.0; named >> T; ++n) {
    auto s = lone(type, P, T, z);
    if (!s->errors.value.empty() ||
        std::fabs(s->findPhase(PhaseIndex::vapor)->fraction.toDouble() - alfa) > 1e-6)
      return false;
    std::string unit;
    named >> unit;  // "K," or "K" before the reason
    if (unit != "K,") return n + 1 >= 2;
  }
  return false;
}

// Random feeds over the composition simplex of the five components, drum states of
// 250-600 K and 1-60 bar, inlets of 280-600 K and 1-60 bar: the drum's PT, its PH on that
// duty and its PA on that vapour fraction, each from its own inlet, against the lone
// stream's PT flash at the drum's state.
SweepCounts sweep(const char* type, int n, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  SweepCounts k;
  for (int c = 0; c < n; ++c) {
    std::vector<double> z(5);
    double sum = 0.0;
    for (double& v : z) sum += v = -std::log(1.0 - unit(generator));
    for (double& v : z) v /= sum;
    const double T = 250.0 + 350.0 * unit(generator),
                 P = 1e5 * std::exp(std::log(60.0) * unit(generator));
    const double Tin = 280.0 + 320.0 * unit(generator),
                 Pin = 1e5 * std::exp(std::log(60.0) * unit(generator));
    char state[160];
    std::snprintf(state, sizeof state,
                  "%s T %.2f P %.0f from %.2f K %.0f Pa z %.4f/%.4f/%.4f/%.4f/%.4f", type, T, P,
                  Tin, Pin, z[0], z[1], z[2], z[3], z[4]);
    ++k.cases;
    auto ref = lone(type, P, T, z);
    if (!ref->errors.value.empty() || !holds(*ref)) continue;
    ++k.answered;
    const double alfa = ref->findPhase(PhaseIndex::vapor)->fraction.toDouble();
    const double H = total(*ref).H.toDouble();
    const auto reached = [&](Drum& u, bool atT) {
      return u.d->errors.value.empty() && u.in->errors.value.empty() &&
             std::fabs(u.vapourFraction() - alfa) <= 1e-6 &&
             std::fabs(total(*u.out).H.toDouble() - H) <= 1e-6 * std::fabs(H) + 1.0 &&
             (!atT || std::fabs(u.d->T.toDouble() - T) <= 1e-4);
    };
    Drum pt(type, Pin, Tin, z);
    if (!pt.in->errors.value.empty()) continue;
    pt.d->P = Value(P, "Pa");
    pt.d->T = Value(T, "K");
    pt.d->calculate(0);
    if (reached(pt, true))
      ++k.pt;
    else
      k.misses.push_back(std::string("PT ") + state + " " + listed(*pt.d));
    Drum ph(type, Pin, Tin, z);
    ph.d->option = std::string("PH");
    ph.d->P = Value(P, "Pa");
    ph.d->duty = pt.d->duty;
    ph.d->calculate(0);
    if (reached(ph, true))
      ++k.ph;
    else
      k.misses.push_back(std::string("PH ") + state + " " + listed(*ph.d));
    if (alfa == 0.0 || alfa == 1.0) continue;
    ++k.paAsked;
    Drum pa(type, Pin, Tin, z);
    pa.d->option = std::string("PA");
    pa.d->P = Value(P, "Pa");
    pa.d->alfa = Value(alfa);
    pa.d->calculate(0);
    // The vapour fraction of a split need not be monotonic in T (water and CO2 condensing
    // together): the drum's state is the lone stream's PT split at the drum's own T.
    bool split = pa.d->errors.value.empty() && std::fabs(pa.vapourFraction() - alfa) <= 1e-6;
    if (split) {
      auto at = lone(type, P, pa.d->T.toDouble(), z);
      const double h = total(*at).H.toDouble();
      split = at->errors.value.empty() &&
              std::fabs(at->findPhase(PhaseIndex::vapor)->fraction.toDouble() - alfa) <= 1e-6 &&
              std::fabs(total(*pa.out).H.toDouble() - h) <= 1e-6 * std::fabs(h) + 1.0;
    }
    if (split)
      ++k.pa;
    else if (metAtEach(type, P, z, alfa, listed(*pa.d)))
      ++k.paSeveral;
    else
      k.misses.push_back(std::string("PA ") + state + " " + listed(*pa.d));
  }
  return k;
}

void print(const char* type, const SweepCounts& k) {
  std::printf("%s: %d cases, %d answered; PT %d, PH %d, PA %d of %d, %d met several times\n", type,
              k.cases, k.answered, k.pt, k.ph, k.pa, k.paAsked, k.paSeveral);
  for (const std::string& m : k.misses) std::printf("  %s\n", m.c_str());
}

}  // namespace

// Two hundred random cases per equation, run by hand (about 20 s). Where the PH state's
// liquid is absent and held near the end of its branch, the drum's own solve can miss its
// tighter tolerance on that liquid's pressure row (once with SRK). Two PAs of each equation
// have their fraction at a second temperature of the same pressure too (PR's at 2.07 MPa:
// 250.10 and 273.32 K): refused naming both, each checked as a split at the fraction.
TEST_F(CubicDrum, DISABLED_LargeSweep) {
  for (const char* type : {pr, srk}) {
    SCOPED_TRACE(type);
    const SweepCounts k = sweep(type, 200, 7);
    print(type, k);
    EXPECT_GE(k.answered, 197);
    EXPECT_EQ(k.pt, k.answered);
    EXPECT_GE(k.ph, k.answered - 1);
    EXPECT_EQ(k.pa + k.paSeveral, k.paAsked);
    EXPECT_EQ(k.paSeveral, 2);
  }
}

// Twenty random cases per equation: every state the lone stream flashes to a root of its
// equations, the drum reaches in PT, PH and PA from its own inlet, wherever that inlet lies.
TEST_F(CubicDrum, RandomStatesSweep) {
  for (const char* type : {pr, srk}) {
    SCOPED_TRACE(type);
    const SweepCounts k = sweep(type, 20, 11);
    print(type, k);
    // The one gas state whose absent liquid has no root of its kind is no root of the
    // stream's equations.
    EXPECT_GE(k.answered, 19);
    EXPECT_EQ(k.pt, k.answered);
    EXPECT_EQ(k.ph, k.answered);
    EXPECT_EQ(k.pa, k.paAsked);
  }
}

// A mixer, a cubic drum at 290 K and 35 bar and a divider whose first outlet returns to the
// mixer, passed through in turn as a sequential loop does: the kernel's feed at 300 K and
// 40 bar condenses most of its water in the drum. The drum flashes without an error on every
// pass, and at a recycle of 0.5 the loop settles to its balance within 40 passes.
TEST_F(CubicDrum, LoopPassesConverge) {
  for (const char* type : {pr, srk})
    for (double recycle : {0.5, 0.9}) {
      SCOPED_TRACE(std::string(type) + " recycle " + std::to_string(recycle));
      auto feed = stream("FEED", type), mixed = stream("M", type), flashed = stream("F", type);
      auto back = stream("R", type), product = stream("PRODUCT", type);
      setState(*feed, 40e5, 300.0, 0.01);
      setState(*back, 40e5, 300.0, 0.0);
      auto make = [](const char* kind, const char* tag) {
        return std::unique_ptr<Node>(
            NodeFactory().create(kind, Defaults(tag, kind), 0, nullptr, nullptr, nullptr));
      };
      auto mixerNode = make("Mixer", "MIX"), drumNode = make("FlashDrum", "D"),
           dividerNode = make("Divider", "DIV");
      auto& mixer = dynamic_cast<Connectivity&>(*mixerNode);
      auto& drum = dynamic_cast<FlashDrum&>(*drumNode);
      auto& divider = dynamic_cast<Divider&>(*dividerNode);
      connect(mixer, *feed, "in1");
      connect(mixer, *back, "in2");
      connect(mixer, *mixed, "out1");
      connect(drum, *mixed, "in1");
      connect(drum, *flashed, "out1");
      connect(divider, *flashed, "in1");
      connect(divider, *back, "out1");
      connect(divider, *product, "out2");
      drum.P = Value(35e5, "Pa");
      drum.T = Value(290.0, "K");
      divider.outSplit[0] = Value(recycle);
      double last = 0.0, change = 1.0;
      for (int pass = 0; pass < 40; ++pass) {
        dynamic_cast<Model&>(mixer).calculate(0);
        drum.calculate(0);
        ASSERT_TRUE(drum.errors.value.empty()) << "pass " << pass << ": " << listed(drum);
        EXPECT_GT(drum.alfa.toDouble(), 0.9);
        EXPECT_LT(drum.alfa.toDouble(), 1.0);
        divider.calculate(0);
        const double flow = total(*back).ndot.toDouble();
        change = std::fabs(flow - last) / 0.01;
        last = flow;
      }
      if (recycle > 0.5) continue;
      EXPECT_LE(change, 1e-10);
      // What leaves is what comes in, of each component.
      for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(testrouting::componentFlow(*product, i), testrouting::componentFlow(*feed, i),
                    1e-11);
    }
}

// PA of a water-rich feed at 41.3 bar from an inlet at 539.3 K: each vapour fraction between
// the dew point and 0.31 is a split the lone stream's PT flash gives at the drum's
// temperature. Its bubble point does not exist at that pressure (4 % of nitrogen and 5 % of
// methane do not dissolve in the water at any temperature): that PA is an error.
TEST_F(CubicDrum, FractionOfAWaterRichFeed) {
  const std::vector<double> z = {0.1, 0.05, 0.8, 0.04, 0.01};
  for (const char* type : {pr, srk}) {
    for (double fraction : {0.31, 0.9, 1.0}) {
      SCOPED_TRACE(std::string(type) + " alfa " + std::to_string(fraction));
      Drum u(type, 41.3e5, 539.3, z);
      u.d->option = std::string("PA");
      u.d->P = Value(41.3e5, "Pa");
      u.d->alfa = Value(fraction);
      u.d->calculate(0);
      ASSERT_TRUE(u.d->errors.value.empty()) << listed(*u.d);
      EXPECT_NEAR(u.vapourFraction(), fraction, 1e-9);
      auto at = lone(type, 41.3e5, u.d->T.toDouble(), z);
      ASSERT_TRUE(at->errors.value.empty()) << listed(*at);
      EXPECT_NEAR(at->findPhase(PhaseIndex::vapor)->fraction.toDouble(), fraction, 1e-6);
      const double h = total(*at).H.toDouble();
      EXPECT_NEAR(total(*u.out).H.toDouble(), h, 1e-6 * std::fabs(h) + 1.0);
    }
    SCOPED_TRACE(std::string(type) + " bubble point");
    for (double T = 260.0; T <= 600.0; T += 20.0) {
      auto at = lone(type, 41.3e5, T, z);
      ASSERT_TRUE(at->errors.value.empty()) << listed(*at);
      EXPECT_GT(at->findPhase(PhaseIndex::vapor)->fraction.toDouble(), 0.0) << T;
    }
    Drum u(type, 41.3e5, 539.3, z);
    u.d->option = std::string("PA");
    u.d->P = Value(41.3e5, "Pa");
    u.d->alfa = Value(0.0);
    u.d->calculate(0);
    EXPECT_FALSE(u.d->errors.value.empty());
  }
}

// A drum calculated again after its set point moved far (a split, a hot gas, a cold split,
// then PH on the gas's duty): each calculation ends on the lone stream's state, whichever
// state the outlet held before.
TEST_F(CubicDrum, RecalculatedAtNewStates) {
  const std::vector<double>& z = testrouting::kernelFeed;
  for (const char* type : {pr, srk}) {
    SCOPED_TRACE(type);
    Drum u(type, 40e5, 300.0, z);
    u.d->P = Value(35e5, "Pa");
    double gasDuty = 0.0, gasH = 0.0;
    for (double T : {290.0, 560.0, 250.0, 400.0}) {
      SCOPED_TRACE(T);
      u.d->T = Value(T, "K");
      u.d->calculate(0);
      ASSERT_TRUE(u.d->errors.value.empty()) << listed(*u.d);
      auto ref = lone(type, 35e5, T, z);
      EXPECT_NEAR(u.vapourFraction(), ref->findPhase(PhaseIndex::vapor)->fraction.toDouble(), 1e-6);
      const double h = total(*ref).H.toDouble();
      EXPECT_NEAR(total(*u.out).H.toDouble(), h, 1e-6 * std::fabs(h) + 1.0);
      if (T == 560.0) {
        gasDuty = u.d->duty.toDouble();
        gasH = h;
      }
    }
    u.d->option = std::string("PH");
    u.d->duty = Value(gasDuty, "W");
    u.d->calculate(0);
    ASSERT_TRUE(u.d->errors.value.empty()) << listed(*u.d);
    EXPECT_NEAR(u.d->T.toDouble(), 560.0, 1e-4);
    EXPECT_NEAR(total(*u.out).H.toDouble(), gasH, 1e-6 * std::fabs(gasH) + 1.0);
  }
}

// A drum held at a vapour fraction answers as its outlet stream does: over random feeds at
// vapour fractions their PT splits have, the lone stream's PA flash started where the drum
// starts (the inlet's temperature) and the drum end at the same temperature and enthalpy
// wherever the stream answers, and the drum answers wherever it does.
TEST_F(CubicDrum, FractionAsTheOutletStreamAnswers) {
  for (const char* type : {pr, srk}) {
    SCOPED_TRACE(type);
    std::mt19937 generator(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int asked = 0, same = 0, streamFailed = 0, drumOnly = 0;
    for (int c = 0; c < 60 && asked < 15; ++c) {
      std::vector<double> z(5);
      double sum = 0.0;
      for (double& v : z) sum += v = -std::log(1.0 - unit(generator));
      for (double& v : z) v /= sum;
      const double T = 250.0 + 350.0 * unit(generator),
                   P = 1e5 * std::exp(std::log(60.0) * unit(generator));
      const double Tin = 280.0 + 320.0 * unit(generator);
      auto ref = lone(type, P, T, z);
      if (!ref->errors.value.empty()) continue;
      const double alfa = ref->findPhase(PhaseIndex::vapor)->fraction.toDouble();
      if (!(alfa > 0.0 && alfa < 1.0)) continue;
      Drum u(type, P, Tin, z);
      if (!u.in->errors.value.empty()) continue;
      ++asked;
      u.d->option = std::string("PA");
      u.d->P = Value(P, "Pa");
      u.d->alfa = Value(alfa);
      u.d->calculate(0);
      auto s = stream("ALONE", type);
      setState(*s, P, Tin, 1.0, z);
      s->Q("Vphase.fraction") = Value(alfa);
      s->setFlash(Orvan::Utility::FlashMode::PA);
      s->estimate(s->P, s->T);
      s->calculate(0);
      const bool drum = u.d->errors.value.empty();
      if (!s->errors.value.empty()) {
        ++streamFailed;
        drumOnly += drum;
        continue;
      }
      const double h = total(*s).H.toDouble();
      if (drum && std::fabs(u.d->T.toDouble() - s->T.toDouble()) <= 1e-6 &&
          std::fabs(total(*u.out).H.toDouble() - h) <= 1e-6 * std::fabs(h) + 1.0)
        ++same;
      else
        ADD_FAILURE() << "P " << P << " alfa " << alfa << " from " << Tin << ": drum "
                      << u.d->T.toDouble() << " K " << listed(*u.d) << ", stream "
                      << s->T.toDouble() << " K";
    }
    std::printf("%s: %d asked, %d the same, stream failed %d (drum answered %d)\n", type, asked,
                same, streamFailed, drumOnly);
    EXPECT_EQ(asked, 15);
    EXPECT_EQ(same, asked);
  }
}

// Natural gas at 30 bar and 185 K with 100 or 1000 ppm of water holds three phases (a
// water-rich liquid, a CO2-rich liquid and the gas): the outlet's own flash refuses them by
// name, since the stream holds two, and the drum's solve from there met its rows at once on
// the gas beside the water-rich liquid alone, a split the CO2-rich liquid would form from,
// which the drum gave as its answer without an error. The drum refuses it as its outlet
// does, fresh and calculated again, on Peng-Robinson and Soave-Redlich-Kwong; the dry gas
// at the same state splits (93.7 and 94.2 % vapour).
TEST_F(CubicDrum, AFeedOfThreePhasesIsRefusedAsItsOutletRefusesIt) {
  struct Case {
    double water;
    bool refused;
  } cases[] = {{1e-3, true}, {1e-4, true}, {0.0, false}};
  struct Family {
    const char* type;
    double dryFraction;
  } families[] = {{pr, 0.937012}, {srk, 0.941886}};
  for (const Family& f : families)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.type) + ", water " + std::to_string(1e6 * c.water) + " ppm");
      std::vector<double> z = {0.05, 0.9, c.water, 0.05, 0.0};
      for (double& v : z) v /= 1.0 + c.water;
      Drum u(f.type, 30e5, 195.0, z);
      ASSERT_TRUE(u.in->errors.value.empty()) << listed(*u.in);
      u.d->P = Value(30e5, "Pa");
      u.d->T = Value(185.0, "K");
      for (int round = 0; round < 2; ++round) {
        u.d->calculate(0);
        const std::string errors = listed(*u.d);
        EXPECT_EQ(errors.find("three phases") != std::string::npos, c.refused)
            << "round " << round << ": " << errors;
        if (!c.refused) {
          EXPECT_NEAR(u.vapourFraction(), f.dryFraction, 1e-6);
        }
      }
    }
}

// The drum at 30 bar and 175-195 K fed natural gas with 0 to 1 % of water (its inlet 10 K
// warmer), on both cubics, against a lone stream of the outlet's type flashed PT at the
// drum's state (about ten seconds): the drum answers as the stream does (the vapour fraction
// to 1e-7) or refuses where it refuses, never a split where the stream finds none. Of 60
// feeds, the 10 wet ones for the drum at 175 K have inlets (at 185 K) that are themselves
// refused as three phases; of the 50 drums 30 agree with the stream and 20 refuse three
// phases with it at 180 and 185 K, which the drum's solve gave as two-phase splits without
// an error.
TEST_F(CubicDrum, DISABLED_WaterInNaturalGasSweep) {
  int cases = 0, agreed = 0, bothRefused = 0, wrong = 0, drumOnlyFailed = 0;
  for (const char* type : {pr, srk})
    for (double T : {175.0, 180.0, 185.0, 190.0, 195.0})
      for (double water : {0.0, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2}) {
        SCOPED_TRACE(std::string(type) + " " + std::to_string(T) + " K, water " +
                     std::to_string(1e6 * water) + " ppm");
        std::vector<double> z = {0.05, 0.9, water, 0.05, 0.0};
        for (double& v : z) v /= 1.0 + water;
        auto alone = lone(type, 30e5, T, z);
        Drum u(type, 30e5, T + 10.0, z);
        if (!u.in->errors.value.empty()) continue;
        ++cases;
        u.d->P = Value(30e5, "Pa");
        u.d->T = Value(T, "K");
        u.d->calculate(0);
        const bool drumOk = u.d->errors.value.empty(), aloneOk = alone->errors.value.empty();
        if (drumOk && aloneOk) {
          const double a = alone->findPhase(PhaseIndex::vapor)->fraction.toDouble();
          if (std::fabs(u.vapourFraction() - a) <= 1e-7) {
            ++agreed;
          } else {
            ADD_FAILURE() << "drum " << u.vapourFraction() << " against " << a;
            ++wrong;
          }
        } else if (!drumOk && !aloneOk) {
          ++bothRefused;
        } else if (drumOk) {
          ADD_FAILURE() << "the drum splits where the stream refuses: " << listed(*alone);
          ++wrong;
        } else {
          ++drumOnlyFailed;
          ADD_FAILURE() << "the drum fails where the stream splits: " << listed(*u.d);
        }
      }
  EXPECT_EQ(cases, 50);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(drumOnlyFailed, 0);
  EXPECT_EQ(agreed, 30);
  EXPECT_EQ(bothRefused, 20);
}
