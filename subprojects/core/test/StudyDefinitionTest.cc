/*
 * Checks the in-memory definitions of two kinds of study, sensitivity sweeps and homotopies: their
 * grid arithmetic, validity check, comparison, and JSON and printed texts. The objects are built
 * through constructors and add calls, so no input file is needed. The sensitivity tests share
 * valid(), which hands out a fresh complete definition that a test can extend without touching
 * another's. JSON is compared as literal text where the layout matters and parsed again where only
 * the content does.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "orvan/core/HomotopyInput.h"
#include "orvan/core/SensitivityInput.h"
#include "orvan/persistency/testing/StrictJson.h"

namespace {

Json::Value parsed(const std::string& text) { return testing_json::strictlyParsed(text); }

// Gives a definition that passes check(). The variable constructors take the unit before the
// label, "m2" then "area", while the JSON text writes the label first; two swapped strings would
// still compile.
SensitivityInput valid() {
  SensitivityInput input("area", "Sensitivity", 3, "spiral", 60, 0);
  input.addControlledVariable(ControlledVariable("GM.A", "m2", "area", 10, 20, 3));
  input.addMonitoredVariable(MonitoredVariable("PERM:Tphase.ndot", "kmol/s", "permeate"));
  return input;
}

// The step is (end - start) / (points - 1), here (20 - 10) / 2 = 5, and value(i) is start + i *
// step.
TEST(ControlledVariable, GridValuesAreLinearInThePointNumber) {
  const ControlledVariable three("GM.A", "m2", "area", 10, 20, 3);
  EXPECT_DOUBLE_EQ(three.increment(), 5);
  EXPECT_DOUBLE_EQ(three.value(0), 10);
  EXPECT_DOUBLE_EQ(three.value(1), 15);
  EXPECT_DOUBLE_EQ(three.value(2), 20);
  EXPECT_DOUBLE_EQ(three.value(3), 25);  // no range test
  // For 1 point that divisor would be 0 and for 0 points -1, so both counts take the whole span of
  // 10 as the step, and value(1) lands on the end.
  for (int points : {0, 1}) {
    SCOPED_TRACE(points);
    const ControlledVariable few("GM.A", "m2", "area", 10, 20, points);
    EXPECT_DOUBLE_EQ(few.increment(), 10);
    EXPECT_DOUBLE_EQ(few.value(0), 10);
    EXPECT_DOUBLE_EQ(few.value(1), 20);
  }
}

// An empty order, a timeout of 0 and an empty monitored list all pass; a definition without a
// controlled variable does not.
TEST(SensitivityInput, CheckNeedsIdTypeStartingRoundAndAControlledVariable) {
  EXPECT_FALSE(SensitivityInput().check());
  EXPECT_EQ(SensitivityInput().id(), -1);
  EXPECT_EQ(SensitivityInput().startingRound(), -1);
  EXPECT_EQ(SensitivityInput().timeout(), 0);
  EXPECT_FALSE(SensitivityInput("n", "Sensitivity", 0, "", 0, 0).check());
  EXPECT_TRUE(valid().check());
  SensitivityInput noMonitored("n", "Sensitivity", 0, "", 0, 0);
  noMonitored.addControlledVariable(ControlledVariable("GM.A", "", "", 0, 1, 2));
  EXPECT_TRUE(noMonitored.check());
  struct Case {
    const char* name;
    SensitivityInput input;
  };
  const Case failing[] = {
      {"negative id", SensitivityInput("n", "S", -1, "", 0, 0)},
      {"no type", SensitivityInput("n", "", 0, "", 0, 0)},
      {"negative starting round", SensitivityInput("n", "S", 0, "", 0, -1)},
  };
  // The copy is needed because the table is const and a variable has to be added. With that
  // variable present, the defect named in the row is the only reason left for check() to fail.
  for (Case c : failing) {
    SCOPED_TRACE(c.name);
    c.input.addControlledVariable(ControlledVariable("GM.A", "", "", 0, 1, 2));
    EXPECT_FALSE(c.input.check());
  }
}

TEST(SensitivityInput, ComparisonIgnoresIdAndTakesStartAndEndWithinTolerance) {
  SensitivityInput other("area", "Sensitivity", 99, "spiral", 60, 0);
  other.addControlledVariable(ControlledVariable("GM.A", "m2", "area", 10, 20, 3));
  other.addMonitoredVariable(MonitoredVariable("PERM:Tphase.ndot", "kmol/s", "permeate"));
  EXPECT_TRUE(valid() == other);

  // The timeout is compared exactly: 1e-12 is far above the spacing of doubles near 60, so the sum
  // is a different number.
  EXPECT_FALSE(SensitivityInput("a", "S", 0, "", 60, 0) ==
               SensitivityInput("a", "S", 0, "", 60 + 1e-12, 0));
  EXPECT_FALSE(SensitivityInput("a", "S", 0, "", 0, 0) == SensitivityInput("a", "S", 0, "", 0, 1));

  struct Case {
    ControlledVariable a, b;
    bool equal;
  };
  // A shift of 1e-6 counts as equal at 1 and at 0, while 1e-3 at 1 does not. The row at 0 matters
  // because a purely relative tolerance would shrink to almost nothing there. Points, unit and
  // label must match exactly, the label down to its case.
  const Case cases[] = {
      {{"x", "", "", 1, 2, 2}, {"x", "", "", 1.000001, 2, 2}, true},
      {{"x", "", "", 0, 2, 2}, {"x", "", "", 0.000001, 2, 2}, true},
      {{"x", "", "", 1, 2, 2}, {"x", "", "", 1.001, 2, 2}, false},
      {{"x", "", "", 1, 2, 2}, {"x", "", "", 1, 2, 3}, false},
      {{"x", "K", "", 1, 2, 2}, {"x", "", "", 1, 2, 2}, false},
      {{"x", "", "T", 1, 2, 2}, {"x", "", "t", 1, 2, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.json() + " vs " + c.b.json());
    EXPECT_EQ(c.a == c.b, c.equal);
  }
}

// Adding does not merge duplicates. valid() already holds GM.A at index 0, so the two equal
// entries sit at 1 and 2.
TEST(SensitivityInput, SameVariableAddedTwiceIsKeptTwiceInOrder) {
  SensitivityInput input = valid();
  input.addControlledVariable(ControlledVariable("B", "", "", 0, 1, 2));
  input.addControlledVariable(ControlledVariable("B", "", "", 0, 1, 2));
  ASSERT_EQ(input.controlled().size(), 3u);
  EXPECT_EQ(input.controlled()[0].fullTag(), "GM.A");
  EXPECT_TRUE(input.controlled()[1] == input.controlled()[2]);
}

// The id is left out of this text. The number 1234567 keeps its seven digits, where a stream's
// default precision of six would give 1.23457e+06.
TEST(SensitivityInput, JsonTexts) {
  EXPECT_EQ(SensitivityInput("n", "S", 4, "lexicographical", 1.5, 2).json(),
            "{ \"name\": \"n\", \"type\": \"S\", \"order\": \"lexicographical\", "
            "\"timeout\": 1.5, \"startinground\": 2, \"controlled\": [ ], \"monitored\": [ ] }");
  EXPECT_EQ(valid().json(),
            "{ \"name\": \"area\", \"type\": \"Sensitivity\", \"order\": \"spiral\", "
            "\"timeout\": 60, \"startinground\": 0, \"controlled\": ["
            "{\"variable\": \"GM.A\", \"label\": \"area\", \"unit\": \"m2\", \"start\": 10, "
            "\"end\": 20, \"points\": 3 } ], \"monitored\": ["
            "{\"variable\": \"PERM:Tphase.ndot\", \"label\": \"permeate\", \"unit\": \"kmol/s\" }"
            " ] }");
  EXPECT_EQ(ControlledVariable("x", "", "", 1e-6, 1234567, 0).json(),
            "{\"variable\": \"x\", \"label\": \"\", \"unit\": \"\", \"start\": 1e-06, "
            "\"end\": 1234567, \"points\": 0 }");
}

// JSON has no literal for infinity or NaN, so both are written as null. Quotes, backslashes, line
// breaks and tabs have to be escaped, or the text would fail to parse or come back changed.
TEST(SensitivityInput, JsonOfAwkwardTextsAndNumbersStillParses) {
  SensitivityInput input("say \"hi\"", "S\\T", 0, "line\nbreak",
                         std::numeric_limits<double>::infinity(), 0);
  input.addControlledVariable(ControlledVariable("GM.A", "", "\"area\"", std::nan(""), 1, 2));
  input.addMonitoredVariable(MonitoredVariable("x", "\t", "a \"quoted\" label"));
  const Json::Value root = parsed(input.json());
  EXPECT_EQ(root["name"].asString(), "say \"hi\"");
  EXPECT_EQ(root["type"].asString(), "S\\T");
  EXPECT_EQ(root["order"].asString(), "line\nbreak");
  EXPECT_TRUE(root["timeout"].isNull());
  EXPECT_EQ(root["controlled"][0]["label"].asString(), "\"area\"");
  EXPECT_TRUE(root["controlled"][0]["start"].isNull());
  EXPECT_EQ(root["monitored"][0]["label"].asString(), "a \"quoted\" label");
  EXPECT_EQ(root["monitored"][0]["unit"].asString(), "\t");
}

// Unlike json(), this listing shows the id. Variables are numbered from 0, separately for each
// list.
TEST(SensitivityInput, PrintsOneLinePerField) {
  std::ostringstream out;
  valid().printInputs_(out);
  EXPECT_EQ(out.str(),
            "name = area\ntype = Sensitivity\nid = 3\norder = spiral\ntimeout = 60\n"
            "startingRound = 0\ncontrolled variables:\n0-th controlled variable:\n"
            "fullTag = GM.A\nunit = m2\nlabel = area\nstart = 10\nend = 20\npoints = 3\n"
            "0-th monitored variable:\nfullTag = PERM:Tphase.ndot\nunit = kmol/s\n"
            "label = permeate\n");
}

// With 5 points the step is 40 / 4 = 10, so point 2 gives 300 + 20 = 320. A single point would
// make the divisor 0, and the start is returned then.
TEST(HomotopyVariable, ValueRunsFromStartToEnd) {
  const HomotopyVariable v("FEED:Tphase.T", 300, 340);
  EXPECT_DOUBLE_EQ(v.value(0, 5), 300);
  EXPECT_DOUBLE_EQ(v.value(2, 5), 320);
  EXPECT_DOUBLE_EQ(v.value(4, 5), 340);
  EXPECT_DOUBLE_EQ(v.value(0, 1), 300);
}

TEST(HomotopyInput, DefaultsComparisonAndJson) {
  const HomotopyInput none;
  EXPECT_EQ(none.type(), "");
  EXPECT_EQ(none.id(), -1);
  EXPECT_EQ(none.points(), 10);
  EXPECT_EQ(none.size(), 0u);
  EXPECT_EQ(HomotopyInput("H", 2, 5).json(),
            "{ \"type\": \"H\", \"id\": 2, \"points\": 5, \"controlled\": [ ] }");

  // 100 and 100.0001 differ by 1e-4, one part in a million, and still compare equal, so the
  // tolerance here is wider than a fixed 1e-6.
  HomotopyInput a("H", 2, 5), b("H", 2, 5), c("H", 3, 5);
  a.addControlled(HomotopyVariable("P", 1, 100));
  b.addControlled(HomotopyVariable("P", 1, 100.0001));
  c.addControlled(HomotopyVariable("P", 1, 100));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);  // unlike the sensitivity definition, the id counts
  EXPECT_EQ(a.json(),
            "{ \"type\": \"H\", \"id\": 2, \"points\": 5, \"controlled\": ["
            "{ \"variable\": \"P\", \"start\": 1, \"end\": 100 } ] }");
}

// The id is written here and counts in the comparison, so 12 has to survive the trip, while start
// and end need only return within the tolerance. The second definition has quotes and a backslash
// in its texts, which would break the JSON if left unescaped.
TEST(HomotopyInput, JsonReadsBackEqual) {
  HomotopyInput written("Homotopy", 12, 7);
  written.addControlled(HomotopyVariable("FEED:Tphase.T", 298.15, 333.333333));
  written.addControlled(HomotopyVariable("FEED:Tphase.P", 101325, 1.23456789e6));
  written.addControlled(HomotopyVariable("GM.A", -1e-7, 0));
  EXPECT_TRUE(HomotopyInputJson(written.json()) == written) << written.json();

  HomotopyInput quoted("say \"x\"\\", 1, 2);
  quoted.addControlled(HomotopyVariable("a\"b", 1, 2));
  EXPECT_TRUE(HomotopyInputJson(quoted.json()) == quoted) << quoted.json();
}

}  // namespace
