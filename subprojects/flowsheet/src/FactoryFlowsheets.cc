#include "orvan/flowsheet/FactoryFlowsheets.h"

#include <string>
#include <vector>

#include "orvan/flowsheet/Terminator.h"
#include "orvan/persistency/IntegerOption.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/StringOption.h"

std::int32_t FactoryFlowsheets::count_ = 0;

namespace {

using Orvan::Persistency::IntegerOption;
using Orvan::Persistency::StringOption;

// Every composite type: never instantiable, no quantity options.
template <class T>
void registerClass(const std::string& description, const std::string& category,
                   const std::string& icon, double width, double height,
                   const std::vector<IntegerOption>& integerOptions = {},
                   const std::vector<StringOption>& stringOptions = {}) {
  NodeFactory::registerType<T>(std::string(T::typeName), description, category, false,
                               integerOptions, stringOptions, {}, icon, width, height);
}

}  // namespace

// The published list keeps the registration order of the full table; the composite units
// built later take their rows in place after "Terminator": "ReboilerCrossFlow", "Decanter",
// "LiquidRingVacuumPump", "PressureSwingAbsorption", "Column", "ColumnSection",
// "RatingColumnTraySieve", "Zone", "MultiStage", "CompressionStage" and the three
// "MultiCompressorIntercooled" trains.
FactoryFlowsheets::FactoryFlowsheets() {
  if (count_++ != 0) return;
  registerClass<Terminator>("Source or sink of all streams entering a flowsheet", "unit", "", 100, 100);
  // Rows 2 to 14 come here.
}

FactoryFlowsheets::~FactoryFlowsheets() { --count_; }

namespace {
// The module's own instance; the kernel's start-up builds another, which only counts.
FactoryFlowsheets factoryFlowsheets;
}  // namespace
