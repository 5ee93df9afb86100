#pragma once
// The two-phase reaction that converts nothing but moves every component between the two
// reacting phases: "theta[i]" is the share of the combined flow of component i (both sides)
// that leaves on side 1. The transfers d(i) = theta[i] (f0 + f1) - f1 go into phases[1]
// and -d(i) into phases[0]; where a side would give away more of a component than it
// holds, all transfers are scaled by one common "factor" (1 otherwise), so whatever one
// side gains the other still loses. The two-feed membrane modules model permeation this
// way: they set "theta" before each calculation of their exchanger base. Registered by the
// unit registry as "MultiReactionTransfer". The base's key, conversion and coefficients
// exist and are stored but take no part.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/units/MultiReaction.h"

class MultiReactionTransfer : public MultiReaction<2> {
public:
  static constexpr std::string_view typeName = "MultiReactionTransfer";
  static const std::string type_;

  // ErrorRunTime "no components defined" when the component list is empty.
  MultiReactionTransfer(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                        Persistent* parent, Persistent* root);
  ~MultiReactionTransfer() override;

  const std::string& type() const override { return type_; }
  void calculate(int level) override;
  // The common factor and the scaled transfers; calculate runs it after the transfers.
  void bound();

  std::vector<Quantity> theta;
  Quantity factor;
};
