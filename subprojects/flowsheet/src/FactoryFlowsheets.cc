#include "orvan/flowsheet/FactoryFlowsheets.h"

#include "orvan/flowsheet/Terminator.h"
#include "orvan/persistency/NodeFactory.h"

std::int32_t FactoryFlowsheets::count_ = 0;

// The published list keeps the registration order of the full table; the composite units
// built later take their rows in place after "Terminator": "ReboilerCrossFlow", "Decanter",
// "LiquidRingVacuumPump", "PressureSwingAbsorption", "Column", "ColumnSection",
// "RatingColumnTraySieve", "Zone", "MultiStage", "CompressionStage" and the three
// "MultiCompressorIntercooled" trains.
FactoryFlowsheets::FactoryFlowsheets() {
  if (count_++ != 0) return;
  // Composite types are never instantiable and have no quantity options.
  NodeFactory::registerClass<Terminator>(
      {.description = "Source or sink of all streams entering a flowsheet", .category = "unit"});
  // Rows 2 to 14 come here.
}

FactoryFlowsheets::~FactoryFlowsheets() { --count_; }

namespace {
// The module's own instance; the kernel's start-up builds another, which only counts.
FactoryFlowsheets factoryFlowsheets;
}  // namespace
