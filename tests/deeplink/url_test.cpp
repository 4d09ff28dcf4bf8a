/*
 * Tests the URL helpers: parse_url splits a strict URL into its parts or rejects it,
 * normalize_link repairs a loosely typed link into one parse_url can take, form_decode undoes form
 * encoding, and query_pairs turns a query string into decoded key/value pairs in order.
 */
#include "deeplink/url.h"

#include <gtest/gtest.h>

namespace velmor::deeplink {
namespace {

TEST(ParseUrl, SplitsTheComponents) {
  // The scheme is lowercased, and the fragment begins at the first # and keeps any later ? and #.
  auto url = parse_url("VELMOR-Supply://user@sso:8080/result?code=a%20b&x#frag?#");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "velmor-supply");
  EXPECT_TRUE(url->has_authority);
  EXPECT_EQ(url->userinfo, "user");
  EXPECT_EQ(url->host, "sso");
  EXPECT_EQ(url->port, "8080");
  EXPECT_EQ(url->path, "/result");
  // The query is kept still percent-encoded; query_pairs does the decoding.
  EXPECT_EQ(url->query, "code=a%20b&x");
  EXPECT_EQ(url->fragment, "frag?#");
}

TEST(ParseUrl, TellsAMissingQueryFromAnEmptyOne) {
  // query is an optional: it is absent without a ?, and an empty string with a bare ?, even one
  // right before a fragment.
  EXPECT_FALSE(parse_url("velmor-supply://sso/result")->query.has_value());
  EXPECT_EQ(parse_url("velmor-supply://sso/result?")->query, "");
  EXPECT_EQ(parse_url("velmor-supply://sso/result?#x")->query, "");
}

TEST(ParseUrl, AcceptsUrlsWithoutAuthority) {
  auto url = parse_url("mailto:someone?ticket=1");
  ASSERT_TRUE(url);
  EXPECT_FALSE(url->has_authority);
  EXPECT_EQ(url->path, "someone");
  EXPECT_EQ(url->query, "ticket=1");
  // A scheme alone gives an empty path.
  EXPECT_EQ(parse_url("x:")->path, "");
  // Three slashes give an authority with an empty host.
  auto empty_host = parse_url("file:///tmp/a");
  ASSERT_TRUE(empty_host);
  EXPECT_EQ(empty_host->host, "");
  EXPECT_EQ(empty_host->path, "/tmp/a");
  // A bracketed IPv6 host keeps its brackets, and its colons are not taken for a port.
  EXPECT_EQ(parse_url("http://[::1]:80/")->host, "[::1]");
}

TEST(ParseUrl, RejectsWhatIsNotAWellFormedUrl) {
  for (const char* text : {
           "",
           "/usr/bin/velmor-vezade",
           "0123456789abcdef0123456789abcdef01234567",
           "--handoff=0123456789abcdef0123456789abcdef01234567",
           ":no-scheme",
           "1http://host/",
           "ht tp://host/",
           "velmor-supply://sso/result?code=a b",  // spaces are never repaired
           "velmor-supply://sso/result?code=\t",
           "velmor-supply://sso/re\nsult",
           "velmor-supply://sso/result?name=\xe5\xbc\xa0",  // raw non-ASCII
           "velmor-supply://ss o/result",
           "velmor-supply://sso:port/result",
           "velmor-supply://sso:65536/result",
           "velmor-supply://sso:123456/result",
           "velmor-supply://s%zzo/result",
           "velmor-supply://s%4/result",
           "velmor-supply://[::1/",
           "velmor-supply://[]/",
           "velmor-supply://[::1]x/",
           "velmor-supply://us er@sso/",
       }) {
    EXPECT_FALSE(parse_url(text)) << text;
  }
  // The 21 bytes end in a NUL, which must be rejected rather than treated as the end of the
  // string.
  EXPECT_FALSE(parse_url(std::string_view("velmor-supply://sso/\0", 21)));
}

// Outer whitespace is trimmed and interior line breaks are dropped; spaces, control bytes and
// non-ASCII bytes become uppercase %XX escapes, while existing escapes are kept.
TEST(NormalizeLink, EncodesWhatALenientParserEncodes) {
  const struct {
    const char* text;
    const char* link;
  } cases[] = {
      {"velmor-supply://sso/result?code=%E4&s=\xe4\xb8\xad\xe6\x96\x87",
       "velmor-supply://sso/result?code=%E4&s=%E4%B8%AD%E6%96%87"},
      {"velmor-supply://sso/result?code=a b", "velmor-supply://sso/result?code=a%20b"},
      {"velmor-supply://business/\xe5\xba\x93 \xe5\xad\x98#x y",
       "velmor-supply://business/%E5%BA%93%20%E5%AD%98#x%20y"},
      {" \t velmor-supply://sso/re\nsult?code=1\r\n ", "velmor-supply://sso/result?code=1"},
      {"velmor-supply://sso/result?c=\x01\x7f", "velmor-supply://sso/result?c=%01%7F"},
      // A host is encoded like an opaque host; one with a space stays as it is, and invalid.
      {"velmor-supply://\xe4\xb8\xad/x", "velmor-supply://%E4%B8%AD/x"},
      {"velmor-supply://ss o/result?code=a b", "velmor-supply://ss o/result?code=a b"},
      {"velmor-supply://sso/result?code=abc", "velmor-supply://sso/result?code=abc"},
      {"", ""},
  };
  // Each case is checked twice, since normalizing the result again must leave it unchanged.
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_link(c.text), c.link) << c.text;
    EXPECT_EQ(normalize_link(c.link), c.link) << "twice";
  }
  // A host with a space is left alone, so the result still fails to parse.
  EXPECT_FALSE(parse_url(normalize_link("velmor-supply://ss o/result")));
}

TEST(FormDecode, DecodesPlusAndEscapesAndKeepsBrokenEscapes) {
  // + becomes a space only before escapes are decoded, so %2B yields a literal +.
  EXPECT_EQ(form_decode("a+b%20c%2Bd"), "a b c+d");
  EXPECT_EQ(form_decode("%41%6a"), "Aj");
  EXPECT_EQ(form_decode("100%"), "100%");
  // Incomplete or non-hex escapes are copied through unchanged instead of failing.
  EXPECT_EQ(form_decode("%zz%4"), "%zz%4");
}

TEST(QueryPairs, SplitsInOrderAndSkipsEmptyPieces) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Empty pieces between && are skipped, a piece without = gets an empty value, only the first =
  // splits, and keys are decoded too.
  EXPECT_EQ(query_pairs("a=1&&b&c=x=y&%74icket=%61"),
            (Pairs{{"a", "1"}, {"b", ""}, {"c", "x=y"}, {"ticket", "a"}}));
  EXPECT_TRUE(query_pairs("").empty());
  EXPECT_EQ(query_pairs("=v"), (Pairs{{"", "v"}}));
}

}  // namespace
}  // namespace velmor::deeplink
