#pragma once
// The sieve-tray rating of one column section: flow parameter, gas velocity on the active
// area, gas velocity at flood (a cubic fit of Fair's flooding diagram in the logarithm of the
// flow parameter, linear in the tray spacing), gas velocity at weeping, the approaches to
// flooding and weeping, and the gas-load and overall rating parameters. It reads the section
// it rates through its "section" link, adds no equations and keeps no state between calls.
//
// Findings are recorded on the rating (range and applicability warnings, the flooding and
// weeping limits as errors) and never thrown. Where the correlations have no meaning (no mean
// gas or liquid flow, no density, no positive finite active area, a liquid not denser than the
// gas) the rating records an error naming the condition and leaves its outputs as they were;
// calculating without a section is refused with ErrorRunTime.
#include <cstdint>
#include <string_view>

#include "orvan/flowsheet/RatingColumnTray.h"
#include "orvan/persistency/Quantity.h"

class RatingColumnTraySieve : public RatingColumnTray {
public:
  static constexpr std::string_view typeName = "RatingColumnTraySieve";
  static const std::string type_;

  RatingColumnTraySieve(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                        Persistent* parent, Persistent* root);
  ~RatingColumnTraySieve() override;

  const std::string& type() const override { return type_; }
  void calculate(int level) override;
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  // The capacity factor of the flooding fit (m/s) at tray spacing H and flow parameter FLG.
  static Value capacityFactor(const Value& H, const Value& FLG);

  Quantity FLG;
  Quantity Un;
  Quantity Unflood;
  Quantity Unweep;
  Quantity FA;
  Quantity WA;
};
