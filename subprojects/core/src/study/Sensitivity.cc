#include "orvan/core/Sensitivity.h"

#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/core/OrderingSpiral.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/ReplaceFile.h"
#include "orvan/utility/Timing.h"
#include "orvan/value/Value.h"
#include "study/ModelState.h"
#include "study/StudyRun.h"

namespace {

constexpr const char* executeSignature = "void Sensitivity::execute()";
constexpr const char* constructorSignature =
    "Sensitivity::Sensitivity(SensitivityInput, const char*)";

// Refused before anything is built: an ordering needs at least one axis of one point.
const SensitivityInput& definedGrid(const SensitivityInput& input) {
  bool defined = !input.controlled().empty();
  for (const ControlledVariable& v : input.controlled()) defined = defined && v.points() > 0;
  if (!defined) throw ErrorRunTime(constructorSignature, "Sensitivity not defined");
  return input;
}

std::unique_ptr<Ordering> makeOrdering(const SensitivityInput& input) {
  // Controlled variable i is digit k-1-i of a grid id.
  std::vector<int> radices;
  for (auto v = input.controlled().rbegin(); v != input.controlled().rend(); ++v)
    radices.push_back(v->points());
  if (input.order() == "boustrophedon") return std::make_unique<OrderingReflectedGray>(radices);
  if (input.order() == "quasi-spiral") {
    // The middle point: every variable at its number of points divided by two.
    std::vector<int> middle;
    for (int m : radices) middle.push_back(m / 2);
    // The product of the radices is checked by the ordering; the middle point's id is
    // below it, so it is computed once the grid is known to fit.
    const OrderingLexicographical grid(radices);
    return std::make_unique<OrderingSpiral>(radices, grid.fromInternalRepresentation_(middle));
  }
  return std::make_unique<OrderingLexicographical>(radices);
}

}  // namespace

Sensitivity::Sensitivity(SensitivityInput input, const char* outputFile) try
    : SensitivityInput(std::move(input)),
      ordering_(makeOrdering(definedGrid(*this))),
      outputFile_(outputFile ? outputFile : "") {
  if (outputFile == nullptr) throw ErrorRunTime(constructorSignature, "No results file named");
} catch (Error& e) {
  e.append(constructorSignature);
  throw;
}

Sensitivity::~Sensitivity() = default;

int Sensitivity::maxRound() const {
  ORVAN_ASSERT(ordering_ != nullptr);
  return ordering_->maxRound();
}

void Sensitivity::log_(const std::string& message) const {
  if (logs(study::studyLogThreshold)) writeLogLine(executeSignature, 1, message);
}

Model& Sensitivity::requireModel_(const char* function) const {
  if (model_ == nullptr) throw ErrorRunTime(function, "Model error");
  return *model_;
}

std::string Sensitivity::getUnit_(const MonitoredVariable& variable) const {
  if (!variable.unit().empty()) return variable.unit();
  return requireModel_(__PRETTY_FUNCTION__).Q(variable.fullTag()).getUnit();
}

void Sensitivity::storeResult_(int round, double time) {
  Model& model = *model_;
  Result row(round, time, static_cast<int>(model.errors.value.size()),
             static_cast<int>(model.warnings.value.size()), model.I("NITER"));
  for (const ControlledVariable& v : controlled_)
    row.addControlled(model.Q(v.fullTag()).toDouble(getUnit_(v)));
  // A failed round's numbers are those of a calculation that did not converge: the row
  // carries them as not-a-number (null in JSON), never as results.
  const bool failed = !model.errors.value.empty();
  for (const MonitoredVariable& v : monitored_) {
    const double value = model.Q(v.fullTag()).toDouble(getUnit_(v));
    row.addMonitored(failed ? std::numeric_limits<double>::quiet_NaN() : value);
  }
  results_.push_back(std::move(row));
}

void Sensitivity::execute() try {
  log_("Entered");
  if (!check()) throw ErrorRunTime(executeSignature, "Sensitivity not defined");
  if (model_ == nullptr) throw ErrorRunTime(executeSignature, "Model error");
  if (startingRound_ >= maxRound())
    throw ErrorRunTime(executeSignature, "Starting round outside upper limit");
  Model& model = *model_;
  // Every path and unit is checked before the first value changes.
  for (const ControlledVariable& v : controlled_) {
    const Value& q = study::studyVariable(model, v.fullTag(), v.unit(), executeSignature);
    for (const double x : {v.start(), v.end()})
      study::requireInRange(q, study::inSi(x, v.unit()), v.fullTag(), executeSignature);
  }
  for (const MonitoredVariable& v : monitored_)
    study::studyVariable(model, v.fullTag(), v.unit(), executeSignature);

  // The case as the study found it, and the restore point of a failing round: the whole
  // state, since a failed round leaves profiles and counts as well as scalars behind.
  const study::ModelState stored(model);
  // Setting a round marks each controlled variable as an input; the flags it found come
  // back with the numbers.
  std::vector<std::pair<Value*, bool>> inputFlags;
  for (const ControlledVariable& v : controlled_) {
    Value& q = model.Q(v.fullTag());
    inputFlags.emplace_back(&q, q.input());
  }
  // The study's numbers are its rows: on every exit the model is the case it found, as a
  // fresh restore of it would be, so that a calculation after the study is the case's own.
  auto leaveAsFound = [&] {
    stored.restore();
    for (const auto& [q, input] : inputFlags) input ? q->setInput() : q->unSetInput();
    model.initializeNonPersistents();
  };
  std::optional<study::ModelState> good(std::in_place, model);
  bool fromStored = true;  // whether the next round starts from the stored state
  Timing timer;
  double totalTime = 0;
  int totalErrors = 0;
  int totalWarnings = 0;
  int totalIterations = 0;
  int rounds = 0;
  int errorFreeRounds = 0;
  int errorFreeIterations = 0;
  std::string lastFailure;  // the round and errors of the last round that failed
  bool fileReported = false;
  auto setRound = [&](int round) {
    model.resetErrors();
    std::ostringstream text;
    text << "[";
    for (std::size_t i = 0; i < controlled_.size(); ++i) {
      const ControlledVariable& v = controlled_[i];
      const double value = v.value(ordering_->localIdFromRound(round, static_cast<int>(i)));
      Value& q = model.Q(v.fullTag());
      q.set(value, getUnit_(v));
      text << v.fullTag() << " = " << q.toDouble() << " ";
    }
    text << "]\n";
    return text.str();
  };
  auto calculateQuietly = [&model] {
    {
      study::QuietCalculation quiet;
      model.calculate(0);
    }
    model.reportMessages();
  };
  try {
    for (int round = startingRound_; round < maxRound(); ++round) {
      log_("Performing round " + std::to_string(round) + ": " + setRound(round));
      timer.restart();
      calculateQuietly();
      if (!model.errors.value.empty() && !fromStored) {
        // The last good solution may lie too far from this round's: started again from the
        // case's stored state, as a calculation of the case alone would start, it may
        // converge.
        log_("Round " + std::to_string(round) +
             " failed: calculated again from the case's stored state");
        stored.restore();
        model.initializeNonPersistents();
        setRound(round);
        calculateQuietly();
      }
      const double time = timer.elapsed();
      storeResult_(round, time);

      const Result& row = results_.back();
      const bool errorFree = model.errors.value.empty();
      totalTime += time;
      totalErrors += row.errors();
      totalWarnings += row.warnings();
      totalIterations += row.iterations();
      if (errorFree) {
        errorFreeIterations += row.iterations();
        ++errorFreeRounds;
      }
      ++rounds;

      // Renamed over the results file: a link planted at its name is replaced, not
      // written through, and a reader never sees half the rows.
      const bool written =
          tryReplaceFile(outputFile_, [this](std::ostream& out) { printXmlResults(out); });
      if (!written && !fileReported) {
        std::cerr << "Sensitivity results could not be written to " << outputFile_ << std::endl;
        fileReported = true;
      }

      if (errorFree) {
        // Exactly this round's solution is the saved state.
        good.emplace(model);
        fromStored = false;
      } else {
        lastFailure = "round " + std::to_string(round) + " recorded: " + study::joinedErrors(model);
        // Back to the last good solution, which stays saved for the next failure, and a
        // fresh calculation state.
        good->restore();
        model.initializeNonPersistents();
        model.setPristineRecursive();
      }
    }
  } catch (...) {
    leaveAsFound();
    throw;
  }
  leaveAsFound();

  std::ostringstream s;
  s << "Total calculation time = " << totalTime << " s";
  log_(s.str());
  log_("Total errors = " + std::to_string(totalErrors));
  log_("Total warnings = " + std::to_string(totalWarnings));
  log_("Total iterations = " + std::to_string(totalIterations));
  log_("Total iterations for errorfree rows = " + std::to_string(errorFreeIterations));
  s.str("");
  s << "Average iterations for each errorfree row = "
    << static_cast<double>(errorFreeIterations) / static_cast<double>(errorFreeRounds);
  log_(s.str());
  s.str("");
  s << "Errorfree rows = " << errorFreeRounds << " / " << rounds << " = "
    << static_cast<double>(errorFreeRounds) * 100 / static_cast<double>(rounds) << " %";
  log_(s.str());
  // Rows of failed rounds alone are no result: the study fails.
  if (errorFreeRounds == 0)
    throw ErrorRunTime(executeSignature,
                       "no round of the sensitivity converged: " + std::to_string(rounds) + " of " +
                           std::to_string(rounds) + " failed; " + lastFailure);
  log_("Exit");
} catch (Error& e) {
  e.append(executeSignature);
  throw;
}

void Sensitivity::writeOutputColums(std::ofstream& f) try {
  ORVAN_LOG_ADJ(3, 1, "Entered");
  f << "Round, ";
  for (const ControlledVariable& v : controlled_)
    f << v.label() << " (" << v.fullTag() << ") [" << getUnit_(v) << "], ";
  for (const MonitoredVariable& v : monitored_)
    f << v.label() << " (" << v.fullTag() << ") [" << getUnit_(v) << "], ";
  f << "Time [s], "
    << "Errors, "
    << "Warning, "
    << "Flowsheet iterations" << std::endl;
  ORVAN_LOG_ADJ(3, 1, "Exit");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Sensitivity::writeOutputValues(std::ofstream& f, int round, double time) try {
  ORVAN_LOG_ADJ(3, 1, "Entered");
  Model& model = requireModel_(__PRETTY_FUNCTION__);
  f << round << ", ";
  for (const ControlledVariable& v : controlled_)
    f << model.Q(v.fullTag()).toDouble(getUnit_(v)) << ", ";
  for (const MonitoredVariable& v : monitored_)
    f << model.Q(v.fullTag()).toDouble(getUnit_(v)) << ", ";
  f << time << ", " << model.errors.value.size() << ", " << model.warnings.value.size() << ", "
    << model.I("NITER") << std::endl;
  ORVAN_LOG_ADJ(3, 1, "Exit");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
