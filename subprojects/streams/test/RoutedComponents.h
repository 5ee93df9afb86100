#pragma once
// Components of chosen critical temperature and kind, in the global list for the duration
// of a test: enough for the streams whose split follows the nature of each component. The
// gases have a constant heat capacity cp (h = cp (T - T0), s = cp ln(T/T0)); the solids
// take the placeholder solid routes (h = cp_w T, rho = 1000/18 kmol/m3).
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

namespace routedstreams {

struct Kind {
  std::string name;
  double mw;  // kg/kmol
  double Tc;  // K
  bool solid = false;
};

constexpr double cpGas = 29000.0;  // J/(kmol K)

class RoutedComponent : public ComponentGeneric,
                        public ComponentBase,
                        public RouteHeatSolidDummy,
                        public RouteTransportDummy,
                        public RouteVolumeSolidDummy,
                        public RouteVolumeVaporDummy {
public:
  explicit RoutedComponent(const Kind& k)
      : ComponentGeneric(k.name), ComponentBase(Value(k.mw, "kg/kmol")), solid_(k.solid) {
    Tc_ = Value(k.Tc, "K");
  }

  bool isSolid() const override { return solid_; }
  Value psat(const Value&, double*, double*) const override { return Value(1e5, "Pa"); }
  Value dhvl(const Value&, double*) const override { return Value(4e7, "J/kmol"); }
  Value hv(const Value& T, const Value&) const override {
    return Value(cpGas, "J/(kmol*K)") * (T - T0);
  }
  Value sv(const Value& T, const Value&) const override {
    return Value(std::log((T / T0).toDouble()) * cpGas, "J/(kmol*K)");
  }
  Value cpv(const Value&, const Value&) const override { return Value(cpGas, "J/(kmol*K)"); }
  Value hl(const Value& T, const Value& P) const override {
    return hv(T, P) - Value(4e7, "J/kmol");
  }
  Value sl(const Value& T, const Value& P) const override { return sv(T, P); }
  Value cpl(const Value&, const Value&) const override { return Value(cpGas, "J/(kmol*K)"); }
  Value rhol(const Value&, const Value&, double*) const override { return Value(50, "kmol/m3"); }

private:
  bool solid_;
};

inline void setComponents(const std::vector<Kind>& kinds) {
  std::vector<ComponentGeneric*> list;
  for (const Kind& k : kinds) list.push_back(new RoutedComponent(k));
  orvantesting::ScopedComponents::install(list);
}

class WithRoutedComponents : public testing::Test {
protected:
  // Empties the component list before the test and after it.
  orvantesting::ScopedComponents scoped_;
};

// Water (to the liquid), nitrogen (to the vapour) and sand (to the solid).
inline const std::vector<Kind> waterNitrogenSand = {
    {"water", 18.015, 647.1}, {"nitrogen", 28.013, 126.2}, {"sand", 60.08, 2000.0, true}};

}  // namespace routedstreams
