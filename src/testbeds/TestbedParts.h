#pragma once
// What the two membrane testbeds share: their variables, the feed's reference state, the
// retentate's purity test and the equation that closes a module's stage-cut estimate.
#include <list>
#include <string>
#include <utility>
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
// The kernel's feed gas by mole: CH4 0.6, CO2 0.34, H2O 0.058, N2 0.001, O2 0.001.
inline const std::vector<std::pair<const char*, double>> feedGas = {
    {"CH4", 0.6}, {"CO2", 0.34}, {"H2O", 0.058}, {"N2", 0.001}, {"O2", 0.001}};

void setStream(FlowSheet& sheet, const std::string& tag, const StreamState& state,
               const char* function);

// The module "GM" both testbeds size alike: permeances (GPU) of CO2 100, CH4 10/3, H2O 150
// and N2 2, an area of 20 m2 and a retentate pressure drop of 0.5 bar.
void setModule(FlowSheet& sheet);

// The purity of component i, checked: below -eps or above 1 + eps is an error of the sheet.
void checkPurity(Model& sheet, int i, double purity);

// The equation stageCutEst = target of the unit "GM", its residual times scale. relative:
// the solver moves the estimate on its logarithm (Membrane12::stageCutFloor), so that it
// stays positive and its steps are judged relative to its size.
void closeStageCut(FlowSheet& sheet, std::list<Assignment*>::iterator& it, const Value& target,
                   const Value& scale = One, bool relative = false);

}  // namespace Orvan::Kernel::testbed
