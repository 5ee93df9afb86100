#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "orvan/core/Ordering.h"
#include "orvan/core/SensitivityInput.h"
#include "orvan/core/SensitivityResult.h"
#include "orvan/utility/Diagnostic.h"

class Model;

// Calculates one model at every point of the grid of its controlled variables, round by
// round in the order the definition names, and records for each round the controlled and
// monitored values and the calculation statistics (the rows of SensitivityResult). The
// XML results file is rewritten after every round, so after an interruption it holds every
// completed round.
//
// The model is not owned. Its saved-value stack (Object::push/pop/clear) holds the
// solution of the last error-free round: a round whose calculation records errors is
// stored with its counts, then the model returns to that solution whole, its messages
// included (and keeps it saved, so a second failure in a row also starts over from it), with
// a fresh calculation state. The
// values of a variable are set and reported in its definition's unit, or in the model
// variable's own unit when that is empty; the model must hold an Integer "NITER" (its
// iteration count). The definition's timeout is carried, not acted upon.
//
// Failures: the constructor refuses a grid without controlled variables or with one of 0
// points ("Sensitivity not defined") and grids the ordering refuses; execute() refuses a
// definition that fails check(), a missing model and a starting round past the last round,
// each before anything changes, and so does a variable path or unit that names nothing (the
// message names the whole path) and a start or end value outside the range its variable
// publishes (Quantity::range). On every exit the model is the one the study found: the
// numbers, messages and input flags it held, with a fresh calculation state
// (initializeNonPersistents); the rows carry the study's results. An Error inside a round
// ends the study, the rows stored so far stay.
// A results file that cannot be written is reported once on standard error, naming the
// path, and the study goes on. A study whose every round recorded errors has no result:
// execute() throws ErrorRunTime "no round of the sensitivity converged: <n> of <n> failed;
// round <r> recorded: <errors>" (the last failed round), the rows kept.
class Sensitivity : public SensitivityInput, public SensitivityResult, public Diagnostic {
public:
  // Orders: "boustrophedon" (reflected Gray), "quasi-spiral" (pseudo-spiral from the
  // grid's middle point), anything else lexicographical; the names match exactly.
  Sensitivity(SensitivityInput input, const char* outputFile);
  ~Sensitivity() override;
  Sensitivity(const Sensitivity&) = delete;
  Sensitivity& operator=(const Sensitivity&) = delete;

  void setModel(Model* model) { model_ = model; }
  Model* model() const { return model_; }
  const Ordering& ordering() const { return *ordering_; }
  const std::string& outputFile() const { return outputFile_; }

  // The number of rounds: the product of the point counts.
  int maxRound() const;
  void execute();

  // A comma-separated table of the same data: the header, then one line per call from
  // the model's current state. execute() does not write it.
  void writeOutputColums(std::ofstream& f);
  void writeOutputValues(std::ofstream& f, int round, double time);

private:
  void storeResult_(int round, double time);
  // The definition's unit, or the model variable's own when that is empty.
  std::string getUnit_(const MonitoredVariable& variable) const;
  void purgeResults_() { results_.clear(); }
  void log_(const std::string& message) const;
  Model& requireModel_(const char* function) const;

  Model* model_ = nullptr;
  std::unique_ptr<Ordering> ordering_;
  std::string outputFile_;
};
