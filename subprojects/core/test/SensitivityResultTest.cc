/*
 * Pins down the text that Result and SensitivityResult write as a one-line listing, as JSON and as
 * XML. A row is built from round, time, errors, warnings and iterations, in that order, and then
 * filled with controlled and monitored values; addResult collects rows into a result set. The
 * first four tests compare whole strings, so a changed space or line break fails them. The last
 * two read the written text back, with JsonCpp and with std::stod, to check that it is valid and
 * loses no digits. The tests share no state.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "orvan/core/SensitivityResult.h"

namespace {

// The values 0.25, 1.5, 2 and 7 are exact in binary, so their expected text is short and free of
// rounding digits.
Result row3() {
  Result r(3, 0.25, 0, 1, 12);
  r.addControlled(1.5);
  r.addControlled(2);
  r.addMonitored(7);
  return r;
}

// In this listing each value is followed by a comma and a space, the last one too, whereas the
// JSON puts commas only between values.
TEST(Result, PrintsOneLine) {
  std::ostringstream out;
  row3().print_(out);
  EXPECT_EQ(out.str(),
            "[ round_ = 3, [controlled[0] = 1.5, controlled[1] = 2, ], [monitored_[0] = 7, ], "
            "time_ = 0.25, errors_ = 0, warnings_ = 1, iterations = 12]");
}

TEST(Result, JsonWithAndWithoutValues) {
  EXPECT_EQ(row3().json(),
            "{ \"round\": 3, \"time\": 0.25, \"errors\": 0, \"warnings\": 1, "
            "\"iterations\": 12, \"controlled\": { \"variable\": [ 1.5, 2 ] }, "
            "\"monitored\": { \"variable\": [ 7 ] } }");
  // 1234567 has seven digits: the default stream precision of six would turn it into 1.23457e+06.
  // The row without monitored values must still write its array, with two spaces between the
  // brackets.
  Result empty(0, 1e-6, 2, 0, -1);
  empty.addControlled(1234567);
  EXPECT_EQ(empty.json(),
            "{ \"round\": 0, \"time\": 1e-06, \"errors\": 2, \"warnings\": 0, "
            "\"iterations\": -1, \"controlled\": { \"variable\": [ 1234567 ] }, "
            "\"monitored\": { \"variable\": [  ] } }");
}

// No line break follows a row, so the heading "1-th results:" starts right behind the closing
// bracket of row 0.
TEST(SensitivityResult, ListingPutsTheNextNumberAfterTheRow) {
  SensitivityResult results;
  results.addResult(Result(0, 1, 0, 0, 5));
  results.addResult(Result(1, 2, 0, 0, 6));
  std::ostringstream out;
  results.printResults_(out);
  EXPECT_EQ(out.str(),
            "0-th results:\n[ round_ = 0, [], [], time_ = 1, errors_ = 0, warnings_ = 0, "
            "iterations = 5]1-th results:\n[ round_ = 1, [], [], time_ = 2, errors_ = 0, "
            "warnings_ = 0, iterations = 6]");
}

TEST(SensitivityResult, XmlDocument) {
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<results xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:noNamespaceSchemaLocation=\"SensitivityResult_schema.xsd\">\n";
  // Without any row the document still has its header and a closed root element.
  std::ostringstream empty;
  SensitivityResult().printXmlResults(empty);
  EXPECT_EQ(empty.str(), head + "</results>\n");

  SensitivityResult results;
  // No monitored value is added, yet the monitored element must appear with its opening and
  // closing tags.
  Result r(1, 1e-6, 0, 0, 3);
  r.addControlled(1234567);
  results.addResult(r);
  std::ostringstream out;
  results.printXmlResults(out);
  EXPECT_EQ(out.str(), head +
                           "  <result>\n"
                           "    <round>1</round>\n"
                           "    <time>1e-06</time>\n"
                           "    <errors>0</errors>\n"
                           "    <warnings>0</warnings>\n"
                           "    <iterations>3</iterations>\n"
                           "    <controlled>\n"
                           "      <variable>1234567</variable>\n"
                           "    </controlled>\n"
                           "    <monitored>\n"
                           "    </monitored>\n"
                           "  </result>\n"
                           "</results>\n");
}

// JSON has no literal for NaN or infinity, so such values must be written as null; a bare nan or
// inf would make the parse below fail.
TEST(SensitivityResult, JsonParsesAlsoWithNonFiniteValues) {
  EXPECT_EQ(SensitivityResult().json(), "{ \"results\": { \"result\": [ ] } }");
  SensitivityResult results;
  results.addResult(row3());
  Result failed(4, 0.5, 1, 0, 200);
  failed.addControlled(std::numeric_limits<double>::quiet_NaN());
  failed.addMonitored(std::numeric_limits<double>::infinity());
  results.addResult(failed);
  const std::string text = results.json();
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  // Asserted rather than expected, because the lookups below make sense only on a parsed document.
  ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << text << "\n"
                                                                                     << errors;
  const Json::Value& rows = root["results"]["result"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["iterations"].asInt(), 12);
  EXPECT_DOUBLE_EQ(rows[0]["controlled"]["variable"][1].asDouble(), 2);
  EXPECT_TRUE(rows[1]["controlled"]["variable"][0].isNull());
  EXPECT_TRUE(rows[1]["monitored"]["variable"][0].isNull());
}

}  // namespace

// Every number of the results reads back to the double it was written from, in the JSON
// and in the XML document: a script comparing study results with a case's stored numbers
// must not meet the sixth digit.
TEST(SensitivityResult, NumbersReadBackExactly) {
  // Values that are hard to write: 0.1 + 0.2 needs 17 significant digits (0.30000000000000004),
  // and -2.2250738585072014e-308 is the negated smallest normal double.
  const double values[] = {0.0002066799386,          0.1 + 0.2,           1.0 / 3.0, 6.02214076e23,
                           -2.2250738585072014e-308, 123456789.123456789, 1e-300,    0.0};
  int exact = 0;
  for (const double v : values) {
    SCOPED_TRACE(v);
    Result r(0, v, 0, 0, 1);
    r.addControlled(v);
    r.addMonitored(v);
    SensitivityResult results;
    results.addResult(r);
    const std::string json = results.json();
    std::ostringstream xml;
    results.printXmlResults(xml);
    // The number's text as written: between "[ " and " ]" in the JSON, between the tags in
    // the XML.
    const auto between = [](const std::string& text, const std::string& open,
                            const std::string& close) {
      const std::size_t begin = text.find(open) + open.size();
      return text.substr(begin, text.find(close, begin) - begin);
    };
    const double fromJson = std::stod(between(json, "\"controlled\": { \"variable\": [ ", " ]"));
    // The search takes the first match, which is the controlled value, since that block is written
    // before the monitored one.
    const double fromXml = std::stod(between(xml.str(), "<variable>", "</variable>"));
    const double time = std::stod(between(xml.str(), "<time>", "</time>"));
    // Compared with == and not within a tolerance: the text must give back the very same double.
    EXPECT_EQ(fromJson, v);
    EXPECT_EQ(fromXml, v);
    EXPECT_EQ(time, v);
    if (fromJson == v && fromXml == v && time == v) ++exact;
  }
  // The 8 is the number of entries in values and has to change with that list.
  EXPECT_EQ(exact, 8);
  // A number with more digits than %g writes keeps them all.
  Result r(0, 0, 0, 0, 1);
  // Ten significant digits, which %g with its default six would shorten to 0.00020668.
  r.addMonitored(0.0002066799386);
  EXPECT_NE(r.json().find("0.0002066799386"), std::string::npos) << r.json();
}
