#pragma once

#include <iosfwd>
#include <string>

#include "orvan/core/HomotopyInput.h"
#include "orvan/utility/Diagnostic.h"

class Model;

// Moves a model from a solved state to a wanted one in small steps: every controlled
// variable goes from its start to its end value in points equally spaced points (one
// point: the start values), and the model is calculated at
// each point from the solution of the previous one. Values are assigned in SI, leaving
// each variable's unit and flags as they are.
//
// The study stops at the first point whose calculation records errors and leaves the model
// exactly as it was at the last point that succeeded, its messages included, with one
// error more that names the point where it stopped and the errors recorded there: the
// study did not reach what it was asked for, and stop() gives that error's text (empty
// after a study that reached its end point). It stores nothing and writes no file. The
// model is not owned.
//
// Failures: execute() without a model is refused ("Model error"), and so is a definition
// of 0 points or fewer ("the homotopy has <points> points: it needs 1 or more"), before
// anything changes. When the first point
// records errors no point converged: the model is put back exactly as it was before the
// study and execute() throws ErrorRunTime "no point of the homotopy converged: point 0 of
// <points> recorded: <errors>". An Error inside a point (a full tag that names no
// variable, a solver that throws) ends the study with the model back on its last good
// state.
// Sets every controlled variable of input to its end value, converted to SI from its
// unit, and marks it as an input (a model that fills a variable unless the user set it
// tells them apart by that flag); nothing is calculated. Every path and unit is checked
// before the first value changes: one that names nothing, a unit that is not of its
// variable's dimension or an end value outside the range the variable publishes
// (Quantity::range) is refused with ErrorRunTime naming them and changes nothing. The
// homotopy refuses a start or end value outside such a range the same way, before its first
// point.
void setEndValues(Model& model, const HomotopyInput& input);

class Homotopy : public HomotopyInput, public Diagnostic {
public:
  explicit Homotopy(HomotopyInput input);

  void setModel(Model* model) { model_ = model; }
  Model* model() const { return model_; }

  std::ostream& printInputs_(std::ostream& out) const;
  void execute();
  // Why the last execute() stopped before its end point; empty when it reached it.
  const std::string& stop() const { return stop_; }

private:
  void log_(const std::string& message) const;

  Model* model_ = nullptr;
  std::string stop_;
};
