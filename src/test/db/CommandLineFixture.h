#pragma once
// The command-line programs run as child processes, each test in a fresh directory of its
// own (removed afterwards), with the environment of the test: PGOPTIONS reaches the private
// tables.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "KernelDb.h"

namespace kerneltesting {

struct Outcome {
  int status;  // the exit status the shell sees
  std::string out;
  std::string err;
  std::string id;  // the content of "id.txt"
};

// The word in single quotes for the shell, a quote inside it closed, escaped and reopened.
inline std::string quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The whole file; empty where there is none.
inline std::string read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CommandLineFixture : public KernelDb {
protected:
  // prefix names the test's directory under the system's temporary one.
  explicit CommandLineFixture(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    KernelDb::SetUp();
    directory_ = std::filesystem::temp_directory_path() /
                 (prefix_ + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override {
    std::filesystem::remove_all(directory_);
    if (!outside_.empty()) std::filesystem::remove_all(outside_);
    KernelDb::TearDown();
  }

  // A file holding "keep me" in a folder of its own outside the test's directory, for
  // links planted at the names the programs write.
  std::filesystem::path victimOutside() {
    outside_ = directory_.string() + "-outside";
    std::filesystem::remove_all(outside_);
    std::filesystem::create_directories(outside_);
    const std::filesystem::path victim = outside_ / "victim";
    std::ofstream(victim) << "keep me";
    return victim;
  }

  Outcome run(const std::string& program, const std::vector<std::string>& words,
              const std::string& config = configuration()) {
    std::string command = "cd " + quoted(directory_.string()) +
                          " && ORVAN_PROBE_CONFIG=" + quoted(config) + " " + quoted(program);
    for (const std::string& w : words) command += " " + quoted(w);
    command += " > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(directory_ / "out.txt"),
              read(directory_ / "err.txt"), read(directory_ / "id.txt")};
    return o;
  }
  Outcome probe(const std::vector<std::string>& words) { return run(KERNEL_PROBE, words); }

  std::filesystem::path directory_;

private:
  std::string prefix_;
  std::filesystem::path outside_;
};

}  // namespace kerneltesting
