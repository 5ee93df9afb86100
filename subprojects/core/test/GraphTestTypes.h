/*
 * Gives the graph tests objects whose numbers they set by hand: the solving hooks do nothing, and
 * balances are plain fields. A stream answers the questions of EdgeMaterial from its phase child,
 * so a value written by setFlow is what a caller reads back through the total flow and enthalpy
 * methods. registerGraphTestTypes has to run before a StreamTest is built, since the constructor
 * asks for that child by type name.
 */
#pragma once

// Small concrete graph elements for the tests of vertices, edges, connectivity and the
// report writers: a phase with mass flows and enthalpy, a material stream ("StreamTest")
// with its total phase "Tphase", an edge that is not a stream, a unit and a flowsheet.

#include <string>
#include <vector>

#include "orvan/core/Connectivity.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/core/EdgeMaterial.h"
#include "orvan/core/Model.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/Value.h"

using Orvan::Persistency::Defaults;

// A phase that only stores values. The quantities keep what a test or StreamTest::setFlow assigns,
// because calculate is empty.
class PhaseTest : public Model {
public:
  PhaseTest(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
            Persistent* root)
      : Model(std::move(defaults), id, store, parent, root),
        mdot("mdot", "mass flow", 0.0, "kg/s", nullptr),
        h("h", "specific enthalpy", 0.0, "J/kg", nullptr),
        ndot("ndot", "molar flow", 0.0, "kmol/s", nullptr) {
    typeText_ = "PhaseTest";
    addVariable(mdot);
    addVariable(h);
    addVariable(ndot);
    // mdotcomps starts as an empty vector and gets its entries from this call. Code that loops
    // over the components relies on its size afterwards.
    addComponentVectorVariable(mdotcomps, "mdotcomps", "mass flow", Value(0.0, "kg/s"));
  }
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::phase; }
  void calculate(int) override {}
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  Quantity mdot;
  Quantity h;
  Quantity ndot;
  std::vector<Quantity> mdotcomps;
};

class StreamTest : public EdgeBase, public EdgeMaterial {
public:
  // Model is a virtual base, so the most derived class has to construct it itself, and the Model
  // arguments passed on by EdgeBase are ignored. defaults is copied and not moved, because it is
  // used for both bases.
  StreamTest(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
             Persistent* root)
      : Model(defaults, id, store, parent, root),
        EdgeBase(defaults, id, store, parent, root),
        P("P", "pressure", 1e5, "Pa", nullptr),
        T("T", "temperature", 300.0, "K", nullptr) {
    typeText_ = "StreamTest";
    addVariable(P);
    addVariable(T);
    // Creates the child through its registered type name and keeps a typed pointer to it.
    // StreamTest never deletes that pointer.
    Tphase = my_cast<PhaseTest*>(addChild("PhaseTest", Defaults("Tphase", "total phase")),
                                 __PRETTY_FUNCTION__);
  }
  void go(SolutionMode, int) override {}
  void calculate(int) override {}
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  const Value& totalMassFlow() const override { return Tphase->mdot; }
  // Returns a reference into the phase, so a later setFlow shows through it. j must be a valid
  // component index from 0, as the access is not range checked.
  const Value& totalComponentMassFlow(int j) const override {
    return Tphase->mdotcomps[static_cast<std::size_t>(j)];
  }
  // A null pointer tells the caller that the stream has no enthalpy. Tests choose this case by
  // clearing withProperties.
  const Value* totalSpecificEnthalpy() const override {
    return withProperties ? &Tphase->h : nullptr;
  }

  // Sets the total phase's mass flow (kg/s), split over the components by the fractions,
  // and its specific enthalpy (J/kg).
  void setFlow(double kgPerSecond, double jPerKg, std::vector<double> fractions = {}) {
    Tphase->mdot = Value(kgPerSecond, "kg/s");
    Tphase->h = Value(jPerKg, "J/kg");
    // Missing fractions count as 0 and surplus ones are ignored; nothing is normalised. With two
    // components, 2 kg/s and fractions {0.25} give 0.5 and 0 kg/s. Without fractions, all
    // component flows become 0 while the total keeps its value.
    for (std::size_t j = 0; j < Tphase->mdotcomps.size(); ++j)
      Tphase->mdotcomps[j] = Value(j < fractions.size() ? fractions[j] * kgPerSecond : 0.0, "kg/s");
  }

  Quantity P;
  Quantity T;
  PhaseTest* Tphase = nullptr;
  bool withProperties = true;
};

// An edge that carries no material.
class EdgeTest : public EdgeBase {
public:
  EdgeTest(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent, Persistent* root)
      : Model(defaults, id, store, parent, root), EdgeBase(defaults, id, store, parent, root) {
    typeText_ = "EdgeTest";
  }
  void go(SolutionMode, int) override {}
  void calculate(int) override {}
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
};

// A unit whose balances are whatever the test stores in expectedMass and expectedEnergy; they are
// not worked out from connected streams.
class UnitTest : public Connectivity {
public:
  // VertexBase is a virtual base like Model, so this constructor must name both, and so must
  // classes derived from it.
  UnitTest(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent, Persistent* root)
      : Model(defaults, id, store, parent, root),
        VertexBase(defaults, id, store, parent, root),
        Connectivity(defaults, id, store, parent, root) {
    typeText_ = "UnitTest";
  }
  void go(SolutionMode, int) override {}
  void calculate(int) override {}
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
  Value massBalance() const override { return expectedMass; }
  Value energyBalance() const override { return expectedEnergy; }

  Value expectedMass = Value(0.0, "kg/s");
  Value expectedEnergy = Value(0.0, "W");
};

class FlowsheetTest : public UnitTest {
public:
  FlowsheetTest(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
                Persistent* root)
      : Model(defaults, id, store, parent, root),
        VertexBase(defaults, id, store, parent, root),
        UnitTest(defaults, id, store, parent, root) {
    // Runs after the UnitTest constructor body and so replaces the type text stored there.
    typeText_ = "FlowsheetTest";
  }
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::flowsheet; }
};

inline void registerGraphTestTypes() {
  // Makes repeated calls harmless, so each test can call this first. PhaseTest stands for the
  // whole group because the five types are registered together.
  if (NodeFactory::registered("PhaseTest")) return;
  NodeFactory::registerType<PhaseTest>("PhaseTest", "phase for tests", "phase", true, {}, {}, {});
  NodeFactory::registerType<StreamTest>("StreamTest", "stream for tests", "stream", true, {}, {},
                                        {});
  NodeFactory::registerType<EdgeTest>("EdgeTest", "edge without material", "stream", true, {}, {},
                                      {});
  NodeFactory::registerType<UnitTest>("UnitTest", "unit for tests", "unit", true, {}, {}, {},
                                      "mixer", 60, 40);
  NodeFactory::registerType<FlowsheetTest>("FlowsheetTest", "flowsheet for tests", "flowsheet",
                                           true, {}, {}, {}, "flowsheet", 200, 100);
}

// The second line of an error message, the one that says what went wrong.
inline std::string reasonOf(const std::string& message) {
  // "a\nb\nc" gives "b", and "a\nb" gives "b" as well, since the rest is taken when there is no
  // second line break. A message of one line is returned whole.
  const auto first = message.find('\n');
  if (first == std::string::npos) return message;
  const auto second = message.find('\n', first + 1);
  return message.substr(first + 1,
                        second == std::string::npos ? std::string::npos : second - first - 1);
}
