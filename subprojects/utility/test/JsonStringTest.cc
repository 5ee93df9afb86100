#include <gtest/gtest.h>

#include <string>

#include "orvan/utility/JsonString.h"

using Orvan::Utility::appendJsonString;
using Orvan::Utility::jsonString;

TEST(JsonString, QuotesAndEscapesOnlyWhatJsonForbids) {
  struct Case {
    std::string text, json;
  };
  const Case cases[] = {
      {"FEED:T", "\"FEED:T\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"\n\t\x1f", "\"\\n\\t\\u001f\""},
      {"\xc2\xb0"
       "C/s",
       "\"\xc2\xb0"
       "C/s\""},
      {"\x01\x7f", "\"\\u0001\x7f\""},  // DEL is a character JSON carries as it is
      // Bytes that are no UTF-8 have no JSON form: each becomes U+FFFD.
      {"a\xff", "\"a\xef\xbf\xbd\""},
      {"\xc3", "\"\xef\xbf\xbd\""},                                    // cut short
      {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                    // overlong "/"
      {"\xed\xa0\x80!", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd!\""},  // a surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(jsonString(c.text), c.json);
  }
  std::string out = "[";
  appendJsonString(out, "x");
  EXPECT_EQ(out, "[\"x\"");
}
