#pragma once

#include "orvan/value/ActiveInitializer.h"

#include <cstdint>

class Context;

// Switches on the consistency checks of derivative numbers (reactivating an
// active number, assigning to an active number while directions exist).
extern bool strict_ro;

// Process-wide stack of derivative contexts. The current context decides how
// many directions exist and whether numbers use their dense or sparse store;
// the form and the dense loop length are cached here so that every arithmetic
// operation pays one load for its form test.
class BaseActive {
public:
  // Largest number of directions kept in the fixed inline store.
  static constexpr int denseSize = 5;

  static void rollContext(int n);
  static void unRollContext();
  static int context() { return numdir_; }
  // How many contexts of the sparse form have been pushed so far: a system
  // that cleared its numbers' pairs knows from it whether any can have new ones.
  static std::uint64_t sparseContextsPushed() { return sparsePushes_; }
  static void setNumDir(int n);

  // The form of the current context and the number of dense slots arithmetic touches.
  static bool sparse() { return sparse_; }
  static int denseCount() { return denseCount_; }
  // Dense form with all five slots in use: arithmetic writes every slot and needs no mask.
  // The case a Jacobian of five or more columns is assembled in, tested first everywhere.
  static bool allSlots() { return allSlots_; }

  // The same two facts as bit masks over the dense slots (a sixth slot pads the store to
  // whole pairs of doubles), so that dense arithmetic always runs over every slot and
  // keeps or replaces each one without a branch: `writeMask` selects the slots that
  // arithmetic and assignment write (the first numdir, none in sparse form), `copyMask`
  // those that a copy takes (all five in dense form, none in sparse form).
  static constexpr int denseSlots = 6;
  alignas(16) static std::uint64_t writeMask_[denseSlots];
  alignas(16) static std::uint64_t copyMask_[denseSlots];
  // The current context, or null once the last one has been popped.
  static Context* current() { return current_; }
  static int stackSize();

private:
  friend class ActiveInitializer;
  static void createStack();
  static void destroyStack();
  static void refresh();

  static int numdir_;
  static std::uint64_t sparsePushes_;
  static bool sparse_;
  static bool allSlots_;
  static int denseCount_;
  static Context* current_;
};
