/*
 * Separates phases without any equilibrium: each component has one preferred phase, looked up in a
 * table, and updateFlash sends its whole flow there or to the nearest substitute the stream has.
 * The table is static, so all streams of this kind share it; each construction rebuilds it from
 * the component list, and updateFlash does so again when the number of components has changed. The
 * phase fractions then follow from the flows each phase received.
 */
#include "orvan/streams/StreamBaseSimple.h"

#include <string>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/phases/Mass.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using Orvan::Utility::to_string;

std::vector<PhaseIndex> StreamBaseSimple::destination_;

// Reduces a numbered phase to its kind, which lets updateFlash accept liquid2 for a component
// headed for liquid1. A value outside the listed cases gives a value-initialized PhaseType.
PhaseType phaseType(PhaseIndex index) {
  switch (index) {
    case PhaseIndex::vapor: return PhaseType::vapor;
    case PhaseIndex::liquid1:
    case PhaseIndex::liquid2:
    case PhaseIndex::liquid3: return PhaseType::liquid;
    case PhaseIndex::solid1:
    case PhaseIndex::solid2:
    case PhaseIndex::solid3:
    case PhaseIndex::solid4:
    case PhaseIndex::solid5:
    case PhaseIndex::solid6:
    case PhaseIndex::solid7:
    case PhaseIndex::solid8:
    case PhaseIndex::solid9: return PhaseType::solid;
  }
  return PhaseType{};
}

StreamBaseSimple::StreamBaseSimple(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root)
    : Stream(defaults, id, store, parent, root) {
  // The same basis that representation() returns; change the two together.
  flowoption = std::string("Mw");
  rebuildDestinations();
}

StreamBaseSimple::~StreamBaseSimple() = default;

MassBalanceMode StreamBaseSimple::representation() const { return MassBalanceMode::Mw; }

// The solid test comes first, so a solid component stays solid even if its critical temperature is
// below T0. Of the others, those with a critical temperature below T0 go to the vapour and the
// rest to the first liquid.
void StreamBaseSimple::rebuildDestinations() {
  destination_.assign(static_cast<std::size_t>(NCOMPONENTS), PhaseIndex{});
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const ComponentGeneric* component = components[i];
    PhaseIndex& d = destination_[static_cast<std::size_t>(i)];
    if (component->isSolid())
      d = PhaseIndex::solid1;
    else if (component->Tc() < T0)
      d = PhaseIndex::vapor;
    else
      d = PhaseIndex::liquid1;
  }
}

// Called before updateFlash writes any flow, so a stream with too short a vector throws with its
// phases unchanged. Longer vectors pass. The caller hands in its own name so that the error points
// to it.
void StreamBaseSimple::requireComponentVectors_(const char* function) const {
  const std::size_t n = static_cast<std::size_t>(NCOMPONENTS);
  bool sized = Tphase->mdotcomps.size() >= n;
  for (const Phase::Mass* phase : phases())
    if (phase != nullptr && phase->mdotcomps.size() < n) sized = false;
  if (!sized)
    throw ErrorRunTime(function, "stream " + fullTag() +
                                     " has phases with fewer components than the component list");
}

void StreamBaseSimple::updateFlash() try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered for " << fullTag());
  // Components added since the last construction of such a stream would be read past
  // the end of the table.
  if (destination_.size() != static_cast<std::size_t>(NCOMPONENTS)) rebuildDestinations();
  const std::vector<Phase::Mass*>& list = phases();
  requireComponentVectors_(function);
  Value accumulated = Tphase->totalFlow();
  accumulated.clear();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const PhaseIndex d = destination_[static_cast<std::size_t>(i)];
    ORVAN_LOG(4, "Component[" << i << "] = " << components[i]->name() << " is headed for phase "
                              << to_string(d));
    const Value& flow = Tphase->flow(i);
    bool sent = false;
    for (Phase::Mass* phase : list) {
      if (phase == nullptr) continue;
      ORVAN_LOG(4, "Now looking at phase " << phase->fullTag());
      if (phase->phaseIndex() == d) {
        ORVAN_LOG(4, "Sending to " << to_string(d));
        phase->flow(i) = flow;
        accumulated += flow;
        sent = true;
      } else {
        // Clearing here removes what an earlier split left in this phase, and means the fallbacks
        // below need to write to one phase only.
        phase->flow(i).clear();
      }
    }
    // No phase has the preferred index: take the first of the same kind. With liquid2 as the only
    // liquid, a component headed for liquid1 lands there. The break keeps its flow from being
    // counted twice.
    if (!sent) {
      for (Phase::Mass* phase : list) {
        if (phase == nullptr) continue;
        ORVAN_LOG(4, "Now looking at phase " << phase->fullTag());
        if (phase->phaseType() == ::phaseType(d)) {
          ORVAN_LOG(4, "Sending to " << to_string(phase->phaseIndex()));
          phase->flow(i) = flow;
          accumulated += flow;
          sent = true;
          break;
        }
      }
    }
    // Not even the kind is present, as for a solid component in a stream of vapour and liquid: the
    // first phase takes it, so the material is not lost.
    if (!sent && !list.empty() && list.front() != nullptr) {
      ORVAN_LOG(4, "Sending to first phase, whatever");
      list.front()->flow(i) = flow;
      accumulated += flow;
    }
  }
  const MassBalanceMode flows = Phase::flowonly(Tphase->representation());
  const double n = static_cast<double>(list.size());
  for (Phase::Mass* phase : list) {
    if (phase == nullptr) continue;
    // The balance must precede the division below, which reads the phase's total flow: 3 and 1
    // kg/s give fractions of 0.75 and 0.25.
    phase->calculateX(flows);
    // Without material the shares are not defined by the flows; the equal split is the
    // one the mass-balance road gives a stream without flow.
    if (accumulated.toDouble() == 0.0)
      phase->fraction = One / n;
    else
      phase->fraction = phase->totalFlow() / accumulated;
    ORVAN_LOG(4, phase->fullTag() << ".fraction = " << printed(phase->fraction)
                                  << " .accumulated = " << printed(accumulated)
                                  << " .totalFlow = " << printed(Tphase->totalFlow()));
  }
  Stream::updateFlash();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
