#pragma once
// Optionally reactive flash drums that deliver their phases through separate outlets. The
// inlets are mixed into an owned internal stream of type "embeddedTypeStream", which the
// flash engine (FlashDrumBase) flashes; an owned routing unit then copies its phases into
// the outlets:
//  - FlashSplitter: a Splitter, phase k to "out<k+1>" (synonym: the phase's index name), so
//    one outlet per phase of the internal stream;
//  - FlashDegasser: a Degasser, the vapour to "out1" ("vapor"), the rest to "out2"
//    ("condensate"); its internal stream type must have a vapour phase.
// Internal stream and routing unit are never in the persistent tree. The routing unit's
// ports are set anew from the unit's current connections at every go and
// initializeNonPersistents, so no replaced stream stays wired to it. Outlets that do not
// fit the internal stream are recorded as an error on the unit before any stream changes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/core/Connectivity.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/units/Degasser.h"
#include "orvan/units/FlashDrumBase.h"
#include "orvan/units/HeldStreams.h"
#include "orvan/units/Splitter.h"

namespace flashrouting {
template <class Unit>
struct Impl;
}

class FlashSplitter : public Connectivity, public FlashDrumBase, public HeldStreams {
public:
  static constexpr std::string_view typeName = "FlashSplitter";
  static const std::string type_;
  using Router = Splitter;
  static constexpr const char* constructorSignature =
      "FlashSplitter::FlashSplitter(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
      "Persistent*, Persistent*)";

  FlashSplitter(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                Persistent* parent, Persistent* root);
  ~FlashSplitter() override;

  void calculate(int level) override;
  void go(Calculatable::SolutionMode mode, int level) override;
  void setup_of() override;
  const std::string& type() const override { return type_; }
  void initializeNonPersistents() override;
  // The engine's "duty", W, while material flows (heatTaken).
  Value energyBalance() const override { return heatTaken(); }
  // "out1" north, other "out..." south, the rest west.
  PortLocation locationFromPort(std::string port) const override;
  ObjectiveNleAd* objectiveFunction() override { return FlashDrumBase::objectiveFunction(); }
  Splitter& router() { return *router_; }
  // The internal stream the engine flashes, whose rows the unit's system holds.
  std::vector<Stream*> heldStreams() override {
    return internal_ ? std::vector<Stream*>{internal_.get()} : std::vector<Stream*>{};
  }

  Quantity Tavg;
  String embeddedTypeStream;

private:
  friend struct flashrouting::Impl<FlashSplitter>;
  std::unique_ptr<Stream> internal_;
  std::unique_ptr<Splitter> router_;
};

class FlashDegasser : public Connectivity, public FlashDrumBase, public HeldStreams {
public:
  static constexpr std::string_view typeName = "FlashDegasser";
  static const std::string type_;
  using Router = Degasser;
  static constexpr const char* constructorSignature =
      "FlashDegasser::FlashDegasser(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
      "Persistent*, Persistent*)";

  FlashDegasser(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                Persistent* parent, Persistent* root);
  ~FlashDegasser() override;

  void calculate(int level) override;
  void go(Calculatable::SolutionMode mode, int level) override;
  void setup_of() override;
  const std::string& type() const override { return type_; }
  void initializeNonPersistents() override;
  Value energyBalance() const override { return heatTaken(); }
  // "out1" north, "out2" south, the rest west.
  PortLocation locationFromPort(std::string port) const override;
  ObjectiveNleAd* objectiveFunction() override { return FlashDrumBase::objectiveFunction(); }
  Degasser& router() { return *router_; }
  // The internal stream the engine flashes, whose rows the unit's system holds.
  std::vector<Stream*> heldStreams() override {
    return internal_ ? std::vector<Stream*>{internal_.get()} : std::vector<Stream*>{};
  }

  Quantity Tavg;
  String embeddedTypeStream;

private:
  friend struct flashrouting::Impl<FlashDegasser>;
  std::unique_ptr<Stream> internal_;
  std::unique_ptr<Degasser> router_;
};
