#pragma once

// The database tests of the kernel: a private copy of the case database's tables (see
// TestDatabase.h) reached by every store the user API opens, through PGOPTIONS, which
// the command-line programs run as child processes inherit as well.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ProbeCase.h"
#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/persistency/testing/TestDatabase.h"
#include "startup/Kernel.h"
#include "user/Case.h"

// Equal to a relative tolerance, or both not a number (a report's 0/0), or the same
// infinity.
inline bool same(double a, double b, double tolerance) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(a - b) <= tolerance * std::max(std::fabs(b), 1e-300);
}

// A variable of an opened case, which must be readable.
inline double get(Orvan::User::Case& c, const std::string& path) {
  int error = 1;
  const double value = c.get(path, error);
  EXPECT_EQ(error, 0) << path;
  return value;
}

class KernelDb : public testing::Test {
protected:
  static void SetUpTestSuite() {
    registerProbeTypes();
    testing::internal::CaptureStdout();  // the banner
    initializeKernel();
    testing::internal::GetCapturedStdout();
  }

  void SetUp() override {
    const char* previous = std::getenv("PGOPTIONS");
    hadOptions_ = previous != nullptr;
    if (previous) options_ = previous;
    setenv("PGOPTIONS", ("-c search_path=" + database_.schema()).c_str(), 1);
  }

  void TearDown() override {
    if (hadOptions_)
      setenv("PGOPTIONS", options_.c_str(), 1);
    else
      unsetenv("PGOPTIONS");
  }

  // The configuration file the tests' stores read.
  static std::string configuration() { return Key::path(); }

  TestDatabase database_;

private:
  bool hadOptions_ = false;
  std::string options_;
};

// A database test that runs in a directory of its own: calculations write drawings of
// their schedule, and studies their results files, into the working directory.
class KernelDbInDirectory : public KernelDb {
protected:
  void SetUp() override {
    KernelDb::SetUp();
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    previous_ = std::filesystem::current_path();
    directory_ = std::filesystem::temp_directory_path() /
                 ("orvan-kernel-" + std::string(test->test_suite_name()) + "-" +
                  std::to_string(getpid()) + "-" + test->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
    KernelDb::TearDown();
  }

  std::filesystem::path previous_;
  std::filesystem::path directory_;
};
