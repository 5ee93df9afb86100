/*
 * Exercises the process-wide type registry through a node type that records what happens to it.
 * The fixture registers the shared type and its preset once for the suite. Tests then add further
 * names, which stay registered for later tests in the same process, so no two tests register the
 * same name. Objects are made by name, and their recorded options and hook calls show what the
 * registry passed on. Failures are compared as complete error trails, because the function named
 * in them is part of the contract.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestTypes.h"
#include "orvan/persistency/Node.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"

using namespace Orvan::Persistency;

namespace {

// Keeps the options it was created with and the hooks the registry called on it.
class Probe : public Node {
public:
  // The options go to Node and are also kept in a copy, so a test sees them as they reached the
  // constructor, after a preset has added its own. Hooks recorded in calls can only come from
  // after Node's constructor, since a virtual call made there would not reach these overrides.
  Probe(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent, Persistent* root)
      : Node(defaults, id, store, parent, root), options(defaults) {}
  const std::string& type() const override { return type_; }
  void readVariables(Persistency*) override { calls.push_back("readVariables"); }
  void readParameters(Persistency*) override { calls.push_back("readParameters"); }

  // type() returns a reference, so the string has to outlive the nodes; a static member does.
  static const std::string type_;
  Defaults options;
  std::vector<std::string> calls;
};
const std::string Probe::type_ = "Probe";

// Shared registrations and helpers for the tests below.
class Registry : public ::testing::Test {
protected:
  // Runs once for the suite, not before each test: a second registration of "Probe" would be
  // refused with an error. The type must come before its preset, because a preset needs a
  // registered base.
  static void SetUpTestSuite() {
    registerNodeType();
    NodeFactory::registerType<Probe>(
        "Probe", "probe unit", "unit", true,
        {IntegerOption("nStage", "stages", 2, 0, 18), IntegerOption("nIn", "inlets", 1, 0, 9)},
        {StringOption("typeT", "membrane", "Membrane12Rtsc", "MembraneType1"),
         StringOption("typeS", "stream", "StreamVapor")},
        {}, "Compressor", 80, 60);
    // Both fixed options are declared by "Probe"; an undeclared one would be refused. The empty
    // icon name falls back to the base's icon, while 100 by 100 is the preset's own size.
    NodeFactory().registerAlias("Probe", "Probe<Membrane12Cstr>", "preset",
                                Defaults()("typeT", "Membrane12Cstr")("nStage", 4), "", 100, 100);
  }

  // The caller owns the node. The cast is unchecked, so the name must belong to Probe or a class
  // derived from it. Without a store a new node is made from the options; with one, id selects the
  // stored row.
  static std::unique_ptr<Probe> create(const std::string& type, Defaults options,
                                       Persistency* store = nullptr, uint32_t id = 0) {
    return std::unique_ptr<Probe>(
        static_cast<Probe*>(NodeFactory().create(type, options, id, store, nullptr, nullptr)));
  }

  // Counts matches by adding a bool, 0 or 1 for each descriptor. A count shows a duplicate entry
  // that a lookup by name could hide.
  static size_t descriptors(const std::string& name) {
    size_t n = 0;
    for (const auto& d : NodeFactory::types()) n += d.name == name;
    return n;
  }
};

// The second attempt differs in its description, so finding "liquid" afterwards shows that the
// first registration was kept and not overwritten.
TEST_F(Registry, RegisteringANameTwiceFailsAndKeepsOneDescriptor) {
  NodeFactory::registerType<Node>("StreamSimpleLiquid", "liquid", "stream", true, {}, {}, {});
  EXPECT_EQ(errorOf([] {
              NodeFactory::registerType<Node>("StreamSimpleLiquid", "again", "stream", true, {}, {},
                                              {});
            }),
            "Error was thrown by function: NodeFactory::registerType\n"
            "Object factory error: Unsupported type: StreamSimpleLiquid\n");
  EXPECT_EQ(descriptors("StreamSimpleLiquid"), 1u);
  EXPECT_EQ(NodeFactory().typeDescriptor("StreamSimpleLiquid").description, "liquid");
  // Without an icon name the category names the icon.
  EXPECT_EQ(NodeFactory().icon("StreamSimpleLiquid").name(), "stream");
  // The JSON form carries a file name with its extension, whereas the icon object above holds the
  // bare name.
  EXPECT_NE(
      NodeFactory().typeDescriptor("StreamSimpleLiquid").json().find("\"icon\":\"stream.svg\""),
      std::string::npos);
}

// A class registered by its compile-time name, with the descriptor written field by field.
class NamedProbe : public Probe {
public:
  using Probe::Probe;
  // Used as the registry name by registerClass and as the base name by registerPreset. It does not
  // affect type(), which is inherited and still returns "Probe".
  static constexpr std::string_view typeName = "NamedProbe";
};

TEST_F(Registry, RegisterClassTakesTheNameFromTheClassAndPublishesTheSameDescriptor) {
  // Members left out of the braces take their defaults, which the checks below pin down: not
  // instantiable, no quantities, height 100.
  NodeFactory::registerClass<NamedProbe>(
      {.description = "probe by name",
       .category = "unit",
       .integerOptions = {IntegerOption("nIn", "inlets", 1, 0, 9)},
       .stringOptions = {StringOption("typeS", "stream", "StreamVapor")},
       .icon = "Compressor",
       .width = 80});
  // Fixing nIn removes the one integer option from the preset's descriptor and supplies 3 when a
  // node is created.
  NodeFactory::registerPreset<NamedProbe>(
      "NamedProbe<3>", {.description = "three inlets", .fixed = Defaults()("nIn", 3)});
  // This reference is read again after another type has been registered, so descriptors must keep
  // their address while the registry grows.
  const TypeDescriptor& d = NodeFactory().typeDescriptor("NamedProbe");
  EXPECT_EQ(d.description, "probe by name");
  EXPECT_EQ(d.category, "unit");
  EXPECT_FALSE(d.instantiable);  // the default
  ASSERT_EQ(d.integerOptions.size(), 1u);
  ASSERT_EQ(d.stringOptions.size(), 1u);
  EXPECT_TRUE(d.quantities.empty());
  EXPECT_EQ(NodeFactory().icon("NamedProbe").width(), 80);
  EXPECT_EQ(NodeFactory().icon("NamedProbe").height(), 100);
  // The positional form gives the same descriptor.
  NodeFactory::registerType<NamedProbe>("NamedProbePositional", "probe by name", "unit", false,
                                        {IntegerOption("nIn", "inlets", 1, 0, 9)},
                                        {StringOption("typeS", "stream", "StreamVapor")}, {},
                                        "Compressor", 80);
  std::string positional = NodeFactory().typeDescriptor("NamedProbePositional").json();
  const std::string renamed = "NamedProbePositional";
  // The two descriptors should differ in the name alone, so the longer name is swapped for the
  // shorter before the texts are compared. If the name were not in the text, find would give npos
  // and replace would throw.
  positional.replace(positional.find(renamed), renamed.size(), "NamedProbe");
  EXPECT_EQ(d.json(), positional);
  // The preset names its base by the class as well.
  const TypeDescriptor& p = NodeFactory().typeDescriptor("NamedProbe<3>");
  EXPECT_EQ(p.description, "three inlets");
  EXPECT_TRUE(p.integerOptions.empty());
  EXPECT_EQ(NodeFactory().icon("NamedProbe<3>").name(), "Compressor");
  // The caller passes just a tag, so the 3 found in the options can only come from the preset.
  auto made = create("NamedProbe<3>", Defaults("N"));
  EXPECT_EQ(made->options.si("nIn"), 3);
  // A second registration of the class is refused like any other name.
  EXPECT_EQ(errorOf([] { NodeFactory::registerClass<NamedProbe>({.category = "unit"}); }),
            "Error was thrown by function: NodeFactory::registerType\n"
            "Object factory error: Unsupported type: NamedProbe\n");
}

// "Unit" differs from the accepted "unit" in its first letter only, so the comparison is
// case-sensitive. The refused type leaves neither a name nor a descriptor behind.
TEST_F(Registry, CategoriesAreCheckedExactly) {
  EXPECT_EQ(
      errorOf([] { NodeFactory::registerType<Node>("CapitalUnit", "", "Unit", true, {}, {}, {}); }),
      "Error was thrown by function: NodeFactory::registerType\n"
      "Object factory error: Unsupported type: Unit\n");
  EXPECT_FALSE(NodeFactory::registered("CapitalUnit"));
  EXPECT_EQ(descriptors("CapitalUnit"), 0u);
  // These five categories are accepted. Each gets its own type name, as a repeated name would be
  // refused for a different reason.
  for (const char* category : {"phase", "stream", "unit", "flowsheet", "option"}) {
    const std::string name = std::string("Category_") + category;
    EXPECT_NO_THROW(NodeFactory::registerType<Node>(name, "", category, false, {}, {}, {}));
  }
}

// Name and size are resolved separately: the preset shows the base's "Compressor" but is 100 wide
// where the base is 80.
TEST_F(Registry, IconsOfTypesAndPresets) {
  const Icon& icon = NodeFactory().icon("Probe");
  EXPECT_EQ(icon.name(), "Compressor");
  EXPECT_EQ(icon.width(), 80);
  EXPECT_EQ(icon.height(), 60);
  // A preset without icon name takes the base's, with its own size.
  EXPECT_EQ(NodeFactory().icon("Probe<Membrane12Cstr>").name(), "Compressor");
  EXPECT_EQ(NodeFactory().icon("Probe<Membrane12Cstr>").width(), 100);
  EXPECT_EQ(errorOf([] { NodeFactory().icon("Nothing"); }),
            "Error was thrown by function: NodeFactory::icon\n"
            "Object factory error: Unsupported type: icon for type Nothing not found\n");
}

// The base offers nStage and nIn, typeT and typeS. The preset fixes nStage and typeT, which leaves
// nIn and typeS for the caller. Category and instantiability come from the base.
TEST_F(Registry, PresetDescriptorDropsTheFixedOptions) {
  const TypeDescriptor& d = NodeFactory().typeDescriptor("Probe<Membrane12Cstr>");
  EXPECT_EQ(d.description, "preset");
  EXPECT_EQ(d.category, "unit");
  EXPECT_TRUE(d.instantiable);
  EXPECT_EQ(d.icon, "Compressor");
  // The size is asserted, not just expected, because the next line indexes the first element.
  ASSERT_EQ(d.integerOptions.size(), 1u);
  EXPECT_EQ(d.integerOptions[0].name, "nIn");
  ASSERT_EQ(d.stringOptions.size(), 1u);
  EXPECT_EQ(d.stringOptions[0].name, "typeS");
  // The base keeps its options.
  EXPECT_EQ(NodeFactory().typeDescriptor("Probe").integerOptions.size(), 2u);
}

TEST_F(Registry, CreatePresetAddsFixedOptionsOnlyWhereTheCallerGaveNone) {
  // typeT is given by the caller and wins over "Membrane12Cstr"; nStage is not given, so the
  // preset's 4 is filled in.
  auto own = create("Probe<Membrane12Cstr>", Defaults("P", "probe")("typeT", "Mine"));
  EXPECT_EQ(own->options.ss("typeT"), "Mine");
  EXPECT_EQ(own->options.si("nStage"), 4);
  EXPECT_FALSE(own->options.siCheck("nIn"));  // left to the class's own default
  EXPECT_EQ(own->tag(), "P");
  auto preset = create("Probe<Membrane12Cstr>", Defaults("P", "probe"));
  EXPECT_EQ(preset->options.ss("typeT"), "Membrane12Cstr");
  // A plain type adds nothing.
  auto plain = create("Probe", Defaults("P", "probe"));
  // Tag and description do not count towards size(), so 0 means that no option was added.
  EXPECT_EQ(plain->options.size(), 0);
  EXPECT_EQ(plain->type(), "Probe");
}

TEST_F(Registry, CreateWithAStoreReadsVariablesThenParameters) {
  // Without a store neither read hook is called.
  auto fresh = create("Probe", Defaults("P"));
  EXPECT_TRUE(fresh->calls.empty());
  MemoryPersistency store;
  fresh->insert(&store);
  // The empty options carry no tag, so the "P" checked below must have come from row 0, written by
  // the insert above.
  auto restored = create("Probe", Defaults(), &store, 0);
  EXPECT_EQ(restored->calls, (std::vector<std::string>{"readVariables", "readParameters"}));
  EXPECT_EQ(restored->tag(), "P");
}

// Creation and descriptor lookup report the same reason and differ in the function named.
TEST_F(Registry, CreatingAnUnknownTypeFails) {
  EXPECT_EQ(
      errorOf([] { NodeFactory().create("Nothing", Defaults(), 0, nullptr, nullptr, nullptr); }),
      "Error was thrown by function: NodeFactory::create\n"
      "Object factory error: Unsupported type: type Nothing not found\n");
  EXPECT_EQ(errorOf([] { NodeFactory().typeDescriptor("Nothing"); }),
            "Error was thrown by function: NodeFactory::typeDescriptor\n"
            "Object factory error: Unsupported type: type Nothing not found\n");
}

// Each refused case must leave no trace, so the number of descriptors is taken first and compared
// at the end. In the second case nStage is valid and typeX is not, which shows that one bad option
// refuses the whole preset.
TEST_F(Registry, RefusedPresetsLeaveTheRegistryUnchanged) {
  const size_t count = NodeFactory::types().size();
  struct Case {
    const char* base;
    const char* alias;
    Defaults fixed;
    const char* message;
  } cases[] = {
      {"Probe", "Probe<A>", Defaults()("nOut", 2),
       "Generic Run-Time error: integer option nOut unsupported by base type\n"},
      {"Probe", "Probe<B>", Defaults()("nStage", 2)("typeX", "v"),
       "Generic Run-Time error: string option typeX unsupported by base type\n"},
      {"Missing", "Probe<C>", Defaults(),
       "Object factory error: Unsupported type: base type Missing not found\n"},
      {"Probe", "Probe<Membrane12Cstr>", Defaults(),
       "Object factory error: Unsupported type: type Probe<Membrane12Cstr> already registered\n"},
  };
  for (const auto& c : cases) {
    const std::string message =
        errorOf([&] { NodeFactory().registerAlias(c.base, c.alias, "", c.fixed); });
    // The trail names registerAlias twice, as the thrower and then as the caller it passed
    // through.
    EXPECT_EQ(message, std::string("Error was thrown by function: NodeFactory::registerAlias\n") +
                           c.message + "Called from function: NodeFactory::registerAlias\n");
  }
  // The loop below leaves out Probe<Membrane12Cstr>, which the fixture registered and which must
  // stay registered.
  EXPECT_EQ(NodeFactory::types().size(), count);
  for (const char* alias : {"Probe<A>", "Probe<B>", "Probe<C>"})
    EXPECT_FALSE(NodeFactory::registered(alias));
  // A later, correct registration of a refused name works.
  EXPECT_NO_THROW(NodeFactory().registerAlias("Probe", "Probe<A>", "", Defaults()("nIn", 2)));
}

TEST_F(Registry, PresetOfAPresetDoesNotInheritTheBasePresetsOptions) {
  // The base here is itself a preset, whose descriptor still offers nIn; fixing it leaves no
  // integer option and typeS as the one string option.
  NodeFactory().registerAlias("Probe<Membrane12Cstr>", "Probe<Membrane12Cstr,2>", "",
                              Defaults()("nIn", 2));
  const TypeDescriptor& d = NodeFactory().typeDescriptor("Probe<Membrane12Cstr,2>");
  EXPECT_TRUE(d.integerOptions.empty());
  EXPECT_EQ(d.stringOptions.size(), 1u);
  auto p = create("Probe<Membrane12Cstr,2>", Defaults("P"));
  EXPECT_EQ(p->options.si("nIn"), 2);
  // The base preset fixes typeT, yet creation applies only the options fixed by the named preset
  // itself.
  EXPECT_FALSE(p->options.ssCheck("typeT"));
}

TEST_F(Registry, DumpWritesDescriptorsInRegistrationOrder) {
  // Output is captured until GetCapturedStdout is called, which also ends the capture.
  testing::internal::CaptureStdout();
  NodeFactory().dump();
  const std::string out = testing::internal::GetCapturedStdout();
  // The closing quote and comma belong to the search text: without them "Probe" could match the
  // start of the preset's name.
  const auto base = out.find("{\"name\":\"Probe\",");
  const auto preset = out.find("{\"name\":\"Probe<Membrane12Cstr>\",");
  ASSERT_NE(base, std::string::npos);
  ASSERT_NE(preset, std::string::npos);
  EXPECT_LT(base, preset);
  // One line per descriptor, so line breaks and registered descriptors must agree in number.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'),
            static_cast<long>(NodeFactory::types().size()));
}

// Clearing changes process-wide tables: run it in a child process.
TEST_F(Registry, ClearForgetsAddedTypesAndAllIcons) {
  // Expectations failing in the child would not reach this process, so the result is gathered in
  // ok and returned as the exit code. setBuiltin marks the present types as the ones clear()
  // keeps. The two names added afterwards are forgotten, but their descriptors stay in types(),
  // hence descriptors + 2. Icons go even for kept types, so looking up the icon of "Probe" must
  // fail. The second round shows that the mark outlasts a clear.
  EXPECT_EXIT(
      {
        NodeFactory::setBuiltin();
        const size_t descriptors = NodeFactory::types().size();
        NodeFactory::registerType<Probe>("KernelType", "", "flowsheet", true, {}, {}, {});
        NodeFactory().registerAlias("Probe", "KernelPreset", "", Defaults()("nIn", 3));
        NodeFactory().clear();
        bool ok = !NodeFactory::registered("KernelType") &&
                  !NodeFactory::registered("KernelPreset") && NodeFactory::registered("Probe") &&
                  NodeFactory::registered("Node") &&
                  NodeFactory::types().size() == descriptors + 2 &&
                  errorOf([] { NodeFactory().icon("Probe"); }) != "no error";
        // Registered again after clearing, a type is found and removed again by the next clear.
        NodeFactory::registerType<Probe>("OtherKernelType", "", "unit", true, {}, {}, {});
        NodeFactory().clear();
        ok = ok && !NodeFactory::registered("OtherKernelType") && NodeFactory::registered("Probe");
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
