#pragma once
// A host flowsheet for the multi-stage membrane modules, fed as the kernel's
// testbeds feed their unit "GM": one feed (and a sweep for two-feed modules)
// from the source into the module, its products to the sink. The host asks for
// as many sequential passes as its nested modules. The fixture gives every test
// the kernel's components and a private working directory, since scheduling
// writes its drawings there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "membranes/Membrane12Cstr.h"
#include "membranes/Membrane12Rtsc.h"
#include "multistage/MembraneMulti12.h"
#include "multistage/MembraneMultiLinear.h"
#include "multistage/MembraneMultiRtsc.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ScratchDirectory.h"

class MultistageHost : public FlowSheet {
public:
  static constexpr std::string_view typeName = "MultistageHost";
  static const std::string type_;

  MultistageHost(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root)
      : Model(defaults, id, store, parent, root),
        VertexBase(defaults, id, store, parent, root),
        FlowSheet(defaults, id, store, parent, root) {}

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode, int) override {}
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  int sequential() override {
    int n = 5;
    for (Node& child : children())
      if (auto* f = dynamic_cast<FlowSheet*>(&child)) n = std::max(n, f->sequential());
    return n;
  }
  const std::string& type() const override { return type_; }
};

inline const std::string MultistageHost::type_{MultistageHost::typeName};

namespace testmultistage {

using Orvan::Persistency::Defaults;

constexpr double bar = 1e5;

// The membrane types come from the kernel's registry (FactoryTolvek); the host is the tests'.
inline void registerTypes() {
  if (!NodeFactory::registered("MultistageHost"))
    NodeFactory::registerClass<MultistageHost>(
        {.description = "Host of the tests", .category = "flowsheet"});
}

template <class T = Node>
std::unique_ptr<T> create(const std::string& type, Defaults options) {
  Node* node = NodeFactory().create(type, std::move(options), 0, nullptr, nullptr, nullptr);
  T* typed = dynamic_cast<T*>(node);
  if (typed == nullptr) delete node;
  return std::unique_ptr<T>(typed);
}

// Tags of a flowsheet's children of one kind ("stream" or units), in creation
// order.
inline std::vector<std::string> streamTags(FlowSheet& f) {
  std::vector<std::string> tags;
  for (Node& child : f.children())
    if (dynamic_cast<Stream*>(&child)) tags.push_back(child.tag());
  return tags;
}
inline std::vector<std::string> unitTags(FlowSheet& f) {
  std::vector<std::string> tags;
  for (Node& child : f.children())
    if (!dynamic_cast<Stream*>(&child)) tags.push_back(child.tag());
  return tags;
}

inline Stream& streamOf(Object& f, const std::string& tag) {
  return dynamic_cast<Stream&>(f.at(tag));
}

inline double ndot(Object& f, const std::string& tag) {
  return streamOf(f, tag).Tphase->totalFlow().toDouble();
}

// The testbeds' membrane: permeances of CO2, CH4, H2O, N2 (O2 keeps 1 GPU),
// area and retentate pressure drop; Ppermeate only for one-feed modules.
inline void setTestbedMembrane(Object& host, bool oneFeed) {
  const double gpu[] = {100, 3.3333333333333335, 150, 2};
  for (int j = 0; j < 4; ++j) host.Q("GM.permeance", j) = Value(gpu[j], "GPU");
  if (oneFeed) host.Q("GM.Ppermeate") = Value(1.2, "bar");
  host.Q("GM.A") = Value(20.0, "m2");
  host.Q("GM.deltaPretentate") = Value(0.5, "bar");
}

class WithHost : public testing::Test {
protected:
  void SetUp() override {
    testrouting::setKernelComponents();
    registerTypes();
    scratch_.emplace("orvan-multistage");
  }
  void TearDown() override {
    scratch_.reset();
    components.clear();
  }

  // A host holding the module of that type as "GM", with FEED (and
  // PERMEATESWEEP when twoFeeds) in and PERMEATE and RETENTATE out, set up and
  // fed as the testbeds are.
  std::unique_ptr<MultistageHost> host(const std::string& type, Defaults options, bool twoFeeds) {
    auto h = create<MultistageHost>("MultistageHost", Defaults("TB", "test bed"));
    h->addUnit(type, options.relay("GM", "Gas membrane unit"));
    if (twoFeeds) {
      h->addStream("StreamVapor", Defaults("FEED", "feed"), "source", "out", "GM", "retein");
      h->addStream("StreamVapor", Defaults("PERMEATESWEEP", "sweep"), "source", "out", "GM",
                   "permin");
      h->addStream("StreamVapor", Defaults("RETENTATE", "retentate"), "GM", "reteout", "sink",
                   "in");
      h->addStream("StreamVapor", Defaults("PERMEATE", "permeate"), "GM", "permout", "sink", "in");
    } else {
      h->addStream("StreamVapor", Defaults("FEED", "feed"), "source", "out", "GM", "feed");
      h->addStream("StreamVapor", Defaults("PERMEATE", "permeate"), "GM", "permeate", "sink", "in");
      h->addStream("StreamVapor", Defaults("RETENTATE", "retentate"), "GM", "retentate", "sink",
                   "in");
    }
    h->setup();
    setTestbedMembrane(*h, !twoFeeds);
    testrouting::setState(streamOf(*h, "FEED"), 6.5 * bar, twoFeeds ? 343.15 : 333.15, 0.001);
    if (twoFeeds)
      testrouting::setState(streamOf(*h, "PERMEATESWEEP"), 1.2 * bar, 333.15, 0.0001,
                            {1, 0, 0, 0, 0});
    return h;
  }

  std::optional<orvantesting::ScratchDirectory> scratch_;
};

}  // namespace testmultistage
