/*
 * Answers, for each cell of an Nx_ by Ny_ grid, where its flow goes next. The direction comes from
 * operator(), and translateX_ and translateY_ turn it into the neighbour's column and row. Row 0
 * is the top, so up lowers j.
 */
#include "orvan/core/FlowPattern.h"

#include <iostream>

#include "orvan/utility/Assert.h"

using Orvan::Utility::Direction;

// This null is set before any load-time constructor runs, so it cannot overwrite a registry that
// one of them has created.
ObjectFactory0<FlowPattern*(), std::string>* flowPatternFactory = nullptr;

FlowPattern::~FlowPattern() = default;

void FlowPattern::checkCell_(int i, int j) const {
  ORVAN_ASSERT(i >= 0);
  ORVAN_ASSERT(j >= 0);
  ORVAN_ASSERT(i < Nx_);
  ORVAN_ASSERT(j < Ny_);
}

// True when a step in direction d from this cell would cross the border. translateX_ and
// translateY_ assert against such a step.
bool FlowPattern::leaves_(Direction d, int i, int j) const {
  switch (d) {
    case Direction::up: return j == 0;
    case Direction::down: return j == Ny_ - 1;
    case Direction::left: return i == 0;
    case Direction::right: return i == Nx_ - 1;
  }
  return false;
}

int FlowPattern::translateX_(Direction d, int i) const {
  if (d == Direction::left) {
    ORVAN_ASSERT(i > 0);
    return i - 1;
  }
  if (d == Direction::right) {
    ORVAN_ASSERT(i < Nx_ - 1);
    return i + 1;
  }
  return i;
}

int FlowPattern::translateY_(Direction d, int j) const {
  if (d == Direction::up) {
    ORVAN_ASSERT(j > 0);
    return j - 1;
  }
  if (d == Direction::down) {
    ORVAN_ASSERT(j < Ny_ - 1);
    return j + 1;
  }
  return j;
}

// A cell pointing right at (0, 0) gives 1 here and 0 from Ytranslated, so the next cell is (1, 0).
int FlowPattern::Xtranslated(int i, int j) const { return translateX_((*this)(i, j), i); }

int FlowPattern::Ytranslated(int i, int j) const { return translateY_((*this)(i, j), j); }

void FlowPattern::print() const { print(std::cout); }

void FlowPattern::print(std::ostream& out) const {
  out << "Flowpattern (" << Nx_ << ", " << Ny_ << ")" << std::endl;
  for (int j = 0; j < Ny_; ++j) {
    for (int i = 0; i < Nx_; ++i) {
      switch ((*this)(i, j)) {
        case Direction::up: out << '^'; break;
        case Direction::down: out << 'v'; break;
        case Direction::right: out << '>'; break;
        case Direction::left: out << '<'; break;
      }
    }
    out << std::endl;
  }
  out << "Inlets" << std::endl;
  for (int j = 0; j < Ny_; ++j) {
    for (int i = 0; i < Nx_; ++i) out << (in(i, j) ? 'I' : ' ');
    out << std::endl;
  }
  out << "Outlets" << std::endl;
  for (int j = 0; j < Ny_; ++j) {
    // The stream parameter hides the method of the same name, hence this->out.
    for (int i = 0; i < Nx_; ++i) out << (this->out(i, j) ? 'O' : ' ');
    out << std::endl;
  }
}
