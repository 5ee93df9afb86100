// The exports of an opened case besides the spreadsheet content: the XML files with their
// table of contents, the text and JSON dumps, the SVG drawings and the SQLite copy.
//
// The paths come from callers (the command line, scripts), so no file is opened by its
// final name: each export writes into a private directory (mode 0700, made beside the
// target) and renames the finished files over their targets. A link found under a target
// name is replaced, never followed, and nobody else can slip a link into the private
// directory while the report writers open their files by name there. A folder export
// makes its folder when it is missing; a file or folder that cannot be written is
// ErrorExportFile, which the case answers with ERROR_FILE.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/core/OrvanVersion.h"
#include "orvan/persistency/PersistencySqlite.h"
#include "orvan/user/ApiFailure.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Timing.h"
#include "user/ApiLog.h"
#include "user/Case.h"
#include "user/ExportFile.h"

namespace Orvan::User {

namespace {

// A private directory inside `directory` that the files of one export are written into
// first; removed with whatever is left in it when the export ends.
class Staging {
public:
  // An empty directory name is the working directory, as a bare file name's directory
  // is; it never makes the paths "/<name>" at the file-system root.
  explicit Staging(std::string directory)
      : directory_(directory.empty() ? std::string(".") : std::move(directory)) {
    std::string pattern = directory_ + "/.orvan-export-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) != nullptr)
      path_ = name.data();
    else
      why_ = std::strerror(errno);
  }
  ~Staging() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);  // does not follow links
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  bool created() const { return !path_.empty(); }
  // Why the private directory could not be made, for the message that names the folder.
  std::string failure() const {
    return "the folder " + directory_ + " can not hold a new file: " + why_;
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string target(const std::string& name) const { return directory_ + "/" + name; }

  // Moves every file written so far over the file of the same name in the directory.
  // ErrorRunTime "can not write to <target>" for the first one that cannot be moved.
  void publish(const char* function) const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_, error))
      names.push_back(entry.path().filename().string());
    if (error) throw ErrorExportFile(function, "can not write to " + directory_);
    for (const std::string& name : names) {
      // ofstream creates with the usual mode already; the directory's 0700 is what guards.
      if (std::rename(file(name).c_str(), target(name).c_str()) != 0)
        throw ErrorExportFile(function,
                              "can not write to " + target(name) + ": " + std::strerror(errno));
    }
  }

  // Best effort, while another failure is already on its way out.
  void publishQuietly(const char* function) const noexcept {
    try {
      publish(function);
    } catch (...) {
    }
  }

private:
  std::string directory_;
  std::string path_;
  std::string why_;
};

// The folder of a folder export, made (with its parents) when it does not exist: a user
// names the folder the files should go to. ErrorExportFile naming the folder and why
// when it cannot be made or is no folder.
void makeFolder(const std::string& directory, const char* function) {
  if (directory.empty()) return;  // the working directory
  std::error_code error;
  if (std::filesystem::is_directory(directory, error)) return;
  if (std::filesystem::exists(directory, error))
    throw ErrorExportFile(function, "can not write into " + directory + ": it is not a folder");
  std::filesystem::create_directories(directory, error);
  if (error)
    throw ErrorExportFile(function,
                          "can not create the folder " + directory + ": " + error.message());
}

// The files "<id>.xml" that the table of contents in directory lists, the files of the
// export that wrote it; none when there is no such table.
std::set<std::string> listedFiles(const std::string& directory) {
  std::set<std::string> names;
  std::ifstream toc((directory.empty() ? std::string(".") : directory) + "/toc.xml");
  const std::regex id(" id =\"([0-9]+)\"");
  std::string line;
  while (std::getline(toc, line))
    for (auto m = std::sregex_iterator(line.begin(), line.end(), id); m != std::sregex_iterator();
         ++m)
      names.insert((*m)[1].str() + ".xml");
  return names;
}

// Splits a file path into the directory it names (or ".") and the file name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  if (slash == 0) return {"/", path.substr(1)};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// The frame of every export of one file: make writes the file under the name it is given,
// in a private directory beside path, and the file is then renamed over path.
// ErrorExportFile "can not write to <path>: <why>" when the file cannot be created there
// (make answers false), or cannot be moved.
void replaceThroughStaging(const std::string& path, const char* function,
                           const std::function<bool(const std::string&)>& make) {
  const auto [directory, name] = splitPath(path);
  if (name.empty() || name == "." || name == "..")
    throw ErrorExportFile(function, "can not write to " + path + ": it names no file");
  Staging staging(directory);
  if (!staging.created())
    throw ErrorExportFile(function, "can not write to " + path + ": " + staging.failure());
  const std::string file = staging.file(name);
  if (!make(file)) throw ErrorExportFile(function, "can not write to " + path);
  if (std::rename(file.c_str(), path.c_str()) != 0)
    throw ErrorExportFile(function, "can not write to " + path + ": " + std::strerror(errno));
}

// The model of a case whose export does not change it.
const Model* modelOf(const Case& opened) { return const_cast<Case&>(opened).model(); }

}  // namespace

int exportFailure(const char* function) {
  try {
    throw;
  } catch (const ErrorExportFile&) {
    apiFailure(function, Case::ERROR_FILE);
    return Case::ERROR_FILE;
  } catch (...) {
    apiFailure(function, Case::ERROR_SERVER);
    return Case::ERROR_SERVER;
  }
}

// The frame of the single-file exports: the probe line, then the writer's text into the
// private directory, checked after closing, and renamed over the target.
void writeSingleFile(const std::string& path, const char* function,
                     const std::function<void(std::ofstream&)>& writer) {
  // Looked at, not opened: the name may be a link or a pipe. Logged under the exporting
  // function's name, not this helper's.
  std::error_code ignored;
  if (verbosityGlobal >= 0 &&
      std::filesystem::exists(std::filesystem::symlink_status(path, ignored)))
    writeLogLine(function, 1, "The " + path + " file exists and will be overwritten");
  replaceThroughStaging(path, function, [&](const std::string& file) {
    std::ofstream out(file, std::ios::out | std::ios::trunc);
    if (!out) return false;
    writer(out);
    out.close();
    return static_cast<bool>(out);
  });
}

int Case::exportXml(const std::string& directory) {
  Model* model = this->model();
  if (!model) return ERROR_INVALID;
  const char* function = __PRETTY_FUNCTION__;
  try {
    Timing stopwatch;
    ORVAN_API_LOG(1, "Recursively dumping as xml");
    makeFolder(directory, function);
    // The files of an earlier export into the folder, which a smaller case would leave
    // beside its own files as if they were part of it.
    std::set<std::string> earlier = listedFiles(directory);
    Staging staging(directory);
    if (!staging.created())
      throw ErrorExportFile(function, "can not write to " +
                                          staging.target(std::to_string(model->id()) + ".xml") +
                                          ": " + staging.failure());
    try {
      model->printXml(staging.path().c_str(), nullptr, nullptr);
    } catch (...) {
      staging.publishQuietly(function);  // the files written so far stay
      throw;
    }
    std::error_code listed;
    for (const auto& entry : std::filesystem::directory_iterator(staging.path(), listed))
      earlier.erase(entry.path().filename().string());
    staging.publish(function);
    for (const std::string& name : earlier) {
      std::error_code ignored;
      std::filesystem::remove(staging.target(name), ignored);
    }

    ORVAN_API_LOG(1, "Dumping toc as xml");
    const std::string toc = "toc.xml";
    std::ofstream out(staging.file(toc), std::ios::out | std::ios::trunc);
    if (!out) throw ErrorExportFile(function, "can not write to " + staging.target(toc));
    out << "<?xml version='1.0' encoding='UTF-8'?>\n";
    out << "<?xml-stylesheet type=\"text/xsl\" href=\"flowsheet.xsl\"?>\n";
    out << "<toc xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xsi:noNamespaceSchemaLocation=\"toc_new.xsd\">\n";
    model->printXmlToc(out, 2);
    out << "  <version>" << orvanVersion << "</version>\n";
    out << "  <timestamp>" << stopwatch.yyyymmddhhmm() << "</timestamp>\n";
    out << "</toc>\n";
    out.close();
    if (!out) throw ErrorExportFile(function, "can not write to " + staging.target(toc));
    staging.publish(function);
    ORVAN_API_LOG(4, "Done in " << stopwatch.elapsed() << " s");
    return ERROR_OK;
  } catch (...) {
    return exportFailure(function);
  }
}

int Case::exportTxt(const std::string& path) const {
  const Model* model = modelOf(*this);
  if (!model) return ERROR_INVALID;
  const char* function = __PRETTY_FUNCTION__;
  try {
    writeSingleFile(path, function,
                    [&](std::ofstream& out) { model->print(out, true, true, true, true); });
    return ERROR_OK;
  } catch (...) {
    return exportFailure(function);
  }
}

int Case::exportJson(const std::string& path) const {
  const Model* model = modelOf(*this);
  if (!model) return ERROR_INVALID;
  const char* function = __PRETTY_FUNCTION__;
  try {
    writeSingleFile(path, function, [&](std::ofstream& out) { model->printJson(out, 0); });
    return ERROR_OK;
  } catch (...) {
    return exportFailure(function);
  }
}

std::vector<std::string> Case::exportSvgs(const std::string& directory, bool tiny, int& error) {
  std::vector<std::string> files;
  Model* model = this->model();
  if (!model) {
    error = ERROR_INVALID;
    return files;
  }
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_API_LOG(1, "Dumping all objects as SVGs");
    makeFolder(directory, function);
    Staging staging(directory);
    if (!staging.created())
      throw ErrorExportFile(function, "can not write to " +
                                          staging.target(std::to_string(model->id()) + ".svg") +
                                          ": " + staging.failure());
    try {
      model->printSvgAll(staging.path().c_str(), tiny, false, 0, files);
    } catch (...) {
      staging.publishQuietly(function);
      throw;
    }
    staging.publish(function);
    error = ERROR_OK;
  } catch (...) {
    error = exportFailure(function);
  }
  return files;
}

namespace {

// The store on an existing file; a file that cannot be opened as one (missing, no regular
// file, not writable) is an export whose path cannot be written.
std::unique_ptr<PersistencySqlite> openDataBase(const std::string& file, const char* function) {
  try {
    return std::make_unique<PersistencySqlite>(file);
  } catch (const ErrorSqlite& e) {
    const std::string& text = e.message();
    const std::size_t begin = text.find('\n');
    const std::size_t end = text.find('\n', begin + 1);
    throw ErrorExportFile(
        function, "can not write to " + file + ": " + text.substr(begin + 1, end - begin - 1));
  }
}

void insertIntoDataBase(const Model& model, std::unique_ptr<PersistencySqlite> store) {
  store->initialize();
  model.insert(store.get());
}

bool isLink(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

int Case::exportDataBase(const std::string& path) const {
  const Model* model = modelOf(*this);
  if (!model) return ERROR_INVALID;
  const char* function = __PRETTY_FUNCTION__;
  try {
    // Opened as it is, never through a link (the store opens without following one); the
    // name is looked at only after the store refused it, so no check comes before an open.
    std::unique_ptr<PersistencySqlite> store;
    try {
      store = openDataBase(path, function);
    } catch (const ErrorExportFile&) {
      if (!isLink(path)) throw;
    }
    if (store) {
      insertIntoDataBase(*model, std::move(store));
      return ERROR_OK;
    }
    // A link at the name is replaced by a new database file, never written through.
    replaceThroughStaging(path, function, [&](const std::string& file) {
      if (!std::ofstream(file)) return false;  // the store opens existing files only
      insertIntoDataBase(*model, openDataBase(file, function));
      return true;
    });
    return ERROR_OK;
  } catch (...) {
    return exportFailure(function);
  }
}

}  // namespace Orvan::User
