/*
 * Passes one of several inlet streams to the single outlet, chosen by the position in
 * selectedInlet, and leaves the others unused. The outlet gets a full copy, prepared for its own
 * enthalpy flash. What the unselected inlets carry does not reach the outlet, so massBalance and
 * energyBalance report exactly their sum.
 */
#include "orvan/units/Selector.h"

#include "RoutingOutlet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Selector::type_{Selector::typeName};

Selector::Selector(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root),
      selectedInlet("selectedInlet", "Selected inlet stream", -1, nullptr) {
  maxNIn = -1;
  maxNOut = 1;
  inletRequired(0);
  addVariable(selectedInlet);
}

Selector::~Selector() = default;

void Selector::calculate(int level) { go(Calculatable::sequential, level); }

void Selector::go(Calculatable::SolutionMode, int) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    if (!isOutletConnected(0)) {
      setError("no outlet connected, nothing to do");
      return;
    }
    const int k = selectedInlet.value;
    // selectedInlet counts from zero: with three inlets 0 to 2 are valid, and the initial -1 is
    // refused until a choice is made. The sign must be tested before the cast, which would turn -1
    // into 4294967295.
    if (k >= nIn.value || k < 0 || !isInletConnected(static_cast<uint32_t>(k))) {
      setError("selectedInlet " + std::to_string(k) + " is not a connected inlet, nothing done");
      return;
    }
    Stream* in = my_cast<Stream*>(inlets[static_cast<std::size_t>(k)], function);
    Stream* out = my_cast<Stream*>(outlets[0], function);
    *out = *in;
    routing::prepareOutletFlash(*out);
    setCalculated();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Inlets of 2, 3 and 5 kg/s with selectedInlet = 1 give 2 + 5 = 7 kg/s. If selectedInlet matches
// no position, all connected inlets are summed.
Value Selector::massBalance() const {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(1, "Entered for " << fullTag());
    static const Value none(0.0, "kg/h");  // built once: asked at every balance check
    Value sum(none);
    for (std::size_t i = 0; i < inlets.size(); ++i) {
      if (inlets[i] == nullptr || static_cast<int>(i) == selectedInlet.value) continue;
      const Stream* in = my_cast<const Stream*>(inlets[i], function);
      sum = sum + Value(in->Tphase->mdot);
    }
    return sum;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

Value Selector::energyBalance() const {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(1, "Entered for " << fullTag());
    static const Value none(0.0, "W");
    Value sum(none);
    for (std::size_t i = 0; i < inlets.size(); ++i) {
      // The selected inlet is left out because its enthalpy flow leaves again through the outlet.
      if (inlets[i] == nullptr || static_cast<int>(i) == selectedInlet.value) continue;
      const Stream* in = my_cast<const Stream*>(inlets[i], function);
      sum = sum + Value(in->Tphase->mdot) * in->Q("Tphase.h");
    }
    return sum;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
