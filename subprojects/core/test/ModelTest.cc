/*
 * Exercises Model through TestModel: the pristine state, error and warning lists, input flags,
 * component vectors, sub-object creation and copy assignment. Tests that walk a tree start from
 * Plant, whose three levels show how a call on the root reaches the grandchild and how messages
 * travel back up with their path. Children made from a type name need registerTestModel to have
 * run first, which Plant does in its constructor. Expected failures go through errorOf, which
 * hands back the message text so that a test can look for fragments of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestModel.h"
#include "orvan/core/testing/FakeComponentList.h"
#include "orvan/persistency/testing/MemoryPersistency.h"

using Orvan::Persistency::Defaults;

namespace {

using Texts = std::vector<std::string>;

// FS holds U1 and U2; U1 holds R1.
struct Plant {
  TestModel fs = makeModel("FS");
  // The three pointers refer to children held by the tree under fs. Plant never deletes them, and
  // they are of use only while fs lives.
  TestModel* u1;
  TestModel* u2;
  TestModel* r1;
  Plant() {
    // Must precede the first addChild, which is given the type only as the string "TestModel". fs
    // itself is already built by then, as member initializers run before the constructor body.
    registerTestModel();
    u1 = dynamic_cast<TestModel*>(fs.addChild("TestModel", Defaults("U1")));
    u2 = dynamic_cast<TestModel*>(fs.addChild("TestModel", Defaults("U2")));
    r1 = dynamic_cast<TestModel*>(u1->addChild("TestModel", Defaults("R1")));
  }
};

TEST(Model, NewModelIsPristineWithEmptyLists) {
  TestModel m = makeModel("M");
  EXPECT_TRUE(m.isPristine());
  EXPECT_EQ(m.runTime, 0.0);
  EXPECT_TRUE(m.errors.value.empty());
  EXPECT_TRUE(m.warnings.value.empty());
  EXPECT_EQ(m.maximumIterations(), 200);
  EXPECT_EQ(m.objectiveFunction(), nullptr);
  // The three variables are registered and reachable by path.
  EXPECT_EQ(m.I("nCalculations"), 0);
  // Addresses are compared, so the path must lead to the member itself; an equal copy would not
  // pass.
  EXPECT_EQ(&m.element<StringVector>("errors"), &m.errors);
  EXPECT_EQ(m.nCalculations.parent(), &m);
  EXPECT_EQ(m.warnings.description(), "Warnings from the last computation");
  // Ends the pristine state by raising nCalculations; the copy assignment test below sees the
  // counter at 1 after one such call.
  m.setCalculated();
  EXPECT_FALSE(m.isPristine());
  m.setPristine();
  EXPECT_TRUE(m.isPristine());
  m.setRunTime(1.5);
  EXPECT_EQ(m.runTime, 1.5);
}

TEST(Model, SetPristineRecursiveReachesEveryModel) {
  Plant p;
  // Each model is calculated by its own call, so the test does not rely on calculate walking the
  // tree. Only the reset that follows has to recurse.
  for (TestModel* m : {&p.fs, p.u1, p.u2, p.r1}) m->calculate(0);
  p.fs.setPristineRecursive();
  for (TestModel* m : {&p.fs, p.u1, p.u2, p.r1}) EXPECT_TRUE(m->isPristine());
}

TEST(Model, EmptyMessagesAreIgnoredBySetButKeptByReport) {
  TestModel m = makeModel("M");
  m.setError("");
  m.setWarning("");
  EXPECT_TRUE(m.errors.value.empty());
  EXPECT_TRUE(m.warnings.value.empty());
  m.reportError("");
  // The expected list holds one element, an empty string, and so differs from the empty lists
  // above.
  EXPECT_EQ(m.errors.value, Texts{""});
}

TEST(Model, ReportMessagesMarksThePathOfTags) {
  Plant p;
  p.fs.setError("own");
  // Messages are set on the grandchild before its parent, so the order expected below can only
  // come from the walk through the tree, not from the order of these calls.
  p.r1->setError("E");
  p.u1->setError("F");
  p.u2->setError("G");
  p.r1->setWarning("w");
  // Each level copies the lists of its children and adds the child's tag. "E" of R1 becomes "E @
  // R1" in U1; FS then finds a path already there and puts its child's tag in front, giving "E @
  // U1:R1". "F" has no path yet and becomes "F @ U1".
  p.fs.reportMessages();
  EXPECT_EQ(p.r1->errors.value, Texts{"E"});
  EXPECT_EQ(p.u1->errors.value, (Texts{"F", "E @ R1"}));
  // A child's own messages come before those of its descendants, children in tag order.
  EXPECT_EQ(p.fs.errors.value, (Texts{"own", "F @ U1", "E @ U1:R1", "G @ U2"}));
  EXPECT_EQ(p.fs.warnings.value, (Texts{"w @ U1:R1"}));
  // The lists below keep their entries, so a second gathering doubles them.
  p.fs.reportMessages();
  // FS: its 4 entries, U1's 3 (E @ R1 now twice) and U2's 1.
  EXPECT_EQ(p.fs.errors.value.size(), 8u);
  EXPECT_EQ(p.u1->errors.value, (Texts{"F", "E @ R1", "E @ R1"}));
}

TEST(Model, MessageEndingInAtSignIsGatheredWithoutFailing) {
  Plant p;
  // A trailing at sign counts as a path mark with nothing behind it. "bad@" therefore gets only a
  // blank and the tag, "bad@ R1" in U1, and on the next level "bad@ U1:R1", with no second mark.
  p.r1->setError("bad@");
  p.r1->setWarning("@");
  EXPECT_NO_THROW(p.fs.reportMessages());
  EXPECT_EQ(p.u1->errors.value, Texts{"bad@ R1"});
  EXPECT_EQ(p.fs.errors.value, Texts{"bad@ U1:R1"});
  EXPECT_EQ(p.fs.warnings.value, Texts{"@ U1:R1"});
}

TEST(Model, ResetErrorsEmptiesTheWholeTree) {
  Plant p;
  p.r1->setError("E");
  p.u2->setWarning("W");
  // Gathering first spreads the messages: "E" is then in R1, U1 and FS, "W" in U2 and FS. The
  // reset has to clear these copies as well as the originals.
  p.fs.reportMessages();
  p.fs.resetErrors();
  for (TestModel* m : {&p.fs, p.u1, p.u2, p.r1}) {
    EXPECT_TRUE(m->errors.value.empty());
    EXPECT_TRUE(m->warnings.value.empty());
  }
}

TEST(Model, ReportedErrorsAreLoggedWhateverTheVerbosity) {
  TestModel m = makeModel("M");
  m.setVerbosity(-7);  // the lowest verbosity at which both are written
  testing::internal::CaptureStdout();
  m.reportError("boom");
  m.reportWarning("careful");
  // Run only for what it prints: at this verbosity the captured output must not contain "Entered".
  m.reportMessages();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("===== Logging error boom in M"), std::string::npos) << out;
  EXPECT_NE(out.find("===== Logging warning careful in M"), std::string::npos) << out;
  EXPECT_EQ(out.find("Entered"), std::string::npos) << out;
}

TEST(Model, WalksStopAtAChildThatIsNotAModel) {
  Plant p;
  // This overload of addChild takes over a finished object. Z is a plain Object below U1, so the
  // walks from FS meet it on the second level, after U1 itself was accepted as a Model.
  Object* plain = dynamic_cast<Object*>(
      p.u1->addChild(std::make_unique<Object>(Defaults("Z"), 0, nullptr, nullptr, nullptr)));
  ASSERT_NE(plain, nullptr);
  const std::string message = errorOf([&] { p.fs.reportMessages(); });
  // "P5Model" is the mangled form of Model* in the Itanium C++ ABI used by GCC and Clang: P for
  // pointer, then the name with its length. "PK5Model" below is the pointer to const. The checks
  // hold only with compilers that mangle this way.
  EXPECT_NE(message.find("to type: P5Model"), std::string::npos) << message;
  EXPECT_NE(message.find("reportMessages"), std::string::npos) << message;
  EXPECT_NE(errorOf([&] { p.fs.resetErrors(); }).find("Dynamic cast error"), std::string::npos);
  EXPECT_NE(errorOf([&] { my_cast_const<const Model*>(plain, "f"); }).find("PK5Model"),
            std::string::npos);
}

TEST(Model, UnSetInputClearsInputFlagsOfTheTreeOnly) {
  Plant p;
  p.r1->T.setInput();
  p.r1->T.setOutput();
  p.fs.P.setInput();
  p.fs.unSetInput();
  EXPECT_FALSE(p.r1->T.input());
  EXPECT_TRUE(p.r1->T.output());
  EXPECT_FALSE(p.fs.P.input());
  // T is not assigned in this test, so 300 is the value TestModel gave it; clearing the flag must
  // not touch it.
  EXPECT_DOUBLE_EQ(p.r1->T.toDouble(), 300.0);
}

TEST(Model, ComponentVectorsAreNamedAfterTheComponents) {
  // The list must exist before makeModel, since x gets one element per component while the model
  // is built. Declared first, it also outlives the model.
  FakeComponentList list({"CO2", "methane"});
  TestModel m = makeModel("M");
  ASSERT_EQ(m.x.size(), 2u);
  EXPECT_EQ(m.x[1].tag(), "x[1]");
  EXPECT_EQ(m.x[1].description(), "molar fraction of methane");
  EXPECT_EQ(m.x[0].parent(), &m);
  m.x[1] = Value(0.25);
  const Model& c = m;
  // The name in brackets is turned into its position in the list, methane into 1. The const
  // overload must return the element itself, hence the comparison of addresses.
  EXPECT_EQ(&c.Q("x[methane]"), &m.x[1]);
  EXPECT_EQ(&c.Q("x", "methane"), &c.Q("x", 1));
  // Written through a component name on a model: the real element changes.
  m.Q("x[CO2]") = Value(0.75);
  EXPECT_DOUBLE_EQ(m.x[0].toDouble(), 0.75);
  EXPECT_NE(errorOf([&] { c.Q("x[argon]"); }).find("Component argon not found"), std::string::npos);
  // The vector already holds one element per component: registered again, unchanged.
  m.addComponentVectorVariable(m.x, "x", "molar fraction", Value(1.0));
  EXPECT_DOUBLE_EQ(m.x[0].toDouble(), 0.75);
  // One element against two components is neither an empty vector to fill nor a complete one to
  // register again, so the call must refuse it and state the size it found.
  std::vector<Quantity> odd;
  odd.emplace_back("o[0]", "one", Value(0.0), nullptr);
  EXPECT_NE(errorOf([&] {
              m.addComponentVectorVariable(odd, "o", "odd", Value(0.0));
            }).find("already holds 1 elements"),
            std::string::npos);
}

TEST(Model, ComponentMatrixColumnByName) {
  FakeComponentList list({"CO2", "methane"});
  TestModel m = makeModel("M");
  QuantityMatrix k("k", "coefficients", std::pair<int, int>(2, 2), Value(0.0), nullptr);
  // The values lie in one flat array. In a 2 by 2 matrix, (1, 1) is index 1 * 2 + 1 = 3 whether it
  // is stored by rows or by columns.
  k.value[3] = 4.0;  // (1, 1)
  m.addVariable(k);
  const Model& c = m;
  // The first index is a plain number, the second a component name, so methane selects column 1.
  // Both ways of writing the brackets must reach the same element.
  EXPECT_DOUBLE_EQ(c.Q("k[1,methane]").toDouble(), 4.0);
  EXPECT_DOUBLE_EQ(c.Q("k[1][methane]").toDouble(), 4.0);
}

TEST(Model, NoComponentsNoElements) {
  TestModel m = makeModel("M");
  EXPECT_TRUE(m.x.empty());
  EXPECT_FALSE(m.existsQ("x[0]"));
}

TEST(Model, AddSubObjectsCreatesTheChildrenTheOptionsName) {
  registerTestModel();
  TestModel m = makeModel("U");
  Defaults d("U");
  d("embeddedTypeReactions[0]", "TestModel")("embeddedTypeReactions[1]", "TestModelOther");
  std::vector<TestModel*> reactions;
  // For each i below the count, the type is read from the option "embeddedTypeReactions[i]", a
  // child tagged "R[i]" is created, and its pointer is appended to the vector.
  m.addSubObjects(0, d, nullptr, 2, "embeddedTypeReactions", "TestModel", "R", "reaction",
                  reactions);
  ASSERT_EQ(reactions.size(), 2u);
  EXPECT_EQ(reactions[0]->tag(), "R[0]");
  EXPECT_EQ(reactions[1]->tag(), "R[1]");
  EXPECT_EQ(reactions[1]->type(), "TestModelOther");
  EXPECT_EQ(reactions[1]->description(), "reaction");
  EXPECT_EQ(&m.at("R[1]"), reactions[1]);

  std::vector<TestModel*> none;
  // The options hold nothing under "other", which does no harm: with a count of zero no type is
  // looked up.
  m.addSubObjects(0, d, nullptr, 0, "other", "TestModel", "S", "none", none);
  EXPECT_TRUE(none.empty());
}

TEST(Model, AddSubObjectsWithoutATypeFailsNamingTheTag) {
  registerTestModel();
  TestModel m = makeModel("U");
  Defaults d("U");
  d("embeddedTypeReactions[0]", "TestModel");
  std::vector<TestModel*> reactions;
  const std::string message = errorOf([&] {
    m.addSubObjects(0, d, nullptr, 2, "embeddedTypeReactions", "TestModel", "R", "reaction",
                    reactions);
  });
  EXPECT_NE(message.find("type unspecified for R[1]"), std::string::npos) << message;
  EXPECT_NE(message.find("Model::addSubObjects<TestModel>"), std::string::npos) << message;
  // R[0] was created before the missing type of R[1] was noticed, and it stays; a failed call does
  // not undo the children already added.
  EXPECT_TRUE(m.existsChild("R[0]"));
}

TEST(Model, AddSubObjectsWhenRestoringPicksChildrenByTypePrefix) {
  registerTestModel();
  MemoryPersistency store;  // only tells that the object is being restored
  TestModel m = makeModel("U");
  // "TestModelOther" begins with "TestModel", so b matches the prefix, while the plain Object c is
  // passed over. b is added before a, yet a is expected first, as children are held by tag.
  m.addChild("TestModelOther", Defaults("b"));
  m.addChild("TestModel", Defaults("a"));
  m.addChild(std::make_unique<Object>(Defaults("c"), 0, nullptr, nullptr, nullptr));
  std::vector<TestModel*> found;
  // A non-null store makes the call collect existing children. An unchanged number of descendants
  // proves that none was created.
  const uint32_t before = m.descendants();
  m.addSubObjects(0, Defaults(), &store, 2, "unused", "TestModel", "R", "r", found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->tag(), "a");
  EXPECT_EQ(found[1]->tag(), "b");
  EXPECT_EQ(m.descendants(), before);
  std::vector<TestModel*> three;
  testing::internal::CaptureStdout();
  // Two children match but three are asked for, so the search runs dry at i = 2. The details go to
  // standard output; of the error itself only its occurrence is required.
  const std::string message = errorOf(
      [&] { m.addSubObjects(0, Defaults(), &store, 3, "unused", "TestModel", "R", "r", three); });
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("inconsistency while adding sub-Objects of type TestModel, i = 2 count = 3"),
            std::string::npos)
      << out;
  EXPECT_NE(message, "no error");
}

TEST(Model, AddSubObjectsWhenRestoringFollowsTheNumberInTheTag) {
  registerTestModel();
  MemoryPersistency store;
  TestModel m = makeModel("U");
  // Added out of order; held by tag text, where "R[10]" sorts before "R[2]".
  for (int k : {10, 2, 0, 11, 1, 9, 3, 8, 4, 7, 5, 6})
    m.addChild("TestModel", Defaults("R[" + std::to_string(k) + "]"));
  std::vector<TestModel*> found;
  m.addSubObjects(0, Defaults(), &store, 12, "unused", "TestModel", "R", "r", found);
  // Twelve children bring in two-digit numbers. In text order found[2] would be R[10]; in numeric
  // order it is R[2].
  ASSERT_EQ(found.size(), 12u);
  for (std::size_t k = 0; k < found.size(); ++k)
    EXPECT_EQ(found[k]->tag(), "R[" + std::to_string(k) + "]");
}

TEST(Model, AddSubObjectsRefusesACountAboveTheLimitBeforeAllocating) {
  registerTestModel();
  TestModel m = makeModel("U");
  Defaults d("U");
  d("embeddedTypeReactions[0]", "TestModel");
  std::vector<TestModel*> reactions;
  const std::string message = errorOf([&] {
    // The largest 32-bit signed int. Index 0 has a valid type, so a loop started before the check
    // would have left a child R[0]; the empty child list below rules that out.
    m.addSubObjects(0, d, nullptr, 2147483647, "embeddedTypeReactions", "TestModel", "R",
                    "reaction", reactions);
  });
  EXPECT_NE(message.find("count 2147483647 of sub-Objects of type TestModel above the limit"),
            std::string::npos)
      << message;
  EXPECT_TRUE(reactions.empty());
  EXPECT_EQ(m.children().size(), 0u);
  MemoryPersistency store;
  EXPECT_NE(errorOf([&] {
              // With a store the call must fail too and leave the vector empty; the wording of the
              // error is left open here.
              m.addSubObjects(0, d, &store, 10001, "unused", "TestModel", "R", "r", reactions);
            }),
            "no error");
  EXPECT_TRUE(reactions.empty());
}

TEST(Model, CopyAssignmentTakesCounterListsAndRunTime) {
  TestModel a = makeModel("A");
  TestModel b = makeModel("B");
  b.setCalculated();
  b.setError("e");
  b.setRunTime(2.0);
  b.T = Value(350.0, "K");
  // The casts select the assignment declared in Model rather than the one of TestModel.
  static_cast<Model&>(a) = static_cast<const Model&>(b);
  EXPECT_EQ(a.nCalculations.value, 1);
  EXPECT_EQ(a.errors.value, Texts{"e"});
  EXPECT_EQ(a.runTime, 2.0);
  EXPECT_DOUBLE_EQ(a.T.toDouble(), 350.0);
  // Assignment takes over the contents only: the list still belongs to a, not to b.
  EXPECT_EQ(a.errors.parent(), &a);
}

}  // namespace
