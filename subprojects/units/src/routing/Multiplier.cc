/*
 * Copies the one inlet stream in full to each connected outlet, so the flow is repeated and not
 * divided. Each copy is left prepared for its own enthalpy flash. Because the outlets together
 * carry nOut times the inlet, the unit does not conserve mass or energy, and the two balance
 * methods report the difference from the inlet alone.
 */
#include "orvan/units/Multiplier.h"

#include "RoutingOutlet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Multiplier::type_{Multiplier::typeName};

Multiplier::Multiplier(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                       Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root) {
  maxNIn = 1;
  maxNOut = -1;
  inletRequired(0);
}

Multiplier::~Multiplier() = default;

void Multiplier::calculate(int level) { go(Calculatable::sequential, level); }

void Multiplier::go(Calculatable::SolutionMode, int) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    if (nIn.value == 0) {
      setError("no inlet connected, nothing to do");
      return;
    }
    if (nOut.value == 0) {
      setError("no outlet connected, nothing to do");
      return;
    }
    Stream* in = my_cast<Stream*>(inlets[0], function);
    for (EdgeBase* edge : outlets) {
      // Outlet positions may have gaps; an empty one is passed over and the remaining outlets
      // still get their copy.
      if (edge == nullptr) continue;
      Stream* out = my_cast<Stream*>(edge, function);
      *out = *in;
      routing::prepareOutletFlash(*out);
    }
    setCalculated();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

Value Multiplier::massBalance() const {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(1, "Entered for " << fullTag());
    static const Value none(0.0, "kg/s");  // built once: asked at every balance check
    if (!isInletConnected(0)) return none;
    const Stream* in = my_cast<const Stream*>(inlets[0], function);
    // One inlet flow comes in and nOut copies go out: 2 kg/s with three outlets gives (1 - 3) * 2
    // = -4 kg/s, and a single outlet gives zero.
    return Value(static_cast<double>(1 - nOut.value)) * Value(in->Tphase->mdot);
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

Value Multiplier::energyBalance() const {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(1, "Entered for " << fullTag());
    static const Value none(0.0, "W");
    if (!isInletConnected(0)) return none;
    const Stream* in = my_cast<const Stream*>(inlets[0], function);
    // The same factor as in massBalance, applied to the inlet's enthalpy flow, mass flow times
    // Tphase.h.
    return Value(static_cast<double>(1 - nOut.value)) * Value(in->Tphase->mdot) * in->Q("Tphase.h");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
