#pragma once
// The base of the mass-balance-only streams: mass-only phases, no thermodynamic model.
// No phase equilibrium decides the split: every component goes whole to one phase, chosen
// from its nature (a solid to the solid, a component whose critical temperature lies below
// T0 to the vapour, any other to the liquid). The routing table is class-wide and rebuilt
// from the component list of the moment.
#include <cstdint>
#include <vector>

#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"

// The phase type of a phase index: vapor for vapor, liquid for liquid1 to liquid3, solid
// for solid1 to solid9, no type (0) for anything else.
Orvan::Utility::PhaseType phaseType(Orvan::Utility::PhaseIndex index);

class StreamBaseSimple : public Stream {
public:
  // Builds the Stream part, sets "flowoption" to "Mw" and rebuilds the routing table.
  StreamBaseSimple(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root);
  ~StreamBaseSimple() override;

  // Component mass flows with mass fractions.
  Orvan::Utility::MassBalanceMode representation() const override;
  // Sends each component's flow of the total phase whole to its phase, sets the phase
  // fractions from the flows, then copies the solved T and P back.
  void updateFlash() override;

  // Entry i: the phase index to which component i is sent (vapor, liquid1 or solid1).
  static const std::vector<Orvan::Utility::PhaseIndex>& destinations() { return destination_; }
  // One entry per component of the current list.
  static void rebuildDestinations();

private:
  // The phases' component vectors were sized when they were built; a list that has grown
  // since then is refused with ErrorRunTime instead of being read past their ends.
  void requireComponentVectors_(const char* function) const;

  static std::vector<Orvan::Utility::PhaseIndex> destination_;
};
