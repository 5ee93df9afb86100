#include "orvan/core/Homotopy.h"

#include <optional>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/Timing.h"
#include "orvan/value/Value.h"
#include "study/ModelState.h"
#include "study/StudyRun.h"

namespace {
constexpr const char* executeSignature = "void Homotopy::execute()";
}  // namespace

Homotopy::Homotopy(HomotopyInput input) : HomotopyInput(std::move(input)) {}

std::ostream& Homotopy::printInputs_(std::ostream& out) const {
  out << "type = " << type_ << std::endl;
  out << "id = " << id_ << std::endl;
  out << "points = " << points_ << std::endl;
  out << "homotopy variables:" << std::endl;
  for (std::size_t i = 0; i < controlled_.size(); ++i) {
    out << i << "-th controlled variable:" << std::endl;
    controlled_[i].print_(out);
  }
  return out;
}

void Homotopy::log_(const std::string& message) const {
  if (logs(study::studyLogThreshold)) writeLogLine(executeSignature, 1, message);
}

void setEndValues(Model& model, const HomotopyInput& input) try {
  const char* function = "void setEndValues(Model&, const HomotopyInput&)";
  std::vector<Value*> targets;
  targets.reserve(input.size());
  for (const HomotopyVariable& v : input) {
    targets.push_back(&study::studyVariable(model, v.fullTag(), v.unit(), function));
    study::requireInRange(*targets.back(), study::inSi(v.end(), v.unit()), v.fullTag(), function);
  }
  std::size_t i = 0;
  for (const HomotopyVariable& v : input) {
    targets[i]->value_rw() = study::inSi(v.end(), v.unit());
    targets[i++]->setInput();
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Homotopy::execute() try {
  log_("Entered");
  stop_.clear();
  if (model_ == nullptr) throw ErrorRunTime(executeSignature, "Model error");
  Model& model = *model_;
  // Every path, unit and value is checked before the first value changes; the points lie
  // between start and end, so both inside a variable's range puts every point there.
  for (const HomotopyVariable& v : controlled_) {
    const Value& q = study::studyVariable(model, v.fullTag(), v.unit(), executeSignature);
    for (const double x : {v.start(), v.end()})
      study::requireInRange(q, study::inSi(x, v.unit()), v.fullTag(), executeSignature);
  }
  // No point calculates nothing: a run that would report success for a case it never
  // moved.
  if (points_ < 1)
    throw ErrorRunTime(executeSignature, "the homotopy has " + std::to_string(points_) +
                                             " points: it needs 1 or more");

  // The restore point if the first point fails. The whole state, not only the scalars:
  // the case is stored from it, and profiles or counts left from a failed point would
  // mix with the numbers of the last good one.
  std::optional<study::ModelState> good(std::in_place, model);
  Timing timer;
  try {
    for (int p = 0; p < points_; ++p) {
      // Each point is judged by its own calculation's errors only.
      model.resetErrors();
      std::ostringstream text;
      text << "[";
      for (const HomotopyVariable& v : controlled_) {
        Value& q = model.Q(v.fullTag());
        q.value_rw() = study::inSi(v.value(p, points_), v.unit());
        text << v.fullTag() << " = " << q.toDouble() << " ";
      }
      text << "]\n";
      log_("Performing point " + std::to_string(p) + ": " + text.str());

      timer.restart();
      {
        study::QuietCalculation quiet;
        model.calculate(0);
      }
      model.reportMessages();
      const double t = timer.elapsed();
      std::ostringstream done;
      done << " point " << p << " in " << t << " s";
      if (model.errors.value.empty()) {
        log_("Performed" + done.str());
        // Exactly this point's solution is the saved state.
        good.emplace(model);
        continue;
      }
      log_("Failed" + done.str());
      const std::string why = "point " + std::to_string(p) + " of " + std::to_string(points_) +
                              " recorded: " + study::joinedErrors(model);
      // The last good state comes back whole, its own messages included: the failed
      // point's errors belong to numbers that are no longer there.
      good->restore();
      if (p == 0) {
        log_("Stopped: the model is as it was before the study");
        throw ErrorRunTime(executeSignature, "no point of the homotopy converged: " + why);
      }
      log_("Stopped: the model holds point " + std::to_string(p - 1));
      stop_ = "homotopy stopped at point " + std::to_string(p - 1) + ": " + why;
      model.errors.value.push_back(stop_);
      break;
    }
  } catch (...) {
    good->restore();
    throw;
  }
  log_("Exit");
} catch (Error& e) {
  e.append(executeSignature);
  throw;
}
