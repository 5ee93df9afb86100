/*
 * Sets up a unit that divides its mixed feed among nOutlets streams with a split fraction for each
 * component and outlet. The constructor sizes and registers the variables, setup_of checks the
 * connections and gathers the outlets' equation systems, and calculateResidualsLocal evaluates
 * those systems. setup_of has to succeed first, because testconnect_, which it calls, fills the
 * outlet list that the residuals run over.
 */
#include "orvan/units/Separator.h"

#include <string>

#include "orvan/core/ComponentListInterface.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Separator::type_{Separator::typeName};

Separator::Separator(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root),
      ObjectiveNleAdVertex("Separator"),
      T("T", "Temperature", 298.15, "K", nullptr),
      P("P", "Pressure", 101325.0, "Pa", nullptr),
      duty("duty", "Duty inlet-outlet", 0.0, "W", nullptr),
      deltaP("deltaP", "Overall pressure drop", 0.0, "Pa", nullptr),
      flowcoefficient("flowcoefficient", "Flow coefficient", 1000.0, "kg/m7", nullptr),
      deltaPMax("deltaPMax", "Maximum allowable pressure drop", 0.0, "Pa", nullptr),
      beta("beta",
           "Fraction of deltaPmax when the pressure drop limitation logic will start acting", 0.9,
           "", nullptr),
      Tavg("Tavg", "Mass-weighted average inlet temperature", t0, "K", nullptr),
      option("option", "Pressure option: {DPKS}", "P", nullptr),
      nOutlets("nOutlets", "The number of outlets", 2, nullptr) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered");
    if (NCOMPONENTS == 0) throw ErrorRunTime(function, "no components defined");
    // Ports are vector positions: an outlet count beyond the largest port number could
    // never be connected and would only allocate.
    nOutlets =
        retrieveInteger(defaults, id, store, "nOutlets", 1, Connectivity::maxPortNumber + 1, -1);
    const auto n = static_cast<std::size_t>(nOutlets.value);
    // Sized here because go fills both arrays by component index and does not resize them.
    feedFlows_.resize(static_cast<std::size_t>(NCOMPONENTS));
    feedFractions_.resize(static_cast<std::size_t>(NCOMPONENTS));

    addVariable(T);
    addVariable(P);
    addVariable(duty);
    addVariable(deltaP);
    addVariable(flowcoefficient);
    addVariable(deltaPMax);
    addVariable(beta);
    addVariable(Tavg);
    addVariable(option);
    addVariable(nOutlets);
    addVectorVariable(outSplitTotal, "outSplitTotal", "Split fraction for all components",
                      static_cast<uint32_t>(n), Zero);
    addVectorVariable(deltaPstream, "deltaPstream", "Pressure drop for individual streams",
                      static_cast<uint32_t>(n), Value(0.0, "Pa"));
    // Sized once, before any registration: the registered elements must never move.
    outSplit.resize(n);
    // All splits start at one and normalize_ settles them. With two outlets the first keeps 1 and
    // the last gets 1 - 1 = 0; with three the first two sum to 2, so each is divided by 2 + 1 and
    // becomes 1/3.
    for (std::size_t j = 0; j < n; ++j)
      addComponentVectorVariable(outSplit[j], "outSplit[" + std::to_string(j) + "]",
                                 "Split to out[" + std::to_string(j) + "]", One);

    maxNOut = nOutlets.value;
    T.setOutput();
    P.setOutput();
    duty.setOutput();
    Tavg.setOutput();
    appendtagof(fullTag());
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

Separator::~Separator() { ORVAN_LOG(3, "Entered with " << id()); }

void Separator::calculate(int level) { go(Calculatable::sequential, level); }

void Separator::setup_of() {
  const char* function = __PRETTY_FUNCTION__;
  try {
    if (setupDone_) return;
    testconnect_();
    // setupDone_ stays false here, so go stops after this call and the next run tests the
    // connections again.
    if (outletstreams_.empty()) return;  // the connection error is recorded on the unit
    for (Stream* outlet : outletstreams_)
      if (ObjectiveNleAd* system = outlet->objectiveFunction()) addObjectiveFunction(*system);
    ORVAN_LOG(4, "pointers and scalers are set");
    // Set only at the end: an exception on the way leaves it false.
    setupDone_ = true;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

int Separator::calculateResidualsLocal() {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    uint32_t offset = 0;
    for (Stream* outlet : outletstreams_) {
      // Outlets without a system are skipped just as in setup_of, so the residuals keep the order
      // in which the systems were added. Systems of sizes 3 and 4 start at offsets 0 and 3, and
      // the method returns 7.
      ObjectiveNleAd* system = outlet->objectiveFunction();
      if (system == nullptr) continue;
      system->calculateResiduals(residuals, offset);
      offset += system->size();
    }
    return static_cast<int>(offset);
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
