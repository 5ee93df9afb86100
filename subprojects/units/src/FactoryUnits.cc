/*
 * Fills the NodeFactory tables with the unit operations, their embedded options and their presets,
 * as a side effect of constructing a FactoryUnits object during program start-up. A class row
 * describes a C++ type and the options it takes; a preset row adds a second name for the same type
 * with one option already fixed, built by one of two small helpers. All instances share one
 * counter, so the first constructor to run does the registering and the others only count. The
 * tables must exist before that, and the sequence of calls is itself data, because it becomes the
 * order of the published list.
 */
#include "orvan/units/FactoryUnits.h"

// The start-up guards first, in this order: the derivative contexts, then the registry
// tables, so that both exist before the registry object below registers.
// clang-format off
#include "orvan/value/ActiveInitializer.h"
#include "orvan/persistency/NodeFactory.h"
// clang-format on

#include <string>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/IntegerOption.h"
#include "orvan/persistency/StringOption.h"
#include "orvan/units/Compressor.h"
#include "orvan/units/Degasser.h"
#include "orvan/units/Divider.h"
#include "orvan/units/Exchanger.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/FlashSplitter.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/units/HtuNtu.h"
#include "orvan/units/Mixer.h"
#include "orvan/units/MultiExchanger.h"
#include "orvan/units/MultiReactionTransfer.h"
#include "orvan/units/Multiplier.h"
#include "orvan/units/Pipe.h"
#include "orvan/units/Pump.h"
#include "orvan/units/RatingHeatShellAndTubeFallingFilmReboiler.h"
#include "orvan/units/RatingHeatShellAndTubeHeater.h"
#include "orvan/units/RatingHeatShellAndTubeRecovery.h"
#include "orvan/units/RatingHeatShellAndTubeThermosiphon.h"
#include "orvan/units/Selector.h"
#include "orvan/units/Separator.h"
#include "orvan/units/Splitter.h"

// Constant initialization sets this to zero before any constructor of a static object runs. A
// FactoryUnits object in another translation unit may therefore be built before the one below and
// still read a valid 0.
std::int32_t FactoryUnits::count_ = 0;

namespace {

using Orvan::Persistency::Defaults;
using Orvan::Persistency::IntegerOption;
using Orvan::Persistency::StringOption;

// A preset fixing one integer option; it shows its base type's icon at 100 by 100.
template <class T>
void registerPreset(const std::string& name, const std::string& description,
                    const std::string& option, int value) {
  // The qualified name calls the factory's own template, not this helper again. The option is
  // passed as plain text, so it must be spelled exactly as in the class's registration; the
  // compiler cannot notice a mismatch. For "Separator<3>" the pair handed over is "nOutlets" and
  // 3.
  NodeFactory::registerPreset<T>(
      name, {.description = description, .fixed = Defaults("", "")(option, value)});
}

// A preset fixing the internal stream type of a flash splitter or degasser.
template <class T>
void registerStreamPreset(const std::string& stream, const std::string& description) {
  // The preset name is composed, so it cannot drift from the class name: "Separator" as typeName
  // and "X" as stream would give "Separator<X>". The typeName is a string_view and is converted
  // first because the concatenation needs a std::string on its left. The same stream text goes
  // into the name and into the fixed option, so a misspelled stream yields a preset that names a
  // stream type nobody registered.
  NodeFactory::registerPreset<T>(
      std::string(T::typeName) + "<" + stream + ">",
      {.description = description, .fixed = Defaults("", "")("embeddedTypeStream", stream)});
}

}  // namespace

// The published list keeps the registration order of the full table. The units built
// later take their places among these rows:
//   row 1, before "Mixer": "Divider";
//   rows 4 to 7, after "Separator<3>": "FlashDrum", "Degasser", "Splitter", "FlashSplitter"
//     with its two presets;
//   rows 8 to 11: "HtuNtu", "Multiplier", "Exchanger", "Compressor";
//   row 12: "MultiExchanger" (marked below);
//   rows 13 to 21: "FlashDegasser" with its ten presets, "HeatTransfer", the four
//     shell-and-tube rating options, "Pipe", "Pump", "Selector";
//   rows 22 and 23, last: "MultiReaction<2>", "MultiReactionTransfer".
FactoryUnits::FactoryUnits() {
  // The comparison uses the value before the increment: the first instance sees 0 and registers,
  // the second sees 1 and returns. The count also rises on the early return, so that each
  // destructor has an increment to take back.
  if (count_++ != 0) return;
  // Designated initializers must follow the declaration order of the members, so a field added to
  // one of these rows has to go in its proper place. Fields left out keep the defaults of the
  // description type. Moving a row compiles without complaint but changes the published order.
  NodeFactory::registerClass<Divider>({.description = "Multi-stream divider",
                                       .category = "unit",
                                       .icon = "Divider",
                                       .width = 73,
                                       .height = 83.46875});
  // Units and embedded options alike are never instantiable and have no quantity options.
  NodeFactory::registerClass<Mixer>({.description = "Multi-stream mixer",
                                     .category = "unit",
                                     .icon = "Mixer",
                                     .width = 73,
                                     .height = 83.4375});
  // The upper bound is merely the largest 32-bit signed integer. The effective limit is
  // Connectivity::maxPortNumber, which the Separator constructor enforces, so a count accepted by
  // this range can still be refused when the unit is built. The lower bound 2 agrees with the
  // constructor's own minimum.
  NodeFactory::registerClass<Separator>(
      {.description = "Parameterized separator with many inlets and X outlets",
       .category = "unit",
       .integerOptions = {IntegerOption("nOutlets", "The number of outlets", 2, 2, 2147483647)},
       .icon = "Separator",
       .width = 60,
       .height = 99.985695});
  // The digit inside the name is only text and nothing here parses it. The count comes from the
  // last argument, so name, description and value must be changed together.
  registerPreset<Separator>("Separator<2>", "Separator with many inlets and 2 outlets", "nOutlets",
                            2);
  registerPreset<Separator>("Separator<3>", "Separator with many inlets and 3 outlets", "nOutlets",
                            3);
  NodeFactory::registerClass<FlashDrum>(
      {.description = "Optionally reactive flash drum with many inlets and one outlet",
       .category = "unit",
       .icon = "FlashDrum",
       .width = 60,
       .height = 99.985695});
  NodeFactory::registerClass<Degasser>(
      {.description = "Degasser with one vapor phase outlet and a fluid / condensate / solid "
                      "phase outlet",
       .category = "unit",
       .icon = "FlashDrum",
       .width = 60,
       .height = 99.985695});
  // No outlet count is declared, unlike for Separator: the number of outlets needed follows from
  // the inlet's phases and is checked when the unit calculates. An inlet with three phases needs
  // out1 to out3 connected without gaps.
  NodeFactory::registerClass<Splitter>({.description = "Stream phase separator",
                                        .category = "unit",
                                        .icon = "Divider",
                                        .width = 73,
                                        .height = 83.46875});
  // The option name must stay identical to the one registerStreamPreset fixes. Renaming it here
  // alone would leave the presets setting an option this class does not declare.
  NodeFactory::registerClass<FlashSplitter>(
      {.description = "Parameterized vertex model to represent an (optionally) reactive Flash "
                      "drum with many inlets and X outlets",
       .category = "unit",
       .stringOptions = {StringOption("embeddedTypeStream", "internal flash type",
                                      "StreamIdealLiquidSolid", "streamEnum")},
       .icon = "FlashDrum",
       .width = 60,
       .height = 99.985695});
  // FlashSplitter is an ordinary class, not a template; the angle brackets in the registered name
  // are characters of a string. The preset fixes the same stream that the option has as its
  // default.
  registerStreamPreset<FlashSplitter>(
      "StreamIdealLiquidSolid",
      "Optionally reactive ideal flash drum with many inlets and 2 outlets, one liquid and one "
      "solid");
  // Only the stream type is fixed. The three outlets mentioned in the text are not passed as a
  // value.
  registerStreamPreset<FlashSplitter>(
      "StreamIdealLiquidSolidVapor",
      "Optionally reactive ideal flash drum with many inlets and 3 outlets, one liquid, one solid "
      "and one vapor");
  NodeFactory::registerClass<HtuNtu>(
      {.description = "Absorber or stripper with countercurrent multicomponent mass transfer of "
                      "dilute components",
       .category = "unit",
       .icon = "Column",
       .width = 60,
       .height = 199.875});
  NodeFactory::registerClass<Multiplier>({.description = "Stream multiplier",
                                          .category = "unit",
                                          .icon = "Multiplier",
                                          .width = 73,
                                          .height = 83.46875});
  NodeFactory::registerClass<Exchanger>({.description = "Rating heat exchanger",
                                         .category = "unit",
                                         .icon = "Exchanger",
                                         .width = 80,
                                         .height = 80});
  NodeFactory::registerClass<Compressor>({.description = "Isentropic compressor",
                                          .category = "unit",
                                          .icon = "Compressor",
                                          .width = 62,
                                          .height = 81.499969});
  // Icon names need not be unique: this class, Exchanger and HeatTransfer all use "Exchanger" at
  // 80 by 80. The template argument tells the types apart, not the icon.
  NodeFactory::registerClass<MultiExchanger>({.description = "Rating multi-stream heat exchanger",
                                              .category = "unit",
                                              .icon = "Exchanger",
                                              .width = 80,
                                              .height = 80});
  {
    // Without the option the type is " ", which names no stream: the presets are the way.
    const std::string vl =
        "Optionally reactive ideal flash drum with many inlets and 2 outlets, one vapor and one "
        "liquid";
    const std::string nrtl1 =
        "Optionally reactive flash drum based on the Non Random Two Liquids activity coefficient "
        "model in the original formulation with temperature-independent bij, with many inlets "
        "and 2 outlets, one vapor and one liquid";
    const std::string nrtl2 =
        "Optionally reactive flash drum based on the Non Random Two Liquids activity coefficient "
        "model with temperature-dependent bij and alfaij, with many inlets and 2 outlets, one "
        "vapor and one liquid";
    NodeFactory::registerClass<FlashDegasser>(
        {.description = "Optionally reactive flash drum with many inlets and 2 outlets, one vapor "
                        "and one liquid",
         .category = "unit",
         .stringOptions = {StringOption("embeddedTypeStream", "internal flash type",
                                        "StreamIdealLiquidVapor", "streamEnum")},
         .icon = "FlashDrum",
         .width = 60,
         .height = 99.985695});
    registerStreamPreset<FlashDegasser>("StreamIdealLiquidVapor", vl);
    // The only one of these presets whose stream has no liquid phase, so its text names a solid in
    // place of the liquid.
    registerStreamPreset<FlashDegasser>(
        "StreamIdealSolidVapor",
        "Optionally reactive ideal flash drum with many inlets and 2 outlets, one vapor and one "
        "solid");
    // The digit in the stream name decides the text: Nrtl1 goes with the temperature-independent
    // bij, Nrtl2 with the temperature-dependent bij and alfaij.
    registerStreamPreset<FlashDegasser>("StreamNrtl1LiquidVapor", nrtl1);
    registerStreamPreset<FlashDegasser>("StreamNrtl2LiquidVapor", nrtl2);
    registerStreamPreset<FlashDegasser>(
        "StreamUnifacLiquidVapor",
        "Optionally reactive flash drum based on the UNIFAC activity coefficient model, with many "
        "inlets and 2 outlets, one vapor and one liquid");
    registerStreamPreset<FlashDegasser>("StreamIdealLiquidSolidVapor", vl);
    registerStreamPreset<FlashDegasser>("StreamNrtl1LiquidSolidVapor", nrtl1);
    registerStreamPreset<FlashDegasser>("StreamNrtl2LiquidSolidVapor", nrtl2);
    registerStreamPreset<FlashDegasser>(
        "StreamKwongRedlichSoaveLiquidSolidVapor",
        "Optionally reactive flash drum based on the Kwong-Redlich-Soave equation of state, with "
        "many inlets and 3 outlets, one vapor, one liquid and one solid");
    // Here the two-phase variant follows the three-phase one, the reverse of the NRTL pairs.
    // Sorting the calls for symmetry would change the published list.
    registerStreamPreset<FlashDegasser>(
        "StreamKwongRedlichSoaveLiquidVapor",
        "Optionally reactive flash drum based on the Kwong-Redlich-Soave equation of state, with "
        "many inlets and 2 outlets, one vapor and one liquid");
  }
  NodeFactory::registerClass<HeatTransfer>({.description = "Heat transfer unit operation rating",
                                            .category = "unit",
                                            .icon = "Exchanger",
                                            .width = 80,
                                            .height = 80});
  // The shell-and-tube ratings exist only as rating options of a HeatTransfer.
  NodeFactory::registerClass<RatingHeatShellAndTubeThermosiphon>(
      {.description = "Shell and Tube heat Vertical Thermosiphon", .category = "option"});
  // A rating works on its parent's streams, and ShellAndTube::host raises ErrorDynamicCast when
  // that parent is not a HeatTransfer.
  NodeFactory::registerClass<RatingHeatShellAndTubeHeater>(
      {.description = "Shell and Tube heat heater", .category = "option"});
  NodeFactory::registerClass<RatingHeatShellAndTubeFallingFilmReboiler>(
      {.description = "Shell and tube falling film reboiler", .category = "option"});
  NodeFactory::registerClass<RatingHeatShellAndTubeRecovery>(
      {.description = "Shell and tube heat recovery", .category = "option"});
  NodeFactory::registerClass<Pipe>({.description = "Pipe model with liquid flow",
                                    .category = "unit",
                                    .icon = "Pipe",
                                    .width = 99.995331,
                                    .height = 30.000134});
  NodeFactory::registerClass<Pump>({.description = "Pump model for liquid flow",
                                    .category = "unit",
                                    .icon = "Pump",
                                    .width = 80,
                                    .height = 85});
  // No option is declared because the choice of inlet is the variable "selectedInlet" of each
  // instance. It can change after construction, whereas the outlet count of a Separator must be
  // known while it is built.
  NodeFactory::registerClass<Selector>({.description = "Stream selector",
                                        .category = "unit",
                                        .icon = "Selector",
                                        .width = 73,
                                        .height = 83.46875});
  // The embedded options show their category's icon ("option") at 100 by 100.
  NodeFactory::registerClass<MultiReaction<2>>(
      {.description = "2-phase reaction", .category = "option"});
  // The last row; a type appended after it joins the end of the published list and leaves the
  // earlier positions unchanged.
  NodeFactory::registerClass<MultiReactionTransfer>(
      {.description = "2-phase reaction with phase transfer", .category = "option"});
}

// Registrations are not withdrawn here. The static instance below holds the count at 1 or more for
// as long as it lives, so a temporary instance created and destroyed meanwhile moves it from 1 to
// 2 and back and never triggers a second registration.
FactoryUnits::~FactoryUnits() { --count_; }

namespace {
// The module's own instance; the kernel's start-up builds another, which only counts.
FactoryUnits factoryUnits;
}  // namespace
