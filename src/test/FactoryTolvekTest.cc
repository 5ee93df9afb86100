// The membrane type registry: its eleven rows in published order, their descriptors and
// icons, the presets of the one-feed multi-stage module, registration once, and the
// kernel's banner line between the library's and the kernel descriptor's.
#include "FactoryTolvek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "MultistageTesting.h"
#include "orvan/core/Registrar.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Object.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Persistency::StringOption;
using Orvan::Persistency::TypeDescriptor;

namespace {

// Order matters here: the registration test looks up the front entry and then expects the others
// directly behind it in the factory's list, so a row added or moved in the registry has to be
// added or moved here too.
const std::vector<std::string> rows = {"Membrane12Rtsc",
                                       "Membrane12Cstr",
                                       "MembraneMulti12",
                                       "MembraneMulti12<Membrane12Rtsc>",
                                       "MembraneMulti12<Membrane12Cstr>",
                                       "Membrane22Rtsc",
                                       "Membrane22Linear",
                                       "MembraneMulti22RtscCoflow",
                                       "MembraneMulti22RtscCounterflow",
                                       "MembraneMulti22LinearCoflow",
                                       "MembraneMulti22LinearCounterflow"};

}  // namespace

TEST(FactoryTolvek, RegistersElevenRowsInOrderAndOnce) {
  const auto& all = NodeFactory::types();
  // Other registries share this list, so the first membrane row is searched for instead of being
  // expected at index 0.
  auto first = std::find_if(all.begin(), all.end(),
                            [](const TypeDescriptor& d) { return d.name == rows.front(); });
  ASSERT_NE(first, all.end());
  // Eleven entries must remain from that position on, otherwise the walk below would step the
  // iterator past the end of the list.
  ASSERT_GE(all.end() - first, static_cast<long>(rows.size()));
  for (const std::string& name : rows) EXPECT_EQ((first++)->name, name);

  // The sizes are copied as plain numbers before the second registry object exists, so that any
  // type or product it added would show as a difference afterwards.
  const std::size_t before = all.size();
  const std::size_t products = Registrar::productList_->size();
  const std::int32_t instances = FactoryTolvek::instances();
  {
    // The inner block ends this object's life before the next checks. The instance count has to
    // rise by one inside it and fall back after it.
    FactoryTolvek again;
    EXPECT_EQ(FactoryTolvek::instances(), instances + 1);
  }
  EXPECT_EQ(FactoryTolvek::instances(), instances);
  EXPECT_EQ(NodeFactory::types().size(), before);
  EXPECT_EQ(Registrar::productList_->size(), products);
  // The second object's destruction must not take the types with it: every row is still registered
  // by name.
  for (const std::string& name : rows) EXPECT_TRUE(NodeFactory::registered(name)) << name;
}

TEST(FactoryTolvek, DescriptorsAndIcons) {
  // One expected descriptor, written out by hand so that the registry is not compared with itself.
  struct Row {
    const char* name;
    const char* description;
    const char* category;
    const char* icon;
    double height;
    bool stages;  // publishes "stages"
  };
  // The one-feed types share an icon 80 high, the two-feed types one 40 high. A type with stages
  // belongs to the category "flowsheet", a single module to "unit".
  const Row table[] = {
      {"Membrane12Rtsc", "Free flow, concentrated parameters RTSC membrane model", "unit",
       "Membrane12", 80, false},
      {"Membrane12Cstr", "Free flow, concentrated parameters CSTR membrane model", "unit",
       "Membrane12", 80, false},
      {"MembraneMulti12", "Free flow, multi-stage membrane model", "flowsheet", "Membrane12", 80,
       true},
      {"MembraneMulti12<Membrane12Rtsc>", "Free flow, multi-stage RTSC membrane model", "flowsheet",
       "Membrane12", 80, true},
      {"MembraneMulti12<Membrane12Cstr>", "Free flow, multi-stage CSTR membrane model", "flowsheet",
       "Membrane12", 80, true},
      {"Membrane22Rtsc", "Two-feeds, two-products, RTSC, concentrated parameters membrane model",
       "unit", "Membrane22", 40, false},
      {"Membrane22Linear",
       "Two-feeds, two-products, linear average, concentrated parameters membrane model", "unit",
       "Membrane22", 40, false},
      {"MembraneMulti22RtscCoflow",
       "Two-feeds, two-products, RTSC, co-current, multi-stage membrane model", "flowsheet",
       "Membrane22", 40, true},
      {"MembraneMulti22RtscCounterflow",
       "Two-feeds, two-products, RTSC, counter-current, multi-stage membrane model", "flowsheet",
       "Membrane22", 40, true},
      {"MembraneMulti22LinearCoflow",
       "Two-feeds, two-products, linear average, co-current, multi-stage membrane model",
       "flowsheet", "Membrane22", 40, true},
      {"MembraneMulti22LinearCounterflow",
       "Two-feeds, two-products, linear average, counter-current, multi-stage membrane model",
       "flowsheet", "Membrane22", 40, true},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.name);
    const TypeDescriptor& d = NodeFactory().typeDescriptor(r.name);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.category, r.category);
    // The flag is false even for the types that later tests create by name, so it does not tell
    // whether a name can be created there.
    EXPECT_FALSE(d.instantiable);
    EXPECT_EQ(d.icon, r.icon);
    EXPECT_TRUE(d.quantities.empty());
    // The descriptor holds just the icon's name; the drawing size comes from the factory's icon
    // lookup by type name.
    const Icon& icon = NodeFactory().icon(r.name);
    EXPECT_EQ(icon.width(), 80);
    EXPECT_EQ(icon.height(), r.height);
    // This has to be an assertion that stops the test, because front() below is undefined on an
    // empty list.
    ASSERT_EQ(d.integerOptions.size(), r.stages ? 1u : 0u);
    if (r.stages) {
      const auto& o = d.integerOptions.front();
      EXPECT_EQ(o.name, "stages");
      EXPECT_EQ(o.description, "total number of stages");
      EXPECT_EQ(o.value, 10);
      EXPECT_EQ(o.min, 1);
      // The largest 32-bit signed integer.
      EXPECT_EQ(o.max, 2147483647);
    }
    // Only the one-feed module itself offers its stage type; a preset fixes it.
    EXPECT_EQ(d.stringOptions.size(), std::string(r.name) == "MembraneMulti12" ? 1u : 0u);
  }
  // The option carries both a default and the name of an enumerator. The default has to be one of
  // that enumerator's types, which the membrane type table test checks for Membrane12Rtsc and
  // MembraneType1.
  const StringOption& typeV = NodeFactory().typeDescriptor("MembraneMulti12").stringOption("typeV");
  EXPECT_EQ(typeV.description, "the type of the membrane model");
  EXPECT_EQ(typeV.value, "Membrane12Rtsc");
  EXPECT_EQ(typeV.enumerator, "MembraneType1");
}

TEST(FactoryTolvek, Json) {
  // The comparison is exact, spaces included: top-level members are separated by a comma and a
  // space, members of an option by a comma alone, and a space stands before the last brace. The
  // icon "Membrane12" of the descriptor appears as "Membrane12.svg".
  EXPECT_EQ(NodeFactory().typeDescriptor("MembraneMulti12").json(),
            R"({"name":"MembraneMulti12", "description":"Free flow, multi-stage membrane model", )"
            R"("category":"flowsheet", "icon":"Membrane12.svg", "instantiable":false, )"
            R"("integerOptions":[{"name":"stages","description":"total number of stages",)"
            R"("value":10,"min":1,"max":2147483647}], )"
            R"("stringOptions":[{"name":"typeV","description":"the type of the membrane model",)"
            R"("value":"Membrane12Rtsc","enumerator":"MembraneType1"}], "quantities":[] })");
  // A type without options still writes its three lists, as empty arrays.
  EXPECT_EQ(NodeFactory().typeDescriptor("Membrane22Linear").json(),
            R"({"name":"Membrane22Linear", "description":"Two-feeds, two-products, linear )"
            R"(average, concentrated parameters membrane model", "category":"unit", )"
            R"("icon":"Membrane22.svg", "instantiable":false, "integerOptions":[], )"
            R"("stringOptions":[], "quantities":[] })");
}

TEST(FactoryTolvek, BannerLineBetweenTheLibraryAndTheKernel) {
  // The banner goes to a string stream, so the positions of its lines can be compared.
  std::ostringstream banner;
  Registrar::printBanner(banner);
  const std::string text = banner.str();
  const std::size_t tolvek = text.find("Tolvek 00.01.0118 [2016/01/07 16:59:01]");
  ASSERT_NE(tolvek, std::string::npos) << text;
  int orders = 0;
  // Entries of other products are skipped and the matching ones counted; a count of 1 at the end
  // excludes both a missing and a repeated entry.
  for (const Registrar::Product& p : *Registrar::productList_) {
    if (p.name != tolvekProduct) continue;
    EXPECT_EQ(p.order, 10);
    EXPECT_EQ(p.text, "Copyright (C) the Tolvek and ORVAN authors; all rights reserved");
    ++orders;
  }
  EXPECT_EQ(orders, 1);
  // The library's entry (order 0) first, the kernel descriptor's (order 20) last.
  const auto& list = *Registrar::productList_;
  // The product list runs by ascending order number, so 10 places the membrane registry between 0
  // and 20.
  EXPECT_EQ(list.front().order, 0);
  EXPECT_EQ(list.back().order, 20);
  // Positions in the text stand for printing order: a smaller index was printed earlier.
  EXPECT_LT(text.find(list.front().name), tolvek);
  EXPECT_GT(text.find(list.back().text), tolvek);
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class TolvekByName : public testmultistage::WithHost {};

TEST_F(TolvekByName, PresetsFixTheStageTypeUnlessTheCallerGivesOne) {
  // The preset's name is only a key of the factory. The object made from it is a plain
  // MembraneMulti12 whose typeV was filled in, which is why type() returns the name without the
  // brackets.
  auto cstr = testmultistage::create<MembraneMulti12>("MembraneMulti12<Membrane12Cstr>",
                                                      Defaults("GM", ""));
  ASSERT_TRUE(cstr);
  EXPECT_EQ(cstr->type(), "MembraneMulti12");
  EXPECT_EQ(cstr->typeV.value, "Membrane12Cstr");
  EXPECT_EQ(cstr->stages.value, 10);
  // Stages are named by the module's tag and their number, so with the default of 10 the last one
  // is GM10. Its type shows that the preset reached the stages and not just the option.
  EXPECT_EQ(cstr->at("GM10").type(), "Membrane12Cstr");
  // Options given by the caller win over the preset: typeV goes back to Membrane12Rtsc although
  // the name says Membrane12Cstr, and 3 replaces the default of 10 stages.
  auto mine = testmultistage::create<MembraneMulti12>(
      "MembraneMulti12<Membrane12Cstr>",
      Defaults("GM", "")("typeV", "Membrane12Rtsc")("stages", 3));
  EXPECT_EQ(mine->typeV.value, "Membrane12Rtsc");
  EXPECT_EQ(mine->stages.value, 3);
  // Objects draw with the icon of their own type.
  auto two = testmultistage::create<Node>("Membrane22Rtsc", Defaults("GM", ""));
  EXPECT_EQ(two->iconWidth(), 80);
  EXPECT_EQ(two->iconHeight(), 40);
  auto one = testmultistage::create<Node>("Membrane12Cstr", Defaults("GM", ""));
  EXPECT_EQ(one->iconWidth(), 80);
  EXPECT_EQ(one->iconHeight(), 80);
}

// The bounds a type publishes for an integer option are those its constructor enforces,
// both exclusive: the listed minimum itself is refused with the constructor's own message,
// the next value is taken. "stages" lists min 1 and takes 2 stages upwards.
TEST_F(TolvekByName, PublishedIntegerBoundsAreTheEnforcedExclusiveOnes) {
  // Counts the options visited, so that the test cannot pass on empty option lists.
  int checked = 0;
  for (const std::string& name : rows) {
    for (const auto& o : NodeFactory().typeDescriptor(name).integerOptions) {
      SCOPED_TRACE(name + " " + o.name);
      ++checked;
      // Stays in place if the constructor accepts the minimum; the search below then fails and
      // prints it.
      std::string refused = "no error";
      try {
        // For "stages" this asks for 1 stage, the listed minimum.
        testmultistage::create<Node>(name, Defaults("GM", "")(o.name, o.min));
      } catch (Error& e) {
        refused = e.message();
      }
      EXPECT_NE(refused.find("Integer parameter " + o.name + " = " + std::to_string(o.min) +
                             " must be stricly greater than " + std::to_string(o.min)),
                std::string::npos)
          << refused;
      // One above the minimum, so 2 for "stages", is the smallest value the constructor has to
      // take.
      auto taken = testmultistage::create<Node>(name, Defaults("GM", "")(o.name, o.min + 1));
      ASSERT_TRUE(taken);
      // The option is read back by name from the created object, which shows that the value was
      // stored and not merely accepted. The cast to a reference throws if the node is no Object.
      EXPECT_EQ(dynamic_cast<Object&>(*taken).I(o.name), o.min + 1);
    }
  }
  // "stages" of the one-feed module, its two presets and the four two-feed modules.
  EXPECT_EQ(checked, 7);
}
