// Every unit with inlets, calculated with flow and then with its feed stopped: without flow a
// unit moves nothing, its energy balance is zero, it records no error, and each outlet holds
// no flow at a temperature and an enthalpy of one state (a lone PT flash of the outlet's
// composition at its pressure and temperature gives its enthalpy). Fed again, the unit
// answers as a fresh one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/Compressor.h"
#include "orvan/units/Degasser.h"
#include "orvan/units/Divider.h"
#include "orvan/units/Exchanger.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/FlashDrumBase.h"
#include "orvan/units/Mixer.h"
#include "orvan/units/Pipe.h"
#include "orvan/units/Pump.h"
#include "orvan/units/Splitter.h"
#include "orvan/units/testing/RoutingStreams.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

const std::string twoPhase = "StreamIdealLiquidVapor";

// One unit wired to its feed streams and outlet streams.
struct Rig {
  std::unique_ptr<Connectivity> unit;
  std::vector<std::unique_ptr<Stream>> ins;
  std::vector<std::unique_ptr<Stream>> outs;
};

std::unique_ptr<Connectivity> make(const std::string& type, const std::string& tag) {
  Node* node = NodeFactory().create(type, Defaults(tag, "unit"), 0, nullptr, nullptr, nullptr);
  auto* unit = dynamic_cast<Connectivity*>(node);
  EXPECT_NE(unit, nullptr) << type;
  return std::unique_ptr<Connectivity>(unit);
}

struct Case {
  const char* name;
  const char* type;
  int nIn;
  std::vector<const char*> outPorts;
  std::vector<std::string> outTypes;
  double P, T;  // feed, Pa and K
  std::function<void(Connectivity&)> configure;
  // Outlets left two-phase without flow whose enthalpy is no state of their composition: an
  // empty stream's own calculation gives its phases equal fractions (Stream::calculateXnoFlash)
  // and sums their enthalpies with those, whatever the split at its P and T.
  int equalFractionOutlets = 0;
};

double outletFlow(Stream& s) { return total(s).totalFlow().toDouble(); }

// The enthalpy of a lone PT flash of the stream's composition at its pressure and temperature.
double loneEnthalpy(Stream& s, const std::string& type) {
  std::vector<double> x;
  for (std::size_t i = 0; i < total(s).x.size(); ++i) x.push_back(total(s).x[i].toDouble());
  auto alone = stream("ALONE", type);
  setState(*alone, s.P.toDouble(), s.T.toDouble(), 1.0, x);
  EXPECT_TRUE(alone->errors.value.empty()) << alone->errors.value.front();
  return total(*alone).H.toDouble();
}

class UnitsWithoutFlow : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("C4H10"));
  }
  void TearDown() override { components.clear(); }

  Rig build(const Case& k, const std::string& tag, double ndot) {
    Rig r;
    r.unit = make(k.type, tag);
    k.configure(*r.unit);
    for (int i = 0; i < k.nIn; ++i) {
      r.ins.push_back(stream(tag + "IN" + std::to_string(i + 1), twoPhase));
      // A second inlet runs colder and leaner than the first.
      setState(*r.ins.back(), k.P, k.T - 10.0 * i, ndot, {0.5 - 0.2 * i, 0.5 + 0.2 * i});
      connect(*r.unit, *r.ins.back(), "in" + std::to_string(i + 1));
    }
    for (std::size_t j = 0; j < k.outPorts.size(); ++j) {
      r.outs.push_back(stream(tag + "OUT" + std::to_string(j + 1), k.outTypes[j]));
      connect(*r.unit, *r.outs.back(), k.outPorts[j]);
    }
    return r;
  }

  // The unit, then its outlets' own flashes (those a sheet runs after a unit that only
  // prepares them).
  static void calculate(Rig& r) {
    r.unit->calculate(0);
    for (auto& o : r.outs) o->calculate(0);
  }
};

}  // namespace

TEST_F(UnitsWithoutFlow, MovesNothingAndItsOutletsHoldOneState) {
  const std::vector<Case> cases = {
      {"mixer", "Mixer", 2, {"out1"}, {twoPhase}, 5e5, 300.0, [](Connectivity&) {}, 0},
      {"divider",
       "Divider",
       1,
       {"out1", "out2"},
       {twoPhase, twoPhase},
       5e5,
       300.0,
       [](Connectivity&) {},
       2},
      {"splitter",
       "Splitter",
       1,
       {"out1", "out2"},
       {"StreamVapor", "StreamLiquid"},
       5e5,
       300.0,
       [](Connectivity&) {}},
      {"degasser",
       "Degasser",
       1,
       {"vapor", "condensate"},
       {"StreamVapor", "StreamLiquid"},
       5e5,
       300.0,
       [](Connectivity&) {}},
      {"compressor",
       "Compressor",
       1,
       {"out1"},
       {twoPhase},
       1e5,
       320.0,
       [](Connectivity& u) { dynamic_cast<Compressor&>(u).P = Value(3e5, "Pa"); }},
      {"pump", "Pump", 1, {"out1"}, {twoPhase}, 10e5, 280.0, [](Connectivity&) {}},
      {"valve",
       "FlashDrum",
       1,
       {"out1"},
       {twoPhase},
       10e5,
       280.0,
       [](Connectivity& u) {
         auto& d = dynamic_cast<FlashDrum&>(u);
         d.option = std::string("PH");
         d.P = Value(3e5, "Pa");
         d.duty = Value(0.0, "W");
       }},
      {"flash degasser at a duty",
       "FlashDegasser<StreamIdealLiquidVapor>",
       1,
       {"out1", "out2"},
       {twoPhase, twoPhase},
       5e5,
       300.0,
       [](Connectivity& u) {
         auto& d = dynamic_cast<FlashDrumBase&>(u);
         d.option = std::string("PH");
         d.P = Value(5e5, "Pa");
         d.duty = Value(3044.0, "W");
       },
       2},
      {"exchanger",
       "Exchanger",
       2,
       {"out1", "out2"},
       {twoPhase, twoPhase},
       5e5,
       320.0,
       [](Connectivity& u) {
         auto& x = dynamic_cast<Exchanger&>(u);
         x.U = Value(50.0, "W/(m2*K)");
         x.A = Value(20.0, "m2");
       },
       2},
      {"separator",
       "Separator<2>",
       1,
       {"out1", "out2"},
       {twoPhase, twoPhase},
       5e5,
       300.0,
       [](Connectivity&) {},
       1},
      {"cooler at a duty",
       "FlashDrum",
       1,
       {"out1"},
       {twoPhase},
       5e5,
       330.0,
       [](Connectivity& u) {
         auto& d = dynamic_cast<FlashDrum&>(u);
         d.option = std::string("PH");
         d.P = Value(5e5, "Pa");
         d.duty = Value(3044.0, "W");
       }},
      {"heater",
       "FlashDrum",
       1,
       {"out1"},
       {twoPhase},
       5e5,
       300.0,
       [](Connectivity& u) {
         auto& d = dynamic_cast<FlashDrum&>(u);
         d.option = std::string("PT");
         d.P = Value(5e5, "Pa");
         d.T = Value(330.0, "K");
       }},
      {"pipe",
       "Pipe",
       1,
       {"out1"},
       {twoPhase},
       10e5,
       280.0,
       [](Connectivity& u) { dynamic_cast<Pipe&>(u).L = Value(100.0, "m"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig r = build(k, "U", 0.01);
    calculate(r);
    ASSERT_TRUE(r.unit->errors.value.empty()) << r.unit->errors.value.front();
    for (auto& o : r.outs) ASSERT_TRUE(o->errors.value.empty()) << o->errors.value.front();
    ASSERT_GT(outletFlow(*r.outs[0]), 0.0);

    for (auto& in : r.ins) {
      total(*in).ndot = Value(0.0, "kmol/s");
      in->calculate(0);
    }
    calculate(r);
    EXPECT_TRUE(r.unit->errors.value.empty()) << r.unit->errors.value.front();
    EXPECT_EQ(r.unit->energyBalance().toDouble(), 0.0);
    int stale = 0;
    for (std::size_t j = 0; j < r.outs.size(); ++j) {
      Stream& o = *r.outs[j];
      SCOPED_TRACE(o.tag());
      EXPECT_TRUE(o.errors.value.empty()) << o.errors.value.front();
      EXPECT_EQ(outletFlow(o), 0.0);
      const double alone = loneEnthalpy(o, k.outTypes[j]);
      if (!(std::fabs(total(o).H.toDouble() - alone) <= 1e-9 * std::fabs(alone))) ++stale;
    }
    EXPECT_EQ(stale, k.equalFractionOutlets);

    // Fed again: the fresh unit's answer.
    for (std::size_t i = 0; i < r.ins.size(); ++i)
      setState(*r.ins[i], k.P, k.T - 10.0 * static_cast<double>(i), 0.01,
               {0.5 - 0.2 * static_cast<double>(i), 0.5 + 0.2 * static_cast<double>(i)});
    calculate(r);
    Rig fresh = build(k, "F", 0.01);
    calculate(fresh);
    EXPECT_TRUE(r.unit->errors.value.empty()) << r.unit->errors.value.front();
    // The feed's own flash starts again from its empty state: its split agrees with a fresh
    // feed's to its tolerance, not to the last digit.
    for (std::size_t j = 0; j < r.outs.size(); ++j) {
      EXPECT_NEAR(r.outs[j]->T.toDouble(), fresh.outs[j]->T.toDouble(), 1e-6);
      EXPECT_NEAR(outletFlow(*r.outs[j]), outletFlow(*fresh.outs[j]), 1e-7 * 0.01);
    }
    EXPECT_NEAR(r.unit->energyBalance().toDouble(), fresh.unit->energyBalance().toDouble(),
                1e-7 * std::fabs(fresh.unit->energyBalance().toDouble()));
  }
}
