/*
 * Drives the readers that turn XML files and JSON texts into sensitivity and homotopy definitions,
 * and the small XML helpers for elements and attributes. Good input is compared with a definition
 * built by hand; bad input has to end in an exception whose text names the reader and the reason.
 * errorOf collects that text, while output on standard error is captured separately and has to be
 * started before the reader runs. Most XML comes from fixture files, but the table test near the
 * end edits one good definition per reader and writes its XML to a temporary folder.
 */
#include <gtest/gtest.h>
#include <mxml.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "orvan/core/HomotopyInput.h"
#include "orvan/core/SensitivityInput.h"
#include "orvan/core/XmlElement.h"
#include "orvan/utility/testing/ErrorOf.h"

namespace {

// The folder macro is wrapped in std::string first so that + joins strings; two character pointers
// cannot be added.
std::string fixture(const std::string& name) {
  return std::string(ORVAN_TEST_DATA_DIR) + "/study/" + name;
}

// Element text and attributes are read differently: the name stops at its first word, while the
// label "membrane area" keeps its blank. The second monitored variable shows that a unit and a
// label may both come out empty. Standard error has to stay empty for a complete file.
TEST(SensitivityInputXml, ReadsEveryFieldInDocumentOrder) {
  testing::internal::CaptureStderr();
  const SensitivityInputXml input(fixture("SensitivityInput.xml"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(input.name(), "Membrane");  // the first word only
  EXPECT_EQ(input.type(), "Sensitivity");
  EXPECT_EQ(input.id(), 7);
  EXPECT_EQ(input.order(), "spiral");
  EXPECT_DOUBLE_EQ(input.timeout(), 3600.5);
  EXPECT_EQ(input.startingRound(), 0);
  ASSERT_EQ(input.controlled().size(), 2u);
  EXPECT_TRUE(input.controlled()[0] ==
              ControlledVariable("GM.A", "m2", "membrane area", 10, 20, 3));
  EXPECT_TRUE(input.controlled()[1] ==
              ControlledVariable("FEED:Tphase.P", "bar", "feed pressure", 1, 5, 5));
  ASSERT_EQ(input.monitored().size(), 2u);
  EXPECT_TRUE(input.monitored()[0] ==
              MonitoredVariable("PERM:Tphase.ndot", "kmol/s", "permeate flow"));
  EXPECT_TRUE(input.monitored()[1] == MonitoredVariable("RET:Tphase.T", "", ""));
  EXPECT_TRUE(input.check());
}

// What may be missing: the name (with its line on standard error) and a variable's
// attributes, which read as 0 and empty texts.
TEST(SensitivityInputXml, AMissingNameAndAbsentAttributes) {
  testing::internal::CaptureStderr();
  const SensitivityInputXml input(fixture("edge-cases.xml"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error retrieving name\n");
  EXPECT_EQ(input.name(), "");
  EXPECT_EQ(input.id(), 12);
  EXPECT_EQ(input.timeout(), 0);
  EXPECT_EQ(input.startingRound(), 2);
  ASSERT_EQ(input.controlled().size(), 1u);
  // The points come out as 0 here and the reader accepts that, since its range for points is 0 to
  // 999.
  EXPECT_TRUE(input.controlled()[0] == ControlledVariable("GM.A", "", "", -150, 0.25, 0));
  EXPECT_TRUE(input.monitored().empty());

  // Reading does not depend on check(): a definition without controlled variables is constructed
  // normally, and only the later check() call reports it as unusable. Code that runs a study has
  // to make that call itself.
  const SensitivityInputXml empty(fixture("no-controlled-variable.xml"));
  EXPECT_TRUE(empty.controlled().empty());
  EXPECT_FALSE(empty.check());
}

// An empty order element is the empty order, as the JSON form's "order": "" is: the same
// definition in either form reads the same.
TEST(SensitivityInputXml, AnEmptyOrderIsTheJsonFormsEmptyOrder) {
  // Both files are held against the same JSON text, so they also have to agree with each other in
  // name, type, timeout, starting round and variables. The id takes no part, because the
  // comparison ignores it.
  for (const char* file : {"empty-order.xml", "empty-order-closed.xml"}) {
    SCOPED_TRACE(file);
    const SensitivityInputXml xml(fixture(file));
    const SensitivityInputJson json(R"({"name": "area", "type": "Sensitivity", "id": 1,
        "order": "", "timeout": 0, "startingRound": 0,
        "controlled": [{"variable": "GM.A", "label": "area", "unit": "m2", "start": 10,
                        "end": 30, "points": 3}],
        "monitored": [{"variable": "PERMEATE:Tphase.ndot", "label": "permeate",
                       "unit": "kmol/s"}]})");
    EXPECT_EQ(xml.order(), "");
    EXPECT_TRUE(xml == json) << xml.json() << "\n" << json.json();
  }
}

TEST(SensitivityInputXml, RefusesWhatItCannotRead) {
  struct Case {
    const char* file;
    std::string message;
    const char* stderrLine;  // written besides the missing name's line
  };
  // The two wordings on standard error separate two cases: "error retrieving type" means the
  // element was not found, while "error retrieving id content" means it was found but does not
  // begin with text. The monitored list must be present as an element even though it may hold no
  // variables. The points limit is inclusive, so 1000 is the first count above it.
  const Case cases[] = {
      // The missing file is named, so that a user knows which file to write.
      {"missing.xml", "Generic Run-Time error: error opening file " + fixture("missing.xml") + "\n",
       nullptr},
      {"not-xml.xml", "Generic Run-Time error: error opening tree\n", nullptr},
      {"no-declaration.xml",
       "Generic Run-Time error: invalid XML input file, could not opening sensitivity tree\n",
       nullptr},
      {"no-type.xml", "invalid XML input file, could not read type field\n",
       "error retrieving type\n"},
      {"comment-first.xml", "invalid XML input file, could not read id field\n",
       "error retrieving id content\n"},
      {"no-monitored.xml", "could not open monitored variables tree\n", nullptr},
      {"points-1000.xml",
       "invalid XML input file, controlled variable GM.A has 1000 points, not 0 to 999\n", nullptr},
      {"variable-without-text.xml",
       "invalid XML input file, monitored variable 0 has no full tag\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Capture has to begin before the constructor runs and is ended straight after it, so the text
    // belongs to this row alone and cannot leak into the next.
    testing::internal::CaptureStderr();
    const std::string message = errorOf([&] { SensitivityInputXml input(fixture(c.file)); });
    const std::string errors = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the very start, so this is a starts-with test: the
    // message has to open with the constructor that threw.
    EXPECT_EQ(message.rfind("Error was thrown by function: SensitivityInputXml::"
                            "SensitivityInputXml\n",
                            0),
              0u)
        << message;
    // The row's text may stand anywhere after that opening, so a row can give just the part that
    // tells its case from the others.
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    if (c.stderrLine != nullptr) {
      EXPECT_NE(errors.find(c.stderrLine), std::string::npos) << errors;
    }
  }
}

TEST(SensitivityInputJson, ReadsMembersWithDefaults) {
  // The points are given as 3.0, which is accepted because the value is whole. The null entry in
  // the monitored list is not skipped: it becomes a variable with three empty texts, so the
  // positions of later entries would not shift. The line break after the closing brace is accepted
  // as well.
  const SensitivityInputJson input(R"({
    "name": "area", "type": "Sensitivity", "order": "spiral", "timeout": 30.5,
    "startingRound": 4, "id": 9,
    "controlled": [ {"variable": "GM.A", "label": "area", "unit": "m2",
                     "start": 10, "end": 20, "points": 3.0} ],
    "monitored": [ {"variable": "PERM:Tphase.ndot", "unit": "kmol/s"}, null ] })"
                                   "\n");
  EXPECT_EQ(input.name(), "area");
  EXPECT_EQ(input.id(), 9);
  EXPECT_EQ(input.startingRound(), 4);
  EXPECT_DOUBLE_EQ(input.timeout(), 30.5);
  ASSERT_EQ(input.controlled().size(), 1u);
  EXPECT_TRUE(input.controlled()[0] == ControlledVariable("GM.A", "m2", "area", 10, 20, 3));
  ASSERT_EQ(input.monitored().size(), 2u);
  EXPECT_TRUE(input.monitored()[0] == MonitoredVariable("PERM:Tphase.ndot", "kmol/s", ""));
  EXPECT_TRUE(input.monitored()[1] == MonitoredVariable("", "", ""));

  // An empty object is a readable definition. Its id and starting round become 0, not the -1 that
  // a default-constructed SensitivityInput holds, so absent members cannot be recognised by a
  // negative number.
  const SensitivityInputJson empty("{}");
  EXPECT_TRUE(empty == SensitivityInput("", "", 0, "", 0, 0));
  EXPECT_EQ(empty.id(), 0);
  // The name json() writes the starting round under reads back as the starting round.
  EXPECT_EQ(SensitivityInputJson(R"({"startinground": 5})").startingRound(), 5);
  // A number where a text is expected is converted, 12 to "12"; an object in the same place is
  // refused, as the error table for this reader shows.
  EXPECT_EQ(SensitivityInputJson(R"({"name": 12})").name(), "12");
}

// json() does not write the id, so 3 is lost and the reader fills in 0. The two definitions still
// compare equal because the comparison leaves the id out. The quotes and the backslash check that
// what the writer escapes the reader restores.
TEST(SensitivityInputJson, WrittenTextReadsBackWithoutItsId) {
  SensitivityInput written("area", "Sensitivity", 3, "spiral", 60, 0);
  written.addControlledVariable(ControlledVariable("GM.A", "m2", "a \"b\"", 10, 20, 3));
  written.addMonitoredVariable(MonitoredVariable("x\\y", "K", "T"));
  const SensitivityInputJson read(written.json());
  EXPECT_TRUE(read == written);
  EXPECT_EQ(read.id(), 0);
}

TEST(SensitivityInputJson, OnlyErrorJsonLeavesIt) {
  struct Case {
    const char* text;
    const char* message;
  };
  // In the first row column 10 is the closing brace, found where a value should stand: {"name":
  // takes eight characters and the blank is the ninth. Text after a complete object is refused
  // too, not ignored. In the "start" row the first variable is an empty object and passes, so the
  // fault is reported for variable 1, counted from 0. The id 1e12 is whole but too large for a
  // 32-bit integer.
  const Case cases[] = {
      {"{\"name\": }", "JSON parsing error: * Line 1, Column 10\n  Syntax error"},
      {"", "JSON parsing error: "},
      {"{} {\"name\": \"x\"}", "JSON parsing error: "},
      {"[1, 2]", "the definition is not a JSON object"},
      {"\"text\"", "the definition is not a JSON object"},
      {R"({"controlled": {"variable": "GM.A"}})", "\"controlled\" is not an array"},
      {R"({"monitored": "GM.A"})", "\"monitored\" is not an array"},
      {R"({"controlled": [ 5 ]})", "controlled variable 0 is not an object"},
      {R"({"timeout": "soon"})", "\"timeout\" of the definition: "},
      {R"({"name": {"first": "a"}})", "\"name\" of the definition: "},
      {R"({"id": 1e12})", "\"id\" of the definition: "},
      {R"({"controlled": [ {}, {"start": [1]} ]})", "\"start\" of controlled variable 1: "},
      {R"({"controlled": [ {"variable": "GM.A", "points": 1000} ]})",
       "JSON parsing error: controlled variable GM.A has 1000 points, not 0 to 999"},
      {R"({"controlled": [ {"variable": "GM.A", "points": -1} ]})",
       "controlled variable GM.A has -1 points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string message = errorOf([&] { SensitivityInputJson input(c.text); });
    // Failures of the JSON library, such as a failed conversion, have to arrive in the same form
    // as the reader's own refusals, so each row is held to one common opening before its own text
    // is looked for.
    EXPECT_EQ(message.rfind("Error was thrown by function: SensitivityInputJson::"
                            "SensitivityInputJson\nJSON parsing error: ",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// Homotopy equality includes the id, so this one comparison covers type, id, points and both
// variables in their order.
TEST(HomotopyInputXml, ReadsTheDefinition) {
  const HomotopyInputXml input(fixture("Homotopy.xml"));
  HomotopyInput expected("Homotopy", 4, 5);
  expected.addControlled(HomotopyVariable("FEED:Tphase.T", 300, 350));
  expected.addControlled(HomotopyVariable("FEED:Tphase.P", 0, 2e5));
  EXPECT_TRUE(input == expected) << input.json();
}

// A variable's unit is read as written, whether or not it names a unit (the run judges
// it against the variable); no unit is SI.
TEST(HomotopyInputXml, ReadsEachVariablesUnit) {
  // The made-up unit "furlong" has to come through unchanged, and the variable without a unit has
  // to equal one built without that argument. Writing the definition as JSON and reading it again
  // must keep the units too, as equality takes them into account.
  const HomotopyInputXml input(fixture("homotopy-units.xml"));
  HomotopyInput expected("Homotopy", 4, 3);
  expected.addControlled(HomotopyVariable("GM.A", 20, 25, "furlong"));
  expected.addControlled(HomotopyVariable("FEED:Tphase.P", 1, 2, "bar"));
  expected.addControlled(HomotopyVariable("FEED:Tphase.T", 300, 350));
  EXPECT_TRUE(input == expected) << input.json();
  EXPECT_TRUE(HomotopyInputJson(input.json()) == expected) << input.json();
}

TEST(HomotopyInputXml, RefusesWhatItCannotRead) {
  struct Case {
    std::string file;
    std::string message;
    std::string stderrLine;
  };
  // This reader repeats some of its reasons on standard error, and the whole captured text is
  // compared, so an extra line fails the row. The last two rows expect nothing there: their reason
  // appears in the exception alone. The file no-type.xml also serves the sensitivity tests; here
  // it already fails at finding the homotopy element, before a type is looked for.
  const Case cases[] = {
      {"Missing/Homotopy.xml", "error opening file " + fixture("Missing/Homotopy.xml") + "\n",
       "error opening file " + fixture("Missing/Homotopy.xml") + "\n"},
      {"homotopy-no-declaration.xml", "error opening homotopy\n", "error opening homotopy\n"},
      {"no-type.xml", "error opening homotopy\n", "error opening homotopy\n"},
      {"homotopy-no-points.xml", "invalid XML input file, could not read points field\n",
       "error retrieving points\n"},
      {"homotopy-no-controlled.xml",
       "invalid XML input file, could not open controlled variables tree\n", ""},
      {"homotopy-variable-element-first.xml",
       "invalid XML input file, controlled variable 0 has no full tag\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing::internal::CaptureStderr();
    const std::string message = errorOf([&] { HomotopyInputXml input(fixture(c.file)); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrLine);
    EXPECT_EQ(message.rfind("Error was thrown by function: HomotopyInputXml::HomotopyInputXml\n"
                            "Generic Run-Time error: ",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  // This file stays out of the table because its captured text is searched, not compared whole,
  // which leaves room for further output on standard error.
  testing::internal::CaptureStderr();
  EXPECT_NE(
      errorOf([] { HomotopyInputXml input(fixture("not-xml.xml")); }).find("error opening tree\n"),
      std::string::npos);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("error opening tree\n"), std::string::npos);
}

TEST(HomotopyInputJson, ReadsMembersAndRefusesWrongShapes) {
  // The second variable has no start and reads as 0; the missing id becomes 0 as well.
  const HomotopyInputJson input(R"({"type": "H", "points": 3, "controlled": [
      {"variable": "A", "start": 1, "end": 2}, {"variable": "B", "end": 4} ]})");
  EXPECT_EQ(input.points(), 3);
  EXPECT_EQ(input.id(), 0);
  HomotopyInput expected("H", 0, 3);
  expected.addControlled(HomotopyVariable("A", 1, 2));
  expected.addControlled(HomotopyVariable("B", 0, 4));
  EXPECT_TRUE(input == expected);
  // Absent points read as 0, although a default-constructed HomotopyInput has 10. The reader does
  // not fall back on the constructor's default.
  EXPECT_EQ(HomotopyInputJson(R"({"type": "H"})").points(), 0);
  // A unit is kept with its variable.
  const HomotopyInputJson withUnit(
      R"({"controlled": [ {"variable": "GM.permeance[0]", "end": 150, "unit": "GPU"} ]})");
  HomotopyInput gpu("", 0, 0);
  gpu.addControlled(HomotopyVariable("GM.permeance[0]", 0, 150, "GPU"));
  EXPECT_TRUE(withUnit == gpu) << withUnit.json();
  // The same variable with the same numbers but no unit is a different definition, since 150 means
  // something else in another unit.
  EXPECT_FALSE(
      withUnit ==
      HomotopyInputJson(R"({"controlled": [ {"variable": "GM.permeance[0]", "end": 150} ]})"));

  // The five texts fail at different depths: broken syntax, a root that is no object, a list entry
  // that is no object, a member of the wrong type, and a list that is no array. All have to carry
  // the same opening.
  for (const char* text : {"{\"points\": ", "[]", R"({"controlled": [ "A" ]})",
                           R"({"points": "many"})", R"({"controlled": 3})"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(errorOf([&] { HomotopyInputJson h(text); })
                  .rfind("Error was thrown by function: HomotopyInputJson::HomotopyInputJson\n"
                         "JSON parsing error: ",
                         0),
              0u);
  }
}

// Every reader of a definition, fed numbers with trailing text or none, misspelt keys and
// attributes: refused by name (the file, what was read, the text found), or read with the
// specified default where the row gives none.
enum class Reader { sensitivityXml, homotopyXml, sensitivityJson, homotopyJson };

// The four texts below have to read without error as they stand, because a row changes one place
// in them and blames the outcome on that change. Editing one of them can stop a row's search text
// from matching.
const char* const sweepXml = R"(<?xml version="1.0"?>
<sensitivity><name>n</name><type>S</type><id>1</id><order>o</order><timeout>0</timeout>
<startinground>0</startinground>
<controlled><variable start="10" end="20" points="3" unit="m2">GM.A</variable></controlled>
<monitored><variable unit="K">T</variable></monitored></sensitivity>
)";
const char* const homotopyXml = R"(<?xml version="1.0"?>
<homotopy><type>H</type><id>1</id><points>3</points>
<controlled><variable start="10" end="20">GM.A</variable></controlled></homotopy>
)";
// The starting round has its mixed-case key here so that rows can swap in the lower-case one,
// which is read, or add it beside the first with a different value, which is refused.
const char* const sweepJson = R"({"type": "S", "id": 1, "startingRound": 0,
  "controlled": [{"variable": "GM.A", "start": 10, "end": 20, "points": 3}],
  "monitored": [{"variable": "T", "unit": "K"}]})";
// Both start and end are given because they behave differently when removed: start falls back to
// 0, while a missing or null end is refused.
const char* const homotopyJson =
    R"({"type": "H", "id": 1, "points": 3, "controlled": [{"variable": "GM.A", "start": 10, "end": 20}]})";

// Each row replaces one piece of a good definition, passes the result to its reader and checks
// either the refusal or the JSON written from what was read.
TEST(StudyReaders, RefuseWhatIsNoNumberAndKeysTheyDoNotTake) {
  struct Row {
    Reader reader;
    std::string from, to;  // replaced in the reader's good definition
    std::string refusal;   // empty: read, and then...
    // A row with an empty refusal must supply this function, since calling an empty std::function
    // throws std::bad_function_call. Rows that expect a refusal leave it out.
    std::function<bool(const std::string& json)> read = nullptr;  // ...its json() checked
  };
  using R = Reader;
  // A number has to use up its whole text: "1e1x" starts with a valid 10 and is still refused.
  // Counts are not rounded, so 3.7 does not become 3, and 99999999999 lies beyond 2147483647, the
  // largest signed 32-bit value. Misspelt names are refused because skipping them would quietly
  // put a default in place of the user's value: "Start" ignored would leave a start of 0.
  const Row rows[] = {
      {R::sensitivityXml, R"(start="10")", R"(start="ten")",
       R"(, attribute start of controlled variable GM.A: "ten" is not a number)"},
      {R::sensitivityXml, R"(start="10")", R"(start="10,5")",
       R"(attribute start of controlled variable GM.A: "10,5" is not a number)"},
      {R::sensitivityXml, R"(end="20")", R"(end="1e1x")",
       R"(attribute end of controlled variable GM.A: "1e1x" is not a number)"},
      {R::sensitivityXml, R"(end="20")", R"(end="nan")", R"("nan" is not a finite number)"},
      {R::sensitivityXml, R"(points="3")", R"(points="3.7")",
       R"(attribute points of controlled variable GM.A: "3.7" is not a whole number)"},
      {R::sensitivityXml, R"(points="3")", R"(points="99999999999")",
       R"("99999999999" is not a number of 32 bits)"},
      {R::sensitivityXml, "<id>1</id>", "<id>12abc</id>",
       R"(, element id: "12abc" is not a whole number)"},
      {R::sensitivityXml, "<timeout>0</timeout>", "<timeout>soon</timeout>",
       R"(element timeout: "soon" is not a number)"},
      {R::sensitivityXml, "<timeout>0</timeout>", "<timeout>10 s</timeout>",
       R"(element timeout: "10 s" is more than one number)"},
      {R::sensitivityXml, "<startinground>0</startinground>", "<startinground>0x</startinground>",
       R"(element startinground: "0x" is not a whole)"},
      {R::sensitivityXml, R"(start="10")", R"(Start="10")",
       "controlled variable GM.A: the attribute Start is none it takes (start, end, points, "
       "unit, label)"},
      {R::sensitivityXml, R"(unit="K")", R"(units="K")",
       "monitored variable T: the attribute units is none it takes (unit, label)"},
      // Blanks around a number, and attributes that are absent or empty, read as specified.
      {R::sensitivityXml, R"(start="10" end="20" points="3")", R"(start=" 10 " points="")", "",
       [](const std::string& j) {
         // The replaced piece spans three attributes and the new one leaves out end. The padded "
         // 10 " therefore reads as 10, the absent end as 0 and the empty points as 0.
         return j.find(R"("start": 10, "end": 0, "points": 0)") != std::string::npos;
       }},
      {R::homotopyXml, R"(start="10")", R"(start="ten")",
       R"(attribute start of controlled variable GM.A: "ten" is not a number)"},
      {R::homotopyXml, R"(end="20")", R"(end="20K")",
       R"(attribute end of controlled variable GM.A: "20K" is not a number)"},
      {R::homotopyXml, "<points>3</points>", "<points>3.7</points>",
       R"(, element points: "3.7" is not a whole number)"},
      {R::homotopyXml, "<id>1</id>", "<id>one</id>", R"(element id: "one" is not a whole)"},
      {R::homotopyXml, R"(end="20")", R"(End="20")",
       "controlled variable GM.A: the attribute End is none it takes (start, end, unit)"},
      {R::homotopyXml, R"(start="10" )", "", "",
       [](const std::string& j) {
         // The search text includes the blank after the attribute, so removing it leaves a
         // well-formed tag holding just the end.
         return j.find(R"("start": 0, "end": 20)") != std::string::npos;
       }},
      {R::sensitivityJson, R"("points": 3)", R"("points": 3.9)",
       R"("points" of controlled variable 0: 3.9 is not a whole number)"},
      {R::sensitivityJson, R"("start": 10)", R"("start": true)",
       R"("start" of controlled variable 0: true is not a number)"},
      {R::sensitivityJson, R"("controlled")", R"("controled")",
       R"("controled" of the definition is no member it takes ("name", "type")"},
      {R::sensitivityJson, R"("start")", R"("Start")",
       R"("Start" of controlled variable 0 is no member it takes)"},
      {R::sensitivityJson, R"("unit": "K")", R"("units": "K")",
       R"("units" of monitored variable 0 is no member it takes ("variable", "label", "unit"))"},
      {R::sensitivityJson, R"("startingRound": 0)", R"("startingRound": 0, "startinground": 2)",
       R"(the definition gives "startingRound" 0 and "startinground" 2)"},
      {R::sensitivityJson, R"("startingRound": 0)", R"("startinground": 2)", "",
       [](const std::string& j) { return j.find(R"("startinground": 2)") != std::string::npos; }},
      {R::homotopyJson, R"(, "end": 20)", "", R"(controlled variable 0 (GM.A) has no "end")"},
      {R::homotopyJson, R"("end": 20)", R"("end": null)",
       R"(controlled variable 0 (GM.A) has no "end")"},
      {R::homotopyJson, R"("end")", R"("End")",
       R"("End" of controlled variable 0 is no member it takes ("variable", "start", "end", "unit"))"},
      {R::homotopyJson, R"("controlled")", R"("controled")",
       R"("controled" of the definition is no member it takes)"},
      {R::homotopyJson, R"("points": 3)", R"("points": 2.5)",
       R"("points" of the definition: 2.5 is not a whole number)"},
      {R::homotopyJson, R"("end": 20)", R"("end": false)", "false is not a number"},
      {R::homotopyJson, R"("end": 20)", R"("end": 1e999)",
       R"('1e999' is not a number.)"},  // beyond the doubles: the JSON reader's own refusal
      // A missing start and missing points read as 0, as specified.
      {R::homotopyJson, R"("points": 3, )", "", "",
       [](const std::string& j) { return j.find(R"("points": 0)") != std::string::npos; }},
      {R::homotopyJson, R"("start": 10, )", "", "",
       [](const std::string& j) {
         return j.find(R"("start": 0, "end": 20)") != std::string::npos;
       }},
  };
  // The process id keeps two test processes running at once from overwriting each other's files,
  // as the file names inside the folder are fixed.
  const std::string folder = testing::TempDir() + "orvan-study-readers-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  int refused = 0, read = 0;
  for (const Row& r : rows) {
    const bool xml = r.reader == R::sensitivityXml || r.reader == R::homotopyXml;
    // The constant is copied into a string, so the replacement below does not carry over into
    // later rows.
    std::string text = r.reader == R::sensitivityXml    ? sweepXml
                       : r.reader == R::homotopyXml     ? homotopyXml
                       : r.reader == R::sensitivityJson ? sweepJson
                                                        : homotopyJson;
    SCOPED_TRACE(r.to.empty() ? "without " + r.from : r.to);
    // Without a match, find returns npos and replace would throw std::out_of_range. Stopping here
    // points at the row whose search text no longer fits its definition.
    ASSERT_NE(text.find(r.from), std::string::npos);
    // Only the first occurrence changes, so a search text that appears twice would alter the
    // earlier place.
    text.replace(text.find(r.from), r.from.size(), r.to);
    const std::string path =
        folder + (r.reader == R::homotopyXml ? "/Homotopy.xml" : "/SensitivityInput.xml");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it. The same path is overwritten by the next row of that
    // reader.
    if (xml) std::ofstream(path) << text;
    std::string json;
    // The lambda writes through a reference to json, so the text outlives the reader, which is a
    // temporary. If the constructor throws, the assignment is never reached and json stays empty.
    const std::string message = errorOf(
        [&] {
          switch (r.reader) {
            case R::sensitivityXml: json = SensitivityInputXml(path).json(); break;
            case R::homotopyXml: json = HomotopyInputXml(path).json(); break;
            case R::sensitivityJson: json = SensitivityInputJson(text).json(); break;
            case R::homotopyJson: json = HomotopyInputJson(text).json(); break;
          }
        },
        "");
    if (r.refusal.empty()) {
      EXPECT_EQ(message, "") << message;
      EXPECT_TRUE(r.read(json)) << json;
      // The comparison adds 1 or 0, so a row that was meant to read but was refused is not
      // counted.
      read += message.empty();
      continue;
    }
    EXPECT_NE(message.find(r.refusal), std::string::npos) << message;
    // An XML refusal names the file it read.
    if (xml) {
      // The path is demanded only for XML, because the JSON readers receive the text itself and
      // have no file to name.
      EXPECT_NE(message.find("invalid XML input file " + path), std::string::npos) << message;
    }
    refused += !message.empty();
  }
  std::filesystem::remove_all(folder);
  // These totals cover the 35 rows of the table, 30 refused and 5 read. A new row needs the
  // matching number raised, and a row that loses its refusal text by mistake shows up here.
  EXPECT_EQ(refused, 30);
  EXPECT_EQ(read, 5);
}

}  // namespace

namespace {

// readElement returns 0 and sets the text on success, and -1 with a line on standard error
// otherwise. Mini-XML splits element text at blanks, so "two words" yields "two", and the first of
// the two b elements wins over the one holding "later". An empty element and one that begins with
// a child both count as having no content, while an element that is absent gets the shorter
// message.
TEST(XmlElement, ReadsFirstWordsAndAttributes) {
  mxml_node_t* tree = mxmlLoadString(
      nullptr,
      "<?xml version=\"1.0\"?><a><b x=\"1 2\">two words</b><c/><d><e>f</e></d><b>later</b></a>",
      MXML_NO_CALLBACK);
  ASSERT_NE(tree, nullptr);
  const char* text = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(readElement(tree, "b", &text), 0);
  EXPECT_STREQ(text, "two");
  EXPECT_EQ(readElement(tree, "c", &text), -1);
  EXPECT_EQ(readElement(tree, "d", &text), -1);  // an element first is no content
  EXPECT_EQ(readElement(tree, "z", &text), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error retrieving c content\nerror retrieving d content\nerror retrieving z\n");
  mxml_node_t* b = mxmlFindElement(tree, tree, "b", nullptr, nullptr, MXML_DESCEND);
  // An attribute keeps its blanks, "1 2" in full. An absent one also returns 0 and sets an empty
  // text, so the return value does not tell it apart from an attribute that is present but empty.
  EXPECT_EQ(readAttribute(b, "x", &text), 0);
  EXPECT_STREQ(text, "1 2");
  EXPECT_EQ(readAttribute(b, "y", &text), 0);
  EXPECT_STREQ(text, "");
  testing::internal::CaptureStdout();
  printElement(b);
  printSimpleElement(b);
  // The helpers' output may still sit in the C library's buffer, so it is pushed out before the
  // captured text is fetched.
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "b\nb = [two]\n");
  // b is a node inside this tree, so the tree may be deleted only after the last use of b.
  mxmlDelete(tree);
}

}  // namespace
