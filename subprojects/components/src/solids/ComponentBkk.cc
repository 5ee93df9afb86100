/*
 * Builds a component with separate Barin groups for melt and solid, which never evaporates and
 * whose liquid density is that of the solid.
 */
#include "orvan/components/ComponentBkk.h"

#include "SolidKinds.h"
#include "orvan/value/Value.h"

ComponentBkk::ComponentBkk(std::string name, const Value& MW, std::vector<ParameterBkk> liquid,
                           std::vector<ParameterBkk> solid)
    : ComponentGeneric(std::move(name)),
      ComponentBase(MW),
      RouteHeatLiquidBkk(liquid),
      RouteHeatSolidBkk(solid) {
  // The formation values come from the solid group, whatever the liquid sets say; inactivated()
  // keeps derivatives out of these constants.
  Value h = RouteHeatSolidBkk::hs(T0, P0);
  Value s = RouteHeatSolidBkk::ss(T0, P0);
  dh0_ = h.inactivated();
  dg0_ = (h - T0 * s).inactivated();
}

ComponentBkk::~ComponentBkk() = default;

Value ComponentBkk::kvli(const Value&, const Value&) const { return solidkinds::tinyKvli(); }

Value ComponentBkk::rhol(const Value& T, const Value& P, double* first) const {
  return rhos(T, P, first);
}
