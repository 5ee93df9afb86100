// The multi-stream exchanger's model: construction with and without options, the embedded
// reactions, restoring, set-up of streams and reaction phases, the ports and the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ExchangerTestTypes.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/MultiExchanger.h"
#include "orvan/units/MultiReactionTransfer.h"
#include "orvan/units/ReactionYield.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::stream;

namespace {

// Builds exchangers by type name through the node factory from lists of options, attaches streams
// to their ports, and checks what construction, setup, go and a restore from a store leave behind.
// A test makes the unit first, then connects streams, then calls setup or go, since those work on
// the connected ports. Refusals are read through errorOf, which gives the message of the error or
// "no error", so many checks look only for a telling part of the text. The fixture owns the
// streams that connectAll makes, and each test owns its units.
class ExchangerModel : public testrouting::WithKernelComponents {
protected:
  void SetUp() override {
    // The base's set-up runs first, and the registration is done before any test body, because
    // make can only ask the factory for types by name.
    WithKernelComponents::SetUp();
    testexchangers::registerTestTypes();
  }
  // Ownership passes to the caller. An error thrown during construction leaves through here, which
  // is why refusal tests wrap the whole call in errorOf.
  std::unique_ptr<MultiExchanger> make(const Defaults& d) {
    std::unique_ptr<Node> node(
        NodeFactory().create("MultiExchanger", d, 0, nullptr, nullptr, nullptr));
    return std::unique_ptr<MultiExchanger>(dynamic_cast<MultiExchanger*>(node.release()));
  }
  // Streams on every port of n couples.
  void connectAll(MultiExchanger& x, int n) {
    // Ports count from 1 while the unit's arrays count from 0. The order IN, OUT for each couple
    // is what out() relies on to find an outlet.
    for (int i = 1; i <= n; ++i) {
      streams.push_back(stream("IN" + std::to_string(i)));
      connect(x, *streams.back(), "in" + std::to_string(i));
      streams.push_back(stream("OUT" + std::to_string(i)));
      connect(x, *streams.back(), "out" + std::to_string(i));
    }
  }
  // Couple i counts from 1: out(1) is streams[1] and out(2) is streams[3]. This holds only if
  // connectAll filled an empty vector.
  Stream& out(int i) { return *streams[static_cast<std::size_t>(2 * i - 1)]; }
  // Held by the fixture, so the streams outlive the units, which are locals of the test body and
  // are destroyed at its end.
  std::vector<std::unique_ptr<Stream>> streams;
};

}  // namespace

TEST_F(ExchangerModel, DefaultsGiveTwoCouplesWithSynonyms) {
  auto x = make(Defaults("X", "exchanger"));
  ASSERT_TRUE(x);
  EXPECT_EQ(x->type(), "MultiExchanger");
  EXPECT_EQ(x->nStreams.value, 2);
  for (const char* tag : {"T[0]", "T[1]", "P[1]", "duty[0]", "U[1]", "deltaPMax[1]",
                          "outletApproach[0]", "Ts", "TsSet", "A", "maxT", "minT"})
    EXPECT_TRUE(x->existsQ(tag)) << tag;
  // Two couples have the indices 0 and 1, so index 2 must not exist.
  EXPECT_FALSE(x->existsQ("T[2]"));
  EXPECT_EQ(x->pressureOption.size(), 2u);
  EXPECT_EQ(x->pressureOption[1].value, "D");
  EXPECT_EQ(x->maxNIn.value, 2);
  EXPECT_EQ(x->maxNOut.value, 2);
  for (auto [synonym, port] : {std::pair{"hotin", "in1"}, std::pair{"hotout", "out1"},
                               std::pair{"coldin", "in2"}, std::pair{"coldout", "out2"}}) {
    // translate rewrites its argument in place, so it gets a copy of the synonym.
    std::string p = synonym;
    x->translate(p);
    EXPECT_EQ(p, port);
  }
  EXPECT_TRUE(x->reactionSides.empty());
  EXPECT_TRUE(x->embeddedTypeReactions.empty());
  EXPECT_TRUE(x->embeddedTypemultiReactions.empty());
  EXPECT_EQ(x->maxT.toDouble(), 50.0);
  EXPECT_EQ(x->minT.toDouble(), 1500.0);
  EXPECT_EQ(x->option.value, "UA");
  EXPECT_TRUE(x->T[0].output());
  EXPECT_FALSE(x->U[0].output());
  EXPECT_TRUE(x->Ts.output());
  EXPECT_EQ(x->objectiveFunction(), x.get());
  EXPECT_NE(x->tagof().find("X"), std::string::npos);
  EXPECT_EQ(x->solver().maximumIterations(), 100);
  EXPECT_EQ(x->solver().TOLF(), 1e-11);
}

TEST_F(ExchangerModel, ThreeCouplesWithoutSynonyms) {
  // The empty second argument, against "exchanger" in the test before, goes with an empty synonym
  // list here.
  auto x = make(Defaults("X", "")("nStreams", 3));
  EXPECT_TRUE(x->existsQ("hfluxin[2]"));
  EXPECT_EQ(x->maxNIn.value, 3);
  EXPECT_TRUE(x->synonyms.empty());
  connectAll(*x, 3);
  auto extra = stream("IN4");
  std::string port = "in4";
  EXPECT_NE(errorOf([&] { x->attach(*extra, port); }), "no error");
}

TEST_F(ExchangerModel, CouplesFromTheOptions) {
  EXPECT_NE(errorOf([&] { make(Defaults("X", "")("nStreams", 0)); }), "no error");
  // A negative count falls back to the two couples of the default, whereas zero is refused.
  EXPECT_EQ(make(Defaults("X", "")("nStreams", -5))->nStreams.value, 2);
  // A count that could never be connected is refused before anything is allocated for it.
  EXPECT_NE(errorOf([&] { make(Defaults("X", "")("nStreams", 2147483646)); }), "no error");
  EXPECT_NE(errorOf([&] { make(Defaults("X", "")("nReactions", 2147483646)); }), "no error");
  const std::string missing = errorOf([&] { make(Defaults("X", "")("nReactions", 1)); });
  EXPECT_NE(missing.find("type unspecified for reactions[0]"), std::string::npos) << missing;
  // ReactionYield is accepted as a plain reaction in other tests, but not as an embedded
  // multi-reaction; the message must name the kind that is needed.
  const std::string wrong = errorOf([&] {
    make(Defaults("X", "")("nmultiReactions", 1)("embeddedTypemultiReactions[0]", "ReactionYield"));
  });
  EXPECT_NE(wrong.find("MultiReaction"), std::string::npos) << wrong;
}

TEST_F(ExchangerModel, EquilibriumEntriesFollowTheReactions) {
  auto x = make(Defaults("X", "")("nReactions", 2)("embeddedTypeReactions[0]", "ReactionYield")(
      "embeddedTypeReactions[1]", "ReactionTestEquilibrium"));
  ASSERT_EQ(x->reactions.size(), 2u);
  EXPECT_EQ(x->nreactionEquilibriums.value, 1);
  // The equilibrium entries run parallel to the reactions: the slot of a reaction that is no
  // equilibrium stays null, and the count of 1 covers only the filled one.
  EXPECT_EQ(x->reactionEquilibriums[0], nullptr);
  EXPECT_EQ(static_cast<Reaction*>(x->reactionEquilibriums[1]), x->reactions[1]);
  EXPECT_EQ(x->reactions[1]->tag(), "reactions[1]");
  // Once the reaction is made, its type option reads as a single blank and no longer as the type
  // that was given.
  EXPECT_EQ(x->embeddedTypeReactions[0].value, " ");
  // -1 marks a side that has not been chosen.
  EXPECT_EQ(x->reactionSides[1].value, -1);
  EXPECT_TRUE(x->simultaneousReactions());
}

TEST_F(ExchangerModel, SetupBindsStreamsAndReactionPhases) {
  auto x = make(Defaults("X", "")("nReactions", 2)("embeddedTypeReactions[0]", "ReactionYield")(
      "embeddedTypeReactions[1]", "ReactionYield"));
  connectAll(*x, 2);
  // Sides count from 0, so side 1 is the second couple and its phase is that of out(2). Reaction 0
  // keeps its unset side.
  x->reactionSides[1] = 1;
  x->setup();
  // An unset side is recorded in errors and leaves that reaction unbound, but setup still goes on
  // to bind the other one.
  ASSERT_EQ(x->errors.value.size(), 1u);
  EXPECT_EQ(x->errors.value[0], "ReactionSide not set");
  EXPECT_EQ(x->reactions[0]->boundPhase(), nullptr);
  EXPECT_EQ(x->reactions[1]->boundPhase(), out(2).Tphase);

  // A side that names no couple is refused before anything is bound.
  x->reactionSides[0] = 2;
  const std::string message = errorOf([&] { x->setup(); });
  EXPECT_NE(message.find("reactionSides[0] = 2"), std::string::npos) << message;
}

TEST_F(ExchangerModel, TwoPhaseReactionTakesTheFirstTwoCouples) {
  auto x = make(Defaults("X", "")("nStreams", 3)("nmultiReactions", 1)(
      "embeddedTypemultiReactions[0]", "MultiReactionTransfer"));
  ASSERT_EQ(x->multiReactions.size(), 1u);
  EXPECT_NE(dynamic_cast<MultiReactionTransfer*>(x->multiReactions[0]), nullptr);
  EXPECT_EQ(x->multiReactions[0]->tag(), "multiReactions[0]");
  connectAll(*x, 3);
  x->setup();
  EXPECT_EQ(x->multiReactions[0]->outp[0], out(1).Tphase);
  EXPECT_EQ(x->multiReactions[0]->outp[1], out(2).Tphase);

  // One couple cannot hold a two-phase reaction.
  const std::string message = errorOf([&] {
    make(Defaults("X", "")("nStreams", 1)("nmultiReactions", 1)("embeddedTypemultiReactions[0]",
                                                                "MultiReactionTransfer"));
  });
  EXPECT_NE(message.find("2 reacting phases"), std::string::npos) << message;
}

TEST_F(ExchangerModel, PortLocations) {
  auto x = make(Defaults("X", ""));
  // Odd inlets lie north and even ones west, odd outlets south and even ones east; a name without
  // a number goes with the even ones. Ports beyond the unit's two couples get a location too.
  // "hotin" is not translated first: as in1 it would be north.
  const std::pair<const char*, VertexBase::PortLocation> cases[] = {
      {"in1", VertexBase::north},  {"in2", VertexBase::west},    {"in3", VertexBase::north},
      {"in10", VertexBase::west},  {"in", VertexBase::west},     {"out1", VertexBase::south},
      {"out2", VertexBase::east},  {"out11", VertexBase::south}, {"out", VertexBase::east},
      {"hotin", VertexBase::east},
  };
  for (const auto& [port, location] : cases) EXPECT_EQ(x->locationFromPort(port), location) << port;
}

TEST_F(ExchangerModel, CalculationNeedsTwoConnectedCouples) {
  // A single couple can be built and connected; it is the calculation that refuses it.
  auto one = make(Defaults("X", "")("nStreams", 1));
  connectAll(*one, 1);
  const std::string single = errorOf([&] { one->go(Calculatable::sequential, 0); });
  EXPECT_NE(single.find("nStreams.value() > 1"), std::string::npos) << single;

  auto x = make(Defaults("Y", ""));
  auto in1 = stream("A");
  auto out1 = stream("B");
  auto in2 = stream("C");
  connect(*x, *in1, "in1");
  connect(*x, *out1, "out1");
  connect(*x, *in2, "in2");
  // The inlet gets a state and out2 stays open. The outlet's flow is kept for comparison, to show
  // that the refusal comes before anything is written to out1.
  testrouting::setState(*in1, 2e5, 400.0, 1.0);
  const double before = testrouting::total(*out1).ndot.toDouble();
  const std::string open = errorOf([&] { x->go(Calculatable::sequential, 0); });
  EXPECT_NE(open.find("outlets = 1"), std::string::npos) << open;
  EXPECT_EQ(testrouting::total(*out1).ndot.toDouble(), before);
  EXPECT_EQ(x->nCalculations.value, 0);
}

TEST_F(ExchangerModel, RestoredWithItsReactionsInOrder) {
  Defaults d("X", "exchanger");
  // Twelve entries reach two-digit indices, where order by text differs from order by number:
  // "reactions[10]" sorts before "reactions[2]".
  d("nReactions", 12);
  for (int i = 0; i < 12; ++i)
    d("embeddedTypeReactions[" + std::to_string(i) + "]", "ReactionYield");
  d("nmultiReactions", 1)("embeddedTypemultiReactions[0]", "MultiReactionTransfer");
  auto x = make(d);
  for (int i = 0; i < 12; ++i) {
    // Each reaction gets its own mark, from 0 to 0.11, so that a swapped pair would show after
    // restoring.
    x->reactions[static_cast<std::size_t>(i)]->z = Value(0.01 * i);
    x->reactionSides[static_cast<std::size_t>(i)] = i % 2;
  }
  // Differs from the default "UA", so finding it again proves that it came from the store.
  x->option = std::string("Ts");
  MemoryPersistency store;
  const uint32_t id = x->insert(&store);
  // The options are empty here, so the counts, types and values must all come from the stored
  // record.
  std::unique_ptr<Node> node(
      NodeFactory().create("MultiExchanger", Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<MultiExchanger*>(node.get());
  ASSERT_NE(restored, nullptr);
  ASSERT_EQ(restored->reactions.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const Reaction& r = *restored->reactions[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.tag(), "reactions[" + std::to_string(i) + "]");
    EXPECT_DOUBLE_EQ(r.z.toDouble(), 0.01 * i);
    EXPECT_EQ(restored->reactionSides[static_cast<std::size_t>(i)].value, i % 2);
  }
  ASSERT_EQ(restored->multiReactions.size(), 1u);
  EXPECT_NE(dynamic_cast<MultiReactionTransfer*>(restored->multiReactions[0]), nullptr);
  EXPECT_EQ(restored->option.value, "Ts");
  EXPECT_EQ(restored->nStreams.value, 2);
}

TEST_F(ExchangerModel, RestoredSideThatNamesNoCoupleIsRefused) {
  auto x = make(Defaults("X", "")("nReactions", 1)("embeddedTypeReactions[0]", "ReactionYield"));
  // Set after construction, and insert takes it without complaint; the refusal comes while the
  // unit is restored, before any setup.
  x->reactionSides[0] = 5;
  MemoryPersistency store;
  const uint32_t id = x->insert(&store);
  const std::string message = errorOf([&] {
    std::unique_ptr<Node> node(
        NodeFactory().create("MultiExchanger", Defaults(), id, &store, nullptr, nullptr));
  });
  EXPECT_NE(message.find("reactionSides[0] = 5 names no couple"), std::string::npos) << message;
}

TEST_F(ExchangerModel, StreamsWithoutPropertiesAreRefused) {
  auto x = make(Defaults("X", ""));
  for (int i = 1; i <= 2; ++i) {
    // connectAll is not used because these streams need another type. Connecting them succeeds,
    // and only go refuses them.
    streams.push_back(stream("IN" + std::to_string(i), "StreamSimpleVapor"));
    connect(*x, *streams.back(), "in" + std::to_string(i));
    streams.push_back(stream("OUT" + std::to_string(i), "StreamSimpleVapor"));
    connect(*x, *streams.back(), "out" + std::to_string(i));
  }
  const std::string message = errorOf([&] { x->go(Calculatable::sequential, 0); });
  // This is the mangled name of Phase::MassMolarProperties* under the Itanium C++ ABI, as GCC and
  // Clang use it; a compiler with other type names would need another text.
  EXPECT_NE(message.find("PN5Phase19MassMolarPropertiesE"), std::string::npos) << message;
  EXPECT_EQ(x->nCalculations.value, 0);
}
