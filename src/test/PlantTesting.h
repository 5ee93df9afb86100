#pragma once
// What the kernel's plant tests share: the kernel initialised around every test, a private
// working directory (a calculation writes its schedule's drawings there), the global
// verbosity put back, and plants created by type name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/testing/ScratchDirectory.h"
#include "startup/Kernel.h"

namespace testplant {

class PlantTest : public testing::Test {
protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    initializeKernel();
    testing::internal::GetCapturedStdout();
    scratch_.emplace("orvan-plant");
  }
  void TearDown() override {
    verbosityGlobal = verbosity_;
    scratch_.reset();
    uninitializeKernel();
  }

  template <class T = FlowSheet>
  std::unique_ptr<T> create(
      const std::string& type,
      Orvan::Persistency::Defaults options = Orvan::Persistency::Defaults("CS", "plant")) {
    Node* node = NodeFactory().create(type, options, 0, nullptr, nullptr, nullptr);
    return std::unique_ptr<T>(dynamic_cast<T*>(node));
  }

  std::optional<orvantesting::ScratchDirectory> scratch_;
  int verbosity_ = verbosityGlobal;
};

inline double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// An error's text without its figures: the same error at figures within a solve's tolerance.
inline std::string words(const std::string& text) {
  std::string w;
  for (const char ch : text)
    if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '.') w += ch;
  return w;
}

}  // namespace testplant
