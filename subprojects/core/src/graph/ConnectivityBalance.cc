/*
 * Sums mass flow, component flows and enthalpy flow over the attached edges, outlets first and
 * then inlets. Outlets are subtracted from mdotcomps and cduty and inlets added, while mdotout and
 * mdotin each grow on their own and are set against each other at the end in cmdot.
 */
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Connectivity.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/core/EdgeMaterial.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

// Inlets minus outlets. A stream that continues a cut stream (on an outlet) or a cut
// stream (on an inlet) is the same material counted once on the other side of the cut,
// so it is bypassed.
void Connectivity::calculateBalance() try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered for " << fullTag());
  // The loops add to whatever the sums hold, so they must be reset first; otherwise a second call
  // would count the streams twice.
  clearBalance();
  ORVAN_LOG(5, "cduty = " << printed(cduty));
  for (EdgeBase* e : outlets) {
    if (e == nullptr) continue;
    if (!e->cutsource.value.empty()) {
      ORVAN_LOG(4, "Stream " << e->tag() << " derives from a cut stream, bypass");
      continue;
    }
    ORVAN_LOG(4, "Processing outlet stream " << e->fullTag());
    const EdgeMaterial* s = my_cast<EdgeMaterial*>(static_cast<Node*>(e), function);
    for (int j = 0; j < NCOMPONENTS; ++j)
      mdotcomps[static_cast<std::size_t>(j)] -= s->totalComponentMassFlow(j);
    ORVAN_LOG(5, "[mdotout = " << printed(mdotout) << "] -= [outletstream->Tphase->mdot = "
                               << printed(s->totalMassFlow()) << "]");
    mdotout += s->totalMassFlow();
    // A stream without an enthalpy still counts in the mass balance but leaves cduty alone. With a
    // flow of 2, an outlet at 150 and an inlet at 100, cduty ends at -300 + 200 = -100.
    if (const Value* h = s->totalSpecificEnthalpy()) {
      cduty -= s->totalMassFlow() * *h;
      ORVAN_LOG(5, "  out_Tphase_MNP->h = " << printed(*h));
      ORVAN_LOG(5, "cduty = " << printed(cduty));
    }
    ORVAN_LOG(4, "Done outlet stream " << e->tag() << " mdotout = " << printed(mdotout));
  }
  for (EdgeBase* e : inlets) {
    if (e == nullptr) continue;
    // Inlets are bypassed on cutdest, where outlets are bypassed on cutsource; an inlet with just
    // cutsource filled is counted.
    if (!e->cutdest.value.empty()) {
      ORVAN_LOG(4, "Stream " << e->tag() << " derives from a cut stream, bypass");
      continue;
    }
    ORVAN_LOG(4, "Processing inlet stream " << e->fullTag());
    const EdgeMaterial* s = my_cast<EdgeMaterial*>(static_cast<Node*>(e), function);
    for (int j = 0; j < NCOMPONENTS; ++j)
      mdotcomps[static_cast<std::size_t>(j)] += s->totalComponentMassFlow(j);
    ORVAN_LOG(5, "[mdotin = " << printed(mdotin) << "] += [inletstream->Tphase->mdot = "
                              << printed(s->totalMassFlow()) << "]");
    mdotin += s->totalMassFlow();
    if (const Value* h = s->totalSpecificEnthalpy()) {
      cduty += s->totalMassFlow() * *h;
      ORVAN_LOG(5, "  in_Tphase_MNP->h = " << printed(*h));
      ORVAN_LOG(5, "cduty = " << printed(cduty));
    }
    ORVAN_LOG(4, "Done inlet stream " << e->tag() << " mdotin = " << printed(mdotin));
  }
  cmdot = mdotin - mdotout;
  ORVAN_LOG(4, "Done with cmdot = " << printed(cmdot) << " cduty = " << printed(cduty));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
