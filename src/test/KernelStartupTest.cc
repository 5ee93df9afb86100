/*
 * Checks what the kernel offers before, during and after its initialisation, and the table that
 * decides which membrane types an enumerator accepts. Types and products are registered without
 * initializeKernel, which then adds the components, the locale and the enumerators.
 * uninitializeKernel empties the components and resets the counter, but types, locales and
 * enumerators stay. All of this is global state of the process, so a test sees what earlier ones
 * left, and the one that starts the kernel also stops it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/OrvanInitializer.h"
#include "orvan/core/Registrar.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/user/KernelImplementation.h"
#include "orvan/user/KernelInformation.h"
#include "orvan/utility/Error.h"
#include "startup/Kernel.h"
#include "startup/MembraneTypes.h"

namespace {

// Keeps the registration order, on which the position comparisons rest.
std::vector<std::string> typeNames() {
  std::vector<std::string> names;
  for (const auto& d : NodeFactory::types()) names.push_back(d.name);
  return names;
}

// Returns -1 for an absent name. As -1 is less than any real index, an absent name on the left of
// a "less than" check would pass it, so callers have to exclude it first.
long position(const std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : it - names.begin();
}

std::vector<std::string> componentNames() {
  std::vector<std::string> names;
  for (int i = 0; i < components.size(); ++i) names.push_back(components[i]->name());
  return names;
}

}  // namespace

// Each test runs in a process of its own under ctest; run together, the state before
// initialisation is only checked while nothing has initialised the kernel yet.
TEST(KernelStartup, DescriptorAnswersBeforeInitialisation) {
  EXPECT_EQ(Orvan::User::name(), "Tolvek");
  EXPECT_EQ(Orvan::User::description(), "Process modeling demo for Gas Membrane separation");
  EXPECT_EQ(Orvan::User::version(), "00.01.00 [2015/04/10 16:00:00]");
  EXPECT_EQ(Orvan::User::defaultType(), "Test2<Membrane22Rtsc>");
  EXPECT_EQ(Orvan::User::uuid(), "7f4c2a19-5e03-4d6b-8a27-c1f09b5e3d48");
  // Starts at -1 so that the 0 expected below proves the call has set it.
  int error = -1;
  EXPECT_EQ(Orvan::User::apiVersion(error), "0.1");
  EXPECT_EQ(error, 0);
  // The counter alone is not enough: it returns to 0 after uninitializeKernel, while the supported
  // locales remain. Both conditions together mean that the kernel was never started in this
  // process.
  if (initializationCounter == 0 && kernelImplementation.supportedLocales.empty()) {
    EXPECT_EQ(Orvan::User::jsonListEnumerators(error), "{\"enumerators\":[]}");
    EXPECT_EQ(components.size(), 0);
  }
}

// The start-up unit's registries are the first instances: the library's types are listed
// in the order flowsheet module, units, streams, phases, and each once, although every
// module builds its own registry object as well.
TEST(KernelStartup, RegistriesFillInTheirFixedOrderOnce) {
  const std::vector<std::string> names = typeNames();
  ASSERT_FALSE(names.empty());
  const long units = position(names, "Mixer");
  const long streams = position(names, "StreamVapor");
  const long phases = position(names, "PhaseSimpleTotal");
  const long reactions = position(names, "ReactionYield");
  // May be -1, as the kernel's own types are registered by initializeKernel; its order is checked
  // only if it is present.
  const long testbed = position(names, "Test");
  // Excludes the -1 of an absent name before the order is compared.
  ASSERT_GE(units, 0);
  ASSERT_GE(streams, 0);
  ASSERT_GE(phases, 0);
  ASSERT_GE(reactions, 0);
  EXPECT_EQ(names.front(), "Terminator");  // the flowsheet module's first type
  EXPECT_LT(units, streams);
  EXPECT_LT(streams, phases);
  EXPECT_LT(phases, reactions);
  // An absent membrane registry fails here as well, since its position would be -1.
  EXPECT_LT(reactions, position(names, "Membrane12Rtsc"));  // the membrane registry last
  // The kernel's own types come after all of them, once initializeKernel has run.
  if (testbed >= 0) {
    EXPECT_LT(reactions, testbed);
  }
  // Sorting brings equal names next to each other for adjacent_find. It is done on a copy to leave
  // the registration order intact.
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
      << "a type registered twice";

  // The banner's product list holds each product once: the library (0), the membrane
  // registry (10) when it is built, the kernel (20).
  ASSERT_NE(Registrar::productList_, nullptr);
  int kernel = 0, library = 0;
  for (const Registrar::Product& p : *Registrar::productList_) {
    if (p.name == "Tolvek") {
      ++kernel;
      EXPECT_EQ(p.order, 20);
      EXPECT_EQ(p.text, kernelImplementation.license);
    }
    // The library is recognised by its order number, not by its name.
    if (p.order == 0) ++library;
  }
  EXPECT_EQ(kernel, 1);
  EXPECT_EQ(library, 1);
  // With one kernel and one library entry counted, a total of three leaves exactly one for the
  // membrane registry.
  EXPECT_EQ(Registrar::productList_->size(), 3u);
}

TEST(KernelStartup, InitialisationFillsComponentsLocaleAndEnumeratorsAndStartsAgain) {
  // Keeps the banner out of the test's output; its text is dropped here.
  testing::internal::CaptureStdout();  // the banner
  initializeKernel();
  testing::internal::GetCapturedStdout();
  const std::vector<std::string> five = {"CO2", "CH4", "H2O", "N2", "O2"};
  EXPECT_EQ(componentNames(), five);
  EXPECT_EQ(NCOMPONENTS, 5);
  EXPECT_EQ(kernelImplementation.supportedLocales, std::vector<std::string>{"en"});
  EXPECT_EQ(Orvan::User::setLocale("en"), 0);
  // Remembered to compare with the sizes after the restart.
  const std::size_t types = NodeFactory::types().size();
  const std::size_t enumerators = kernelImplementation.enumerators.size();

  {
    // Stops the test before the loop below indexes past the end of a shorter list.
    ASSERT_EQ(enumerators, 3u);
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"MembraneType1", 4}, {"MembraneType2", 6}, {"MembraneTypeCounterFlow", 2}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& e = kernelImplementation.enumerators[i];
      EXPECT_EQ(e.name(), expected[i].first);
      EXPECT_EQ(e.options_size(), expected[i].second);
      // Each option's description must equal the one the factory publishes for the type of that
      // name, so the two texts cannot drift apart.
      for (const auto* o = e.options_cbegin(); o != e.options_cend(); ++o)
        EXPECT_EQ(o->description(), NodeFactory().typeDescriptor(o->name()).description);
    }
    EXPECT_EQ(kernelImplementation.enumerators[0].options_cbegin()->description(),
              "Free flow, concentrated parameters RTSC membrane model");
  }

  // Initialised: a second call changes nothing and prints no banner.
  testing::internal::CaptureStdout();
  initializeKernel();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(components.size(), 5);

  // A single call stops the kernel although initializeKernel ran twice: the calls are not counted
  // as nested pairs.
  uninitializeKernel();
  EXPECT_EQ(components.size(), 0);
  EXPECT_EQ(NCOMPONENTS, 0);
  EXPECT_EQ(initializationCounter, 0);
  uninitializeKernel();  // not initialised: nothing happens
  EXPECT_EQ(initializationCounter, 0);

  // Started again: the components come back; nothing is registered or published twice.
  testing::internal::CaptureStdout();
  EXPECT_NO_THROW(initializeKernel());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(componentNames(), five);
  // These lists survived the stop, so a restart that appended to them again would show as a larger
  // size.
  EXPECT_EQ(NodeFactory::types().size(), types);
  EXPECT_EQ(kernelImplementation.supportedLocales.size(), 1u);
  EXPECT_EQ(kernelImplementation.enumerators.size(), enumerators);
  // Leaves the kernel stopped for tests that follow in the same process.
  uninitializeKernel();
}

// Needs no initialised kernel: the table is queried directly.
TEST(MembraneTypes, OneTableOffersAndChecksTheTypes) {
  using Orvan::Kernel::isMembraneOption;
  struct Row {
    const char* enumerator;
    const char* type;
    bool accepted;
  };
  // The refused rows show that the whole name has to match: "Test2<Membrane22Rtsc>" contains an
  // accepted name, and "membrane22rtsc" differs in case only. An empty type or an unknown
  // enumerator gives false, not an error.
  const Row rows[] = {
      {"MembraneType1", "Membrane12Rtsc", true},
      {"MembraneType1", "MembraneMulti12<Membrane12Cstr>", true},
      {"MembraneType1", "Membrane22Rtsc", false},
      {"MembraneType2", "Membrane22Linear", true},
      {"MembraneType2", "MembraneMulti22LinearCounterflow", true},
      {"MembraneType2", "Test2", false},
      {"MembraneType2", "Test2<Membrane22Rtsc>", false},
      {"MembraneType2", "membrane22rtsc", false},
      {"MembraneType2", "", false},
      {"MembraneTypeCounterFlow", "MembraneMulti22RtscCounterflow", true},
      {"MembraneTypeCounterFlow", "MembraneMulti22RtscCoflow", false},
      {"NoSuchEnumerator", "Membrane12Rtsc", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.enumerator) + " " + r.type);
    EXPECT_EQ(isMembraneOption(r.enumerator, r.type), r.accepted);
  }
  const auto all = Orvan::Kernel::membraneEnumerators();
  ASSERT_EQ(all.size(), 3u);
  // The same 4, 6 and 2 options that the initialised kernel publishes.
  EXPECT_EQ(all[0].options.size(), 4u);
  EXPECT_EQ(all[1].options.size(), 6u);
  EXPECT_EQ(all[2].options.size(), 2u);

  EXPECT_NO_THROW(
      Orvan::Kernel::requireMembraneOption("f", "MembraneType1", "typeT", "Membrane12Cstr"));
  try {
    // The message is put together from the arguments: the option's name typeT, the refused value
    // and the enumerator.
    Orvan::Kernel::requireMembraneOption("void Test::Test()", "MembraneType1", "typeT", "Test");
    // Reached only if nothing was thrown.
    FAIL() << "no error";
  } catch (ErrorRunTime& e) {
    EXPECT_NE(e.message().find("typeT = \"Test\" is not a membrane type of MembraneType1"),
              std::string::npos)
        << e.message();
  }
}
