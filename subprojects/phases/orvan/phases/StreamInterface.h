#pragma once
// The view of a stream that its total phase keeps: the stream's phases and the share of
// the stream in each. Declared here, below the streams module, so that the total phases
// can read their stream; every stream implements it.
#include <vector>

#include "orvan/value/ValueFwd.h"

namespace Phase {
class Mass;
}

class StreamInterface {
public:
  virtual ~StreamInterface();

  // The stream's phases in their stored order, its total phase not among them.
  virtual const std::vector<Phase::Mass*>& phases() const = 0;
  // The molar fraction of the stream in that phase (1 for a single-phase stream).
  virtual const Value& phase_fraction(Phase::Mass* phase) const = 0;
};
