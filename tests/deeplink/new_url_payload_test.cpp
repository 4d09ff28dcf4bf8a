/*
 * Checks the new-URL payload codec: parse_new_url_payload accepts only a JSON array of strings and
 * yields those strings, while new_url_payload and json_string write JSON that the parser reads
 * back unchanged.
 */
#include "deeplink/new_url_payload.h"

#include <gtest/gtest.h>

namespace velmor::deeplink {
namespace {

using Urls = std::vector<std::string>;

TEST(NewUrlPayload, ReadsAnArrayOfStrings) {
  EXPECT_EQ(parse_new_url_payload(R"(["velmor-supply://a?x=1","b"])"),
            (Urls{"velmor-supply://a?x=1", "b"}));
  // Whitespace around and inside the brackets is allowed, and an empty array yields an empty list
  // rather than a failure.
  EXPECT_EQ(parse_new_url_payload(" \n[ ] \t\r\n"), Urls{});
  EXPECT_EQ(parse_new_url_payload(R"(["\u5f20\"\\"])"), Urls{"\xe5\xbc\xa0\"\\"});
}

TEST(NewUrlPayload, RejectsEverythingElse) {
  for (const char* text : {
           "",
           "   ",
           R"("velmor-supply://a")",
           R"(["a"] x)",
           R"(["a"]])",
           R"(["a"][])",
           R"(["a"],)",
           R"(["a")",
           R"(["a",])",
           R"(["a",1])",
           R"(["a",null])",
           R"([["a"]])",
           R"([{"url":"a"}])",
           R"({"urls":["a"]})",
           "[\"a\"] /* comment */",
           "[\"\xff\"]",
       }) {
    EXPECT_FALSE(parse_new_url_payload(text)) << text;
  }
  // A long run of opening brackets must be turned down like any other malformed text.
  EXPECT_FALSE(parse_new_url_payload(std::string(100000, '[')));
}

TEST(NewUrlPayload, WritesWhatItReads) {
  Urls urls{"velmor-supply://sso/result?code=\"q\"", "\\x"};
  EXPECT_EQ(parse_new_url_payload(new_url_payload(urls)), urls);
  EXPECT_EQ(new_url_payload({"a"}), R"(["a"])");
  EXPECT_EQ(json_string("code=1&s=\""), R"("code=1&s=\"")");
}

}  // namespace
}  // namespace velmor::deeplink
