/*
 * Builds the complete combustion of a hydrocarbon CxHy from its two atom counts. Everything
 * happens in the constructor: the counts are read, formula turns them into a component name, and
 * that name supplies the key component and one coefficient, so the counts must be in place first.
 */
#include "orvan/units/ReactionOxidationHydrocarbon.h"

#include <string>

#include "orvan/components/ListComponents.h"
#include "orvan/utility/Error.h"

const std::string ReactionOxidationHydrocarbon::type_{ReactionOxidationHydrocarbon::typeName};

namespace {
// Strict bounds of the atom counts: a negative value already means "not set".
constexpr int lowest = -1;
constexpr int highest = 999;
}  // namespace

// A count of 1 is left implicit and a count of 0 drops the element: (1, 4) gives "CH4", (2, 6)
// "C2H6", (0, 2) "H2".
std::string ReactionOxidationHydrocarbon::formula(int x, int y) {
  std::string name;
  if (x > 0) name += "C" + (x > 1 ? std::to_string(x) : std::string());
  if (y > 0) name += "H" + (y > 1 ? std::to_string(y) : std::string());
  return name;
}

ReactionOxidationHydrocarbon::ReactionOxidationHydrocarbon(Orvan::Persistency::Defaults defaults,
                                                           uint32_t id, Persistency* store,
                                                           Persistent* parent, Persistent* root) try
    : ReactionYield(defaults, id, store, parent, root),
      x("x", "number of Carbon atoms", 1, nullptr),
      y("y", "number of Hydrogen atoms", 4, nullptr) {
  addVariable(x);
  addVariable(y);
  x = retrieveInteger(defaults, id, store, "x", lowest, highest, 1);
  y = retrieveInteger(defaults, id, store, "y", lowest, highest, 4);
  const std::string hydrocarbon = formula(x.value, y.value);
  keycomp = components.lookup(hydrocarbon);
  setcoeff(hydrocarbon, -1.0);
  // For CH4 this is -(0.25 * 4 + 1) = -2, with CO2 at 1 and H2O at 2.
  setcoeff("O2", -(0.25 * y.value + x.value));
  if (x.value > 0) setcoeff("CO2", x.value);
  if (y.value > 0) setcoeff("H2O", 0.5 * y.value);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

ReactionOxidationHydrocarbon::~ReactionOxidationHydrocarbon() = default;
