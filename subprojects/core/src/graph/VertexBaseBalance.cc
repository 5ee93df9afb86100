#include <cmath>
#include <sstream>

#include "orvan/core/VertexBase.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

std::string VertexBase::printed(const Value& value) { return ::printed(value); }

// The mass tolerances scale with the flow through the vertex (with 0.1 kg/h added so that
// a vertex without flow is not judged on rounding); the energy tolerances are absolute.
void VertexBase::checkBalance() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  calculateBalance();
  const Value expectedMass = massBalance();
  if (logs(4)) {
    ORVAN_LOG(4, "cmdot = " << printed(cmdot));
    ORVAN_LOG(4, "mdotin = " << printed(mdotin));
    ORVAN_LOG(4, "mdotout = " << printed(mdotout));
    ORVAN_LOG(4, "massBalance = " << printed(expectedMass));
  }
  static const Value noFlow(0.1, "kg/h");  // built once: checked after every calculation
  const Value scale = fabs(mdotin + mdotout) + noFlow;
  const Value massDefect = fabs(cmdot - expectedMass);
  if (massDefect > scale / 1000.0)
    setError("mass flow unbalance");
  else if (massDefect > scale / 100000.0)
    setWarning("mass flow unbalance");

  const Value expectedEnergy = energyBalance();
  if (logs(4)) {
    ORVAN_LOG(4, "cduty = " << printed(cduty));
    ORVAN_LOG(4, "energyBalance = " << printed(expectedEnergy));
  }
  const Value energyDefect = fabs(cduty - expectedEnergy);
  static const Value errorDefect(1.0, "kW");
  static const Value warningDefect(10.0, "W");
  if (energyDefect > errorDefect)
    setError("energy flow unbalance");
  else if (energyDefect > warningDefect)
    setWarning("energy flow unbalance");
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
