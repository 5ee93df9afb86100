#pragma once
// What the two membrane testbeds share: their variables, the feed's reference state, the
// retentate's purity test and the equation that closes a module's stage-cut estimate.
#include <list>
#include <string>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class Assignment;
class FlowSheet;
class Model;
class Persistency;

namespace Orvan::Kernel::testbed {

// Registers "typeT" (the stored value, else the option, else fallback) and the recovery
// and purity vectors (one per component, 1, marked as outputs).
void addVariables(FlowSheet& sheet, String& typeT, std::vector<Quantity>& recovery,
                  std::vector<Quantity>& purity, const Orvan::Persistency::Defaults& defaults,
                  uint32_t id, ::Persistency* store, const std::string& fallback);

// Sets the stream's pressure, temperature, molar flow and fractions by component name
// ("Nx"); the fractions not named are 0.
struct StreamState {
  double P;     // bar
  double T;     // K
  double ndot;  // kmol/s
  std::vector<std::pair<const char*, double>> x;
};
void setStream(FlowSheet& sheet, const std::string& tag, const StreamState& state,
               const char* function);

// The purity of component i, checked: below -eps or above 1 + eps is an error of the sheet.
void checkPurity(Model& sheet, int i, double purity);

// The equation stageCutEst = stageCut of the unit "GM".
void closeStageCut(FlowSheet& sheet, std::list<Assignment*>::iterator& it);

}  // namespace Orvan::Kernel::testbed
