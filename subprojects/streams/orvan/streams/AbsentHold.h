#pragma once
// The absent phase of a one-phase state of the two-fluid streams, held at the end of its
// branch.
#include "orvan/value/Value.h"

// phase 0: the vapour, 1: the liquid, -1: none; beta: the end of its branch (see
// Phase::EosInterface::branchEnd) at the evaluation's T and composition, with its
// derivatives. Decided at every evaluation of the stream's equations from the state being
// evaluated alone (twofluid::absentAt), before the rows that read it: no flash, solve or
// earlier calculation leaves a decision in it for the next evaluation.
struct AbsentHold {
  int phase = -1;
  Value beta{0.0};
};
