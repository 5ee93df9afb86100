#pragma once
// What the kernel's plant tests share: the kernel initialised around every test, a private
// working directory (a calculation writes its schedule's drawings there), the global
// verbosity put back, and plants created by type name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/utility/Diagnostic.h"
#include "startup/Kernel.h"

namespace testplant {

class PlantTest : public testing::Test {
protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    initializeKernel();
    testing::internal::GetCapturedStdout();
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/orvan-plant-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    verbosityGlobal = verbosity_;
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
    uninitializeKernel();
  }

  template <class T = FlowSheet>
  std::unique_ptr<T> create(
      const std::string& type,
      Orvan::Persistency::Defaults options = Orvan::Persistency::Defaults("CS", "plant")) {
    Node* node = NodeFactory().create(type, options, 0, nullptr, nullptr, nullptr);
    return std::unique_ptr<T>(dynamic_cast<T*>(node));
  }

  std::filesystem::path previous_;
  std::filesystem::path dir_;
  int verbosity_ = verbosityGlobal;
};

inline double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

}  // namespace testplant
