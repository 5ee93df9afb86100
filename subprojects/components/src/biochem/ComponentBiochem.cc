/*
 * Builds a component from its own molar mass, transport reference values and heat capacity and
 * density polynomials, while the remaining base constants are those of water. Its volatility is
 * fixed at practically nothing.
 */
#include "orvan/components/ComponentBiochem.h"

#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

ComponentBiochem::ComponentBiochem(std::string name, const Value& MW, Value muv, Value mul,
                                   Value kv, Value kl, Value sigma, ParameterChoiOkos cp,
                                   ParameterChoiOkos rho)
    : ComponentGeneric(std::move(name)),
      // The constants of water.
      ComponentBase(MW, Value(2.2055e7, "Pa"), Value(647.13, "K"), Value(322.001937520331, "kg/m3"),
                    Zero, Value(0.0188308, "m3/kmol"), Value(-2.41814e8, "J/kmol"),
                    Value(-2.2859e8, "J/kmol"), Value(0.229), Value(0.344861)),
      RouteTransportSimple(std::move(muv), std::move(mul), std::move(kv), std::move(kl),
                           std::move(sigma)),
      ChoiOkos(cp, rho) {
  // ChoiOkos::mw asserts a non-null host, so this link must exist before a thermal property is
  // asked for.
  sethost(this);
}

ComponentBiochem::~ComponentBiochem() = default;

// Tiny but not zero, so its logarithm stays finite, about -46.
Value ComponentBiochem::kvli(const Value&, const Value&) const { return Value(1e-20); }
