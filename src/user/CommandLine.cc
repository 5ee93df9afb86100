#include "user/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/user/ApiFailure.h"
#include "orvan/user/ErrorCode.h"
#include "orvan/user/KernelInformation.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/IdFile.h"
#include "startup/Kernel.h"
#include "user/Case.h"
#include "user/Cases.h"
#include "user/CommandExports.h"
#include "user/CommandStudies.h"

namespace Orvan::User {

namespace {

const char* const usageLines[] = {
    "Correct synthax command line parameters are:",
    "  calculate id       : retrieve, calculate and update the object at id",
    "  check id           : retrieve the object at id and calculate it verbosely, without "
    "updating it",
    "  duplicate id ta de : retrieve the object at id and save it with tag ta and and description "
    "de",
    "  enumerators        : list supported enumerators",
    "  homotopy id        : perform homotopy run of case id",
    "  new ty ta de '{\"stringOptions\":{\"a\":\"b\",\"c\":\"d\",\"e\":\"f\"},"
    "\"integerOptions\":{\"g\":1,\"h\":2}}'",
    "                     : create a new object of type ty with tag ta and description de and "
    "the supplied options",
    "  purge              : clean up completely the persistent storage database",
    "  remove id          : retrieve and remove the object at id",
    "  sensitivity id     : perform sensitivity run of case id",
    "  txt id             : retrieve the object at id and recursively print all Q, S and I to "
    "the file <id>.txt",
    "  txt id file        : the same into the file named file, .txt appended unless the name holds "
    "it",
    "  types              : list supported types",
    "  xml id dir         : retrieve the object at id and recursively print all Q, S and I to "
    "xml files in the directory dir",
};

// The commands this kernel runs, by the number of words after the program name, in the
// order they are tried; a word selects the first command it begins with, except a command
// marked whole, which only its own word selects: emptying the whole case database must not
// follow from a slip of the keyboard. Every command that works on a case takes its id: no
// command acts on a case the user did not name.
struct Command {
  const char* literal;
  int words;
  bool whole = false;
};
constexpr Command commands[] = {
    {"new", 1},         {"purge", 1, true}, {"enumerators", 1}, {"types", 1}, {"calculate", 2},
    {"check", 2},       {"duplicate", 2},   {"homotopy", 2},    {"new", 2},   {"remove", 2},
    {"sensitivity", 2}, {"txt", 2},         {"duplicate", 3},   {"new", 3},   {"txt", 3},
    {"xml", 3},         {"duplicate", 4},   {"new", 4},         {"new", 5},
};

bool beginsWith(const std::string& word, const char* literal) {
  return word.compare(0, std::strlen(literal), literal) == 0;
}

const char* select(const std::string& word, int words) {
  for (const Command& c : commands)
    if (c.words == words && (c.whole ? word == c.literal : beginsWith(word, c.literal)))
      return c.literal;
  return nullptr;
}

// Whether the configuration file that completes the database connection can be read;
// its message on standard error when not.
bool configurationReadable() {
  try {
    DatabaseHost probe;
    return true;
  } catch (Error&) {
    std::cerr << "Can not open configuration file: [" << Key::path() << "]\n";
    return false;
  }
}

// The lock a case command holds on its case until the kernel ends, taken before the case
// is read: kernels calculating one case run one after the other, each from what the one
// before stored. An id inside another case is refused as remove refuses it (-92); an id
// that names no row, or a database that cannot be reached, is left to the command, which
// reports it with its own code.
int lockCase(std::optional<PersistencyPostgres>& store, int id) {
  const char* function = __PRETTY_FUNCTION__;
  std::string uuid, tag, description, type;
  int parent = -1, root = -1;
  double created = 0, updated = 0;
  try {
    store.emplace();
    store->lockCase(id);
    store->retrieveObject(id, uuid, tag, description, type, parent, root, created, updated);
  } catch (Error&) {
    return ERROR_OK;
  }
  return refuseNonCase(Handle(id, uuid, type, tag, description, created, updated), *store,
                       function);
}

int openCaseAndCalculate(const std::string& word, int id) {
  Case opened{Handle(id)};
  if (beginsWith(word, "calculatetest")) opened.setTest();
  if (beginsWith(word, "calculatecheck")) opened.setCheck();
  const int result = opened.calculateSync();
  // Written whatever the calculation gave; an invalid case writes nothing.
  opened.exportOds("content.xml");
  // The code stays the id when the calculation recorded errors (they are stored with the
  // case); this line is how a script tells such a case from a converged one.
  if (result == Case::ERROR_OK) reportRecordedErrors(std::cerr, id, *opened.model());
  return result < 0 ? result : id;
}

int openCaseAndCheck(int id) {
  Case opened{Handle(id)};
  const int result = opened.check();
  return result < 0 ? result : id;
}

}  // namespace

void reportRecordedErrors(std::ostream& out, int id, const Model& model) {
  const std::vector<std::string>& errors = model.errors.value;
  if (errors.empty()) return;
  std::string line = "kernel: case " + std::to_string(id) + " calculated with " +
                     std::to_string(errors.size()) + (errors.size() == 1 ? " error" : " errors") +
                     " recorded:";
  for (std::size_t i = 0; i < errors.size(); ++i) {
    line += (i == 0 ? " " : "; ") + errors[i];
  }
  // One line whatever the messages hold.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out << line << '\n';
}

std::optional<int> parseId(const std::string& word) {
  const char* begin = word.data();
  const char* end = begin + word.size();
  // from_chars takes a minus sign only; one sign of either kind is allowed.
  if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
  int value = 0;
  const auto [last, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || last != end) return std::nullopt;
  return value;
}

std::string usage(int argc, char** argv) {
  std::string text = "Incorrect command line parameters:";
  for (int i = 0; i < argc; ++i) {
    text += ' ';
    text += argv[i] ? argv[i] : "";
  }
  text += '\n';
  for (const char* line : usageLines) {
    text += line;
    text += '\n';
  }
  return text;
}

int runCommand(int argc, char** argv) {
  const int words = argc - 1;
  const std::string word = words >= 1 && argv[1] ? argv[1] : "";
  const char* command = words >= 1 && words <= 5 ? select(word, words) : nullptr;
  auto text = [&](int i, const std::string& fallback) {
    return argc > i && argv[i] ? std::string(argv[i]) : fallback;
  };
  auto wrong = [&] {
    std::cerr << usage(argc, argv);
    return ERROR_USAGE;
  };
  if (!command) return wrong();
  const std::string name = command;

  int error = ERROR_OK;
  if (name == "types" || name == "enumerators") {
    const std::string listing = name == "types" ? jsonListTypes(error) : jsonListEnumerators(error);
    ORVAN_ASSERT(error == ERROR_OK);
    std::cout << listing << '\n';
    return ERROR_OK;
  }

  // Every other command but new and purge reads its case id before it opens the database.
  int id = 0;
  if (name != "new" && name != "purge") {
    const std::optional<int> parsed = parseId(argv[2]);
    if (!parsed) return wrong();
    id = *parsed;
  }
  if (!configurationReadable()) return ERROR_CONFIGURATION;

  std::optional<PersistencyPostgres> caseLock;
  if (name != "duplicate" && name != "new" && name != "purge" && name != "remove")
    if (const int refused = lockCase(caseLock, id); refused != ERROR_OK) return refused;
  if (name == "calculate") return openCaseAndCalculate(word, id);
  if (name == "check") return openCaseAndCheck(id);
  if (name == "duplicate") {
    const Handle copy = duplicate(Handle(id), text(3, defaultType()), text(4, ""), error);
    return error < 0 ? error : copy.id();
  }
  if (name == "new") {
    const std::string type = text(2, defaultType());
    const Handle created = createCase(type, text(3, type), text(4, ""), text(5, ""), error);
    return error < 0 ? error : created.id();
  }
  if (name == "purge") return purge();
  if (name == "remove") return remove(Handle(id));
  if (name == "sensitivity") return runSensitivityCommand(id);
  if (name == "homotopy") return runHomotopyCommand(id);
  if (name == "txt") {
    const std::string file = text(3, "");
    return runTxtCommand(id, argv[2], words == 3 ? &file : nullptr);
  }
  if (name == "xml") return runXmlCommand(id, text(3, ""));
  return wrong();
}

int main(int argc, char** argv) {
  int code = ERROR_SERVER;
  try {
    initializeKernel();
    code = runCommand(argc, argv);
  } catch (...) {
    code = apiFailure(__PRETTY_FUNCTION__, ERROR_SERVER);
  }
  quitNow(code);
}

void quitNow(int code) {
  try {
    uninitializeKernel();
  } catch (...) {
    apiFailure(__PRETTY_FUNCTION__, ERROR_SERVER);
  }
  try {
    setIdFile(code);
  } catch (...) {
    apiFailure(__PRETTY_FUNCTION__, ERROR_SERVER);
  }
  // The code's text from the one table; the usage and the configuration line already
  // say theirs in full.
  if (code < 0 && code != ERROR_USAGE && code != ERROR_CONFIGURATION)
    std::cerr << "kernel: error " << code << ": " << errorMessage(code) << '\n';
  std::cout.flush();
  std::cerr.flush();
  std::exit(code < 0 ? code : 0);
}

}  // namespace Orvan::User
