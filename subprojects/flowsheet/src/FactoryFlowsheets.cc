/*
 * Registers the composite unit types with the node factory, with the description, category,
 * drawing data and creation options of each, and supplies the two lists of stream types that the
 * column's options refer to. Registration runs in the constructor, and a shared count lets just
 * the first instance do it. The instance at namespace scope makes it happen during static
 * initialisation, so no explicit call is needed here. The column's record names both lists by
 * string, so the names of the lists and that record have to change together.
 */
#include "orvan/flowsheet/FactoryFlowsheets.h"

#include "orvan/core/Enumerator.h"
#include "orvan/flowsheet/Column.h"
#include "orvan/flowsheet/ColumnSection.h"
#include "orvan/flowsheet/CompressionStage.h"
#include "orvan/flowsheet/Decanter.h"
#include "orvan/flowsheet/LiquidRingVacuumPump.h"
#include "orvan/flowsheet/MultiCompressorIntercooled.h"
#include "orvan/flowsheet/MultiStage.h"
#include "orvan/flowsheet/PressureSwingAbsorption.h"
#include "orvan/flowsheet/RatingColumnTraySieve.h"
#include "orvan/flowsheet/ReboilerCrossFlow.h"
#include "orvan/flowsheet/Terminator.h"
#include "orvan/flowsheet/Zone.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/utility/Option.h"

// The literal makes this constant initialisation, so the zero is in place before dynamic
// initialisation starts in any translation unit. A value computed at run time could be written
// after an early instance had counted itself, and registration would then run twice.
std::int32_t FactoryFlowsheets::count_ = 0;

namespace {
// Adds the options in the order of the list. The pairs hold bare pointers, so the text behind them
// must stay valid for the whole call, as string literals do.
Orvan::Core::Enumerator enumeratorOf(
    const char* name, const char* description,
    std::initializer_list<std::pair<const char*, const char*>> options) {
  Orvan::Core::Enumerator enumerator(name, description);
  for (const auto& [option, text] : options)
    enumerator.addOption(Orvan::Utility::Option(option, text));
  return enumerator;
}
}  // namespace

// The stream types a column's vapour+condensate streams ("typeU") may name.
Orvan::Core::Enumerator FactoryFlowsheets::streamVCEnum() {
  // The first entry is also the default that the column's registration gives for "typeU", so
  // renaming it here alone would leave that default outside its list. Each call builds a new
  // enumerator and returns it by value.
  return enumeratorOf(
      "streamVCEnum", "Vapor+condensate stream type enumerator",
      {{"StreamIdealLiquidVapor", "Ideal Liquid Vapor stream"},
       {"StreamNrtl1LiquidVapor", "Nrtl1 liquid and ideal vapor stream"},
       {"StreamNrtl2LiquidVapor", "Nrtl2 liquid and ideal vapor stream"},
       {"StreamIdealLiquidSolidVapor", "Ideal Liquid Solid Vapor stream"},
       {"StreamNrtl1LiquidSolidVapor", "Nrtl1 liquid and ideal vapor and solid stream"},
       {"StreamNrtl2LiquidSolidVapor", "Nrtl2 liquid and ideal vapor and solid stream"},
       {"StreamKwongRedlichSoaveLiquidSolidVapor",
        "Equation of state liquid and vapor and ideal solid stream"},
       {"StreamKwongRedlichSoaveLiquidVapor", "Equation of state liquid and vapor stream"}});
}

// The stream types a column's condensate streams ("typeW") may name.
Orvan::Core::Enumerator FactoryFlowsheets::streamCEnum() {
  // "StreamLiquid" doubles as the registered default of "typeW" and must stay in the list for that
  // reason.
  return enumeratorOf("streamCEnum", "Condensate stream type enumerator",
                      {{"StreamLiquid", "Ideal Liquid stream"},
                       {"StreamLiquidSolid", "Ideal Liquid Solid stream"},
                       {"StreamNrtl1LiquidSolid", "Nrtl1 liquid and and solid stream"},
                       {"StreamNrtl2LiquidSolid", "Nrtl2 liquid and solid stream"},
                       {"StreamKwongRedlichSoaveLiquid", "Equation of state liquid stream"}});
}

// One line per type in the published order.
FactoryFlowsheets::FactoryFlowsheets() {
  // The postfix increment compares the old count: the first instance sees 0 and registers, the
  // second sees 1 and returns with the count at 2. The count rises on both paths, which the
  // destructor's unconditional decrement relies on.
  if (count_++ != 0) return;
  // Composite types are never instantiable and have no quantity options.
  NodeFactory::registerClass<Terminator>(
      {.description = "Source or sink of all streams entering a flowsheet", .category = "unit"});
  // Members left out of a record, such as the icon and its size here, keep the defaults of the
  // record type.
  NodeFactory::registerClass<ReboilerCrossFlow>(
      {.description = "Vertical shell and tube water steam heated reboiler", .category = "unit"});
  // Designated initialisers must follow the order in which the record declares its members, so a
  // further field goes in at its declared place, not simply at the end.
  NodeFactory::registerClass<Decanter>({.description = "Vapor-Liquid-Liquid decanter",
                                        .category = "flowsheet",
                                        .icon = "Decanter",
                                        .width = 99.986,
                                        .height = 59.999771});
  NodeFactory::registerClass<LiquidRingVacuumPump>({.description = "Liquid ring vacuum pump",
                                                    .category = "flowsheet",
                                                    .icon = "LiquidRingVacuumPump",
                                                    .width = 200,
                                                    .height = 232.5});
  NodeFactory::registerClass<PressureSwingAbsorption>({.description = "Pressure Swing Absorbtion",
                                                       .category = "flowsheet",
                                                       .icon = "Column",
                                                       .width = 60,
                                                       .height = 199.875});
  // The limits hold for each option by itself: at least 2 stages, a feed stage of at least 1, and
  // the largest 32-bit signed integer as upper bound of both. Nothing in the record ties the feed
  // stage to the number of stages.
  NodeFactory::registerClass<Column>(
      {.description = "Distillation column",
       .category = "flowsheet",
       .integerOptions = {{"stages", "total number of stages", 2, 2, 2147483647},
                          {"feedStage", "position of the feed stage", 1, 1, 2147483647}},
       .stringOptions = {{"typeU", "the type of the vapor+condensate stream",
                          "StreamIdealLiquidVapor", "streamVCEnum"},
                         {"typeW", "the type of the condensate stream", "StreamLiquid",
                          "streamCEnum"}},
       .icon = "Column",
       .width = 60,
       .height = 199.875});
  NodeFactory::registerClass<ColumnSection>({.description = "Section of a distillation column",
                                             .category = "flowsheet",
                                             .icon = "MultiStage",
                                             .width = 80,
                                             .height = 20});
  NodeFactory::registerClass<RatingColumnTraySieve>(
      {.description = "Rating model for sieve trays", .category = "option"});
  NodeFactory::registerClass<Zone>(
      {.description = "Zone of a vertical shell and tube water steam fed thermosiphon",
       .category = "unit"});
  NodeFactory::registerClass<MultiStage>({.description = "Generic multi-stage countercurrent unit",
                                          .category = "unit",
                                          .icon = "MultiStage",
                                          .width = 80,
                                          .height = 20});
  NodeFactory::registerClass<CompressionStage>(
      {.description = "Single compression stage", .category = "flowsheet"});
  // Each stage count is a type of its own and needs its own record. It also needs a matching
  // explicit instantiation beside the template's member definitions, since those are not in a
  // header.
  NodeFactory::registerClass<MultiCompressorIntercooled<1>>(
      {.description = "Single stage compressor with cooler",
       .category = "unit",
       .icon = "MultiStage",
       .width = 80,
       .height = 20});
  NodeFactory::registerClass<MultiCompressorIntercooled<2>>(
      {.description = "2-stage intercooled compressor",
       .category = "unit",
       .icon = "MultiStage",
       .width = 80,
       .height = 20});
  NodeFactory::registerClass<MultiCompressorIntercooled<3>>(
      {.description = "3-stage intercooled compressor",
       .category = "unit",
       .icon = "MultiStage",
       .width = 80,
       .height = 20});
}

// Balances the constructor's increment and nothing more: the registered types are not withdrawn
// here.
FactoryFlowsheets::~FactoryFlowsheets() { --count_; }

namespace {
// The module's own instance; the kernel's start-up builds another, which only counts.
FactoryFlowsheets factoryFlowsheets;
}  // namespace
