// The studies of an opened case: homotopy end values set in memory, the synchronous
// sensitivity and homotopy runs with a definition or its JSON text, and the asynchronous
// entry points, which start nothing.

#include <vector>

#include "orvan/core/Homotopy.h"
#include "orvan/core/HomotopyInput.h"
#include "orvan/core/Model.h"
#include "orvan/core/Sensitivity.h"
#include "orvan/core/SensitivityInput.h"
#include "orvan/core/SensitivityResult.h"
#include "orvan/user/ApiFailure.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"
#include "user/ApiLog.h"
#include "user/Case.h"

namespace Orvan::User {

namespace {

// The study writes its results here after every round, relative to the working directory.
constexpr const char* sensitivityResultsFile = "SensitivityResults.xml";

// Inside a catch block: the message on standard error and -84, whatever was caught; a
// definition the JSON library itself refuses is as much a failed operation as one the
// readers refuse.
int studyFailure(const char* function) {
  apiFailure(function, Case::ERROR_SERVER);
  return Case::ERROR_SERVER;
}

}  // namespace

int Case::sensitivity(const SensitivityInput&) { return ERROR_INVALID; }
int Case::sensitivity(const std::string&) { return ERROR_INVALID; }
int Case::homotopy(const HomotopyInput&) { return ERROR_INVALID; }
int Case::homotopy(const std::string&) { return ERROR_INVALID; }

int Case::set(const HomotopyInput& input) {
  Model* m = model();
  if (!m) return ERROR_INVALID;
  try {
    setEndValues(*m, input);
    return ERROR_OK;
  } catch (...) {
    return studyFailure(__PRETTY_FUNCTION__);
  }
}

int Case::set(const std::string& json) {
  if (!model()) return ERROR_INVALID;
  try {
    const HomotopyInputJson input(json);
    return set(input);
  } catch (...) {
    return studyFailure(__PRETTY_FUNCTION__);
  }
}

SensitivityResult Case::sensitivitySync(const SensitivityInput& input, int& error) {
  Model* m = model();
  if (!m) {
    error = ERROR_INVALID;
    return {};
  }
  try {
    ORVAN_API_LOG(1, "Entering sensitivity mode");
    Sensitivity study(input, sensitivityResultsFile);
    study.setModel(m);
    ORVAN_API_LOG(1, "Launch sensitivity");
    study.execute();
    SensitivityResult result;
    for (const Result& row : study.results()) result.addResult(row);
    error = ERROR_OK;
    return result;
  } catch (...) {
    error = studyFailure(__PRETTY_FUNCTION__);
    return {};
  }
}

std::string Case::sensitivitySync(const std::string& json, int& error) {
  if (!model()) {
    error = ERROR_INVALID;
    return SensitivityResult().json();
  }
  try {
    const SensitivityInputJson input(json);
    return sensitivitySync(input, error).json();
  } catch (...) {
    error = studyFailure(__PRETTY_FUNCTION__);
    return SensitivityResult().json();
  }
}

int Case::homotopySync(const HomotopyInput& input) {
  Model* m = model();
  if (!m) return ERROR_INVALID;
  try {
    ORVAN_API_LOG(1, "Entering homotopy mode");
    Homotopy study(input);
    study.setModel(m);
    ORVAN_API_LOG(1, "Launch homotopy");
    study.execute();
    // A study that stopped short stores its last converged point, the stop recorded on it
    // as an error, and fails: it did not reach what it was asked for.
    ORVAN_API_LOG(1, "Updating results to persistent storage");
    writeBack(false);
    ORVAN_API_LOG(1, "Updated results to persistent storage");
    if (!study.stop().empty()) throw ErrorRunTime(__PRETTY_FUNCTION__, study.stop());
    return ERROR_OK;
  } catch (...) {
    return studyFailure(__PRETTY_FUNCTION__);
  }
}

int Case::homotopySync(const std::string& json) {
  if (!model()) return ERROR_INVALID;
  try {
    const HomotopyInputJson input(json);
    return homotopySync(input);
  } catch (...) {
    return studyFailure(__PRETTY_FUNCTION__);
  }
}

}  // namespace Orvan::User
