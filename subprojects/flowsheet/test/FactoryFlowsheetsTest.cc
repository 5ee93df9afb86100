// The whole flowsheet registry (its fourteen rows in order with descriptors, icons and
// Column's options; a second factory changes nothing), the cascade rows, the two stream-type
// enumerators, the abstract cascade kept out of the registry, and a train stored and
// restored by its registered name.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/core/Enumerator.h"
#include "orvan/flowsheet/FactoryFlowsheets.h"
#include "orvan/flowsheet/MultiCompressorIntercooled.h"
#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {
// Compares the process-wide type registry with literal tables of expected rows, then builds nodes
// from it by name. Names are read in registry order through registeredNames, while descriptors and
// icons are looked up one by one through short-lived NodeFactory objects. The stream-type
// enumerators are compared option by option, and the names that Column's string options give for
// them are checked against the same spelling. The last test follows one node through the full
// path: created by name, changed, inserted into a memory store, and created again from the id that
// the insert returned.
class FactoryFlowsheetsTest : public testflowsheet::WithSheet {};

// Copies the names in the registry's own order, so a position in the result is a position in the
// table. Each call returns a new vector, so iterators may only be compared when they come from the
// same stored copy.
std::vector<std::string> registeredNames() {
  std::vector<std::string> names;
  for (const auto& d : NodeFactory::types()) names.push_back(d.name);
  return names;
}
}  // namespace

TEST_F(FactoryFlowsheetsTest, WholeTableInOrder) {
  struct Row {
    const char* name;
    const char* category;
    const char* description;
    const char* icon;
    double width, height;
  };
  // The order of these rows is part of the expectation, because the names are compared position by
  // position. A type added in the middle of the registered block needs its row at the same place
  // here.
  const Row rows[] = {
      {"Terminator", "unit", "Source or sink of all streams entering a flowsheet", "unit", 100,
       100},
      {"ReboilerCrossFlow", "unit", "Vertical shell and tube water steam heated reboiler", "unit",
       100, 100},
      {"Decanter", "flowsheet", "Vapor-Liquid-Liquid decanter", "Decanter", 99.986, 59.999771},
      {"LiquidRingVacuumPump", "flowsheet", "Liquid ring vacuum pump", "LiquidRingVacuumPump", 200,
       232.5},
      {"PressureSwingAbsorption", "flowsheet", "Pressure Swing Absorbtion", "Column", 60, 199.875},
      {"Column", "flowsheet", "Distillation column", "Column", 60, 199.875},
      {"ColumnSection", "flowsheet", "Section of a distillation column", "MultiStage", 80, 20},
      {"RatingColumnTraySieve", "option", "Rating model for sieve trays", "option", 100, 100},
      {"Zone", "unit", "Zone of a vertical shell and tube water steam fed thermosiphon", "unit",
       100, 100},
      {"MultiStage", "unit", "Generic multi-stage countercurrent unit", "MultiStage", 80, 20},
      {"CompressionStage", "flowsheet", "Single compression stage", "flowsheet", 100, 100},
      {"MultiCompressorIntercooled1", "unit", "Single stage compressor with cooler", "MultiStage",
       80, 20},
      {"MultiCompressorIntercooled2", "unit", "2-stage intercooled compressor", "MultiStage", 80,
       20},
      {"MultiCompressorIntercooled3", "unit", "3-stage intercooled compressor", "MultiStage", 80,
       20},
  };
  // Kept as a lambda so that the same comparison can run again while a second factory is alive. A
  // failing ASSERT inside it returns from the lambda only, so the counts taken after the first
  // call are still checked.
  auto check = [&] {
    const std::vector<std::string> names = registeredNames();
    auto first = std::find(names.begin(), names.end(), "Terminator");
    // Without this guard and the length check after it, the walk below could dereference the end
    // iterator. Fourteen rows need at least fourteen names from Terminator on; further names
    // behind the block are accepted.
    ASSERT_NE(first, names.end());
    // One block, in table order.
    ASSERT_GE(std::distance(first, names.end()), static_cast<std::ptrdiff_t>(std::size(rows)));
    for (const Row& r : rows) EXPECT_EQ(*first++, r.name);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      // The factory here is a temporary that is gone after this statement, while the descriptor is
      // read in the lines below. The lookup must therefore not hand out a reference into the
      // factory object itself.
      const auto& d = NodeFactory().typeDescriptor(r.name);
      EXPECT_EQ(d.category, r.category);
      EXPECT_EQ(d.description, r.description);
      EXPECT_EQ(d.icon, r.icon);
      EXPECT_FALSE(d.instantiable);
      EXPECT_TRUE(d.quantities.empty());
      // Converting to std::string compares the text; two const char pointers would be compared by
      // address. Column is left out because its two integer and two string options are checked
      // after the loop.
      if (std::string(r.name) != "Column") {
        EXPECT_TRUE(d.integerOptions.empty() && d.stringOptions.empty());
      }
      const Icon& icon = NodeFactory().icon(r.name);
      // The descriptor holds only the icon's name, and several types share one icon:
      // PressureSwingAbsorption shows Column's, with the same 60 by 199.875 size. The icon found
      // by type name must agree with that descriptor entry.
      EXPECT_EQ(icon.name(), r.icon);
      EXPECT_DOUBLE_EQ(icon.width(), r.width);
      EXPECT_DOUBLE_EQ(icon.height(), r.height);
    }
    const auto& column = NodeFactory().typeDescriptor("Column");
    // The loops below index options 0 and 1 directly, so a wrong count has to stop the check here.
    ASSERT_EQ(column.integerOptions.size(), 2u);
    ASSERT_EQ(column.stringOptions.size(), 2u);
    const struct {
      const char* name;
      const char* description;
      // Both defaults sit on their lower bound: 2 stages at least, and a feed stage counted from
      // 1. The upper bound is the largest 32-bit signed integer, so in practice there is no limit.
      int value, min, max;
    } integers[] = {{"stages", "total number of stages", 2, 2, 2147483647},
                    {"feedStage", "position of the feed stage", 1, 1, 2147483647}};
    for (std::size_t i = 0; i < 2; ++i) {
      const auto& o = column.integerOptions[i];
      EXPECT_EQ(o.name, integers[i].name);
      EXPECT_EQ(o.description, integers[i].description);
      EXPECT_EQ(o.value, integers[i].value);
      EXPECT_EQ(o.min, integers[i].min);
      EXPECT_EQ(o.max, integers[i].max);
    }
    const struct {
      const char* name;
      const char* description;
      const char* value;
      // The link from option to enumerator is by name. Each default is also the first entry of the
      // enumerator named: StreamIdealLiquidVapor for streamVCEnum and StreamLiquid for
      // streamCEnum, as listed in StreamTypeEnumerators.
      const char* enumerator;
    } strings[] = {{"typeU", "the type of the vapor+condensate stream", "StreamIdealLiquidVapor",
                    "streamVCEnum"},
                   {"typeW", "the type of the condensate stream", "StreamLiquid", "streamCEnum"}};
    for (std::size_t i = 0; i < 2; ++i) {
      const auto& o = column.stringOptions[i];
      EXPECT_EQ(o.name, strings[i].name);
      EXPECT_EQ(o.description, strings[i].description);
      EXPECT_EQ(o.value, strings[i].value);
      EXPECT_EQ(o.enumerator, strings[i].enumerator);
    }
  };
  check();
  const std::size_t before = NodeFactory::types().size();
  // Taken as a baseline because other factories may already be alive; only the change of one is
  // asserted.
  const std::int32_t instances = FactoryFlowsheets::instances();
  {
    // The braces limit the life of this factory: the count is one higher inside them and back at
    // the baseline after its destructor has run.
    FactoryFlowsheets second;
    EXPECT_EQ(FactoryFlowsheets::instances(), instances + 1);
    EXPECT_EQ(NodeFactory::types().size(), before);
    check();
  }
  EXPECT_EQ(FactoryFlowsheets::instances(), instances);
}

TEST_F(FactoryFlowsheetsTest, CascadeRowsDescriptorsAndIcons) {
  struct Row {
    const char* name;
    const char* category;
    const char* description;
    const char* icon;
    double width, height;
  };
  const Row rows[] = {
      {"MultiStage", "unit", "Generic multi-stage countercurrent unit", "MultiStage", 80, 20},
      {"CompressionStage", "flowsheet", "Single compression stage", "flowsheet", 100, 100},
      {"MultiCompressorIntercooled1", "unit", "Single stage compressor with cooler", "MultiStage",
       80, 20},
      {"MultiCompressorIntercooled2", "unit", "2-stage intercooled compressor", "MultiStage", 80,
       20},
      {"MultiCompressorIntercooled3", "unit", "3-stage intercooled compressor", "MultiStage", 80,
       20},
  };
  const std::vector<std::string> names = registeredNames();
  auto terminator = std::find(names.begin(), names.end(), "Terminator");
  ASSERT_NE(terminator, names.end());
  // Moves forward with every row, so each type must stand behind the one before it. Unlike the
  // whole-table test, this allows other types in between.
  auto previous = terminator;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto& d = NodeFactory().typeDescriptor(r.name);
    EXPECT_EQ(d.category, r.category);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.icon, r.icon);
    EXPECT_FALSE(d.instantiable);
    EXPECT_TRUE(d.integerOptions.empty() && d.stringOptions.empty() && d.quantities.empty());
    const Icon& icon = NodeFactory().icon(r.name);
    EXPECT_EQ(icon.name(), r.icon);
    EXPECT_DOUBLE_EQ(icon.width(), r.width);
    EXPECT_DOUBLE_EQ(icon.height(), r.height);
    // In table order, behind the terminator.
    auto here = std::find(names.begin(), names.end(), r.name);
    EXPECT_GT(std::distance(previous, here), 0);
    previous = here;
  }
  EXPECT_FALSE(NodeFactory::registered("MultiStageOneTwo"));
  // A successful create would hand over a node, which the unique_ptr then deletes. errorOf would
  // return "no error" in that case, and the search for the message below would fail.
  const std::string message = errorOf([] {
    std::unique_ptr<Node>(
        NodeFactory().create("MultiStageOneTwo", Defaults("X", ""), 0, nullptr, nullptr, nullptr));
  });
  EXPECT_NE(message.find("type MultiStageOneTwo not found"), std::string::npos) << message;
}

TEST_F(FactoryFlowsheetsTest, StreamTypeEnumerators) {
  struct Case {
    Orvan::Core::Enumerator enumerator;
    const char* name;
    const char* description;
    std::vector<std::pair<std::string, std::string>> options;
  };
  const Case cases[] = {
      {FactoryFlowsheets::streamVCEnum(),
       "streamVCEnum",
       "Vapor+condensate stream type enumerator",
       {{"StreamIdealLiquidVapor", "Ideal Liquid Vapor stream"},
        {"StreamNrtl1LiquidVapor", "Nrtl1 liquid and ideal vapor stream"},
        {"StreamNrtl2LiquidVapor", "Nrtl2 liquid and ideal vapor stream"},
        {"StreamIdealLiquidSolidVapor", "Ideal Liquid Solid Vapor stream"},
        {"StreamNrtl1LiquidSolidVapor", "Nrtl1 liquid and ideal vapor and solid stream"},
        {"StreamNrtl2LiquidSolidVapor", "Nrtl2 liquid and ideal vapor and solid stream"},
        {"StreamKwongRedlichSoaveLiquidSolidVapor",
         "Equation of state liquid and vapor and ideal solid stream"},
        {"StreamKwongRedlichSoaveLiquidVapor", "Equation of state liquid and vapor stream"}}},
      {FactoryFlowsheets::streamCEnum(),
       "streamCEnum",
       "Condensate stream type enumerator",
       {{"StreamLiquid", "Ideal Liquid stream"},
        {"StreamLiquidSolid", "Ideal Liquid Solid stream"},
        {"StreamNrtl1LiquidSolid", "Nrtl1 liquid and and solid stream"},
        {"StreamNrtl2LiquidSolid", "Nrtl2 liquid and solid stream"},
        {"StreamKwongRedlichSoaveLiquid", "Equation of state liquid stream"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.enumerator.name(), c.name);
    EXPECT_EQ(c.enumerator.description(), c.description);
    // The option pointer below has no end check of its own, so unequal counts must stop the test
    // before it runs past the last option.
    ASSERT_EQ(c.enumerator.options_size(), c.options.size());
    // Steps along with the expected pairs, so the order of the options is tested as well as their
    // texts. It points into the enumerator held by the case, which outlives the loop.
    const Orvan::Utility::Option* o = c.enumerator.options_cbegin();
    for (const auto& [name, description] : c.options) {
      EXPECT_EQ(o->name(), name);
      EXPECT_EQ(o->description(), description);
      ++o;
    }
  }
}

// A stored train comes back by its registered name with its stages and values, and runs.
TEST_F(FactoryFlowsheetsTest, TrainStoredAndRestored) {
  // Id 0 and a null store give a new node that takes its values from the Defaults. The restoring
  // call further down passes an id and a store with empty Defaults instead.
  std::unique_ptr<Node> node(NodeFactory().create(
      "MultiCompressorIntercooled2", Defaults("K", "train"), 0, nullptr, nullptr, nullptr));
  // A cast to a reference throws std::bad_cast on a mismatch, so this line also proves that the
  // registered name builds the two-stage class.
  auto& k = dynamic_cast<MultiCompressorIntercooled<2>&>(*node);
  k.T = Value(320.0, "K");
  k.pressureoption = std::string("separate");
  MemoryPersistency store;
  // The values must be set before this call, since the restored node is built from what the store
  // holds under this id.
  const uint32_t id = k.insert(&store);
  std::unique_ptr<Node> back(NodeFactory().create("MultiCompressorIntercooled2", Defaults(), id,
                                                  &store, nullptr, nullptr));
  auto& r = dynamic_cast<MultiCompressorIntercooled<2>&>(*back);
  EXPECT_EQ(r.nStage.value, 2);
  EXPECT_NEAR(r.T.toDouble(), 320.0, 1e-12);
  EXPECT_EQ(r.pressureoption.value, "separate");
  // Stages are indexed from zero, so S[1] is the second and last stage of this train.
  EXPECT_EQ(r.at("S[1]").type(), "CompressionStage");
  EXPECT_EQ(r.maxNIn.value, 1);
  EXPECT_EQ(r.maxNOut.value, 2);
  EXPECT_EQ(r.at("S[0]").existsChild("C"), true);
  EXPECT_EQ(dynamic_cast<FlowSheet&>(r.at("S[0]")).maxNIn.value, 1);
}
