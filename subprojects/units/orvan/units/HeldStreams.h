#pragma once
// A unit that owns streams outside the tree (never a flowsheet's child, never stored) and
// takes their flash equations into its own system: a flowsheet's Newton solve then solves
// them too, and whatever it checks on the streams it solves it checks on these as well.
#include <vector>

class Stream;

class HeldStreams {
public:
  virtual ~HeldStreams() = default;
  // The owned streams whose flash unknowns the unit's system holds; empty before they exist.
  virtual std::vector<Stream*> heldStreams() = 0;
};
