/*
 * Checks that fstring::format replaces the old content with printf-style output and returns its
 * length, whatever size the result has.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "orvan/persistency/fstring.h"

namespace {

TEST(Fstring, FormatsAndReplacesTheContent) {
  fstring text("old content");
  EXPECT_EQ(text.format("DELETE FROM %s WHERE NID = $%d", "Q", 1), 28);
  EXPECT_EQ(std::string(text), "DELETE FROM Q WHERE NID = $1");
  EXPECT_STREQ(static_cast<const char*>(text), "DELETE FROM Q WHERE NID = $1");
}

TEST(Fstring, ReturnsTheWholeTextWhenLongerThanTheFirstBuffer) {
  const std::string long_text(1000, 'x');  // format length 4 + 256 < 1002
  fstring text;
  // The 1000 characters plus two brackets make 1002, so a result cut at the first buffer would
  // fail here.
  EXPECT_EQ(text.format("<%s>", long_text.c_str()), 1002);
  EXPECT_EQ(text.size(), 1002u);
  EXPECT_EQ(text, "<" + long_text + ">");
}

TEST(Fstring, EmptyFormatGivesEmptyText) {
  fstring text("x");
  EXPECT_EQ(text.format("%s", ""), 0);
  EXPECT_TRUE(text.empty());
}

}  // namespace
