/*
 * Pins the exact JSON text that options and type descriptors produce, and how a descriptor finds
 * its options by name. The tests build their objects on the spot and compare them with literal
 * values, so they share no state and need no order. The descriptor's text embeds the texts of its
 * options, so a change of spacing or member order in an option breaks the descriptor tests too.
 */
#include <gtest/gtest.h>

#include <string>

#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/utility/Error.h"

using namespace Orvan::Persistency;

namespace {

TEST(OptionJson, IntegerOption) {
  IntegerOption o("nStage", "total number of stages", 2, 0, 18);
  const std::string json = o.json();
  EXPECT_EQ(json,
            "{\"name\":\"nStage\",\"description\":\"total number of stages\",\"value\":2,"
            "\"min\":0,\"max\":18}");
  EXPECT_EQ(json.size(), 83u);
  EXPECT_EQ(IntegerOption("n", "d", -1, -5, 2147483647).json(),
            "{\"name\":\"n\",\"description\":\"d\",\"value\":-1,\"min\":-5,\"max\":2147483647}");
}

TEST(OptionJson, StringOptionEscapesItsTexts) {
  // The description holds two quotes and one backslash, and the JSON must put one backslash before
  // each of them. The expected literal doubles these once more for C++.
  StringOption o("typeT", "say \"hi\" \\", "Membrane12Rtsc", "MembraneType1");
  EXPECT_EQ(o.json(),
            "{\"name\":\"typeT\",\"description\":\"say \\\"hi\\\" \\\\\",\"value\":"
            "\"Membrane12Rtsc\",\"enumerator\":\"MembraneType1\"}");
}

// The default stream format keeps six significant digits: 101325 just fits, while 1234567 has
// seven and is rounded to 1.23457e+06. 0.00001 turns to exponent form because its exponent lies
// below -4.
TEST(OptionJson, QuantityOptionNumbersInDefaultStreamFormat) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {101325, "101325"}, {298.15, "298.15"}, {0.00001, "1e-05"}, {1234567, "1.23457e+06"}};
  for (const auto& c : cases) {
    QuantityOption o;
    o.fulltag = "FEED.T";
    o.description = "feed";
    o.value = c.value;
    o.unit = "K";
    EXPECT_EQ(o.json(), std::string("{\"fulltag\":\"FEED.T\",\"description\":\"feed\",\"value\":") +
                            c.text + ",\"unit\":\"K\"}");
  }
}

TEST(TypeDescriptorJson, EmptyDescriptorUsesTheCategoryIcon) {
  // The last argument, the icon name, is empty here, so the icon is built from the category:
  // flowsheet gives flowsheet.svg.
  TypeDescriptor d("Test", "Test flowsheet", "flowsheet", true, {}, {}, {}, "");
  EXPECT_EQ(d.json(),
            "{\"name\":\"Test\", \"description\":\"Test flowsheet\", \"category\":\"flowsheet\", "
            "\"icon\":\"flowsheet.svg\", \"instantiable\":true, \"integerOptions\":[], "
            "\"stringOptions\":[], \"quantities\":[] }");
}

TEST(TypeDescriptorJson, OptionsAreSeparatedByABareComma) {
  TypeDescriptor d("C", "Compressor", "unit", false,
                   {IntegerOption("a", "A", 1, 0, 9), IntegerOption("b", "B", 2, 0, 9)},
                   {StringOption("s", "S", "v", "")}, {}, "Compressor");
  EXPECT_EQ(d.json(),
            "{\"name\":\"C\", \"description\":\"Compressor\", \"category\":\"unit\", "
            "\"icon\":\"Compressor.svg\", \"instantiable\":false, \"integerOptions\":["
            "{\"name\":\"a\",\"description\":\"A\",\"value\":1,\"min\":0,\"max\":9},"
            "{\"name\":\"b\",\"description\":\"B\",\"value\":2,\"min\":0,\"max\":9}], "
            "\"stringOptions\":[{\"name\":\"s\",\"description\":\"S\",\"value\":\"v\","
            "\"enumerator\":\"\"}], \"quantities\":[] }");
  TypeDescriptor u("U", "", "unit", true, {}, {}, {}, "");
  EXPECT_NE(u.json().find("\"icon\":\"unit.svg\""), std::string::npos);
}

TEST(TypeDescriptor, LookupsFindTheFirstOptionOfAName) {
  TypeDescriptor d("T", "", "unit", true,
                   {IntegerOption("n", "first", 1, 0, 9), IntegerOption("n", "second", 2, 0, 9)},
                   {StringOption("s", "S", "v")}, {}, "");
  EXPECT_TRUE(d.hasIntegerOption("n"));
  // Integer and string options are looked up apart, so the string option s is not found as an
  // integer option.
  EXPECT_FALSE(d.hasIntegerOption("s"));
  EXPECT_TRUE(d.hasStringOption("s"));
  EXPECT_EQ(d.integerOption("n").description, "first");
  EXPECT_EQ(d.stringOption("s").value, "v");
  d.addStringOption(StringOption("t", "T", "w"));
  EXPECT_EQ(d.stringOptions.size(), 2u);
}

TEST(TypeDescriptor, MissingOptionsFailWithUnsupported) {
  TypeDescriptor d("T", "", "unit", true, {}, {}, {}, "");
  try {
    // FAIL is reached only if the lookup returns instead of throwing.
    d.integerOption("nStage");
    FAIL();
  } catch (Error& e) {
    EXPECT_NE(e.message().find("Generic Run-Time error: integer option nStage unsupported\n"),
              std::string::npos)
        << e.message();
  }
  try {
    d.stringOption("typeT");
    FAIL();
  } catch (Error& e) {
    EXPECT_NE(e.message().find("Generic Run-Time error: string option typeT unsupported\n"),
              std::string::npos);
  }
}

}  // namespace
