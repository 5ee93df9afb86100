// The unit registry and the module's load-time set-up: what it registers and in which
// order, the descriptors and icons it publishes, its presets, that it registers once
// however many registries are built, and the type names and registrations that exist
// before any test code runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/units/FactoryUnits.h"
#include "orvan/units/Mixer.h"
#include "orvan/units/MultiExchanger.h"
#include "orvan/units/MultiReactionTransfer.h"
#include "orvan/units/Separator.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using Orvan::Persistency::TypeDescriptor;

namespace {

// Every name of the full registry, types and presets, in registration order. The units
// not built yet are missing from NodeFactory; those present must keep this order.
const std::vector<std::string> fullOrder = {
    "Divider",
    "Mixer",
    "Separator",
    "Separator<2>",
    "Separator<3>",
    "FlashDrum",
    "Degasser",
    "Splitter",
    "FlashSplitter",
    "FlashSplitter<StreamIdealLiquidSolid>",
    "FlashSplitter<StreamIdealLiquidSolidVapor>",
    "HtuNtu",
    "Multiplier",
    "Exchanger",
    "Compressor",
    "MultiExchanger",
    "FlashDegasser",
    "FlashDegasser<StreamIdealLiquidVapor>",
    "FlashDegasser<StreamIdealSolidVapor>",
    "FlashDegasser<StreamNrtl1LiquidVapor>",
    "FlashDegasser<StreamNrtl2LiquidVapor>",
    "FlashDegasser<StreamUnifacLiquidVapor>",
    "FlashDegasser<StreamIdealLiquidSolidVapor>",
    "FlashDegasser<StreamNrtl1LiquidSolidVapor>",
    "FlashDegasser<StreamNrtl2LiquidSolidVapor>",
    "FlashDegasser<StreamKwongRedlichSoaveLiquidSolidVapor>",
    "FlashDegasser<StreamKwongRedlichSoaveLiquidVapor>",
    "HeatTransfer",
    "RatingHeatShellAndTubeThermosiphon",
    "RatingHeatShellAndTubeHeater",
    "RatingHeatShellAndTubeFallingFilmReboiler",
    "RatingHeatShellAndTubeRecovery",
    "Pipe",
    "Pump",
    "Selector",
    "MultiReaction<2>",
    "MultiReactionTransfer",
};

// The rows built so far.
const std::vector<std::string> builtRows = {"Mixer",
                                            "Separator",
                                            "Separator<2>",
                                            "Separator<3>",
                                            "FlashDrum",
                                            "Exchanger",
                                            "Compressor",
                                            "MultiExchanger",
                                            "HeatTransfer",
                                            "Pipe",
                                            "Pump",
                                            "HtuNtu",
                                            "RatingHeatShellAndTubeThermosiphon",
                                            "RatingHeatShellAndTubeHeater",
                                            "RatingHeatShellAndTubeFallingFilmReboiler",
                                            "RatingHeatShellAndTubeRecovery"};
// Rows of the routing units.
const std::vector<std::string> routingRows = {"Divider",
                                              "Degasser",
                                              "Splitter",
                                              "FlashSplitter",
                                              "FlashSplitter<StreamIdealLiquidSolid>",
                                              "Multiplier",
                                              "FlashDegasser",
                                              "FlashDegasser<StreamIdealLiquidVapor>",
                                              "Selector"};

// Filters the registry's type list down to names found in fullOrder, so types of other registries
// and the test-only types drop out. The result keeps the registry's own order, which is what the
// order test needs. A unit whose name is not in fullOrder is dropped without a message, so a new
// unit has to be added to that table to be covered here.
std::vector<std::string> registeredUnitNames() {
  std::vector<std::string> names;
  for (const TypeDescriptor& d : NodeFactory::types())
    if (std::find(fullOrder.begin(), fullOrder.end(), d.name) != fullOrder.end())
      names.push_back(d.name);
  return names;
}

}  // namespace

// Checks three things in turn: the required rows are present, the units come in the table's
// relative order, and they form one unbroken block in the published list.
TEST(FactoryUnits, RegistersInTheTablesOrder) {
  const std::vector<std::string> names = registeredUnitNames();
  // These two presence loops must stay. The order comparison below builds its expectation from the
  // names found, so an empty registry would compare equal to an empty expectation and pass.
  for (const std::string& name : routingRows)
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  for (const std::string& name : builtRows)
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  // The registered ones keep the table's relative order.
  std::vector<std::string> expected;
  // Since expected holds just the table names that were found, a table entry that is not
  // registered cannot fail the comparison. What can fail it is a changed order, or a name
  // registered twice: names would hold it twice and expected once.
  for (const std::string& name : fullOrder)
    if (std::find(names.begin(), names.end(), name) != names.end()) expected.push_back(name);
  EXPECT_EQ(names, expected);
  // Together in the published list: no other registry's type between them.
  const auto& all = NodeFactory::types();
  // Starting first at the list size lets the first match replace it through std::min. The scan
  // runs upwards, so last ends at the highest matching index.
  std::size_t first = all.size(), last = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (std::find(names.begin(), names.end(), all[i].name) != names.end()) {
      first = std::min(first, i);
      last = i;
    }
  // Units at indices 5, 6 and 7 give 7 - 5 + 1 = 3, equal to three names. A foreign type at index
  // 6 would push the last unit to 8 and give 4.
  EXPECT_EQ(last - first + 1, names.size());
}

// Runs one table of expected values against both places where the registry publishes them: the
// TypeDescriptor and the Icon looked up under the same name.
TEST(FactoryUnits, PublishesDescriptorsAndIcons) {
  struct Row {
    const char* name;
    const char* description;
    const char* category;
    // Expected in the descriptor as well as in the Icon object. It need not equal the type name:
    // Splitter shares the Divider icon, Degasser uses FlashDrum and HtuNtu uses Column.
    const char* icon;
    double width, height;
    bool nOutlets;  // publishes the integer option "nOutlets"
  };
  const Row rows[] = {
      {"Divider", "Multi-stream divider", "unit", "Divider", 73, 83.46875, false},
      {"Mixer", "Multi-stream mixer", "unit", "Mixer", 73, 83.4375, false},
      {"Degasser",
       "Degasser with one vapor phase outlet and a fluid / condensate / solid phase outlet", "unit",
       "FlashDrum", 60, 99.985695, false},
      {"Splitter", "Stream phase separator", "unit", "Divider", 73, 83.46875, false},
      {"Multiplier", "Stream multiplier", "unit", "Multiplier", 73, 83.46875, false},
      {"Selector", "Stream selector", "unit", "Selector", 73, 83.46875, false},
      {"Separator", "Parameterized separator with many inlets and X outlets", "unit", "Separator",
       60, 99.985695, true},
      {"Separator<2>", "Separator with many inlets and 2 outlets", "unit", "Separator", 100, 100,
       false},
      {"Separator<3>", "Separator with many inlets and 3 outlets", "unit", "Separator", 100, 100,
       false},
      {"FlashDrum", "Optionally reactive flash drum with many inlets and one outlet", "unit",
       "FlashDrum", 60, 99.985695, false},
      {"Exchanger", "Rating heat exchanger", "unit", "Exchanger", 80, 80, false},
      {"Compressor", "Isentropic compressor", "unit", "Compressor", 62, 81.499969, false},
      {"MultiExchanger", "Rating multi-stream heat exchanger", "unit", "Exchanger", 80, 80, false},
      {"HeatTransfer", "Heat transfer unit operation rating", "unit", "Exchanger", 80, 80, false},
      {"Pipe", "Pipe model with liquid flow", "unit", "Pipe", 99.995331, 30.000134, false},
      {"Pump", "Pump model for liquid flow", "unit", "Pump", 80, 85, false},
      {"HtuNtu",
       "Absorber or stripper with countercurrent multicomponent mass transfer of dilute components",
       "unit", "Column", 60, 199.875, false},
      {"RatingHeatShellAndTubeThermosiphon", "Shell and Tube heat Vertical Thermosiphon", "option",
       "option", 100, 100, false},
      {"RatingHeatShellAndTubeHeater", "Shell and Tube heat heater", "option", "option", 100, 100,
       false},
      {"RatingHeatShellAndTubeFallingFilmReboiler", "Shell and tube falling film reboiler",
       "option", "option", 100, 100, false},
      {"RatingHeatShellAndTubeRecovery", "Shell and tube heat recovery", "option", "option", 100,
       100, false},
      {"MultiReaction<2>", "2-phase reaction", "option", "option", 100, 100, false},
      {"MultiReactionTransfer", "2-phase reaction with phase transfer", "option", "option", 100,
       100, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The temporary NodeFactory is gone after this statement while d is read until the end of the
    // pass, so typeDescriptor must not hand out a reference into that object. The same holds for
    // icon below.
    const TypeDescriptor& d = NodeFactory().typeDescriptor(r.name);
    EXPECT_EQ(d.name, r.name);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.category, r.category);
    // False for every row, including Mixer and the Separator presets, which PresetsAndClasses
    // creates by name. The flag therefore does not stop NodeFactory::create.
    EXPECT_FALSE(d.instantiable);
    EXPECT_EQ(d.icon, r.icon);
    EXPECT_TRUE(d.stringOptions.empty());
    EXPECT_TRUE(d.quantities.empty());
    const Icon& icon = NodeFactory().icon(r.name);
    EXPECT_EQ(icon.name(), r.icon);
    // Sizes are compared exactly, without a tolerance, so the table must carry every digit of the
    // registered value: 83.46875 for Divider is not 83.4375 for Mixer.
    EXPECT_EQ(icon.width(), r.width);
    EXPECT_EQ(icon.height(), r.height);
    if (r.nOutlets) {
      // An assertion rather than an expectation, because front() on an empty vector is undefined.
      // When it fails, the remaining rows are not checked.
      ASSERT_EQ(d.integerOptions.size(), 1u);
      const auto& o = d.integerOptions.front();
      EXPECT_EQ(o.name, "nOutlets");
      EXPECT_EQ(o.description, "The number of outlets");
      EXPECT_EQ(o.value, 2);
      EXPECT_EQ(o.min, 2);
      // The largest value a signed 32-bit integer can hold.
      EXPECT_EQ(o.max, 2147483647);
    } else {
      EXPECT_TRUE(d.integerOptions.empty());
    }
  }
}

TEST(FactoryUnits, RegistersOnceAcrossObjects) {
  // Both counts are taken as baselines instead of fixed numbers, so the test does not depend on
  // how many types other registries have added.
  const std::size_t before = NodeFactory::types().size();
  const std::int32_t instances = FactoryUnits::instances();
  {
    // The inner scope ends the life of both objects before the final checks. The instance count
    // must go up by 2 while they exist, and the type list must not grow.
    FactoryUnits again;
    FactoryUnits andAgain;
    EXPECT_EQ(FactoryUnits::instances(), instances + 2);
    EXPECT_EQ(NodeFactory::types().size(), before);
  }
  // Destroying the extra objects lowers the instance count again but must not take any
  // registration with it, as the object made at load time still stands.
  EXPECT_EQ(FactoryUnits::instances(), instances);
  EXPECT_EQ(NodeFactory::types().size(), before);
  for (const std::string& name : builtRows) EXPECT_TRUE(NodeFactory::registered(name)) << name;
}

// Static set-up, before any test ran: the module's one registry object has registered,
// and every class knows its name.
TEST(UnitsLoadTime, TypeNamesAndRegistrationsExistAfterLoad) {
  // Holds in any test order as long as tests destroy the registry objects they build, as
  // RegistersOnceAcrossObjects does with its inner scope.
  EXPECT_EQ(FactoryUnits::instances(), 1);
  EXPECT_EQ(Separator::type_, "Separator");
  EXPECT_EQ(Mixer::type_, "Mixer");
  EXPECT_EQ(MultiExchanger::type_, "MultiExchanger");
  EXPECT_EQ(MultiReaction<2>::type_, "MultiReaction<2>");
  EXPECT_EQ(MultiReactionTransfer::type_, "MultiReactionTransfer");
  // A preset is a registry name without a class of its own: the object created under it reports
  // the type "Separator", as PresetsAndClasses shows. It is therefore looked up in the registry
  // and has no type_ to compare.
  EXPECT_TRUE(NodeFactory::registered("Separator<2>"));
  EXPECT_EQ(NodeFactory().typeDescriptor("Separator<2>").name, "Separator<2>");
}

// Adds nothing to its base; it gives the tests that create units by name the base's set-up under a
// suite name of their own.
class UnitsByName : public testrouting::WithKernelComponents {};

TEST_F(UnitsByName, PresetsAndClasses) {
  struct Case {
    const char* name;
    Defaults options;
    const char* type;
    int nOutlets;  // 0: not a separator
  };
  // The fourth row shows which value wins: "Separator<3>" alone yields 3 outlets, but with
  // nOutlets given as 4 the caller's option overrides the preset. The last row uses the plain
  // class name, where the count has to come from the caller.
  const Case cases[] = {
      {"Mixer", Defaults("U", ""), "Mixer", 0},
      {"Separator<2>", Defaults("U", ""), "Separator", 2},
      {"Separator<3>", Defaults("U", ""), "Separator", 3},
      {"Separator<3>", Defaults("U", "")("nOutlets", 4), "Separator", 4},
      {"Separator", Defaults("U", "")("nOutlets", 5), "Separator", 5},
  };
  for (const Case& c : cases) {
    // The outlet count is part of the trace because "Separator<3>" occurs twice in the table.
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.nOutlets));
    std::unique_ptr<Node> node(
        NodeFactory().create(c.name, c.options, 0, nullptr, nullptr, nullptr));
    ASSERT_NE(node, nullptr);
    auto* model = dynamic_cast<Model*>(node.get());
    ASSERT_NE(model, nullptr);
    // type() reports the class, not the name used for creation, so both presets answer
    // "Separator".
    EXPECT_EQ(model->type(), c.type);
    EXPECT_EQ(node->tag(), "U");
    if (c.nOutlets) {
      auto* sep = dynamic_cast<Separator*>(node.get());
      ASSERT_NE(sep, nullptr);
      EXPECT_EQ(sep->nOutlets.value, c.nOutlets);
      // The outlet count must also reach the split vector, which holds one entry per outlet.
      EXPECT_EQ(sep->outSplit.size(), static_cast<std::size_t>(c.nOutlets));
    }
  }
}

// Drawings take the object's icon: the flash drum sets its own, which the pipe built on it
// keeps, while the pump and the heat transfer replace it by their registered one.
TEST_F(UnitsByName, ObjectsDrawWithTheIconTheirConstructorSets) {
  struct Case {
    const char* type;
    const char* icon;
    double width, height;
  };
  // These are the icons of created objects, not of the registry. Pipe shows the difference: it is
  // registered with a 99.995331 by 30.000134 icon of its own, yet the object draws the 60 by
  // 99.985695 FlashDrum.
  const Case cases[] = {
      {"FlashDrum", "FlashDrum", 60, 99.985695},
      {"Pipe", "FlashDrum", 60, 99.985695},
      {"HeatTransfer", "Exchanger", 80, 80},
      {"Pump", "Pump", 80, 85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<Node> node(
        NodeFactory().create(c.type, Defaults("U", ""), 0, nullptr, nullptr, nullptr));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->hasIcon());
    // The object returns a file name, so "Pump" in the table is compared as "Pump.svg".
    EXPECT_EQ(node->iconName(false), std::string(c.icon) + ".svg");
    EXPECT_EQ(node->iconWidth(), c.width);
    EXPECT_EQ(node->iconHeight(), c.height);
  }
}

// The registry adds no option to a class created by its own name: the published default
// of "nOutlets" is a description, and the constructor refuses the missing option.
TEST_F(UnitsByName, SeparatorByItsOwnNameNeedsItsOutletCount) {
  // The unique_ptr inside the lambda takes the node if creation should succeed, so a failing test
  // does not leak it.
  const std::string message = errorOf([] {
    std::unique_ptr<Node> node(
        NodeFactory().create("Separator", Defaults("U", ""), 0, nullptr, nullptr, nullptr));
  });
  // The value -1 shows that the published default of 2 was not applied. The search is for a
  // substring, so text around it may change, but this part must match the thrown message letter
  // for letter.
  EXPECT_NE(message.find("nOutlets = -1 must be stricly greater than 1"), std::string::npos)
      << message;
}

// The flash splitter and degasser publish their internal stream type with its default; their
// presets fix it, with the descriptions of the published table.
TEST(FactoryUnits, FlashRoutingRowsAndPresets) {
  struct Row {
    const char* name;
    const char* defaultStream;  // of the published option; null for a preset
    const char* description;
  };
  const Row rows[] = {
      {"FlashSplitter", "StreamIdealLiquidSolid",
       "Parameterized vertex model to represent an (optionally) reactive Flash drum with many "
       "inlets and X outlets"},
      {"FlashSplitter<StreamIdealLiquidSolidVapor>", nullptr,
       "Optionally reactive ideal flash drum with many inlets and 3 outlets, one liquid, one "
       "solid and one vapor"},
      {"FlashDegasser", "StreamIdealLiquidVapor",
       "Optionally reactive flash drum with many inlets and 2 outlets, one vapor and one liquid"},
      {"FlashDegasser<StreamIdealLiquidSolidVapor>", nullptr,
       "Optionally reactive ideal flash drum with many inlets and 2 outlets, one vapor and one "
       "liquid"},
      {"FlashDegasser<StreamKwongRedlichSoaveLiquidVapor>", nullptr,
       "Optionally reactive flash drum based on the Kwong-Redlich-Soave equation of state, with "
       "many inlets and 2 outlets, one vapor and one liquid"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const TypeDescriptor& d = NodeFactory().typeDescriptor(r.name);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.category, "unit");
    EXPECT_EQ(NodeFactory().icon(r.name).name(), "FlashDrum");
    // Only the two parameterized rows name a default stream; for presets the string options are
    // left unchecked.
    if (r.defaultStream != nullptr) {
      ASSERT_EQ(d.stringOptions.size(), 1u);
      EXPECT_EQ(d.stringOptions.front().name, "embeddedTypeStream");
      EXPECT_EQ(d.stringOptions.front().value, r.defaultStream);
    }
  }
  std::size_t presets = 0;
  // rfind with position 0 can match only at the start, which makes this a prefix test. The "<"
  // keeps the plain "FlashDegasser" out of the count.
  for (const TypeDescriptor& d : NodeFactory::types())
    if (d.name.rfind("FlashDegasser<", 0) == 0) ++presets;
  // Equals the number of "FlashDegasser<...>" entries in fullOrder. The order test requires just
  // one of them by name, so this count is what notices another one missing.
  EXPECT_EQ(presets, 10u);
}
