/*
 * Inlets and outlets follow from the direction alone, so nothing is stored per cell: flow enters
 * along one whole edge and leaves along the opposite one. The four derived templates only fix the
 * direction and can be built without arguments.
 */
#pragma once

#include "orvan/core/FlowPattern.h"

// Every cell of an NX x NY grid flows the same way.
template <int NX, int NY>
class FlowPatternSimple : public FlowPattern {
public:
  explicit FlowPatternSimple(Direction d) : FlowPattern(NX, NY), d_(d) {}

  int countIn() const override { return count_(); }
  int countOut() const override { return count_(); }
  Direction operator()(int i, int j) const override {
    checkCell_(i, j);
    return d_;
  }
  // Inlets lie on the edge the flow comes from; rows count from the top, so upward flow enters at
  // row Ny_ - 1.
  bool in(int i, int j) const override {
    switch (d_) {
      case Direction::up: return j == Ny_ - 1;
      case Direction::down: return j == 0;
      case Direction::left: return i == Nx_ - 1;
      case Direction::right: return i == 0;
    }
    return false;
  }
  bool out(int i, int j) const override {
    switch (d_) {
      case Direction::up: return j == 0;
      case Direction::down: return j == Ny_ - 1;
      case Direction::left: return i == 0;
      case Direction::right: return i == Nx_ - 1;
    }
    return false;
  }

private:
  // One inlet and one outlet per column for vertical flow, per row otherwise: a 3 x 2 grid gives 3
  // for up and 2 for right.
  int count_() const { return (d_ == Direction::up || d_ == Direction::down) ? Nx_ : Ny_; }

  Direction d_;
};

template <int NX, int NY>
class FlowPatternUp : public FlowPatternSimple<NX, NY> {
public:
  // Direction is qualified through FlowPattern because unqualified lookup does not search a base
  // that depends on template parameters.
  FlowPatternUp() : FlowPatternSimple<NX, NY>(FlowPattern::Direction::up) {}
};

template <int NX, int NY>
class FlowPatternDown : public FlowPatternSimple<NX, NY> {
public:
  FlowPatternDown() : FlowPatternSimple<NX, NY>(FlowPattern::Direction::down) {}
};

template <int NX, int NY>
class FlowPatternLeft : public FlowPatternSimple<NX, NY> {
public:
  FlowPatternLeft() : FlowPatternSimple<NX, NY>(FlowPattern::Direction::left) {}
};

template <int NX, int NY>
class FlowPatternRight : public FlowPatternSimple<NX, NY> {
public:
  FlowPatternRight() : FlowPatternSimple<NX, NY>(FlowPattern::Direction::right) {}
};
