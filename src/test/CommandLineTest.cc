#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CommandLineUsage.h"
#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/user/KernelInformation.h"
#include "user/CommandLine.h"

using kerneltesting::usageTail;

namespace {

// runCommand over a list of words, program name first; standard error captured.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome run(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = Orvan::User::runCommand(static_cast<int>(words.size()), argv.data());
  Outcome r{code, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
  return r;
}

}  // namespace

TEST(CommandLine, IdWordsAreWholeNumbers) {
  struct Row {
    const char* word;
    std::optional<int> id;
  };
  const Row rows[] = {
      {"7", 7},
      {"0", 0},
      {"-3", -3},
      {"+12", 12},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"abc", std::nullopt},
      {"7x", std::nullopt},
      {"", std::nullopt},
      {" 7", std::nullopt},
      {"7 ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("word \"") + r.word + "\"");
    EXPECT_EQ(Orvan::User::parseId(r.word), r.id);
  }
}

// Wrong calls: the usage text naming the whole command line, code -1, nothing else done.
TEST(CommandLine, WrongCallsGiveTheUsageText) {
  const std::vector<std::vector<std::string>> calls = {
      {"kernel"},
      {"kernel", "frobnicate"},
      {"kernel", "remove"},  // remove needs its id
      // Every command that works on a case needs its id: none takes a case nobody named.
      {"kernel", "calculate"},
      {"kernel", "calculatecheck"},
      {"kernel", "check"},
      {"kernel", "duplicate"},
      {"kernel", "homotopy"},
      {"kernel", "sensitivity"},
      {"kernel", "txt"},
      {"kernel", "remove", "abc"},  // not an id: never case 0
      {"kernel", "calculate", "7x"},
      {"kernel", "types", "more"},
      {"kernel", "enumerators", "more"},
      {"kernel", "purge", "7"},
      {"kernel", "check", "1", "2"},
      {"kernel", "homotopy", "1", "2"},  // the studies take one id at most
      {"kernel", "sensitivity", "7x"},
      {"kernel", "txt", "1x"},
      {"kernel", "txt", "1", "a", "b"},  // txt takes an id and one file at most
      {"kernel", "xml", "1"},            // xml needs its directory
      {"kernel", "xml", "x", "dir"},
      {"kernel", "new", "a", "b", "c", "d", "e"},
      {"kernel", "calc", "1"},
  };
  for (const auto& call : calls) {
    std::string line = "Incorrect command line parameters:";
    for (const std::string& w : call) line += " " + w;
    SCOPED_TRACE(line);
    const Outcome r = run(call);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(r.err, line + "\n" + usageTail);
    EXPECT_EQ(r.out, "");
  }
}

TEST(CommandLine, ListingsGoToStandardOutput) {
  int error = -1;
  Outcome r = run({"kernel", "types"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Orvan::User::jsonListTypes(error) + "\n");
  r = run({"kernel", "typesetting"});  // chosen by prefix
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Orvan::User::jsonListTypes(error) + "\n");
  r = run({"kernel", "enumerators"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Orvan::User::jsonListEnumerators(error) + "\n");
  EXPECT_EQ(r.err, "");
}

// The configuration file is checked before the database is opened: every command that
// opens it ends with -200 and the path, and nothing else is tried.
TEST(CommandLine, AMissingConfigurationFileEndsTheRun) {
  const std::string previous = Key::path();
  Key::setPath("/nonexistent/orvan-kernel-test.conf");
  for (const std::vector<std::string>& call :
       std::vector<std::vector<std::string>>{{"kernel", "purge"},
                                             {"kernel", "calculate", "3"},
                                             {"kernel", "new"},
                                             {"kernel", "remove", "3"},
                                             {"kernel", "duplicate", "3", "copy"},
                                             {"kernel", "check", "3"},
                                             {"kernel", "sensitivity", "3"},
                                             {"kernel", "homotopy", "3"},
                                             {"kernel", "txt", "3"},
                                             {"kernel", "xml", "3", "dir"}}) {
    SCOPED_TRACE(call[1]);
    const Outcome r = run(call);
    EXPECT_EQ(r.code, -200);
    EXPECT_EQ(r.err, "Can not open configuration file: [/nonexistent/orvan-kernel-test.conf]\n");
  }
  // The listings need no database.
  EXPECT_EQ(run({"kernel", "types"}).code, 0);
  Key::setPath(previous);
}

// Emptying the case database runs only on the word "purge" itself; every other command is
// still chosen by the word it begins with. With no configuration file a chosen command ends
// with -200 before anything is opened, so no database is touched here.
TEST(CommandLine, PurgeRunsOnlyOnItsOwnWord) {
  const std::string previous = Key::path();
  Key::setPath("/nonexistent/orvan-kernel-test.conf");
  struct Row {
    std::vector<std::string> call;
    int code;
  };
  const Row rows[] = {
      {{"kernel", "purge"}, -200},
      {{"kernel", "purgeX"}, -1},
      {{"kernel", "purge_all"}, -1},
      {{"kernel", "purges"}, -1},
      {{"kernel", "purge "}, -1},
      {{"kernel", "Purge"}, -1},
      {{"kernel", "calculatetest", "3"}, -200},
      {{"kernel", "calculatecheck", "3"}, -200},
      {{"kernel", "removeall", "3"}, -200},
      {{"kernel", "newcase"}, -200},
  };
  int refused = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call[1]);
    const Outcome r = run(row.call);
    EXPECT_EQ(r.code, row.code);
    if (r.code == -1) {
      ++refused;
      EXPECT_NE(r.err.find("Incorrect command line parameters: kernel " + row.call[1]),
                std::string::npos);
    }
  }
  EXPECT_EQ(refused, 5);
  Key::setPath(previous);
}
