#pragma once
// What the tests of the two-feed testbed cases share: the kernel initialised with a private
// working directory (a calculation writes its schedule's drawings there), a case of a
// registered type set up as the kernel sets it up, the errors of a case and all its
// children, and the outlets' numbers that a calculation is judged by.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/utility/testing/ScratchDirectory.h"
#include "startup/Kernel.h"

namespace testtwofeed {

// The registered two-feed cases: the single modules and every multi-stage module.
inline const std::vector<std::string> presets = {"Test2<Membrane22Rtsc>",
                                                 "Test2<Membrane22Linear>",
                                                 "Test2<MembraneMulti22RtscCoflow>",
                                                 "Test2<MembraneMulti22RtscCounterflow>",
                                                 "Test2<MembraneMulti22LinearCoflow>",
                                                 "Test2<MembraneMulti22LinearCounterflow>"};

constexpr double gpu = 3.3464279057284493e-13;  // kmol/(m2 s Pa)

class TwoFeedCase : public testing::Test {
protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    initializeKernel();
    testing::internal::GetCapturedStdout();
    scratch_.emplace("orvan-twofeed");
  }
  void TearDown() override {
    scratch_.reset();
    uninitializeKernel();
  }

  // A new case of the registered type, set up.
  static std::unique_ptr<FlowSheet> fresh(const std::string& preset) {
    Node* node = NodeFactory().create(preset, Orvan::Persistency::Defaults("TB", "testbed"), 0,
                                      nullptr, nullptr, nullptr);
    std::unique_ptr<FlowSheet> sheet(dynamic_cast<FlowSheet*>(node));
    if (sheet) sheet->setup();
    return sheet;
  }

  std::optional<orvantesting::ScratchDirectory> scratch_;
};

// The errors of a model and of every model inside it.
inline void collectErrors(Node& node, std::vector<std::string>& all) {
  if (auto* m = dynamic_cast<Model*>(&node))
    all.insert(all.end(), m->errors.value.begin(), m->errors.value.end());
  for (Node& child : node.children()) collectErrors(child, all);
}

inline std::string firstError(Node& node) {
  std::vector<std::string> all;
  collectErrors(node, all);
  return all.empty() ? std::string() : all.front();
}

// Component flows of both products, their temperatures and the module's stage cut.
struct Outcome {
  std::vector<double> retentate, permeate;  // kmol/s
  double TR = 0, TP = 0;                    // K
  double stageCut = 0;
};

inline Outcome outcome(Object& t) {
  Outcome o;
  for (int i = 0; i < 5; ++i) {
    o.retentate.push_back(t.Q("RETENTATE:Tphase.ndotcomps", i).toDouble());
    o.permeate.push_back(t.Q("PERMEATE:Tphase.ndotcomps", i).toDouble());
  }
  o.TR = t.Q("RETENTATE.T").toDouble();
  o.TP = t.Q("PERMEATE.T").toDouble();
  o.stageCut = t.Q("GM.stageCut").toDouble();
  return o;
}

// Relative difference with a floor for values that are (nearly) zero.
inline bool close(double a, double b, double relative, double floor) {
  return std::fabs(a - b) <= relative * std::max(std::fabs(b), floor);
}

// Where two outcomes differ beyond relative (flows below 1e-15 kmol/s count as that), or
// empty.
inline std::string difference(const Outcome& a, const Outcome& b, double relative) {
  std::string out;
  auto check = [&](const std::string& what, double x, double y, double floor) {
    if (!close(x, y, relative, floor))
      out += (testing::Message() << what << " " << x << " against " << y << "; ").GetString();
  };
  for (std::size_t i = 0; i < a.retentate.size(); ++i) {
    check("retentate[" + std::to_string(i) + "]", a.retentate[i], b.retentate[i], 1e-15);
    check("permeate[" + std::to_string(i) + "]", a.permeate[i], b.permeate[i], 1e-15);
  }
  check("RETENTATE.T", a.TR, b.TR, 1.0);
  check("PERMEATE.T", a.TP, b.TP, 1.0);
  check("stageCut", a.stageCut, b.stageCut, 1e-12);
  return out;
}

}  // namespace testtwofeed
