/*
 * Gives a unit four electrical quantities and computes the current from power, voltage and cosphi.
 * A unit that derives its own power sets We first and then calls the calculation.
 */
#include "orvan/units/ElectricalConsumption.h"

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

ElectricalConsumption::ElectricalConsumption(Orvan::Persistency::Defaults defaults, uint32_t id,
                                             Persistency* persistency, Persistent* parent,
                                             Persistent* root)
    : Model(defaults, id, persistency, parent, root),
      cosphi("cosphi", "cosine of phi", 0.9, "", nullptr),
      We("We", "Electrical power", 1.0, "W", nullptr),
      V("V", "Voltage", 380.0, "V", nullptr),
      i("i", "Current", 0.0, "A", nullptr) {
  try {
    for (Quantity* q : {&cosphi, &We, &V, &i}) addVariable(*q);
    cosphi.setInput();
    // An input by default; a derived class that computes We has to reverse this, as Compressor
    // does.
    We.setInput();
    V.setInput();
    i.setOutput();
  } catch (Error& e) {
    e.append(
        "ElectricalConsumption::ElectricalConsumption(Orvan::Persistency::Defaults, uint32_t, "
        "Persistency*, Persistent*, Persistent*)");
    throw;
  }
}

ElectricalConsumption::~ElectricalConsumption() = default;

void ElectricalConsumption::setup() {}

// With We = 10000 W, V = 380 V and cosphi = 0.9, supply is 342 and the current about 16.9 A.
void ElectricalConsumption::calculateElectricalConsumption(int /*level*/) {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    const Value supply = V * cosphi;
    // On zero the error is set and i keeps its earlier value.
    if (supply.toDouble() == 0.0) {
      // A non-finite current would travel on into the results and the solver.
      setError("zero voltage times cosphi: no current computed");
      return;
    }
    i = We / (supply * 1.7320508075688772);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append("void ElectricalConsumption::calculateElectricalConsumption(int)");
    throw;
  }
}
