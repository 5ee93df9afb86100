/*
 * Checks where an Object takes its integer and text options from: the given Defaults when there is
 * no store, the store when there is one, and the fallback argument when the chosen source has
 * nothing. Further tests carry a Sample's current options out through defaults and bring stored
 * ones in through readParameters. The store tests insert a root node first, then variables whose
 * parent is that node, and read them back under id 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "SampleObject.h"
#include "TestTypes.h"
#include "orvan/persistency/testing/MemoryPersistency.h"

using Orvan::Persistency::Defaults;

namespace {

TEST(ObjectOptions, RetrieveIntegerBoundsTable) {
  struct Case {
    int given;  // negative: not given
    int min, max, defaultValue;
    int expected;         // when message is empty
    const char* message;  // expected error text, or empty
  };
  // Both bounds are exclusive: with max 3, the value 2 passes and 3 is refused. The fallback is
  // checked too: with k not set, min 0 and fallback 0, the call fails because 0 is not greater
  // than 0.
  const Case cases[] = {
      {-1, -1, INT_MAX, 0, 0, ""},
      {5, -1, INT_MAX, 0, 5, ""},
      {-3, -1, INT_MAX, 0, 0, ""},
      {INT_MAX - 1, -1, INT_MAX, 0, INT_MAX - 1, ""},
      {INT_MAX, -1, INT_MAX, 0, 0,
       "Integer parameter k = 2147483647 must be stricly smaller than 2147483647"},
      {-1, 0, 10, 0, 0, "Integer parameter k = 0 must be stricly greater than 0"},
      {3, -1, 3, 0, 0, "Integer parameter k = 3 must be stricly smaller than 3"},
      {2, -1, 3, 0, 2, ""},
  };
  Object o(Defaults("O"), 0, nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    Defaults d("X");
    // Only -1 leaves k out of the Defaults. The case -3 is passed on and still ends in the
    // fallback 0.
    if (c.given != -1) d("k", c.given);
    SCOPED_TRACE(c.given);
    if (*c.message) {
      const std::string message =
          errorOf([&] { o.retrieveInteger(d, 0, nullptr, "k", c.min, c.max, c.defaultValue); });
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    } else {
      EXPECT_EQ(o.retrieveInteger(d, 0, nullptr, "k", c.min, c.max, c.defaultValue), c.expected);
    }
  }
}

TEST(ObjectOptions, WithAStoreTheDefaultsAreIgnored) {
  MemoryPersistency store;
  Node r = makeRoot("R");
  r.insert(&store);
  Integer k("k", "stored", 4, &r);
  String s("t", "stored text", "fromStore", &r);
  store.insert(std::map<std::string, Integer*>{{"k", &k}}, 0);
  store.insert(std::map<std::string, String*>{{"t", &s}}, 0);
  Object o(Defaults("O"), 0, nullptr, nullptr, nullptr);
  Defaults d("X");
  d("k", 7)("absent", 9)("t", "given")("u", "given too");
  EXPECT_EQ(o.retrieveInteger(d, 0, &store, "k", -1, 100, 1), 4);
  // The Defaults hold 9 for this tag, but the store has no such row, so the answer is the fallback
  // 1.
  EXPECT_EQ(o.retrieveInteger(d, 0, &store, "absent", -1, 100, 1), 1);
  EXPECT_EQ(o.retrieveString(d, 0, &store, "t", "default"), "fromStore");
  EXPECT_EQ(o.retrieveString(d, 0, &store, "u", "default"), "default");
}

TEST(ObjectOptions, RetrieveStringTreatsEmptyAsNotSet) {
  Object o(Defaults("O"), 0, nullptr, nullptr, nullptr);
  Defaults d("X");
  d("empty", std::string())("full", "value");
  EXPECT_EQ(o.retrieveString(d, 0, nullptr, "empty", "dflt"), "dflt");
  EXPECT_EQ(o.retrieveString(d, 0, nullptr, "missing", "dflt"), "dflt");
  EXPECT_EQ(o.retrieveString(d, 0, nullptr, "full", "dflt"), "value");
}

TEST(ObjectOptions, DefaultsReflectTheCurrentOptionValues) {
  registerSampleType();
  Sample s(Defaults("S", "a sample"), 0, nullptr, nullptr, nullptr);
  s.n = 6;
  s.s = "xyz";
  // Taken after both members changed, so it must show 6 and "xyz" and not the initial 3 and "abc".
  const Defaults d = s.defaults();
  EXPECT_EQ(d.tag(), "S");
  EXPECT_EQ(d.description(), "a sample");
  EXPECT_EQ(d.si("n"), 6);
  EXPECT_EQ(d.ss("s"), "xyz");
  Object o(Defaults("O"), 0, nullptr, nullptr, nullptr);
  // Any error will do here; the text "no error" stands for a call that did not throw.
  EXPECT_NE(errorOf([&] { o.defaults(); }), "no error");
}

TEST(ObjectOptions, ParametersAreReadFromTheStore) {
  MemoryPersistency store;
  Node r = makeRoot("R");
  r.insert(&store);
  // The tags "n" and "s" equal those of the sample's own members, which is how readParameters
  // matches rows to variables.
  Integer n("n", "count", 8, &r);
  String text("s", "text", "stored", &r);
  store.insert(std::map<std::string, Integer*>{{"n", &n}}, 0);
  store.insert(std::map<std::string, String*>{{"s", &text}}, 0);
  Sample s(Defaults("S"), 0, nullptr, nullptr, nullptr);
  s.readParameters(nullptr);  // no store: nothing happens
  EXPECT_EQ(s.n.value, 3);
  s.readParameters(&store);
  EXPECT_EQ(s.n.value, 8);
  EXPECT_EQ(s.s.value, "stored");
  EXPECT_EQ(s.v.value, (std::vector<int>{7, 7}));  // nothing stored for it
}

}  // namespace
