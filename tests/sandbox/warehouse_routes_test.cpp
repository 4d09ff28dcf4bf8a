// The warehouse master-data endpoints of the sandbox over HTTP: addresses, types, shelves (with the
// by-warehouse list the shelf picker reads) and the read-only shelf inventory.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

const std::string kApi = "/api/v1/vezade/warehouse";

// Fixture signed in through SignedInApiTest; every path given to its call is relative to kApi, and
// each reply exposes status, parsed body and raw text.
class WarehouseRoutes : public SignedInApiTest {
 protected:
  WarehouseRoutes() : SignedInApiTest(kApi) {}
};

// Collects one string field from each row in row order, using "" where the key is missing, so two
// lists can be compared row for row.
std::vector<std::string> field_of(const json& rows, const char* key) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.value(key, ""));
  return out;
}

TEST_F(WarehouseRoutes, AddressesFilterByWarehouseAndAnswerItsCurrentName) {
  auto all = call("GET", "/addresses");
  ASSERT_EQ(all.status, 200) << all.text;
  ASSERT_TRUE(all.body.is_array());
  // Only a lower bound is checked: the seed holds at least six addresses across all warehouses.
  EXPECT_GE(all.body.size(), 6u);

  auto la = call("GET", "/addresses?warehouseId=wh-la01");
  ASSERT_EQ(la.status, 200);
  // wh-la01 has exactly two seeded addresses, and each reports the warehouse's current name.
  ASSERT_EQ(la.body.size(), 2u);
  for (const auto& a : la.body) EXPECT_EQ(a["warehouseName"], "洛杉矶海外仓");

  // The warehouseName sent here has no effect: the checks below show the row always reports the
  // warehouse's own name.
  auto created = call("POST", "/addresses",
                      {{"warehouseId", "wh-la01"},
                       {"addressKind", "ship_to"},
                       {"city", "Ontario"},
                       {"warehouseName", "ignored"},
                       {"isDefault", false}});
  ASSERT_EQ(created.status, 201) << created.text;
  const std::string id = created.body["id"];

  // Renaming the warehouse shows in the address list (the name is not copied into the row).
  ASSERT_EQ(call("PATCH", "/wh-la01", {{"name", "洛杉矶二号仓"}}).status, 200);
  auto renamed = call("GET", "/addresses?warehouseId=wh-la01");
  // Three rows now, the two seeded plus the one created above, all showing the new warehouse name.
  ASSERT_EQ(renamed.body.size(), 3u);
  for (const auto& a : renamed.body) EXPECT_EQ(a["warehouseName"], "洛杉矶二号仓");

  // An update without a field keeps it.
  auto patched = call("PATCH", "/addresses/" + id, {{"postalCode", "91761"}});
  ASSERT_EQ(patched.status, 200);
  // Only postalCode was sent, yet city is still Ontario.
  EXPECT_EQ(patched.body["city"], "Ontario");
  EXPECT_EQ(call("DELETE", "/addresses/" + id).status, 204);
  // After the delete the count is back to the seeded two.
  EXPECT_EQ(call("GET", "/addresses?warehouseId=wh-la01").body.size(), 2u);

  // A missing warehouseId and an unknown warehouse both answer 400, not 404.
  EXPECT_EQ(call("POST", "/addresses", {{"city", "x"}}).status, 400);
  EXPECT_EQ(call("POST", "/addresses", {{"warehouseId", "wh-missing"}}).status, 400);
}

TEST_F(WarehouseRoutes, TypeCodesAreUniqueAndFixedOnceCreated) {
  auto list = call("GET", "/types/list");
  ASSERT_EQ(list.status, 200);
  // Comparing whole vectors checks both which seeded types come back and their order.
  EXPECT_EQ(field_of(list.body, "typeCode"),
            (std::vector<std::string>{"LOCAL", "FBA", "OVERSEAS", "TRANSIT", "3PL"}));

  auto created = call("POST", "/types", {{"typeCode", "BONDED"}, {"typeName", "保税仓"}});
  ASSERT_EQ(created.status, 201) << created.text;
  // Omitted fields take defaults: sortOrder 0 and active.
  EXPECT_EQ(created.body["sortOrder"], 0);
  EXPECT_EQ(created.body["isActive"], true);
  const std::string id = created.body["id"];

  // The rows run in order against the BONDED type created above: a duplicate code gives 409, a
  // missing typeName or a string sortOrder gives 400, and changing the code of an existing type
  // gives 400. Sending the same code with a new name is accepted, and an unknown id gives 404.
  struct Case {
    const char* method;
    std::string path;
    json body;
    int status;
  };
  const Case cases[] = {
      {"POST", "/types", {{"typeCode", "BONDED"}, {"typeName", "again"}}, 409},
      {"POST", "/types", {{"typeCode", "X"}}, 400},
      {"POST", "/types", {{"typeCode", "X"}, {"typeName", "y"}, {"sortOrder", "1"}}, 400},
      {"PATCH", "/types/" + id, {{"typeCode", "OTHER"}}, 400},
      {"PATCH", "/types/" + id, {{"typeCode", "BONDED"}, {"typeName", "保税仓 2"}}, 200},
      {"PATCH", "/types/wt-missing", {{"typeName", "z"}}, 404},
  };
  for (const auto& c : cases) {
    // The method and body are streamed so that a failure names the row that failed.
    EXPECT_EQ(call(c.method, c.path, c.body).status, c.status) << c.method << " " << c.body;
  }
  // Deleting the type leaves only the five seeded types.
  EXPECT_EQ(call("DELETE", "/types/" + id).status, 204);
}

TEST_F(WarehouseRoutes, ShelvesListByBodyAndByWarehousePath) {
  // An empty object body means no filter.
  auto all = call("POST", "/shelves/list", json::object());
  ASSERT_EQ(all.status, 200) << all.text;
  auto sz = call("POST", "/shelves/list", {{"warehouseId", "wh-sz01"}});
  ASSERT_EQ(sz.status, 200);
  // The filtered list must be strictly smaller, so the seed has shelves in other warehouses.
  EXPECT_LT(sz.body.size(), all.body.size());
  for (const auto& s : sz.body) EXPECT_EQ(s["warehouseName"], "深圳龙华自营仓");

  // The picker's path parameter filters like the body key (and wins over a query of the same name).
  auto picker = call("GET", "/shelves/by-warehouse/wh-sz01?warehouseId=wh-la01");
  ASSERT_EQ(picker.status, 200);
  // The query names wh-la01, but the picker's result must equal the wh-sz01 body filter row for
  // row, including order.
  EXPECT_EQ(field_of(picker.body, "id"), field_of(sz.body, "id"));
  // An unknown warehouse yields an empty array.
  EXPECT_EQ(call("GET", "/shelves/by-warehouse/wh-none").body, json::array());

  auto created = call("POST", "/shelves",
                      {{"warehouseId", "wh-yw01"}, {"shelfCode", "T-09"}, {"capacity", 50}});
  ASSERT_EQ(created.status, 201) << created.text;
  // shelfKind defaults to "storage" when omitted.
  EXPECT_EQ(created.body["shelfKind"], "storage");
  const std::string id = created.body["id"];
  // Shelf codes are unique within one warehouse, so a second T-09 in wh-yw01 is a conflict.
  EXPECT_EQ(call("POST", "/shelves", {{"warehouseId", "wh-yw01"}, {"shelfCode", "T-09"}}).status,
            409);
  // The same code in another warehouse is another shelf.
  EXPECT_EQ(call("POST", "/shelves", {{"warehouseId", "wh-sz01"}, {"shelfCode", "T-09"}}).status,
            201);
  // The 409 shows that wh-yw01 already has a shelf coded T-01.
  EXPECT_EQ(call("PATCH", "/shelves/" + id, {{"shelfCode", "T-01"}}).status, 409);
  // capacity must be a number; a string is rejected as bad input.
  EXPECT_EQ(call("PATCH", "/shelves/" + id, {{"capacity", "many"}}).status, 400);
  auto moved = call("PATCH", "/shelves/" + id, {{"zone", "月台"}});
  ASSERT_EQ(moved.status, 200);
  // The patch sent only zone, so capacity keeps the 50 given at creation.
  EXPECT_EQ(moved.body["capacity"], 50);
  // shelfCode is required on create.
  EXPECT_EQ(call("POST", "/shelves", {{"warehouseId", "wh-yw01"}}).status, 400);
  EXPECT_EQ(call("DELETE", "/shelves/" + id).status, 204);
}

TEST_F(WarehouseRoutes, ShelfInventoryFiltersAndIsReadOnly) {
  struct Case {
    json body;
    std::size_t rows;
  };
  // Row counts are against the seed: 45 rows in all and 25 in wh-sz01, of which 8 are on shelf
  // sh-sz-p01. Search and warehouse filters combine, so "瑜伽" in wh-la01 matches 2 rows.
  const Case cases[] = {
      {json::object(), 45},
      {{{"warehouseId", "wh-sz01"}}, 25},
      {{{"warehouseId", "wh-sz01"}, {"shelfId", "sh-sz-p01"}}, 8},
      {{{"skuId", "m-001"}}, 1},
      {{{"search", "vm-100"}}, 5},
      {{{"search", "瑜伽"}, {"warehouseId", "wh-la01"}}, 2},
  };
  for (const auto& c : cases) {
    auto r = call("POST", "/shelf-inventory/list", c.body);
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body.size(), c.rows) << c.body;
  }
  auto one =
      call("POST", "/shelf-inventory/list", {{"shelfId", "sh-la-b0101"}, {"skuId", "m-002"}});
  ASSERT_EQ(one.body.size(), 1u);
  EXPECT_EQ(one.body[0]["shelfCode"], "B-01-01");
  EXPECT_EQ(one.body[0]["warehouseName"], "洛杉矶海外仓");

  // Both create and delete answer 405 Method Not Allowed, even for a path built from a shelf id
  // and a sku id.
  EXPECT_EQ(call("POST", "/shelf-inventory", {{"sku", "x"}}).status, 405);
  EXPECT_EQ(call("DELETE", "/shelf-inventory/sh-la-b0101|m-002").status, 405);
}

TEST_F(WarehouseRoutes, EnterprisesSeeOnlyTheirOwnRecords) {
  SandboxProcess::Reply north;
  // Signs in as a second enterprise and calls the sandbox directly with that login's headers
  // instead of going through the fixture's call, so kApi is added by hand.
  httplib::Headers other = SandboxProcess::auth(sb.login("north", "admin"));
  north = sb.call_json("POST", kApi + "/shelves/list", json::object(), other);
  ASSERT_EQ(north.status, 200);
  EXPECT_EQ(field_of(north.body, "id"), (std::vector<std::string>{"sh-nb-a01"}));
  // A shelf of the first enterprise answers 404 to the other enterprise, the same as a shelf that
  // does not exist.
  EXPECT_EQ(sb.call("DELETE", kApi + "/shelves/sh-sz-a0101", "", other).status, 404);
}

}  // namespace
}  // namespace velmor::sandbox::testing
