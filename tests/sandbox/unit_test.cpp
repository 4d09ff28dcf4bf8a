// Building blocks of the sandbox, tested without a server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "faults.h"
#include "options.h"
#include "resources.h"
#include "router.h"
#include "static_files.h"
#include "store.h"
#include "tokens.h"

namespace velmor::sandbox {
namespace {

// Builds a declaration for an orders collection that both the filter and the action tests read.
// Each filter names a query key, the record fields it checks and how it compares them. An empty
// field list means the field has the same name as the key. Each action lists the statuses it may
// start from and the status it sets.
CollectionDecl orders_spec() {
  CollectionDecl decl;
  decl.name = "orders";
  decl.path = "/vezade/orders";
  decl.filters = {{"keyword", {"poNumber", "supplier.name"}, Match::Contains},
                  {"status", {}, Match::OneOf},
                  {"warehouseId", {}, Match::Exact},
                  {"createdFrom", {"createdAt"}, Match::AtLeast},
                  {"createdTo", {"createdAt"}, Match::AtMost},
                  {"minTotal", {"total"}, Match::AtLeast}};
  // touch has no start statuses and no target, so it is accepted from any status and leaves the
  // status unchanged.
  decl.actions = {{"approve", {"submitted"}, "approved", nullptr},
                  {"cancel", {"draft", "submitted"}, "cancelled", nullptr},
                  {"touch", {}, "", nullptr}};
  return decl;
}

TEST(Resources, FiltersMatchByKind) {
  // One record exercises every filter kind: a nested name, a number and a timestamp.
  const json record = {{"poNumber", "PO-2024-0007"},
                       {"supplier", {{"name", "Yiwu Trading"}}},
                       {"status", "submitted"},
                       {"warehouseId", 12},
                       {"tags", {"urgent", "fba"}},
                       {"createdAt", "2024-05-18T10:00:00Z"},
                       {"total", 99.5}};
  const CollectionDecl decl = orders_spec();
  struct Case {
    QueryParams query;
    bool match;
  };
  const std::vector<Case> cases = {
      {{}, true},
      {{{"keyword", "po-2024"}}, true},
      {{{"keyword", "yiwu"}}, true},  // nested field, any-case
      {{{"keyword", "shenzhen"}}, false},
      {{{"keyword", ""}}, true},  // empty filter counts as absent
      {{{"status", "draft,submitted"}}, true},
      {{{"status", "draft"}}, false},
      {{{"status", "submit"}}, false},
      {{{"warehouseId", "12"}}, true},  // numbers compare by their text
      {{{"warehouseId", "1"}}, false},
      {{{"createdFrom", "2024-05-18"}}, true},
      {{{"createdFrom", "2024-05-19"}}, false},
      {{{"createdTo", "2024-05-18"}}, true},  // a bare date includes the whole day
      {{{"createdTo", "2024-05-17"}}, false},
      {{{"minTotal", "100"}}, false},
      {{{"minTotal", "9"}}, true},  // numeric, not text order
      {{{"unknownKey", "x"}}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(record_matches(decl, record, c.query), c.match)
        << (c.query.empty() ? "" : c.query.begin()->first + "=" + c.query.begin()->second);
  }
  // When the record lacks the filtered field the filter fails; it is not skipped.
  json missing = record;
  missing.erase("warehouseId");
  EXPECT_FALSE(record_matches(decl, missing, {{"warehouseId", "12"}}));
}

TEST(Resources, PagingAndListShapes) {
  CollectionDecl decl = orders_spec();
  // With no query, paging defaults to page 1 and 20 rows.
  Paging p = paging_for(ListShape::PagedRows, decl, {});
  EXPECT_EQ(p.page, 1);
  EXPECT_EQ(p.pageSize, 20);
  // An oversized pageSize is clamped to 500 rather than refused.
  p = paging_for(ListShape::PagedRows, decl, {{"page", "3"}, {"pageSize", "9999"}});
  EXPECT_EQ(p.page, 3);
  EXPECT_EQ(p.pageSize, 500);
  // The plain array shape does not page, which shows up as pageSize 0.
  EXPECT_EQ(paging_for(ListShape::Array, decl, {}).pageSize, 0);
  // A page that is zero, negative, not a number, fractional or too large for the integer type is
  // refused with ApiError instead of being clamped.
  for (const char* bad : {"0", "-1", "x", "1.5", "99999999999"}) {
    EXPECT_THROW(paging_for(ListShape::PagedRows, decl, {{"page", bad}}), ApiError) << bad;
  }
  const json rows = json::array({{{"id", "a"}}});
  // The total passed in, 7, is reported as given rather than counted from the one row, because it
  // is the count before paging.
  EXPECT_EQ(shape_list(ListShape::Array, rows, 7, {}), rows);
  EXPECT_EQ(shape_list(ListShape::Data, rows, 7, {}), (json{{"data", rows}, {"total", 7}}));
  EXPECT_EQ(shape_list(ListShape::Rows, rows, 7, {}), (json{{"rows", rows}, {"total", 7}}));
  EXPECT_EQ(shape_list(ListShape::PagedRows, rows, 7, {2, 5}),
            (json{{"rows", rows}, {"total", 7}, {"page", 2}, {"pageSize", 5}}));
  // Scalars become text and arrays are joined with commas; the nested object d is dropped from the
  // query.
  EXPECT_EQ(params_from_body(json{{"a", 1}, {"b", "x"}, {"c", {1, 2}}, {"d", {{"x", 1}}}}),
            (QueryParams{{"a", "1"}, {"b", "x"}, {"c", "1,2"}}));
}

TEST(Resources, ActionsFollowTheirStatusTable) {
  const CollectionDecl decl = orders_spec();
  json record = {{"status", "draft"}};
  // approve only starts from submitted, so from draft it must throw 409 with a message that names
  // the current status.
  try {
    apply_action(decl, record, "approve");
    FAIL() << "approve from draft must be refused";
  } catch (const ApiError& e) {
    EXPECT_EQ(e.status, 409);
    EXPECT_NE(std::string(e.what()).find("draft"), std::string::npos);
  }
  // A refused action must not touch the record, since callers may keep using it after catching the
  // error.
  EXPECT_EQ(record["status"], "draft");  // unchanged after a refusal
  apply_action(decl, record, "cancel");
  EXPECT_EQ(record["status"], "cancelled");
  apply_action(decl, record, "touch");  // allowed from anywhere, status kept
  EXPECT_EQ(record["status"], "cancelled");
  // An action that is not declared is a 404, which keeps it apart from the 409 of a declared
  // action taken from the wrong status.
  try {
    apply_action(decl, record, "launch");
    FAIL();
  } catch (const ApiError& e) {
    EXPECT_EQ(e.status, 404);
  }
  // A record with no status cannot satisfy any list of start statuses, so approve throws.
  json no_status = json::object();
  EXPECT_THROW(apply_action(decl, no_status, "approve"), ApiError);
}

TEST(Json, BodiesAreParsedSafely) {
  // A blank body parses as an empty object, not as an error.
  EXPECT_EQ(parse_body("  "), json::object());
  // Brackets inside strings are not counted: the object, the array b, the object inside it and the
  // array c make 4.
  EXPECT_EQ(json_nesting_depth(R"({"a":"[[[[","b":[1,{"c":[]}]})"), 4);
  // The escaped quote does not end the string, so its brackets are skipped and only the outer
  // array counts.
  EXPECT_EQ(json_nesting_depth(R"(["\"[[[["])"), 1);
  // A truncated object, a broken literal and 100 levels of nesting are each refused with 400
  // rather than some other error.
  for (const std::string& bad :
       std::vector<std::string>{"{\"a\":", "nul", std::string(100, '[') + std::string(100, ']')}) {
    try {
      parse_body(bad);
      FAIL() << bad;
    } catch (const ApiError& e) {
      EXPECT_EQ(e.status, 400);
    }
  }
  // The object parser refuses a top-level array even though it is valid JSON.
  EXPECT_THROW(parse_object_body("[1]"), ApiError);
  const json body = {{"s", "x"}, {"n", 3}, {"b", true}, {"z", nullptr}};
  EXPECT_EQ(require_string(body, "s"), "x");
  EXPECT_THROW(require_string(body, "n"), ApiError);
  EXPECT_THROW(require_string(body, "missing"), ApiError);
  // A null counts as absent for optional fields, while a value of the wrong type is an error
  // rather than absent.
  EXPECT_EQ(optional_string(body, "z"), std::nullopt);
  EXPECT_EQ(optional_integer(body, "n"), 3);
  EXPECT_THROW(optional_integer(body, "s"), ApiError);
  EXPECT_THROW(optional_bool(body, "n"), ApiError);
}

TEST(Tokens, JwtRoundTripAndRejections) {
  JwtSigner signer;
  // A fixed clock value is passed to verify, so expiry is checked against it rather than the real
  // time.
  const long long now = 1'700'000'000;
  const std::string token = signer.sign({{"sub", "u1"}, {"exp", now + 60}});
  auto claims = signer.verify(token, now);
  ASSERT_TRUE(claims);
  EXPECT_EQ((*claims)["sub"], "u1");
  // A token stops being valid at exp itself, not one second after it.
  EXPECT_FALSE(signer.verify(token, now + 60));  // expired at exp
  EXPECT_FALSE(JwtSigner().verify(token, now));  // another key
  std::string tampered = token;
  // XOR with 1 flips the low bit of one payload character, which must break the signature.
  tampered[tampered.find('.') + 2] ^= 1;
  EXPECT_FALSE(signer.verify(tampered, now));
  const std::string header_none = base64url_encode(R"({"alg":"none"})");
  // A header claiming no algorithm is spliced in front of the original payload and signature, and
  // verify must still refuse it.
  EXPECT_FALSE(signer.verify(header_none + token.substr(token.find('.')), now));
  for (const char* junk : {"", ".", "..", "a.b", "a.b.c.d", "!!.??.**"})
    EXPECT_FALSE(signer.verify(junk, now)) << junk;
  // A token without exp is refused even when its signature is correct.
  EXPECT_FALSE(signer.verify(signer.sign({{"sub", "u1"}}), now));  // no exp
}

TEST(Tokens, Base64RoundTrips) {
  for (const std::string& text :
       std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\xff\xfe\x00\x01", 4)}) {
    EXPECT_EQ(base64url_decode(base64url_encode(text)), text);
    EXPECT_EQ(base64_decode(base64_encode(text)), text);
  }
  // The standard alphabet pads: two bytes become three characters plus one "=".
  EXPECT_EQ(base64_encode("fo"), "Zm8=");
  // One character cannot encode a whole byte, and "+" and "/" belong to the standard alphabet, not
  // the URL-safe one.
  EXPECT_FALSE(base64url_decode("a"));
  EXPECT_FALSE(base64url_decode("ab+/"));
  // random_hex writes two hex digits per byte, so 20 bytes give 40 characters.
  EXPECT_EQ(random_hex(20).size(), 40u);
}

TEST(Faults, GlobAndCounting) {
  EXPECT_TRUE(glob_match("/api/v1/vezade/*", "/api/v1/vezade/warehouse/list"));
  // "*" can span slashes, and a pattern without "*" has to match the whole path.
  EXPECT_TRUE(glob_match("*list", "/x/list"));
  EXPECT_TRUE(glob_match("/a/*/c", "/a/b/c"));
  EXPECT_FALSE(glob_match("/a/*/c", "/a/b/d"));
  EXPECT_FALSE(glob_match("/api", "/api/v1"));
  FaultInjector faults;
  FaultRule rule;
  rule.method = "GET";
  rule.path = "/x*";
  // The rule fires for its first two matching requests and then removes itself; the POST is
  // skipped because the method differs, so it does not use up a turn.
  rule.remaining = 2;
  rule.status = 503;
  faults.add(rule);
  EXPECT_FALSE(faults.take("POST", "/x"));
  EXPECT_TRUE(faults.take("GET", "/x1"));
  EXPECT_TRUE(faults.take("GET", "/x2"));
  EXPECT_FALSE(faults.take("GET", "/x3"));
  EXPECT_TRUE(faults.list().empty());
  // A count of 0 and a status outside the HTTP range are refused; the method is upper-cased, and
  // drop allows a rule without a status.
  EXPECT_THROW(fault_rule_from_json({{"path", "/x"}, {"count", 0}, {"status", 500}}), ApiError);
  EXPECT_THROW(fault_rule_from_json({{"path", "/x"}, {"status", 42}}), ApiError);
  EXPECT_EQ(fault_rule_from_json({{"path", "/x"}, {"method", "post"}, {"drop", true}}).method,
            "POST");
}

TEST(Router, LiteralsWinAndMethodsAreReported) {
  Router router;
  std::string hit;
  // The parameter route is added before the literal one, so the literal wins by kind, not by order
  // of registration.
  router.add("GET", "/a/{id}", [&](RequestContext&) { hit = "param"; });
  router.add("GET", "/a/list", [&](RequestContext&) { hit = "literal"; });
  router.add("POST", "/a/{id}/go", [&](RequestContext&) {});
  std::string allow;
  // The trailing slash is ignored, and a literal match captures no parameters.
  auto m = router.match("GET", "/a/list/", &allow);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->params.empty());
  m = router.match("GET", "/a/7", &allow);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->params.at("id"), "7");
  // HEAD is answered by the GET route.
  EXPECT_TRUE(router.match("HEAD", "/a/7", &allow));
  // The path exists for GET only, so DELETE fails and allow lists GET. The POST route sits on a
  // longer path and is not included.
  EXPECT_FALSE(router.match("DELETE", "/a/7", &allow));
  EXPECT_EQ(allow, "GET");
  allow.clear();
  // For an unknown path allow stays empty, which is how a caller tells "no such path" apart from
  // "method not allowed".
  EXPECT_FALSE(router.match("GET", "/b", &allow));
  EXPECT_TRUE(allow.empty());
}

TEST(Store, KeepsOrderScopesAndSurvivesReopening) {
  namespace fs = std::filesystem;
  // The process id keeps parallel test runs from sharing the same database file.
  const fs::path file =
      fs::temp_directory_path() / ("velmor-store-" + std::to_string(getpid()) + ".db");
  {
    Store store(file.string());
    EXPECT_TRUE(store.empty());
    // With no id given, the id is the prefix plus a counter, which gives "c-1".
    EXPECT_EQ(store.insert("c", "1001", "", "c-", {{"n", 1}}), "c-1");
    EXPECT_EQ(store.insert("c", "1001", "x", "", {{"n", 2}}), "x");
    // A taken id makes insert return an empty result instead of overwriting; the same id in scope
    // 1002 is still allowed.
    EXPECT_FALSE(store.insert("c", "1001", "x", "", {{"n", 3}}));  // taken
    store.insert("c", "1002", "x", "", {{"n", 9}});                // another scope
    // The exception thrown inside the update callback reaches the caller, and the stored document
    // stays as it was.
    EXPECT_THROW(store.update("c", "1001", "x", [](json&) { throw ApiError(409, "no"); }),
                 ApiError);
    EXPECT_EQ((*store.get("c", "1001", "x"))["n"], 2);  // aborted change left it alone
    store.update("c", "1001", "x", [](json& d) { d["n"] = 5; });
  }
  {
    // Reopening the same file must bring back the data written by the first instance.
    Store store(file.string());
    std::vector<int> seen;
    store.scan("c", "1001", [&](const json& d) {
      seen.push_back(d["n"].get<int>());
      return true;
    });
    EXPECT_EQ(seen, (std::vector<int>{5, 1}));  // newest first
    EXPECT_EQ((*store.get("c", "1002", "x"))["n"], 9);
    // remove_if returns how many documents it removed; a second remove of the same id returns
    // false.
    EXPECT_EQ(store.remove_if("c", "1001", [](const json& d) { return d["n"] == 1; }), 1u);
    EXPECT_TRUE(store.remove("c", "1001", "x"));
    EXPECT_FALSE(store.remove("c", "1001", "x"));
  }
  // The store may leave files with these suffixes beside the database, so all of them are removed.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
}

TEST(StaticFiles, ResolvesWithFallbackInsideTheRootOnly) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() / ("velmor-static-" + std::to_string(getpid()));
  fs::create_directories(base / "ui" / "docs");
  std::ofstream(base / "ui" / "index.html") << "i";
  std::ofstream(base / "ui" / "page.html") << "p";
  std::ofstream(base / "ui" / "docs" / "index.html") << "d";
  std::ofstream(base / "outside.txt") << "o";
  // The symlink inside the root points to a file outside it.
  fs::create_symlink(base / "outside.txt", base / "ui" / "link.txt");
  const fs::path root = base / "ui";
  // Maps a URL to its file relative to the canonical root, or "-" when nothing resolves.
  auto name = [&](const std::string& url) {
    auto f = resolve_ui_file(root, url);
    return f ? f->lexically_relative(fs::weakly_canonical(root)).string() : std::string("-");
  };
  EXPECT_EQ(name("/"), "index.html");
  // A path without an extension resolves to its .html file, and a directory resolves to its
  // index.html.
  EXPECT_EQ(name("/page"), "page.html");
  EXPECT_EQ(name("/docs"), "docs/index.html");
  EXPECT_EQ(name("/docs/"), "docs/index.html");
  // Unknown paths, attempts to climb out with "..", the symlink that leaves the root and a path
  // with an embedded NUL all fall back to the root index.html instead of failing.
  EXPECT_EQ(name("/missing/route"), "index.html");
  EXPECT_EQ(name("/../outside.txt"), "index.html");
  EXPECT_EQ(name("/docs/../../outside.txt"), "index.html");
  EXPECT_EQ(name("/link.txt"), "index.html");  // symlink leaving the root
  EXPECT_EQ(name(std::string("/page\0.html", 11)), "index.html");
  // The extension is matched without regard to case.
  EXPECT_EQ(mime_type_for("a/b.JS"), "text/javascript; charset=utf-8");
  EXPECT_EQ(mime_type_for("x.mjs"), "text/javascript; charset=utf-8");
  EXPECT_EQ(mime_type_for("x.woff2"), "font/woff2");
  EXPECT_EQ(mime_type_for("x.unknown"), "application/octet-stream");
  fs::remove_all(base);
}

TEST(Options, ParsesFlagsAndRefusesBadValues) {
  // Options are accepted both as "--flag value" and as "--flag=value".
  auto parsed = parse_options({"--port", "8787", "--data", "x.db", "--origin",
                               "http://localhost:5173/", "--origin=http://a.test", "--token-ttl",
                               "30", "--demo-password", "pw", "--ui-dir", "dist"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<std::string>(parsed);
  const auto& o = std::get<Options>(parsed);
  EXPECT_EQ(o.port, 8787);
  EXPECT_EQ(o.dataPath, "x.db");
  EXPECT_EQ(o.tokenTtlSeconds, 30);
  EXPECT_EQ(o.demoPassword, "pw");
  // The trailing slash of an origin is dropped, and the app's own origin is placed before those
  // given on the command line.
  EXPECT_EQ(o.allowed_origins(),
            (std::vector<std::string>{"velmor-app://localhost", "http://localhost:5173",
                                      "http://a.test"}));
  // Each of these makes parse_options return an error message instead of Options: a port above
  // 65535, a flag with no value, a zero TTL, an origin without a scheme, an unknown flag and an
  // empty password.
  for (const auto& bad : std::vector<std::vector<std::string>>{{"--port", "70000"},
                                                               {"--port"},
                                                               {"--token-ttl", "0"},
                                                               {"--origin", "localhost"},
                                                               {"--bogus", "1"},
                                                               {"--demo-password", ""}}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(parse_options(bad))) << bad[0];
  }
  // An empty command line yields defaults, including the demo password.
  EXPECT_EQ(std::get<Options>(parse_options({})).demoPassword, "velmor-demo");
}

}  // namespace
}  // namespace velmor::sandbox
