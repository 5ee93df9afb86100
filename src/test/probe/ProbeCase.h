#pragma once

// A small stand-in case for the tests of the case functions and the command line: a
// flowsheet-category model "KernelProbeCase" with one child part, a string option "mode"
// and a preset "KernelProbeCase<loud>" fixing it; "KernelProbePart" is not instantiable.
//
// calculate: ratio = PART.flow / A (kmol/s over m2, as a plain number); an area above 100 m2 is
// recorded as an error on the model (the calculation goes on), a negative area throws. setup sets B
// to 5 m2.

#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/core/Model.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class ProbePart : public Model {
public:
  static constexpr std::string_view typeName = "KernelProbePart";
  ProbePart(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::unit; }
  void calculate(int) override { setCalculated(); }
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  Quantity flow;
};

class ProbeCase : public Model {
public:
  static constexpr std::string_view typeName = "KernelProbeCase";
  ProbeCase(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::flowsheet; }
  void calculate(int level) override;
  void setup() override;
  void initializeNonPersistents() override { ++nonPersistentsInitialised; }
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  String mode;
  Quantity A;
  Quantity B;
  Quantity ratio;
  int nonPersistentsInitialised = 0;
  // The largest global verbosity a calculation of this object ran at.
  int loudestCalculation = -1000;
};

// Registers the two types and the preset once per process.
void registerProbeTypes();
