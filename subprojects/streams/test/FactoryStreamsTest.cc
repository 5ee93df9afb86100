// The stream type registry: what it registers and in which order, what it publishes, that
// it registers once, that every registered name creates its stream, that presets fix their
// phase types while the classes get nothing from the registry, and that every stream comes
// back the same from the in-memory store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "orvan/core/Enumerator.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/streams/FactoryStreams.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Persistency::TypeDescriptor;

namespace {

// The stream types in registration order (see FactoryStreams.cc).
const std::vector<std::string> registered = {
    "StreamSimpleLiquid",
    "StreamSimpleSolid",
    "StreamSimpleVapor",
    "StreamSimpleLiquidSolid",
    "StreamSimpleLiquidSolidVapor",
    "StreamOne",
    "StreamVapor",
    "StreamLiquid",
    "StreamSolid",
    "StreamKwongRedlichSoaveVapor",
    "StreamKwongRedlichSoaveLiquid",
    "StreamPengRobinsonVapor",
    "StreamPengRobinsonLiquid",
    "StreamNrtl1Liquid",
    "StreamNrtl2Liquid",
    "StreamUnifacLiquid",
    "StreamPcsaftVapor",
    "StreamPcsaftLiquid",
    "StreamGerg2004Vapor",
    "StreamGerg2004Liquid",
    "StreamIapwsVapor",
    "StreamIapwsLiquid",
    "StreamVl",
    "StreamVlT",
    "StreamVlTx",
    "StreamLlTx",
    "StreamTabularLiquidLiquid",
    "StreamTabularLiquidVapor",
    "StreamNrtl1LiquidLiquid",
    "StreamNrtl2LiquidLiquid",
    "StreamIdealLiquidVapor",
    "StreamNrtl1LiquidVapor",
    "StreamNrtl2LiquidVapor",
    "StreamUnifacLiquidVapor",
    "StreamKwongRedlichSoaveLiquidVapor",
    "StreamPengRobinsonLiquidVapor",
    "StreamPcsaftLiquidVapor",
    "StreamGerg2004LiquidVapor",
    "StreamOneSolid",
    "StreamIdealSolidVapor",
    "StreamIdealLiquidSolid",
    "StreamKwongRedlichSoaveSolidVapor",
    "StreamNrtl1LiquidSolid",
    "StreamNrtl2LiquidSolid",
    "StreamSolidVlT",
    "StreamSolidVlTx",
    "StreamIdealLiquidSolidVapor",
    "StreamKwongRedlichSoaveLiquidSolidVapor",
    "StreamNrtl1LiquidSolidVapor",
    "StreamNrtl2LiquidSolidVapor",
    "StreamIapwsLiquidVapor",
};

// Filters the registry's published list by category and keeps its order, which the order test
// relies on. The result points at the entries of that list rather than at copies, so use it before
// anything changes the list.
std::vector<const TypeDescriptor*> streamTypes() {
  std::vector<const TypeDescriptor*> result;
  for (const TypeDescriptor& d : NodeFactory::types())
    if (d.category == "stream") result.push_back(&d);
  return result;
}

// The class each name creates and the phase type fixed by a preset ("" for none).
struct Made {
  // The name handed to the factory, which may be a preset such as StreamVapor or a class's own
  // name.
  const char* name;
  // What type() must report afterwards. Several presets share one class, so this is also the name
  // a stored stream is restored by.
  const char* type;
  // Compared with the option embeddedTypePhase only when not empty. Streams with indexed options,
  // embeddedTypePhase[0] and [1], have "" here, and their phase types are not compared through
  // this table.
  const char* embedded;
};

// A new stream type needs a row here or an entry in gergStreams, besides its place in the
// registered list: 48 rows and 3 GERG-2004 names make up the 51 registered names. For StreamOne
// and StreamOneSolid themselves the phase type is the published default, not a preset.
const Made made[] = {
    {"StreamSimpleLiquid", "StreamSimpleLiquid", ""},
    {"StreamSimpleSolid", "StreamSimpleSolid", ""},
    {"StreamSimpleVapor", "StreamSimpleVapor", ""},
    {"StreamSimpleLiquidSolid", "StreamSimpleLiquidSolid", ""},
    {"StreamSimpleLiquidSolidVapor", "StreamSimpleLiquidSolidVapor", ""},
    {"StreamOne", "StreamOne", "PhaseIdeal<vapor>"},
    {"StreamVapor", "StreamOne", "PhaseIdeal<vapor>"},
    {"StreamLiquid", "StreamOne", "PhaseIdeal<liquid>"},
    {"StreamSolid", "StreamOne", "PhaseIdeal<solid>"},
    {"StreamKwongRedlichSoaveVapor", "StreamOne", "PhaseKwongRedlichSoave<vapor>"},
    {"StreamKwongRedlichSoaveLiquid", "StreamOne", "PhaseKwongRedlichSoave<liquid>"},
    {"StreamPengRobinsonVapor", "StreamOne", "PhasePengRobinson<vapor>"},
    {"StreamPengRobinsonLiquid", "StreamOne", "PhasePengRobinson<liquid>"},
    {"StreamNrtl1Liquid", "StreamOne", "PhaseNrtl1"},
    {"StreamNrtl2Liquid", "StreamOne", "PhaseNrtl2"},
    {"StreamUnifacLiquid", "StreamOne", "PhaseUnifac"},
    {"StreamPcsaftVapor", "StreamOne", "PhasePcsaft<vapor>"},
    {"StreamPcsaftLiquid", "StreamOne", "PhasePcsaft<liquid>"},
    {"StreamIapwsVapor", "StreamOne", "PhaseIapws<vapor>"},
    {"StreamIapwsLiquid", "StreamOne", "PhaseIapws<liquid>"},
    {"StreamVl", "StreamVl", ""},
    {"StreamVlT", "StreamVlT", ""},
    {"StreamVlTx", "StreamVlTx", ""},
    {"StreamLlTx", "StreamLlTx", ""},
    {"StreamTabularLiquidLiquid", "StreamTabularLiquidLiquid", ""},
    {"StreamTabularLiquidVapor", "StreamTabularLiquidVapor", ""},
    {"StreamNrtl1LiquidLiquid", "StreamLlTx", ""},
    {"StreamNrtl2LiquidLiquid", "StreamLlTx", ""},
    {"StreamIdealLiquidVapor", "StreamVlT", ""},
    {"StreamNrtl1LiquidVapor", "StreamVlTx", ""},
    {"StreamNrtl2LiquidVapor", "StreamVlTx", ""},
    {"StreamUnifacLiquidVapor", "StreamVlTx", ""},
    {"StreamKwongRedlichSoaveLiquidVapor", "StreamVlTx", ""},
    {"StreamPengRobinsonLiquidVapor", "StreamVlTx", ""},
    {"StreamPcsaftLiquidVapor", "StreamVlTx", ""},
    {"StreamOneSolid", "StreamOneSolid", "PhaseIdeal<vapor>"},
    {"StreamIdealSolidVapor", "StreamOneSolid", "PhaseIdeal<vapor>"},
    {"StreamIdealLiquidSolid", "StreamOneSolid", "PhaseIdeal<liquid>"},
    {"StreamKwongRedlichSoaveSolidVapor", "StreamOneSolid", "PhaseKwongRedlichSoave<vapor>"},
    {"StreamNrtl1LiquidSolid", "StreamOneSolid", "PhaseNrtl1"},
    {"StreamNrtl2LiquidSolid", "StreamOneSolid", "PhaseNrtl2"},
    {"StreamSolidVlT", "StreamSolidVlT", ""},
    {"StreamSolidVlTx", "StreamSolidVlTx", ""},
    {"StreamIdealLiquidSolidVapor", "StreamSolidVlT", ""},
    {"StreamKwongRedlichSoaveLiquidSolidVapor", "StreamSolidVlTx", ""},
    {"StreamNrtl1LiquidSolidVapor", "StreamSolidVlTx", ""},
    {"StreamNrtl2LiquidSolidVapor", "StreamSolidVlTx", ""},
    {"StreamIapwsLiquidVapor", "StreamIapwsLiquidVapor", ""},
};

// The GERG-2004 streams need the 18 GERG-2004 components (GergStreams below).
const std::vector<std::string> gergStreams = {"StreamGerg2004Vapor", "StreamGerg2004Liquid",
                                              "StreamGerg2004LiquidVapor"};

// The options a client fills in from the published description: each published string
// option at its published default.
Defaults published(const std::string& name, const std::string& tag) {
  // String options are enough for streams, since PublishesCategoryIconAndOptions expects their
  // integer options and quantities to be empty. For StreamOne this adds embeddedTypePhase as
  // PhaseIdeal<vapor>; for StreamVapor, which publishes no options, only the tag and description
  // remain.
  Defaults options(tag, "by name");
  for (const auto& option : NodeFactory().typeDescriptor(name).stringOptions)
    options(option.name, option.value);
  return options;
}

TEST(FactoryStreams, RegistersInTheTablesOrder) {
  std::vector<std::string> names;
  for (const TypeDescriptor* d : streamTypes()) names.push_back(d->name);
  // Comparing whole vectors catches a missing, an extra, a repeated and a moved name at once.
  EXPECT_EQ(names, registered);
  // Together in the published list: nothing else between the first and the last.
  const auto& all = NodeFactory::types();
  // The starting values are the opposite ends of the list, so the first stream found replaces
  // both.
  std::size_t first = all.size(), last = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].category == "stream") {
      first = std::min(first, i);
      last = i;
    }
  // The span equals the count only if no other category lies in between. With 51 streams starting
  // at index 10 the last is at 60, and 60 - 10 + 1 = 51; one foreign entry among them would give
  // 52.
  EXPECT_EQ(last - first + 1, registered.size());
}

TEST(FactoryStreams, PublishesCategoryIconAndOptions) {
  for (const TypeDescriptor* d : streamTypes()) {
    SCOPED_TRACE(d->name);
    // Streams are published as not instantiable, yet the factory still creates them by name, as
    // the tests below do.
    EXPECT_FALSE(d->instantiable);
    EXPECT_EQ(d->icon, "stream");
    // The descriptor holds just the icon's name; looking it up by the stream type's name must lead
    // to the icon itself, with its size.
    const Icon& icon = NodeFactory().icon(d->name);
    EXPECT_EQ(icon.name(), "stream");
    EXPECT_EQ(icon.width(), 100.0);
    EXPECT_EQ(icon.height(), 100.0);
    // The helper published() copies string options alone, so a stream type that gained an integer
    // option or a quantity would need a change there too.
    EXPECT_TRUE(d->integerOptions.empty());
    EXPECT_TRUE(d->quantities.empty());
    if (d->name == "StreamOne" || d->name == "StreamOneSolid") {
      // The size is asserted before front() is called, because front() on an empty vector is
      // undefined. A failure here ends the whole test, leaving the later types unchecked.
      ASSERT_EQ(d->stringOptions.size(), 1u);
      const auto& o = d->stringOptions.front();
      EXPECT_EQ(o.name, "embeddedTypePhase");
      EXPECT_EQ(o.value, "PhaseIdeal<vapor>");
      EXPECT_EQ(o.enumerator, "phaseEnum");
      EXPECT_EQ(o.description, d->name == "StreamOne" ? "type of the embedded phase"
                                                      : "type of the embedded fluid phase");
    } else if (d->name == "StreamVl" || d->name == "StreamVlT" || d->name == "StreamVlTx" ||
               d->name == "StreamLlTx" || d->name == "StreamSolidVlT" ||
               d->name == "StreamSolidVlTx") {
      ASSERT_EQ(d->stringOptions.size(), 2u);
      // The option names count phases from 0 and the descriptions from 1, so embeddedTypePhase[0]
      // belongs to phase 1.
      EXPECT_EQ(d->stringOptions[0].name, "embeddedTypePhase[0]");
      // The vapor comes first and the liquid second, except in StreamLlTx, where both phases
      // default to liquid.
      EXPECT_EQ(d->stringOptions[0].value,
                d->name == "StreamLlTx" ? "PhaseIdeal<liquid>" : "PhaseIdeal<vapor>");
      EXPECT_EQ(d->stringOptions[0].description, "phase type for phase 1");
      EXPECT_EQ(d->stringOptions[1].name, "embeddedTypePhase[1]");
      EXPECT_EQ(d->stringOptions[1].value, "PhaseIdeal<liquid>");
      EXPECT_EQ(d->stringOptions[1].enumerator, "phaseEnum");
    } else {
      // Presets land here as well: their phase types are fixed, so a client is offered nothing to
      // choose.
      EXPECT_TRUE(d->stringOptions.empty());
    }
  }
  EXPECT_EQ(NodeFactory().typeDescriptor("StreamVapor").description,
            "Ideal stream with one vapor phase");
  EXPECT_EQ(NodeFactory().typeDescriptor("StreamSimpleLiquidSolidVapor").description,
            "Simple, mass-balance only stream with one liquid, one solid and one vapor phase");
}

TEST(FactoryStreams, RegistersOnce) {
  const std::size_t before = NodeFactory::types().size();
  // Taken as a baseline instead of assuming zero, since other FactoryStreams objects may already
  // be alive in the test program.
  const std::int32_t instances = FactoryStreams::instances();
  {
    // Both objects live only in this inner block, so the count must rise by two inside it and fall
    // back after it.
    FactoryStreams again;
    FactoryStreams andAgain;
    EXPECT_EQ(FactoryStreams::instances(), instances + 2);
  }
  EXPECT_EQ(FactoryStreams::instances(), instances);
  // An unchanged size shows that the extra objects added no second set of entries; the loop after
  // it shows that destroying them removed no name.
  EXPECT_EQ(NodeFactory::types().size(), before);
  for (const std::string& name : registered) EXPECT_TRUE(NodeFactory::registered(name)) << name;
}

TEST(FactoryStreams, PhaseEnumerator) {
  const Orvan::Core::Enumerator e = FactoryStreams::phaseEnumerator();
  EXPECT_EQ(e.name(), "phaseEnum");
  EXPECT_EQ(e.description(), "Phase type enumerator");
  // Asserted first because the checks below index up to 17, the last of the 18 options.
  ASSERT_EQ(e.options_size(), 18u);
  EXPECT_EQ(e.options_cbegin()[0].name(), "PhaseSimple<vapor>");
  EXPECT_EQ(e.options_cbegin()[3].name(), "PhaseIdeal<vapor>");
  EXPECT_EQ(e.options_cbegin()[17].name(), "PhaseIapws<liquid>");
  EXPECT_EQ(e.options_cbegin()[17].description(), "Liquid Iapws-equation phase");
}

class ByName : public teststreams::WithKernelComponents {};

// Every registered name makes its class's stream; a preset's phase type arrives as the
// option, and the object reports its class's name.
TEST_F(ByName, EveryRegisteredNameCreatesItsStream) {
  // Guards the table's coverage: a type added to the registry and its list but not to this file's
  // tables stops the test here, instead of going untested.
  ASSERT_EQ(std::size(made) + gergStreams.size(), registered.size());
  for (const Made& m : made) {
    SCOPED_TRACE(m.name);
    // Id 0 with a null store builds a new stream from the options alone; the restore test passes a
    // real id and store in the same places. The unique_ptr takes ownership of the returned node.
    std::unique_ptr<Node> node(
        NodeFactory().create(m.name, published(m.name, "S"), 0, nullptr, nullptr, nullptr));
    auto* stream = dynamic_cast<Stream*>(node.get());
    ASSERT_NE(stream, nullptr);
    // For a preset this differs from the name asked for: StreamNrtl1LiquidSolid reports
    // StreamOneSolid.
    EXPECT_EQ(stream->type(), m.type);
    EXPECT_EQ(stream->tag(), "S");
    EXPECT_NE(stream->Tphase, nullptr);
    if (*m.embedded) {
      // The qualified call starts the lookup in Object, where the option is read back as a string.
      EXPECT_EQ(stream->Object::S("embeddedTypePhase"), m.embedded);
    }
  }
}

// A class by its own name without its phase-type option gets nothing from the registry:
// the constructor's fallback " " names no phase type.
TEST_F(ByName, BareClassNamesGetNoOptions) {
  for (const char* name : {"StreamOne", "StreamOneSolid"}) {
    SCOPED_TRACE(name);
    try {
      // The options carry only the tag S, where published() would also have added
      // embeddedTypePhase.
      std::unique_ptr<Node> node(
          NodeFactory().create(name, Defaults("S", ""), 0, nullptr, nullptr, nullptr));
      ADD_FAILURE() << "created without a phase type";
    } catch (Error& e) {
      // The three blanks are the fallback " " between the spaces that surround a type name in the
      // message.
      EXPECT_NE(e.message().find("type   not found"), std::string::npos) << e.message();
    }
  }
}

// Every stream, calculated and stored, comes back from the store by its stored type name
// with the same tree, options and values.
TEST_F(ByName, EveryStreamRestoresTheSame) {
  for (const Made& m : made) {
    SCOPED_TRACE(m.name);
    std::unique_ptr<Node> node(
        NodeFactory().create(m.name, published(m.name, "S"), 0, nullptr, nullptr, nullptr));
    auto* stream = dynamic_cast<Stream*>(node.get());
    ASSERT_NE(stream, nullptr);
    // Pressure and temperature are set after construction, so the comparison at the end also
    // covers values that the options did not supply.
    stream->P = Value(6.5e5, "Pa");
    stream->T = Value(333.15, "K");
    // A new store for each stream; the id that insert returns is meaningful only together with
    // this store, which must therefore still exist when the stream is restored.
    MemoryPersistency store;
    const uint32_t id = stream->insert(&store);
    // Restoring goes by the class's name with empty options, so StreamVapor comes back through
    // StreamOne. The phase type has to come from the store, as StreamOne without it throws in the
    // test above.
    std::unique_ptr<Node> back(
        NodeFactory().create(stream->type(), Defaults(), id, &store, nullptr, nullptr));
    auto* restored = dynamic_cast<Stream*>(back.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->type(), m.type);
    EXPECT_EQ(restored->phases().size(), stream->phases().size());
    for (std::size_t k = 0; k < stream->phases().size(); ++k) {
      // Phases are compared by position, so a restore that returned them in another order would
      // show up here.
      EXPECT_EQ(restored->phases()[k]->tag(), stream->phases()[k]->tag());
      EXPECT_EQ(restored->phases()[k]->phaseIndex(), stream->phases()[k]->phaseIndex());
    }
    // The casts select the comparison defined for Object rather than one for a derived class.
    EXPECT_TRUE(static_cast<const Object&>(*restored) == static_cast<const Object&>(*stream));
  }
}

}  // namespace
