#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../../subprojects/core/test/WellFormedXml.h"
#include "KernelDb.h"
#include "orvan/core/Model.h"
#include "orvan/core/OrvanVersion.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/PersistencySqlite.h"
#include "orvan/persistency/testing/StrictJson.h"
#include "orvan/user/Handle.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/UtfConverter.h"
#include "user/Case.h"
#include "user/Cases.h"

using Orvan::User::Case;
using Orvan::User::Handle;
namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// The ids of the model and of every model below it.
void modelIds(const Model& model, std::set<std::string>& ids) {
  ids.insert(std::to_string(model.id()));
  for (const Node& node : model.children())
    if (const auto* child = dynamic_cast<const Model*>(&node)) modelIds(*child, ids);
}

// The names of the entries of a directory.
std::set<std::string> entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

std::string quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A stored and calculated two-feed testbed, opened, in a directory of its own.
class CaseExportsDb : public KernelDb {
protected:
  void SetUp() override {
    KernelDb::SetUp();
    directory_ =
        fs::temp_directory_path() / ("orvan-kernel-exports-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override {
    fs::remove_all(directory_);
    KernelDb::TearDown();
  }

  int calculatedTestbed() {
    int error = 1;
    testing::internal::CaptureStdout();
    const Handle h = Orvan::User::createCase("Test2", "exports", "", {}, {}, error);
    EXPECT_EQ(error, 0);
    {
      Case c{h};
      EXPECT_EQ(c.calculateSync(), 0);
    }
    testing::internal::GetCapturedStdout();
    return h.id();
  }

  // Runs the `kernel` program in the test's directory; its exit status.
  int kernel(const std::vector<std::string>& words) {
    std::string command = "cd " + quoted(directory_.string()) + " && " + quoted(KERNEL_PROGRAM);
    for (const std::string& w : words) command += " " + quoted(w);
    command += " > out.log 2> err.log";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path directory_;
};

// Keeps the global verbosity of a test from leaking into the next.
class Verbosity {
public:
  explicit Verbosity(int level) : previous_(verbosityGlobal) { verbosityGlobal = level; }
  ~Verbosity() { verbosityGlobal = previous_; }

private:
  int previous_;
};

}  // namespace

TEST_F(CaseExportsDb, AnInvalidCaseExportsNothing) {
  Case c{Handle()};
  const std::string target = (directory_ / "x").string();
  EXPECT_EQ(c.exportXml(directory_.string()), -81);
  EXPECT_EQ(c.exportTxt(target), -81);
  EXPECT_EQ(c.exportJson(target), -81);
  EXPECT_EQ(c.exportDataBase(target), -81);
  int error = 0;
  EXPECT_TRUE(c.exportSvgs(directory_.string(), false, error).empty());
  EXPECT_EQ(error, -81);
  EXPECT_TRUE(entries(directory_).empty());
}

TEST_F(CaseExportsDb, TheXmlExportWritesOneFilePerObjectAndTheTableOfContents) {
  const int id = calculatedTestbed();
  Case c{Handle(id)};
  ASSERT_TRUE(c.isValid());
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.exportXml(directory_.string()), 0);
  testing::internal::GetCapturedStdout();

  std::set<std::string> expected{"toc.xml"};
  std::set<std::string> ids;
  modelIds(*c.model(), ids);
  for (const std::string& i : ids) expected.insert(i + ".xml");
  EXPECT_GT(ids.size(), 5u);
  EXPECT_EQ(entries(directory_), expected);  // nothing else, no scratch left behind
  for (const std::string& name : expected)
    EXPECT_EQ(wellformed::problems(read(directory_ / name)), "") << name;

  const std::string toc = read(directory_ / "toc.xml");
  const std::vector<std::string> l = lines(toc);
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(l[0], "<?xml version='1.0' encoding='UTF-8'?>");
  EXPECT_EQ(l[1], "<?xml-stylesheet type=\"text/xsl\" href=\"flowsheet.xsl\"?>");
  EXPECT_EQ(l[2],
            "<toc xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\"toc_new.xsd\">");
  EXPECT_EQ(l[l.size() - 3], "  <version>" + std::string(orvanVersion) + "</version>");
  EXPECT_TRUE(
      std::regex_match(l[l.size() - 2], std::regex("  <timestamp>[0-9]{8}-[0-9]{4}</timestamp>")))
      << l[l.size() - 2];
  EXPECT_EQ(l.back(), "</toc>");
  EXPECT_EQ(toc.back(), '\n');
  // Every object once in the table of contents, the model first.
  EXPECT_EQ(l[3].rfind("  <", 0), 0u);
  EXPECT_NE(l[3].find("id =\"" + std::to_string(id) + "\""), std::string::npos) << l[3];
  for (const std::string& i : ids) {
    const std::string attribute = "id =\"" + i + "\"";
    const auto first = toc.find(attribute);
    EXPECT_NE(first, std::string::npos) << i;
    EXPECT_EQ(toc.find(attribute, first + 1), std::string::npos) << i;
  }

  // Written again over the first export: the same files, replaced.
  write(directory_ / "toc.xml", "stale");
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.exportXml(directory_.string()), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(entries(directory_), expected);
  EXPECT_EQ(lines(read(directory_ / "toc.xml")).back(), "</toc>");
}

// An export into a folder that holds another case's export replaces it: no file of the
// other case is left beside its own, whichever case has more objects. Files the earlier
// table of contents does not list are not the export's and stay.
TEST_F(CaseExportsDb, AnXmlExportLeavesNoFileOfAnotherCase) {
  int error = 1;
  testing::internal::CaptureStdout();
  const int probe = Orvan::User::createCase("KernelProbeCase", "small", "", {}, {}, error).id();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(error, 0);
  const int testbed = calculatedTestbed();
  write(directory_ / "notes.xml", "mine");
  write(directory_ / "9999.xml", "mine too");
  int replaced = 0;
  for (const int id : {testbed, probe, testbed}) {
    SCOPED_TRACE(id);
    Case c{Handle(id)};
    ASSERT_TRUE(c.isValid());
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.exportXml(directory_.string()), 0);
    testing::internal::GetCapturedStdout();
    std::set<std::string> expected{"toc.xml", "notes.xml", "9999.xml"};
    std::set<std::string> ids;
    modelIds(*c.model(), ids);
    for (const std::string& i : ids) expected.insert(i + ".xml");
    EXPECT_EQ(entries(directory_), expected);
    replaced += entries(directory_) == expected;
  }
  EXPECT_EQ(replaced, 3);
}

// The folder of an XML or SVG export is made when it is missing, with its parents; one that
// cannot be made is named with the reason, under the export's own code -85.
TEST_F(CaseExportsDb, TheFolderOfAnExportIsMadeOrNamedWithTheReason) {
  const int id = calculatedTestbed();
  Case c{Handle(id)};
  const fs::path missing = directory_ / "missing" / "deeper";
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.exportXml(missing.string()), 0);
  int error = 1;
  EXPECT_FALSE(c.exportSvgs((directory_ / "drawings").string(), true, error).empty());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(fs::exists(missing / "toc.xml"));
  EXPECT_TRUE(fs::exists(missing / (std::to_string(id) + ".xml")));
  EXPECT_TRUE(fs::exists(directory_ / "drawings" / (std::to_string(id) + ".svg")));
  // Every form of a folder name: new, nested, with a trailing slash, existing, relative.
  for (const std::string folder : {"one", "two/three/four", "slash/", "one", "./two/five"}) {
    SCOPED_TRACE(folder);
    const fs::path target = directory_ / folder;
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.exportXml(target.string()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fs::exists(target / "toc.xml"));
  }

  // Below a file no folder can be made: the folder and the reason, nothing made.
  write(directory_ / "file", "");
  const fs::path impossible = directory_ / "file" / "out";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.exportXml(impossible.string()), Case::ERROR_FILE);
  c.exportSvgs(impossible.string(), true, error);
  const std::string err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(error, Case::ERROR_FILE);
  EXPECT_NE(err.find("can not create the folder " + impossible.string() + ": Not a directory"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("Called from function: "), std::string::npos) << err;
  EXPECT_EQ(Case::errorMessage(Case::ERROR_FILE), "export file or folder can not be written");

  // A table of contents that cannot be written fails the export; the model files stay.
  fs::create_directory(directory_ / "toc.xml");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.exportXml(directory_.string()), Case::ERROR_FILE);
  const std::string tocErr = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_NE(tocErr.find("can not write to " + (directory_ / "toc.xml").string()), std::string::npos)
      << tocErr;
  EXPECT_TRUE(fs::is_directory(directory_ / "toc.xml"));
  EXPECT_TRUE(fs::exists(directory_ / (std::to_string(id) + ".xml")));
}

TEST_F(CaseExportsDb, TheTextDumpReplacesTheFileAndNeverFollowsALink) {
  const int id = calculatedTestbed();
  Case c{Handle(id)};
  std::ostringstream dump;
  c.model()->print(dump, true, true, true, true);
  ASSERT_GT(dump.str().size(), 1000u);

  // Over an existing file: the probe line at verbosity 0, the content replaced.
  const fs::path target = directory_ / "dump.txt";
  write(target, "old content that is longer than nothing\n");
  {
    Verbosity quiet(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.exportTxt(target.string()), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The " + target.string() + " file exists and will be overwritten"),
              std::string::npos)
        << out;
  }
  EXPECT_EQ(read(target), dump.str());
  // At verbosity -1 nothing is logged.
  {
    Verbosity silent(-1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.exportTxt(target.string()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }

  // Into a missing directory: -85, the folder named with the reason on standard error.
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.exportTxt((directory_ / "missing" / "dump.txt").string()), Case::ERROR_FILE);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "the folder " + (directory_ / "missing").string() +
                " can not hold a new file: No such file or directory"),
            std::string::npos);

  // A link at the target is replaced by the dump; the file it pointed to keeps its text.
  const fs::path victim = directory_ / "victim";
  write(victim, "keep me");
  const fs::path link = directory_ / "link.txt";
  fs::create_symlink(victim, link);
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.exportTxt(link.string()), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(read(link), dump.str());
  EXPECT_EQ(read(victim), "keep me");

  // A directory at the target cannot be replaced: -85 with its message, nothing left over.
  fs::create_directory(directory_ / "sub.txt");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.exportTxt((directory_ / "sub.txt").string()), Case::ERROR_FILE);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("can not write to"), std::string::npos);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(entries(directory_),
            (std::set<std::string>{"dump.txt", "victim", "link.txt", "sub.txt"}));
}

TEST_F(CaseExportsDb, TheJsonDumpIsTheTextCheckLogs) {
  const int id = calculatedTestbed();
  Case c{Handle(id)};
  const fs::path target = directory_ / "case.json";
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.exportJson(target.string()), 0);
  testing::internal::GetCapturedStdout();
  const std::string json = read(target);
  std::ostringstream dump;
  dump << static_cast<const Node&>(*c.model());
  EXPECT_EQ(json, dump.str());
  EXPECT_EQ(json.front(), '{');

  Verbosity quiet(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.check(), 0);
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find(json), std::string::npos);

  testing::internal::CaptureStderr();
  EXPECT_EQ(c.exportJson((directory_ / "missing" / "case.json").string()), Case::ERROR_FILE);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("can not write to"), std::string::npos);
}

TEST_F(CaseExportsDb, TheSvgExportNamesOneDrawingPerObjectTheModelFirst) {
  const int id = calculatedTestbed();
  Case c{Handle(id)};
  int error = 1;
  testing::internal::CaptureStdout();
  const std::vector<std::string> names = c.exportSvgs(directory_.string(), false, error);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(error, 0);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), std::to_string(id) + ".svg");
  std::set<std::string> ids;
  modelIds(*c.model(), ids);
  std::set<std::string> expected;
  for (const std::string& i : ids) expected.insert(i + ".svg");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  EXPECT_EQ(names.size(), expected.size());
  EXPECT_EQ(entries(directory_), expected);
  for (const std::string& name : names)
    EXPECT_EQ(wellformed::problems(read(directory_ / name)), "") << name;

  write(directory_ / "file", "");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(c.exportSvgs((directory_ / "file").string(), true, error).empty());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("it is not a folder"), std::string::npos);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(error, Case::ERROR_FILE);
}

TEST_F(CaseExportsDb, TheDataBaseCopyReadsBackAsTheStoredCase) {
  const int id = calculatedTestbed();
  Case c{Handle(id)};
  const fs::path file = directory_ / "case.sqlite";

  // The file must exist: none is created, and a path that names no file the store can
  // write is a path that cannot be written (-85), naming it; so is one in a missing folder.
  for (const fs::path& missing : {file, directory_ / "no-folder" / "case.sqlite"}) {
    SCOPED_TRACE(missing.string());
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.exportDataBase(missing.string()), Case::ERROR_FILE);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("can not write to " + missing.string()), std::string::npos) << err;
    EXPECT_NE(err.find("Called from function: "), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(missing));
  }

  write(file, "");
  EXPECT_EQ(c.exportDataBase(file.string()), 0);

  auto rows = [&] {
    PersistencySqlite store(file.string());
    int count = -1;
    int root = -1;
    store.exec("select count(*) from N", [&](int, char** values, char**) {
      count = std::stoi(values[0]);
      return false;
    });
    store.exec("select min(ID) from N", [&](int, char** values, char**) {
      root = values[0] ? std::stoi(values[0]) : -1;
      return false;
    });
    return std::pair{count, root};
  };
  const auto [count, root] = rows();
  std::set<std::string> ids;
  modelIds(*c.model(), ids);
  EXPECT_GE(count, static_cast<int>(ids.size()));
  ASSERT_GE(root, 0);  // ids start over in the file

  {
    PersistencySqlite store(file.string());
    testing::internal::CaptureStdout();  // the store's "skipping" lines
    std::unique_ptr<Node> copy(
        NodeFactory().create(c.model()->type(), Orvan::Persistency::Defaults("", ""),
                             static_cast<uint32_t>(root), &store, nullptr, nullptr));
    testing::internal::GetCapturedStdout();
    auto* model = dynamic_cast<Model*>(copy.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->tag(), "exports");
    EXPECT_TRUE(*model == *c.model());  // every variable of the tree
    int error = 1;
    EXPECT_EQ(model->Q("PERMEATE:Tphase.ndot").toDouble(), c.get("PERMEATE:Tphase.ndot", error));
    EXPECT_EQ(error, 0);
  }

  // The tables exist now: a second copy fails and leaves the first as it was.
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.exportDataBase(file.string()), -84);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(rows(), std::pair(count, root));
}

TEST_F(CaseExportsDb, TheTxtAndXmlCommandsWriteTheirFilesAndZero) {
  const int id = calculatedTestbed();
  const std::string word = std::to_string(id);
  std::ostringstream dump;
  {
    Case c{Handle(id)};
    c.model()->print(dump, true, true, true, true);
  }

  struct Row {
    std::vector<std::string> words;
    std::string file;
  };
  const std::vector<Row> rows = {
      {{"txt", word}, word + ".txt"},
      {{"txt", word, "out"}, "out.txt"},
      {{"txt", word, "a.txt.bak"}, "a.txt.bak"},
      {{"txtfoo", word, "b.txt"}, "b.txt"},  // chosen by prefix
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    EXPECT_EQ(kernel(r.words), 0) << read(directory_ / "err.log");
    EXPECT_EQ(read(directory_ / "id.txt"), "0\n");
    EXPECT_EQ(read(directory_ / r.file), dump.str());
  }
  // The id word names the file as written ("+7" gives "+7.txt").
  EXPECT_EQ(kernel({"txt", "+" + word}), 0);
  EXPECT_EQ(read(directory_ / ("+" + word + ".txt")), dump.str());

  fs::create_directory(directory_ / "dir");
  EXPECT_EQ(kernel({"xml", word, "dir"}), 0) << read(directory_ / "err.log");
  EXPECT_EQ(read(directory_ / "id.txt"), "0\n");
  EXPECT_EQ(lines(read(directory_ / "dir" / "toc.xml")).back(), "</toc>");
  EXPECT_TRUE(fs::exists(directory_ / "dir" / (word + ".xml")));

  // A folder that does not exist yet is made.
  EXPECT_EQ(kernel({"xml", word, "out"}), 0) << read(directory_ / "err.log");
  EXPECT_EQ(read(directory_ / "id.txt"), "0\n");
  EXPECT_TRUE(fs::exists(directory_ / "out" / "toc.xml"));

  // Failures: the case's code, seen by the shell in its low eight bits, with its text.
  write(directory_ / "plain", "");
  EXPECT_EQ(kernel({"xml", word, "plain/out"}), 256 - 85);
  EXPECT_EQ(read(directory_ / "id.txt"), "-85\n");
  EXPECT_NE(
      read(directory_ / "err.log").find("can not create the folder plain/out: Not a directory"),
      std::string::npos);
  EXPECT_NE(read(directory_ / "err.log")
                .find("kernel: error -85: export file or folder can not be written"),
            std::string::npos);
  EXPECT_EQ(kernel({"txt", "999999"}), 256 - 81);
  EXPECT_EQ(read(directory_ / "id.txt"), "-81\n");
  EXPECT_FALSE(fs::exists(directory_ / "999999.txt"));
  EXPECT_EQ(kernel({"xml", "999999", "dir"}), 256 - 81);
  EXPECT_EQ(read(directory_ / "id.txt"), "-81\n");
}

namespace {

// A stored probe case, opened, whose string variable "mode" is set to text in memory.
struct OddProbe {
  explicit OddProbe(const std::string& text) {
    int error = 1;
    testing::internal::CaptureStdout();
    const Handle h = Orvan::User::createCase("KernelProbeCase", "odd", "", {}, {}, error);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, 0);
    opened = std::make_unique<Case>(h);
    auto* probe = dynamic_cast<ProbeCase*>(opened->model());
    EXPECT_NE(probe, nullptr);
    if (probe) probe->mode = text;
  }
  std::unique_ptr<Case> opened;
};

}  // namespace

// A string variable holding quotes, backslashes, every control character and a byte that
// is no UTF-8: the JSON dump reads back with a strict reader, and every XML file is
// well formed and UTF-8 throughout.
TEST_F(CaseExportsDb, OddTextsGiveJsonAndXmlThatReadBack) {
  std::string text = "say \"hi\" \\ bye ";
  for (char c = 1; c < 32; ++c) text += c;
  text += "\x7f \xff end";
  OddProbe odd(text);
  Case& c = *odd.opened;

  const fs::path json = directory_ / "case.json";
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.exportJson(json.string()), 0);
  EXPECT_EQ(c.exportXml(directory_.string()), 0);
  testing::internal::GetCapturedStdout();

  const Json::Value root = testing_json::strictlyParsed(read(json));
  std::string back = text;
  back.replace(back.find('\xff'), 1, "\xef\xbf\xbd");
  EXPECT_EQ(root["S"]["mode"].asString(), back);

  const std::string xml = read(directory_ / (std::to_string(c.model()->id()) + ".xml"));
  EXPECT_NE(xml.find("say &quot;hi&quot; \\ bye "), std::string::npos) << xml;
  for (const std::string& name : entries(directory_)) {
    if (name.size() < 4 || name.substr(name.size() - 4) != ".xml") continue;
    SCOPED_TRACE(name);
    const std::string file = read(directory_ / name);
    EXPECT_EQ(wellformed::problems(file), "");
    EXPECT_NO_THROW(UtfConverter::FromUtf8(file));
  }
}

// A link at the SQLite export's name, pointing outside the folder: replaced by the copy,
// and the file it pointed to is left as it was.
TEST_F(CaseExportsDb, TheDataBaseCopyReplacesALinkAtItsName) {
  const int id = calculatedTestbed();
  Case c{Handle(id)};
  const fs::path outside =
      fs::temp_directory_path() / ("orvan-kernel-exports-outside-" + std::to_string(getpid()));
  fs::remove_all(outside);
  fs::create_directories(outside);
  const fs::path victim = outside / "victim.sqlite";
  write(victim, "");
  const fs::path link = directory_ / "case.sqlite";
  fs::create_symlink(victim, link);

  EXPECT_EQ(c.exportDataBase(link.string()), 0);
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(fs::file_size(victim), 0u);
  {
    PersistencySqlite store(link.string());
    int count = -1;
    store.exec("select count(*) from N", [&](int, char** values, char**) {
      count = std::stoi(values[0]);
      return false;
    });
    EXPECT_GT(count, 5);
  }
  EXPECT_EQ(entries(directory_), std::set<std::string>{"case.sqlite"});  // no scratch left
  fs::remove_all(outside);
}

// An empty folder name is the working folder: the exports never write at the root.
TEST_F(CaseExportsDb, AnEmptyFolderNameIsTheWorkingFolder) {
  const int id = calculatedTestbed();
  const std::string word = std::to_string(id);
  const fs::path previous = fs::current_path();
  fs::current_path(directory_);
  {
    Case c{Handle(id)};
    int error = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.exportXml(""), 0);
    const std::vector<std::string> drawings = c.exportSvgs("", true, error);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, 0);
    ASSERT_FALSE(drawings.empty());
    EXPECT_TRUE(fs::exists(directory_ / "toc.xml"));
    EXPECT_TRUE(fs::exists(directory_ / (word + ".xml")));
    EXPECT_TRUE(fs::exists(directory_ / drawings.front()));
  }
  fs::current_path(previous);
  for (const std::string& name : {std::string("toc.xml"), word + ".xml", word + ".svg"})
    EXPECT_FALSE(fs::exists(fs::path("/") / name)) << name;

  // The command line likewise.
  fs::remove(directory_ / "toc.xml");
  EXPECT_EQ(kernel({"xml", word, ""}), 0) << read(directory_ / "err.log");
  EXPECT_EQ(read(directory_ / "id.txt"), "0\n");
  EXPECT_TRUE(fs::exists(directory_ / "toc.xml"));
}
