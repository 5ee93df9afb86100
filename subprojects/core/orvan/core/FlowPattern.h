#pragma once

#include <iosfwd>
#include <string>

#include "orvan/core/ObjectFactory0.h"
#include "orvan/utility/Enumerations.h"

// How material moves through a rectangular grid of cells: each cell passes its flow to
// the neighbour in its direction, or out of the grid. Column i runs from 0 (left) to
// Nx_ - 1, row j from 0 (top) to Ny_ - 1.
class FlowPattern {
public:
  using Direction = Orvan::Utility::Direction;

  virtual ~FlowPattern();
  virtual int countIn() const = 0;
  virtual int countOut() const = 0;
  virtual Direction operator()(int i, int j) const = 0;
  virtual bool in(int i, int j) const = 0;
  virtual bool out(int i, int j) const = 0;

  int Nx() const { return Nx_; }
  int Ny() const { return Ny_; }

  // Size line, arrows, inlets and outlets, to standard output.
  void print() const;
  void print(std::ostream& out) const;

  // Column and row of the cell into which cell (i, j) flows; the step must stay inside.
  int Xtranslated(int i, int j) const;
  int Ytranslated(int i, int j) const;

protected:
  FlowPattern(int nx, int ny) : Nx_(nx), Ny_(ny) {}

  int translateX_(Direction d, int i) const;
  int translateY_(Direction d, int j) const;
  // Whether a step from cell (i, j) in direction d leaves the grid.
  bool leaves_(Direction d, int i, int j) const;
  // The cell index checks shared by operator() of every pattern.
  void checkCell_(int i, int j) const;

  int Nx_;
  int Ny_;
};

// The process-wide registry of flow patterns by name; created and destroyed by the
// library start-up objects (OrvanInitializer).
extern ObjectFactory0<FlowPattern*(), std::string>* flowPatternFactory;
