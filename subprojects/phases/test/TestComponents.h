#pragma once
// Components known only by their molar mass, put into the global list for the duration of
// a test; the phase classes read nothing else of them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "orvan/components/ComponentBase.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/RouteHeatSolidDummy.h"
#include "orvan/components/RouteTransportDummy.h"
#include "orvan/components/RouteVolumeSolidDummy.h"
#include "orvan/components/RouteVolumeVaporDummy.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/value/Value.h"

namespace testphases {

class MassOnlyComponent : public ComponentGeneric,
                          public ComponentBase,
                          public RouteHeatSolidDummy,
                          public RouteTransportDummy,
                          public RouteVolumeSolidDummy,
                          public RouteVolumeVaporDummy {
public:
  MassOnlyComponent(std::string name, double mw)
      : ComponentGeneric(std::move(name)), ComponentBase(Value(mw, "kg/kmol")) {}

  bool isSolid() const override { return false; }
  Value psat(const Value&, double*, double*) const override { return Value(1e5, "Pa"); }
  Value dhvl(const Value&, double*) const override { return Value(0, "J/kmol"); }
  Value hv(const Value&, const Value&) const override { return Value(0, "J/kmol"); }
  Value sv(const Value&, const Value&) const override { return Value(0, "J/kmol/K"); }
  Value cpv(const Value&, const Value&) const override { return Value(0, "J/kmol/K"); }
  Value hl(const Value&, const Value&) const override { return Value(0, "J/kmol"); }
  Value sl(const Value&, const Value&) const override { return Value(0, "J/kmol/K"); }
  Value cpl(const Value&, const Value&) const override { return Value(0, "J/kmol/K"); }
  Value rhol(const Value&, const Value&, double*) const override { return Value(1, "kmol/m3"); }
};

// Fills the global component list with one component per molar mass (kg/kmol), named
// "C0", "C1" ..., and empties it again afterwards.
inline void setComponents(std::initializer_list<double> molarMasses) {
  std::vector<ComponentGeneric*> list;
  int i = 0;
  for (double mw : molarMasses)
    list.push_back(new MassOnlyComponent("C" + std::to_string(i++), mw));
  orvantesting::ScopedComponents::install(list);
}

class WithComponents : public testing::Test {
protected:
  // Empties the component list before the test and after it.
  orvantesting::ScopedComponents scoped_;
};

}  // namespace testphases
