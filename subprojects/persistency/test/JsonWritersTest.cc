// Every JSON writer of the object tree and of the type descriptors, read back by a strict
// JSON reader: texts holding quotes, backslashes, control characters and bytes that are
// no UTF-8 must come out as JSON strings, never break the text.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "SampleObject.h"
#include "TestTypes.h"
#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/persistency/testing/StrictJson.h"

using Orvan::Persistency::Defaults;
using namespace Orvan::Persistency;

namespace {

// Every troublesome character: quote, backslash, the control characters 1 to 31 and 127,
// and a byte that begins no UTF-8 sequence.
std::string troublesome() {
  std::string text = "say \"hi\" \\ bye ";
  for (char c = 1; c < 32; ++c) text += c;
  return text + "\x7f \xff end";
}
// What a reader gets back: the same, the stray byte replaced by U+FFFD.
std::string readBack() {
  std::string text = troublesome();
  text.replace(text.find('\xff'), 1, "\xef\xbf\xbd");
  return text;
}

Json::Value parsed(const std::string& text) { return testing_json::strictlyParsed(text); }

// A node and an object whose type text is troublesome as well.
struct OddNode : Node {
  OddNode() : Node(Defaults("N"), 0, nullptr, nullptr, nullptr) { typeText_ = troublesome(); }
};
struct OddSample : Sample {
  OddSample() : Sample(Defaults("S"), 0, nullptr, nullptr, nullptr) { typeText_ = troublesome(); }
};

TEST(JsonWriters, TheObjectDumpReadsBack) {
  registerNodeType();
  OddSample o;
  o.s = troublesome();
  o.sv.value = {troublesome(), "plain"};
  o.addChild("Node", Defaults("C"));
  std::ostringstream out;
  o.printJson(out, 0);
  const Json::Value root = parsed(out.str());
  EXPECT_EQ(root["type"].asString(), readBack());
  EXPECT_EQ(root["S"]["s"].asString(), readBack());
  ASSERT_EQ(root["SV"]["sv"].size(), 2u);
  EXPECT_EQ(root["SV"]["sv"][0].asString(), readBack());
  EXPECT_EQ(root["SV"]["sv"][1].asString(), "plain");
  EXPECT_EQ(root["children"]["C"]["type"].asString(), "Node");
  EXPECT_EQ(root["I"]["n"].asString(), "3");

  OddNode n;
  n.addChild("Node", Defaults("C"));
  std::ostringstream node;
  n.printJson(node, 0);
  const Json::Value plain = parsed(node.str());
  EXPECT_EQ(plain["type"].asString(), readBack());
  EXPECT_EQ(plain["children"]["C"]["fullTag"].asString(), "N:C");
}

TEST(JsonWriters, TheDescriptorsReadBack) {
  const std::string t = troublesome();
  QuantityOption quantity(t, t, 1.0, "bar");
  quantity.fulltag = t;
  TypeDescriptor d(t, t, t, true, {IntegerOption(t, t, 2, 0, 9)}, {StringOption(t, t, t, t)},
                   {quantity}, t);
  const Json::Value root = parsed(d.json());
  for (const char* key : {"name", "description", "category"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(root[key].asString(), readBack());
  }
  EXPECT_EQ(root["icon"].asString(), readBack() + ".svg");
  EXPECT_EQ(root["integerOptions"][0]["description"].asString(), readBack());
  EXPECT_EQ(root["integerOptions"][0]["value"].asInt(), 2);
  for (const char* key : {"name", "description", "value", "enumerator"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(root["stringOptions"][0][key].asString(), readBack());
  }
  EXPECT_EQ(root["quantities"][0]["fulltag"].asString(), readBack());
  EXPECT_EQ(root["quantities"][0]["value"].asDouble(), 1e5);

  // A string option whose default holds a quote, a"b: written escaped, read back whole.
  EXPECT_EQ(parsed(StringOption("s", "S", "a\"b", "").json())["value"].asString(), "a\"b");

  // JSON has no NaN or infinity: a non-finite default reads back as null.
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(v);
    EXPECT_TRUE(parsed(QuantityOption("q", "Q", v, "K").json())["value"].isNull());
  }
}

}  // namespace
