/*
 * Feeds formula texts to FormulaParser and checks the element counts, the molar mass and the C, H,
 * N, O counts it returns. The constructor does the parsing, so the results can be read straight
 * away. Text it cannot read raises no error: reading stops there and what came before is kept. The
 * weights sit in one static table shared by all parsers.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "orvan/components/FormulaParser.h"

namespace {

// Weights of the table, as used in the expected molar masses below.
constexpr double H = 1.007947, C = 12.01078, N = 14.00672, O = 15.99943, Na = 22.989769282,
                 Cl = 35.4532, Co = 58.9331955, Ca = 40.0784;

struct FormulaCase {
  const char* formula;
  std::map<std::string, double> elements;
  double mw;
};

// Repeated symbols add up: CH3CH2OH has 3 + 2 + 1 = 6 H. A lower-case letter joins the capital
// before it, which separates Co from CO. The parenthesis in Ca(OH)2 ends the reading after Ca, and
// C0 keeps its entry with a count of zero.
const FormulaCase formulaCases[] = {
    {"H2O", {{"H", 2}, {"O", 1}}, 2 * H + O},
    {"CH3CH2OH", {{"C", 2}, {"H", 6}, {"O", 1}}, 2 * C + 6 * H + O},
    {"NaCl", {{"Na", 1}, {"Cl", 1}}, Na + Cl},
    {"Co", {{"Co", 1}}, Co},
    {"CO", {{"C", 1}, {"O", 1}}, C + O},
    {"Ca(OH)2", {{"Ca", 1}}, Ca},
    {"C0", {{"C", 0}}, 0.0},
    {"H02", {{"H", 2}}, 2 * H},
    {"N2O", {{"N", 2}, {"O", 1}}, 2 * N + O},
    {" H2O", {}, 0.0},
    {"h2o", {}, 0.0},
    {"2H", {}, 0.0},
    // Symbols outside the table are kept but weigh nothing.
    {"XxH2", {{"Xx", 1}, {"H", 2}}, 2 * H},
    {"Tc", {{"Tc", 1}}, 0.0},
    // A count beyond 32 unsigned bits is not a count: the element counts 1, reading stops.
    {"H4294967296O", {{"H", 1}}, H},
    {"C4294967295", {{"C", 4294967295.0}}, 4294967295.0 * C},
    {"H2O\xc3\xa9N", {{"H", 2}, {"O", 1}}, 2 * H + O},
};

TEST(FormulaParserTest, ElementsAndMolarMass) {
  for (const FormulaCase& c : formulaCases) {
    SCOPED_TRACE(c.formula);
    testing::internal::CaptureStdout();
    FormulaParser parser(c.formula);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no message for bad text
    EXPECT_EQ(parser.elements(), c.elements);
    // The added 1 keeps the tolerance above zero when the expected mass is 0.
    EXPECT_NEAR(parser.mw(), c.mw, 1e-12 * (1 + c.mw));
  }
}

TEST(FormulaParserTest, WaterHasTheTableMolarMass) {
  EXPECT_DOUBLE_EQ(FormulaParser("H2O").mw(), 18.015324);
}

TEST(FormulaParserTest, EmptyFormulaWritesTheMessage) {
  testing::internal::CaptureStdout();
  FormulaParser parser("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "========== wmpty formula\n");
  EXPECT_TRUE(parser.elements().empty());
  EXPECT_EQ(parser.mw(), 0.0);
}

TEST(FormulaParserTest, ChnoCounts) {
  struct {
    const char* formula;
    std::array<double, 4> chno;
  } cases[] = {{"C6H5OH", {6, 6, 0, 1}}, {"NH3", {0, 3, 1, 0}}, {"NaCl", {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    // Starting from -1 shows that chno writes zeros for absent elements instead of leaving the
    // slots alone.
    std::array<double, 4> out{-1, -1, -1, -1};
    FormulaParser(c.formula).chno(out);
    EXPECT_EQ(out, c.chno);
  }
}

TEST(FormulaParserTest, TableIsFilledOnceWithEightyFourElements) {
  FormulaParser first("H2");
  FormulaParser second("O2");
  EXPECT_EQ(FormulaParser::atoms().size(), 84u);
  // Filling again must neither duplicate nor drop entries.
  FormulaParser::fillAtoms();
  EXPECT_EQ(FormulaParser::atoms().size(), 84u);
  EXPECT_EQ(FormulaParser::atoms().at("Pb"), 207.21);
  EXPECT_EQ(FormulaParser::atoms().at("U"), 238.028913);
  EXPECT_EQ(FormulaParser::atoms().count("Tc"), 0u);
  EXPECT_EQ(FormulaParser::atoms().count("Pm"), 0u);
}

}  // namespace
