/*
 * Supplies model types with a fixed set of variables, so that tests can exercise the model base
 * without a real calculation. The constructor hands the members to the base, and the second type
 * inherits all of that under another type text. A test gets a model either through the node
 * factory, once the types are registered, or directly from makeModel.
 */
#pragma once

// A small concrete model for the tests of the model base: a temperature, a pressure, a
// molar flow and a per-component vector x. Registered as "TestModel".

#include <vector>

#include "orvan/core/Model.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/Value.h"

class TestModel : public Model {
public:
  TestModel(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root)
      : Model(std::move(defaults), id, store, parent, root),
        T("T", "temperature", 300.0, "K", nullptr),
        P("P", "pressure", 1e5, "Pa", nullptr),
        ndot("ndot", "molar flow", 1.0, "kmol/s", nullptr) {
    typeText_ = "TestModel";
    addVariable(T);
    addVariable(P);
    addVariable(ndot);
    addComponentVectorVariable(x, "x", "molar fraction", Value(0.0));
  }

  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::unit; }
  // Marks the model as calculated without touching a variable, so values set by a test survive.
  void calculate(int) override { setCalculated(); }
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  Quantity T;
  Quantity P;
  Quantity ndot;
  std::vector<Quantity> x;
};

class TestModelOther : public TestModel {
public:
  TestModelOther(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root)
      : TestModel(std::move(defaults), id, store, parent, root) {
    // Must follow the base constructor, which has already set the text to TestModel.
    typeText_ = "TestModelOther";
  }
};

inline void registerTestModel() {
  // The guard lets several tests in one process call this without registering a name twice.
  if (!NodeFactory::registered("TestModel"))
    NodeFactory::registerType<TestModel>("TestModel", "model for tests", "unit", true, {}, {}, {});
  if (!NodeFactory::registered("TestModelOther"))
    NodeFactory::registerType<TestModelOther>("TestModelOther", "another model type", "unit", true,
                                              {}, {}, {});
}

inline TestModel makeModel(const std::string& tag) {
  return TestModel(Orvan::Persistency::Defaults(tag), 0, nullptr, nullptr, nullptr);
}
