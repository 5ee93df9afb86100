#pragma once
// Components with closed-form properties, put into the global component list for the
// duration of a test: a vapour of constant heat capacity cp (h = cp (T - T0), s = cp
// ln(T/T0)), a liquid of constant molar density, and a fixed enthalpy of vaporization.
#include <gtest/gtest.h>

#include <cmath>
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

namespace teststreams {

struct ComponentData {
  std::string name;
  double mw;    // kg/kmol
  double cp;    // J/(kmol K)
  double dhvl;  // J/kmol
  bool solid = false;
};

class SimpleComponent : public ComponentGeneric,
                        public ComponentBase,
                        public RouteHeatSolidDummy,
                        public RouteTransportDummy,
                        public RouteVolumeSolidDummy,
                        public RouteVolumeVaporDummy {
public:
  explicit SimpleComponent(const ComponentData& d)
      : ComponentGeneric(d.name), ComponentBase(Value(d.mw, "kg/kmol")), d_(d) {}

  bool isSolid() const override { return d_.solid; }
  Value psat(const Value&, double*, double*) const override { return Value(1e5, "Pa"); }
  Value dhvl(const Value&, double*) const override { return Value(d_.dhvl, "J/kmol"); }
  Value hv(const Value& T, const Value&) const override {
    return Value(d_.cp, "J/(kmol*K)") * (T - T0);
  }
  Value sv(const Value& T, const Value&) const override {
    return Value(log((T / T0).value()) * d_.cp, "J/(kmol*K)");
  }
  Value cpv(const Value&, const Value&) const override { return Value(d_.cp, "J/(kmol*K)"); }
  Value hl(const Value& T, const Value& P) const override {
    return hv(T, P) - Value(d_.dhvl, "J/kmol");
  }
  Value sl(const Value& T, const Value& P) const override { return sv(T, P); }
  Value cpl(const Value&, const Value&) const override { return Value(d_.cp, "J/(kmol*K)"); }
  Value rhol(const Value&, const Value&, double*) const override { return Value(50, "kmol/m3"); }

private:
  ComponentData d_;
};

inline void setComponents(const std::vector<ComponentData>& list) {
  std::vector<ComponentGeneric*> made;
  for (const ComponentData& d : list) made.push_back(new SimpleComponent(d));
  orvantesting::ScopedComponents::install(made);
}

class WithComponents : public testing::Test {
protected:
  // Empties the component list before the test and after it.
  orvantesting::ScopedComponents scoped_;
};

}  // namespace teststreams
