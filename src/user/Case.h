#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvan/core/SensitivityResult.h"
#include "orvan/user/Handle.h"

class Model;
class SensitivityInput;
class HomotopyInput;

namespace Orvan::User {

// A named notification object that the callback setters of a case accept. Nothing runs
// asynchronously, so no case ever keeps or calls one.
class CallBack {
public:
  explicit CallBack(std::string name);
  // Writes "CallBack::~CallBack()" to standard output.
  virtual ~CallBack();
  // Writes "CallBack::run() <name>: <message>" to standard output.
  virtual void run(const std::string& message);
  const std::string& name() const { return name_; }

private:
  std::string name_;
};

struct CaseImplementation;

// A stored case opened in memory: the whole model tree restored from the case database.
// Offers synchronous calculation with the results written back, a verbose re-check,
// reading of single variables, renaming and the spreadsheet export. No exception leaves
// it: every operation gives a result code below (or fills its error argument) and writes
// the message of a failure to standard error; the case stays usable. A case that could
// not be restored, or whose handle names a part of a case, is invalid for good and
// answers ERROR_INVALID. The case owns the model it restored. A write-back is refused
// with ERROR_SERVER when another writer changed the stored case after this one read it.
class Case {
public:
  static constexpr int ERROR_OK = 0;
  static constexpr int ERROR_INVALID = -81;        // no model; every asynchronous entry
  static constexpr int ERROR_COMMUNICATION = -82;  // returned by no operation
  static constexpr int ERROR_ARGUMENT = -83;       // a null text, or one too long to keep
  static constexpr int ERROR_SERVER = -84;         // an error was caught
  static constexpr int ERROR_FILE = -85;           // an export's file or folder not written

  // Restores the case of a valid handle; an invalid handle gives an invalid case
  // silently, a failed restore with its message on standard error.
  explicit Case(const Handle& handle);
  ~Case();
  Case(const Case&) = delete;
  Case& operator=(const Case&) = delete;

  bool isValid() const;
  Model* model();

  // Test mode of calculateSync: the model dumped after writing back. Always 0.
  int setTest();
  // Check mode of calculateSync: a verbose recalculation after writing back. Always 0.
  int setCheck();

  // Dumps the model and recalculates it with the global verbosity raised by 10 (restored
  // afterwards, also on failure); the store is not touched.
  int check();
  // Calculates the model, gathers its messages and writes the whole tree back. Errors
  // recorded on the model by the calculation still give 0 (they are stored with the case:
  // model()->errors, "errors[0]" to getString); only a thrown error gives -84.
  int calculateSync();

  // There is no asynchronous execution: these start nothing and give ERROR_INVALID.
  int calculate();
  int abort();
  int sensitivity(const SensitivityInput& input);
  int sensitivity(const std::string& json);
  int homotopy(const HomotopyInput& input);
  int homotopy(const std::string& json);
  // Accepted and neither kept nor called.
  void setCalculateRunningCallBack(CallBack* callBack);
  void setCalculateFinishCallBack(CallBack* callBack);
  void setIntermediateSensitivityResultsCallBack(CallBack* callBack);
  void setSensitivityFinishCallBack(CallBack* callBack);
  void setHomotopyRunningCallBack(CallBack* callBack);
  void setHomotopyFinishCallBack(CallBack* callBack);

  // The quantity at a variable path in SI units, or converted to a unit text; the integer
  // and the string variable at a path. On failure 0, 0 or "" with -84 in error.
  double get(const std::string& path, int& error);
  double get(const std::string& path, const std::string& unit, int& error);
  int getInteger(const std::string& path, int& error);
  std::string getString(const std::string& path, int& error);

  // Sets every controlled variable of a homotopy definition (or of its JSON text) to its
  // end value, converted to SI from its unit (SI when it has none), in memory only:
  // nothing is calculated or stored. A definition that cannot be read, a variable path
  // that names nothing, a unit that is not of its variable's dimension (named with the
  // variable's SI unit) or a value outside the range its variable publishes (named with
  // the path and the range) gives -84 and changes nothing.
  int set(const HomotopyInput& input);
  int set(const std::string& json);

  // The studies, in CaseStudies.cc. A sensitivity study calculates the model at every point
  // of its grid, rewriting "SensitivityResults.xml" in the working directory after each
  // round, and returns the rows (none after a failure, with -84 in error; a study whose every
  // round recorded errors is such a failure); the store keeps the case as it was, and so does
  // memory: every input the study set is back where it found it. A homotopy moves its
  // variables from start to end values, calculating at each step, then writes the whole model
  // back as its last converged point left it. One that stops before its end point gives -84:
  // after a converged point it stores that point with the stop recorded as its error; when no
  // point converged it writes nothing, the model back as it was before the study. A JSON
  // definition that does not parse or has another shape (a key it does not take, a number
  // that is none, an entry without "end"), a homotopy of 0 points or fewer, or a variable
  // path, unit or value that set() refuses, gives -84 before anything runs.
  SensitivityResult sensitivitySync(const SensitivityInput& input, int& error);
  std::string sensitivitySync(const std::string& json, int& error);
  int homotopySync(const HomotopyInput& input);
  int homotopySync(const std::string& json);

  // Renames the model or changes its description and updates the store. A null text, and
  // one longer than the case database keeps (caseTagLimit, caseDescriptionLimit: named
  // with its length and the limit), gives -83; a text the tag or description check
  // refuses, or a failed update, gives -84. On failure the model keeps its old text.
  int setTag(const char* text);
  int setDescription(const char* text);

  // The spreadsheet content of the model (one table of every stream of the tree) to the
  // file at path, replaced when it exists; -85 (with the reason) when it cannot be written.
  int exportOds(const std::string& path) const;

  // The other exports, in CaseExports.cc. Paths are used as given; the folder of the XML
  // and SVG exports is made when it is missing. A file is written beside its target and
  // renamed over it, so a link found under the name is replaced, never followed. A file
  // or folder that cannot be written gives -85 with the path and the reason on standard
  // error; any other failure -84. An empty directory is the working one.
  // One XML file per object of the tree into directory, then its table of contents
  // "toc.xml" there. The files of an earlier export into directory (those its toc.xml
  // lists) that this one does not write are removed: the folder holds one case.
  int exportXml(const std::string& directory);
  // The text dump of the whole tree (strings, quantities, integers, every child).
  int exportTxt(const std::string& path) const;
  // The JSON dump of the model, the same text check() logs.
  int exportJson(const std::string& path) const;
  // One SVG drawing per object into directory; the file names, the model's first. error
  // 0, -81 (empty list), -85 or -84 (the names written so far).
  std::vector<std::string> exportSvgs(const std::string& directory, bool tiny, int& error);
  // The whole tree into the SQLite database file at path, which must exist and hold no
  // case tables yet; a failed copy leaves no case rows in it. A path that names no file
  // the store can open and write is a path that cannot be written: -85. A link at path is replaced
  // by a new database file holding the copy; the file it pointed to is left alone.
  int exportDataBase(const std::string& path) const;

  static std::string errorMessage(int code);

private:
  // Writes the whole model back in one transaction (its tag, description and full tag
  // too when texts), refused with an Error when the stored case changed since this case
  // read or last wrote it: of two calculations started from one stored state only the
  // first lands, instead of the last silently burying the other.
  void writeBack(bool texts);

  std::unique_ptr<CaseImplementation> d_;
};

}  // namespace Orvan::User
