#pragma once

// The database tests of the kernel: a private copy of the case database's tables (see
// TestDatabase.h) reached by every store the user API opens, through PGOPTIONS, which
// the command-line programs run as child processes inherit as well.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ProbeCase.h"
#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/persistency/testing/TestDatabase.h"
#include "startup/Kernel.h"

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
