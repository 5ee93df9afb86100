#include "user/CommandStudies.h"

#include <iostream>
#include <optional>

#include "orvan/core/HomotopyInput.h"
#include "orvan/core/SensitivityInput.h"
#include "orvan/core/SensitivityResult.h"
#include "orvan/user/ApiFailure.h"
#include "orvan/user/ErrorCode.h"
#include "orvan/utility/ReplaceFile.h"
#include "user/Case.h"

namespace Orvan::User {

namespace {

constexpr const char* sensitivityDefinitionFile = "SensitivityInput.xml";
constexpr const char* sensitivityResultsFile = "SensitivityResults.xml";
constexpr const char* homotopyDefinitionFile = "Homotopy.xml";

// The definition read from a file of the working directory, or nothing with the reader's
// message on standard error: a definition file is outside input, and running a study
// from half a definition would change the stored case for nothing.
template <class Definition>
std::optional<Definition> readDefinition(const char* path, const char* function) {
  try {
    return Definition(path);
  } catch (...) {
    apiFailure(function, ERROR_ARGUMENT);
    return std::nullopt;
  }
}

}  // namespace

int runSensitivityCommand(int id) {
  const std::optional<SensitivityInputXml> input =
      readDefinition<SensitivityInputXml>(sensitivityDefinitionFile, __PRETTY_FUNCTION__);
  if (!input) return ERROR_ARGUMENT;
  Case opened{Handle(id)};
  int error = Case::ERROR_OK;
  const SensitivityResult rows = opened.sensitivitySync(*input, error);
  if (error < 0) return error;
  // Renamed over the name: a link planted at the results file is replaced, not written
  // through.
  if (!tryReplaceFile(sensitivityResultsFile,
                      [&rows](std::ostream& out) { rows.printXmlResults(out); })) {
    std::cerr << "can not write " << sensitivityResultsFile << '\n';
    return Case::ERROR_SERVER;
  }
  return id;
}

int runHomotopyCommand(int id) {
  const std::optional<HomotopyInputXml> input =
      readDefinition<HomotopyInputXml>(homotopyDefinitionFile, __PRETTY_FUNCTION__);
  if (!input) return ERROR_ARGUMENT;
  Case opened{Handle(id)};
  const int result = opened.homotopySync(*input);
  return result < 0 ? result : id;
}

}  // namespace Orvan::User
