#pragma once
// Shared by the tests of the composite units: creation by registered name, a copy restored
// from a memory store, component lists with hydrogen and carbon monoxide or with
// hydrocarbons, and a two-zone reboiler boiling water inside a flowsheet.
#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/CaCO3.h"
#include "orvan/components/purecomps/H2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/benzene.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/ndecane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/noctane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/flowsheet/ReboilerCrossFlow.h"
#include "orvan/flowsheet/Zone.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/ActivityParameters.h"

namespace testcomposites {

template <class T>
std::unique_ptr<T> create(const Orvan::Persistency::Defaults& options) {
  std::unique_ptr<Node> node(
      NodeFactory().create(std::string(T::typeName), options, 0, nullptr, nullptr, nullptr));
  return std::unique_ptr<T>(dynamic_cast<T*>(node.release()));
}

// The object stored in store and created again from it, its cuts registered.
template <class T>
std::unique_ptr<T> restore(const T& original, MemoryPersistency& store) {
  const uint32_t id = original.insert(&store);
  std::unique_ptr<Node> node(NodeFactory().create(
      std::string(T::typeName), Orvan::Persistency::Defaults(), id, &store, nullptr, nullptr));
  auto back = std::unique_ptr<T>(dynamic_cast<T*>(node.release()));
  back->restoreCuts();
  return back;
}

// H2, H2O, N2, O2, CH4, CO, CO2.
inline void syngasComponents() {
  components.clear();
  components.addcomp(new purecomps::H2("H2", true));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::CO("CO", true));
  components.addcomp(new purecomps::CO2("CO2", true));
}

// n-hexane, H2O, benzene, CO2, n-octane, N2, n-decane, O2, CH4 and, when asked, H2 as a
// tenth.
inline void hydrocarbons(int count = 9) {
  components.clear();
  components.addcomp(new purecomps::nhexane("C6H14"));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::benzene("C6H6"));
  components.addcomp(new purecomps::CO2("CO2", true));
  components.addcomp(new purecomps::noctane("C8H18"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::ndecane("C10H22"));
  components.addcomp(new purecomps::O2("O2", true));
  if (count > 8) components.addcomp(new purecomps::methane("CH4"));
  if (count > 9) components.addcomp(new purecomps::H2("H2", true));
}

// A sheet with the reboiler "tag" of two zones with thermosiphon ratings, 100 tubes of 6 m,
// each shell 0.5 m with four baffles cut at a quarter and 0.1 m nozzles, the exit at 2.9 bar
// and a vapour fraction of 0.2: water with a trace of suspended limestone (the kernel's
// components and CaCO3, an ideal NRTL liquid) at 3 bar and 400 K on FEED, steam at 5 bar
// and 430 K on STEAM, 0.01 kmol/s each; products BOIL and COND.
inline std::unique_ptr<TestSheet> boilingReboiler(const std::string& tag) {
  components.addcomp(new purecomps::CaCO3("CaCO3"));
  Phase::Activity::ParametersNrtl2::resize();  // no binary parameters: an ideal liquid
  auto fs = testflowsheet::newSheet();
  fs->addUnit("ReboilerCrossFlow",
              Orvan::Persistency::Defaults(tag, "reboiler")("zones", 2)("nRatings", 1)(
                  "embeddedTypeRatings[0]", "RatingHeatShellAndTubeThermosiphon"));
  fs->addStream("StreamNrtl2LiquidSolidVapor", testflowsheet::stream("FEED"), "source", "out", tag,
                "liquid");
  fs->addStream("StreamIapwsVapor", testflowsheet::stream("STEAM"), "source", "out", tag, "steam");
  fs->addStream("StreamNrtl2LiquidSolidVapor", testflowsheet::stream("BOIL"), tag, "mixture",
                "sink", "in");
  fs->addStream("StreamIapwsLiquid", testflowsheet::stream("COND"), tag, "water", "sink", "in");
  fs->setup();
  auto& r = dynamic_cast<ReboilerCrossFlow&>(fs->at(tag));
  r.coldP = Value(2.9e5, "Pa");
  r.coldAlfa = Value(0.2);
  r.N = Value(100.0);
  r.L = Value(6.0, "m");
  for (int j = 0; j < 2; ++j) {
    Object& rating = r.zone(j)->at("HOT:ratings[0]");
    rating.Q("D") = Value(0.5, "m");
    rating.Q("b") = Value(4.0);
    rating.Q("c") = Value(0.25);
    rating.Q("d1") = Value(0.1, "m");
  }
  // CO2, CH4, H2O, N2, O2, CaCO3
  testrouting::setState(dynamic_cast<Stream&>(fs->at("FEED")), 3e5, 400.0, 0.01,
                        {0.0, 0.0, 0.99999, 0.0, 0.0, 1e-5});
  testrouting::setState(dynamic_cast<Stream&>(fs->at("STEAM")), 5e5, 430.0, 0.01,
                        {0.0, 0.0, 1.0, 0.0, 0.0, 0.0});
  return fs;
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace testcomposites
