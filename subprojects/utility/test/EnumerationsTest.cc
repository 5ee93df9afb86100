/*
 * Checks enumerations that carry names and descriptions, along with their JSON form. A table hides
 * the type of each tested enumeration behind an interface pointer and two conversions on int, so
 * the same loops can test them all. Values count from 1 in option order; values outside the
 * options print as Null, and an unknown name reads as size + 1. Further tests pin down exact
 * matching, unchecked increments and the JSON text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "orvan/utility/Enumerations.h"

namespace {

using namespace Orvan::Utility;

// Walks one enumeration through the interface and the free templates alike.
struct EnumerationCase {
  std::string name;
  std::size_t size;
  std::string first, last;
  const EnumeratorInterface* enumerator;
  std::function<std::string(int)> toString;  // to_string of a raw value
  std::function<int(const std::string&)> fromString;
};

template <typename E>
EnumerationCase makeCase(std::string name, std::size_t size, std::string first, std::string last) {
  // Must be static, as the returned row keeps its address. Each E instantiates its own copy, so
  // rows of different enumerations do not share one.
  static const SmartEnumerator<E> enumerator;
  return {std::move(name),
          size,
          std::move(first),
          std::move(last),
          &enumerator,
          [](int v) { return to_string(static_cast<E>(v)); },
          [](const std::string& t) { return static_cast<int>(from_string<E>(t)); }};
}

// Sizes and end names are written by hand, so adding, removing or reordering options in a tested
// enumeration may need a change here.
std::vector<EnumerationCase> cases() {
  return {
      makeCase<ScalingMode>("ScalingMode", 8, "noscaling", "log"),
      makeCase<CutsSolution>("CutsSolution", 3, "direct", "wegstein"),
      makeCase<MassBalanceMode>("MassBalanceMode", 6, "Nx", "M"),
      makeCase<FlashMode>("FlashMode", 7, "PT", "SA"),
      makeCase<Direction>("Direction", 4, "up", "right"),
      makeCase<PhaseType>("PhaseType", 3, "vapor", "solid"),
      makeCase<PhaseIndex>("PhaseIndex", 13, "vapor", "solid9"),
      makeCase<Category>("Category", 5, "phase", "option"),
  };
}

TEST(Enumerations, SizesAndEnds) {
  for (const EnumerationCase& c : cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.enumerator->name(), c.name);
    ASSERT_EQ(c.enumerator->options_size(), c.size);
    // The pointer difference is signed, hence the cast before comparing it with a size_t.
    ASSERT_EQ(
        static_cast<std::size_t>(c.enumerator->options_cend() - c.enumerator->options_cbegin()),
        c.size);
    EXPECT_EQ(c.toString(1), c.first);
    EXPECT_EQ(c.toString(static_cast<int>(c.size)), c.last);
  }
}

TEST(Enumerations, OutOfRangeIsNull) {
  for (const EnumerationCase& c : cases()) {
    SCOPED_TRACE(c.name);
    // The smallest int is written as a subtraction because 2147483648 does not fit in int. size +
    // 1 is also what fromString gives for an unknown name, so that result prints as Null.
    for (int v : {0, -1, -2147483647 - 1, static_cast<int>(c.size) + 1, 2147483647})
      EXPECT_EQ(c.toString(v), "Null") << v;
  }
  EXPECT_EQ(nullOption.name(), "Null");
  EXPECT_EQ(nullOption.description(), "Undefined");
}

// Every option name reads back to its own value and prints as itself.
TEST(Enumerations, RoundTripOfEveryOption) {
  for (const EnumerationCase& c : cases()) {
    SCOPED_TRACE(c.name);
    // Follows the option's position from 1, so the test fails if options are stored out of value
    // order. It also fails on a repeated name, since one text cannot read back as two values.
    int value = 1;
    for (const Option* o = c.enumerator->options_cbegin(); o != c.enumerator->options_cend();
         ++o, ++value) {
      EXPECT_EQ(c.fromString(o->name()), value);
      EXPECT_EQ(c.toString(c.fromString(o->name())), o->name());
    }
    EXPECT_EQ(c.fromString("no such option"), static_cast<int>(c.size) + 1);
    EXPECT_EQ(c.fromString(""), static_cast<int>(c.size) + 1);
  }
}

TEST(Enumerations, FromStringMatchesExactly) {
  EXPECT_EQ(from_string<PhaseIndex>("liquid2"), PhaseIndex::liquid2);
  EXPECT_EQ(static_cast<int>(from_string<PhaseIndex>("liquid2")), 3);
  // No option matches, so the result is 13 + 1 = 14; a capital letter or a trailing blank is
  // enough. Below, "liquid" misses too, being just the start of "liquid2".
  EXPECT_EQ(static_cast<int>(from_string<PhaseIndex>("Liquid2")), 14);
  EXPECT_EQ(static_cast<int>(from_string<PhaseIndex>("liquid2 ")), 14);
  EXPECT_EQ(static_cast<int>(from_string<FlashMode>("")), 8);
  EXPECT_EQ(from_string<PhaseType>("vapor"), PhaseType::vapor);
  EXPECT_EQ(from_string<PhaseIndex>("vapor"), PhaseIndex::vapor);
  EXPECT_EQ(from_string<PhaseType>("liquid"), PhaseType::liquid);
  EXPECT_EQ(static_cast<int>(from_string<PhaseIndex>("liquid")), 14);
  EXPECT_EQ(from_string<ScalingMode>("arctangentExclusive"), ScalingMode::arctangentExclusive);
  EXPECT_EQ(to_string(ScalingMode::log), "log");
  EXPECT_EQ(to_string(MassBalanceMode::Mw), "Mw");
}

TEST(Enumerations, IncrementHasNoRangeCheck) {
  Direction d = Direction::right;
  // right is 4, so this gives 5, which is past the last option; adding -4 then leads back to 1,
  // up. Nothing wraps round to the first option.
  increment(d, 1);
  EXPECT_EQ(static_cast<int>(d), 5);
  EXPECT_EQ(to_string(d), "Null");
  increment(d, -4);
  EXPECT_EQ(d, Direction::up);
  increment(d, -1);
  EXPECT_EQ(static_cast<int>(d), 0);
  FlashMode f = FlashMode::PT;
  increment(f, 2);
  EXPECT_EQ(f, FlashMode::PH);
}

TEST(Enumerations, DescriptionsOfSameText) {
  const SmartEnumerator<FlashMode> flash;
  EXPECT_EQ(flash.description(), "stream flash specification mode");
  // Indexes count from 0 and values from 1: entry 6 is value 7, SA, and entry 1 is value 2.
  EXPECT_EQ(flash.options_cbegin()[6].description(), flash.options_cbegin()[1].description());
  EXPECT_EQ(SmartEnumerator<Category>().description(), "model categlory");
}

struct JsonCase {
  std::string json;
  std::string expected;
};

TEST(Enumerations, Json) {
  // Compared as plain text, so key order and the lack of blanks between tokens are checked as
  // well.
  const JsonCase cases[] = {
      {SmartEnumerator<CutsSolution>().json(),
       R"({"name":"CutsSolution","description":"cut solution method","options":[)"
       R"({"name":"direct","description":"Direct Substitution"},)"
       R"({"name":"newton","description":"Newton's method"},)"
       R"({"name":"wegstein","description":"Wegstein accelerated direct Substitution"}]})"},
      {SmartEnumerator<Direction>().json(),
       R"({"name":"Direction","description":"2-D flow direction","options":[)"
       R"({"name":"up","description":"Upwards"},{"name":"down","description":"Downwards"},)"
       R"({"name":"left","description":"Leftwards"},{"name":"right","description":"Rightwards"}]})"},
      {SmartEnumerator<PhaseType>().json(),
       R"({"name":"PhaseType","description":"material phase type","options":[)"
       R"({"name":"vapor","description":"Vapor"},{"name":"liquid","description":"Liquid"},)"
       R"({"name":"solid","description":"Solid"}]})"},
      // texts are escaped as JSON strings
      {Orvan::Utility::Option("a\"b", "c\\d\n").json(),
       R"({"name":"a\"b","description":"c\\d\n"})"},
  };
  for (const JsonCase& c : cases) EXPECT_EQ(c.json, c.expected);
}

// A run-time enumerator with no options.
class Empty : public EnumeratorInterface {
public:
  Empty() = default;
  Empty(std::string name, std::string description)
      : name_(std::move(name)), description_(std::move(description)) {}
  const std::string& name() const override { return name_; }
  const std::string& description() const override { return description_; }
  // Two equal null pointers form an empty range, so a loop from begin to end dereferences nothing.
  const Option* options_cbegin() const override { return nullptr; }
  const Option* options_cend() const override { return nullptr; }
  std::size_t options_size() const override { return 0; }

private:
  std::string name_ = "E", description_ = "empty";
};

TEST(Enumerations, JsonOfEmptyEnumerator) {
  EXPECT_EQ(Empty().json(), R"({"name":"E","description":"empty","options":[]})");
  EXPECT_EQ(Empty("E\"1", "a\\b\x01\xff").json(),
            "{\"name\":\"E\\\"1\",\"description\":\"a\\\\b\\u0001\xef\xbf\xbd\",\"options\":[]}");
}

}  // namespace
