#pragma once

// One small model for the report tests: a flowsheet FS holding a stream S1 (total phase
// Tphase and a vapour phase V) and a unit U<1> with messages. Texts hold the characters
// that reports must escape.

#include <memory>

#include "GraphTestTypes.h"
#include "orvan/core/testing/FakeComponentList.h"

struct ReportModel {
  ReportModel() {
    registerGraphTestTypes();
    fs = std::make_unique<FlowsheetTest>(Defaults("FS", "plant <main>"), 0, nullptr, nullptr,
                                         nullptr);
    s1 = my_cast<StreamTest*>(fs->addChild("StreamTest", Defaults("S1", "feed stream")), "test");
    unit = my_cast<UnitTest*>(fs->addChild("UnitTest", Defaults("U<1>", "mixer <a>")), "test");
    vapour = my_cast<PhaseTest*>(s1->addChild("PhaseTest", Defaults("V", "vapour")), "test");
    s1->setFlow(2.5, -1234.5678, {0.4, 0.6});
    s1->Tphase->ndot = Value(0.125, "kmol/s");
    s1->P = Value(3.5, "bar");
    s1->P.setInput();
    s1->toTAG = "U<1>";
    s1->toPort = "in1 & \"main\" <'a'>";
    vapour->mdot = Value(1.5, "kg/s");
    vapour->h = Value(2e-7, "J/kg");
    unit->reportError("T > Tmax & \"bad\"");
    unit->reportError("second");
    unit->reportWarning("low <flow>");
    unit->maxNIn = 2;
  }

  FakeComponentList components{{"CO2", "CH4"}};
  std::unique_ptr<FlowsheetTest> fs;
  StreamTest* s1 = nullptr;
  UnitTest* unit = nullptr;
  PhaseTest* vapour = nullptr;
};
