#pragma once
// A concrete flowsheet for the tests ("TestSheet": nothing but what the test adds, with an
// optional user equation x := g(x) on its own variable "x"), the kernel's components, and a
// fixture that runs every test in a fresh temporary working directory, since scheduling
// writes its drawings into the working directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/testing/KernelPcsaft.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ScratchDirectory.h"

class TestSheet : public FlowSheet {
public:
  static constexpr std::string_view typeName = "TestSheet";
  static const std::string type_;

  TestSheet(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root)
      : Model(defaults, id, store, parent, root),
        VertexBase(defaults, id, store, parent, root),
        FlowSheet(defaults, id, store, parent, root),
        x("x", "Unknown of the user equation", 0.0, "", nullptr),
        y("y", "Right-hand side of the user equation", 0.0, "", nullptr) {
    addVariable(x);
    addVariable(y);
  }

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode, int) override {
    if (g) y = Value(g(x.toDouble()));
  }
  void makeUserEquations(std::list<Assignment*>::iterator& it) override {
    if (g)
      makeAssignment(it, x, y, "x", "x[i] + y[i]", 3, Orvan::Utility::ScalingMode::noscaling, 0.0,
                     10.0, One);
  }
  int sequential() override {
    return sequentialOverride > 0 ? sequentialOverride : FlowSheet::sequential();
  }
  bool supportsSimultaneous() override { return simultaneous; }
  const std::string& type() const override { return type_; }
  // Accelerates the sequential passes after the first ten by Wegstein's method.
  void useWegstein() { cutMethod_ = Orvan::Utility::CutsSolution::wegstein; }

  Quantity x;
  Quantity y;
  // The user equation's g; none by default.
  std::function<double(double)> g;
  int sequentialOverride = 0;
  bool simultaneous = true;
};

inline const std::string TestSheet::type_{TestSheet::typeName};

namespace testflowsheet {

inline void registerTestSheet() {
  if (!NodeFactory::registered("TestSheet"))
    NodeFactory::registerClass<TestSheet>(
        {.description = "Flowsheet of the tests", .category = "flowsheet"});
}

inline std::unique_ptr<TestSheet> newSheet(const std::string& tag = "FS") {
  registerTestSheet();
  Node* node =
      NodeFactory().create("TestSheet", Orvan::Persistency::Defaults(tag, "test flowsheet"), 0,
                           nullptr, nullptr, nullptr);
  return std::unique_ptr<TestSheet>(dynamic_cast<TestSheet*>(node));
}

inline Orvan::Persistency::Defaults unit(const std::string& tag) {
  return Orvan::Persistency::Defaults(tag, tag + " unit");
}

inline Orvan::Persistency::Defaults separator(const std::string& tag, int outlets = 2) {
  return Orvan::Persistency::Defaults(tag, tag + " unit")("nOutlets", outlets);
}

inline Orvan::Persistency::Defaults stream(const std::string& tag,
                                           const std::string& description = "") {
  return Orvan::Persistency::Defaults(tag, description.empty() ? tag + " stream" : description);
}

// FEED -> M1 -> MIX -> SEP -> PROD, SEP -> RECY -> M1: a recycle through a mixer and a
// separator, not yet torn.
inline std::unique_ptr<TestSheet> recycle() {
  auto fs = newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("Separator", separator("SEP"));
  fs->addStream("StreamVapor", stream("FEED"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("MIX"), "M1", "out", "SEP", "in");
  fs->addStream("StreamVapor", stream("PROD"), "SEP", "out1", "sink", "in");
  fs->addStream("StreamVapor", stream("RECY"), "SEP", "out2", "M1", "in");
  return fs;
}

// Components of the kernel and a private working directory per test.
class WithSheet : public testing::Test {
protected:
  void SetUp() override {
    testrouting::setKernelComponents();
    registerTestSheet();
    // A test that sets up again starts afresh: the former directory goes first.
    scratch_.reset();
    scratch_.emplace("orvan-flowsheet");
    previous_ = scratch_->previous();
    dir_ = scratch_->path();
  }
  void TearDown() override {
    scratch_.reset();
    components.clear();
  }
  bool exists(const std::string& file) const { return std::filesystem::exists(dir_ / file); }

  static std::set<std::string> childTags(FlowSheet& fs) {
    std::set<std::string> tags;
    for (Node& c : fs.children()) tags.insert(c.tag());
    return tags;
  }
  // "from:port -> to:port" of the edge with this tag.
  static std::string ends(FlowSheet& fs, const std::string& tag) {
    auto& e = dynamic_cast<EdgeBase&>(fs.at(tag));
    return e.fromTAG.value + ":" + e.fromPort.value + " -> " + e.toTAG.value + ":" + e.toPort.value;
  }
  static Stream& streamAt(FlowSheet& fs, const std::string& tag) {
    return dynamic_cast<Stream&>(fs.at(tag));
  }

  std::optional<orvantesting::ScratchDirectory> scratch_;
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

// The kernel's components with Gross and Sadowski's non-associating PC-SAFT parameters.
class WithPcsaftSheet : public WithSheet {
protected:
  void SetUp() override {
    WithSheet::SetUp();
    // A stream built first sizes the parameter store to the component list.
    holder_ = testrouting::stream("H", "StreamPcsaftVapor");
    orvantesting::setKernelPcsaftParameters();
  }
  void TearDown() override {
    holder_.reset();
    Phase::PcsaftParameters::resize(0);
    WithSheet::TearDown();
  }
  std::unique_ptr<Stream> holder_;
};

}  // namespace testflowsheet
