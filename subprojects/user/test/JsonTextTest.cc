/*
 * Checks the text that jsonString and jsonNumber write in two ways: against the expected literal,
 * and by reading it back through JsonCpp or strtod. The second way catches text that looks right
 * but that a reader would take for another value. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "orvan/user/JsonText.h"

using Orvan::User::jsonNumber;
using Orvan::User::jsonString;

namespace {
// The text a JSON reader gets back from a written string.
std::string readBack(const std::string& json) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  // The array gives the document a container as its root; the text under test is then element 0.
  const std::string array = "[" + json + "]";
  EXPECT_TRUE(reader->parse(array.data(), array.data() + array.size(), &value, &errors))
      << json << ": " << errors;
  return value[0].asString();
}
}  // namespace

TEST(JsonString, EscapesWhatWouldBreakTheText) {
  struct Case {
    std::string text, json;
  };
  // The explicit length 5 keeps the embedded NUL; built from the literal alone, the string would
  // end at "nul".
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"a\"b", "\"a\\\"b\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"line\nfeed\ttab\rcr", "\"line\\nfeed\\ttab\\rcr\""},
      {"\b\f", "\"\\b\\f\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f", "\"\\u0001\\u001f\""},
      {"caf\xc3\xa9 \x7f/", "\"caf\xc3\xa9 \x7f/\""},  // UTF-8, DEL and slash stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(jsonString(c.text), c.json);
    EXPECT_EQ(readBack(jsonString(c.text)), c.text);
  }
}

TEST(JsonString, AnInjectionAttemptStaysOneText) {
  // Put between quotes unescaped, this would give {"tag":"x","type":"Evil"}: two members, and a
  // tag of just x.
  const std::string attack = "x\",\"type\":\"Evil";
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string json = "{\"tag\":" + jsonString(attack) + "}";
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(reader->parse(json.data(), json.data() + json.size(), &root, &errors)) << errors;
  EXPECT_EQ(root.size(), 1u);
  EXPECT_EQ(root["tag"].asString(), attack);
}

TEST(JsonNumber, ShortestTextThatReadsBackExactly) {
  struct Case {
    double value;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {20, "20"},       {333.15, "333.15"},     {1234567, "1234567"},
      {1e-07, "1e-07"}, {-2.5, "-2.5"},         {0.1, "0.1"},
      {0, "0"},         {1e300, "1e+300"},      {inf, "null"},
      {-inf, "null"},   {std::nan(""), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(jsonNumber(c.value), c.text);
  }
  // These need many digits or lie at the edge of the range: 0.1 + 0.2 is 0.30000000000000004, and
  // 5e-324 is the smallest positive double. The comparison is exact, without tolerance.
  for (double v : {0.1 + 0.2, 1.0 / 3.0, 6.02214076e23, 5e-324, 298.15000000000003}) {
    EXPECT_EQ(std::strtod(jsonNumber(v).c_str(), nullptr), v) << jsonNumber(v);
  }
}

TEST(JsonNumber, NegativeZeroKeepsItsSign) {
  const std::string text = jsonNumber(-0.0);
  // -0.0 == 0.0 holds, so this passes for either sign; only the signbit checks tell them apart.
  EXPECT_EQ(std::strtod(text.c_str(), nullptr), 0.0);
  EXPECT_TRUE(std::signbit(std::strtod(text.c_str(), nullptr))) << text;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  const std::string array = "[" + text + "]";
  ASSERT_TRUE(reader->parse(array.data(), array.data() + array.size(), &value, &errors)) << errors;
  EXPECT_TRUE(std::signbit(value[0].asDouble())) << text;
  EXPECT_EQ(jsonNumber(0.0), "0");
}
