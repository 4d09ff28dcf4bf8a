// Assembly and product attributes over HTTP: stocking in an assembly order moves components and
// product through the one ledger (all or nothing), the status rules of the order's actions, the
// category tree refusing cycles, and the BOM tree.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Fixture whose calls use paths under the prefix given to the base; the helpers below read stock
// and orders back between actions.
class Assembly : public SignedInApiTest {
 protected:
  Assembly() : SignedInApiTest("/api/v1/vezade") {}

  // Looks the SKU up in one page of up to 500 stock rows of wh-sz01; a SKU with no row reads as 0,
  // the same as zero stock.
  double available(const std::string& sku) const {
    auto r = call("GET", "/inventory/detail?pageSize=500&warehouseId=wh-sz01");
    EXPECT_EQ(r.status, 200) << r.text;
    for (const auto& row : r.body["data"]) {
      if (row["skuId"] == sku) return row.value("quantity", 0.0);
    }
    return 0;
  }
  // Scans the first 100 orders for the id and returns a null JSON value when it is absent, which
  // the deletion check relies on.
  json order(const std::string& id) const {
    auto r = call("POST", "/assembly-exec/list", {{"page", 1}, {"pageSize", 100}});
    for (const auto& row : r.body["rows"]) {
      if (row["id"] == id) return row;
    }
    return json();
  }
  int status(const std::string& id) const { return order(id).value("auditStatus", 0); }
};

TEST_F(Assembly, StockInTakesComponentsWithWasteAndBringsTheProductIn) {
  // Template of VK-1006: 2 × VM-1030 and 1 × VC-1008 with 5 % waste.
  const double product = available("m-006"), band = available("m-030"), pack = available("m-008");
  // Stocking 4 sets in moves ae-001 to status 2 (partly in), and amountHandle counts what has come
  // in so far.
  auto r = call("POST", "/assembly-exec/ae-001/record", {{"amount", 4}, {"remark", "first batch"}});
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(r.body["auditStatus"], 2);
  EXPECT_EQ(r.body["amountHandle"], 4);
  EXPECT_DOUBLE_EQ(available("m-006"), product + 4);
  EXPECT_DOUBLE_EQ(available("m-030"), band - 8);
  // Each set uses one m-008 plus 5 % waste, so 4 sets take 4 × 1.05 = 4.2; m-030 at 2 per set
  // gives 8.
  EXPECT_DOUBLE_EQ(available("m-008"), pack - 4.2);

  // More than what is left is refused; the rest brings it to done, which offers no more stock-in.
  EXPECT_EQ(call("POST", "/assembly-exec/ae-001/record", {{"amount", 17}}).status, 400);
  // With 4 of 20 in, 17 exceeds the 16 left. Taking the 16 finishes the order at status 3, and any
  // further stock-in is a conflict (409).
  ASSERT_EQ(call("POST", "/assembly-exec/ae-001/record", {{"amount", 16}}).status, 200);
  EXPECT_EQ(status("ae-001"), 3);
  EXPECT_EQ(call("POST", "/assembly-exec/ae-001/record", {{"amount", 1}}).status, 409);
  EXPECT_DOUBLE_EQ(available("m-006"), product + 20);

  // A disassembly takes the product and gives the components back (no waste).
  const double before = available("m-006");
  ASSERT_EQ(call("POST", "/assembly-exec/ae-006/record", {{"amount", 2}}).status, 200);
  EXPECT_DOUBLE_EQ(available("m-006"), before - 2);
  // m-030 lost 2 × 20 = 40 to the stock-ins and gets back 2 × 2 = 4 from disassembling two sets.
  EXPECT_DOUBLE_EQ(available("m-030"), band - 40 + 4);
}

TEST_F(Assembly, AStockInTheLedgerRefusesChangesNothing) {
  // VK-1036 needs 2 × VM-1012 per set, and 深圳 holds none.
  auto created =
      call("POST", "/assembly-exec",
           {{"ftype", "ass"}, {"mainSkuId", "m-036"}, {"warehouseId", "wh-sz01"}, {"amount", 3}});
  ASSERT_EQ(created.status, 201) << created.text;
  const std::string id = created.body["id"];
  const double sets = available("m-006");
  auto r = call("POST", "/assembly-exec/" + id + "/record", {{"amount", 1}});
  EXPECT_EQ(r.status, 400);
  EXPECT_NE(r.body.value("message", "").find("库存不足"), std::string::npos) << r.text;
  // m-006 is a component of m-036 (see the BOM tree test), so its unchanged stock shows the
  // refused stock-in consumed nothing.
  EXPECT_DOUBLE_EQ(available("m-006"), sets);
  EXPECT_EQ(order(id)["amountHandle"], 0);
  EXPECT_EQ(status(id), 1);
}

TEST_F(Assembly, ActionsFollowTheStatusRules) {
  struct Case {
    const char* what;
    std::string method, path;
    int status;
  };
  // Cases run in order on shared state; the reset of done order ae-003 comes last, so the two
  // checks before it still see the order done.
  const Case cases[] = {
      {"disassembly never changes quantity", "GET", "/assembly-exec/ae-006/change-amount?value=3",
       409},
      {"negative amount", "GET", "/assembly-exec/ae-001/change-amount?value=-1", 400},
      {"below what came in", "GET", "/assembly-exec/ae-002/change-amount?value=5", 400},
      {"zero on a pending order", "GET", "/assembly-exec/ae-001/change-amount?value=0", 200},
      {"done order does not stop", "GET", "/assembly-exec/ae-003/stop", 409},
      {"done order is not deleted", "GET", "/assembly-exec/delete?ids=ae-003", 409},
      {"stocked-in order is not deleted", "GET", "/assembly-exec/delete?ids=ae-002", 409},
      {"reset in any status", "GET", "/assembly-exec/ae-003/reset", 200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(c.method, c.path).status, c.status) << c.what;
  }
  // Stop: cancelled when nothing came in, partial otherwise; reset reopens either.
  ASSERT_EQ(call("GET", "/assembly-exec/ae-001/stop").status, 200);
  // Status 5: ae-001 had nothing in, so stopping cancels it; ae-002 had stock in, so it becomes
  // partial, status 4.
  EXPECT_EQ(status("ae-001"), 5);
  ASSERT_EQ(call("GET", "/assembly-exec/ae-002/stop").status, 200);
  EXPECT_EQ(status("ae-002"), 4);
  ASSERT_EQ(call("GET", "/assembly-exec/ae-001/reset").status, 200);
  // Reset returns an order to 1 when nothing came in and to 2 when some did.
  EXPECT_EQ(status("ae-001"), 1);
  ASSERT_EQ(call("GET", "/assembly-exec/ae-002/reset").status, 200);
  EXPECT_EQ(status("ae-002"), 2);
  // Deletion succeeds now that ae-001 is pending with nothing stocked in, unlike ae-002 and ae-003
  // above.
  ASSERT_EQ(call("GET", "/assembly-exec/delete?ids=ae-001").status, 200);
  EXPECT_TRUE(order("ae-001").is_null());
}

TEST_F(Assembly, ListFiltersBySearchTypeTypeAndStatus) {
  // Adds paging to the filter and returns the reported total rather than the page's row count.
  auto list = [&](const json& body) {
    json full = body;
    full["page"] = 1;
    full["pageSize"] = 20;
    auto r = call("POST", "/assembly-exec/list", full);
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body["total"].get<int>();
  };
  EXPECT_EQ(list({{"searchType", "sku"}, {"search", "VK-1006"}}), 3);
  // A SKU code does not match when searching by order number.
  EXPECT_EQ(list({{"searchType", "number"}, {"search", "VK-1006"}}), 0);
  EXPECT_EQ(list({{"searchType", "shipment"}, {"search", "SH20261130"}}), 1);
  EXPECT_EQ(list({{"ftype", "dis"}}), 2);
  EXPECT_EQ(list({{"auditStatus", 1}}), 2);
}

TEST_F(Assembly, TemplatesTakeComponentsOnlyAndRefuseCycles) {
  auto post = [&](const json& body) { return call("POST", "/assembly-template", body).status; };
  // The lines go under the key lines instead of components, so the request is refused.
  EXPECT_EQ(
      post({{"parentSkuId", "m-017"}, {"lines", {{{"childSkuId", "m-005"}, {"quantity", 1}}}}}),
      400);
  EXPECT_EQ(post({{"parentSkuId", "m-030"},
                  {"components", {{{"childSkuId", "m-036"}, {"quantity", 1}}}}}),
            400)
      << "VK-1036 contains VM-1030 two levels down";
  // The same child twice is refused even with different quantities.
  EXPECT_EQ(post({{"parentSkuId", "m-017"},
                  {"components",
                   {{{"childSkuId", "m-005"}, {"quantity", 1}},
                    {{"childSkuId", "m-005"}, {"quantity", 2}}}}}),
            400);
  EXPECT_EQ(post({{"parentSkuId", "m-017"},
                  {"components", {{{"childSkuId", "m-005"}, {"quantity", 2}}}}}),
            201);
  // Deleting by parent SKU removes the template just created.
  EXPECT_EQ(call("DELETE", "/assembly-template/m-017").status, 204);
}

TEST_F(Assembly, BomTreeExpandsThreeLevels) {
  auto r = call("GET", "/bom/tree/m-036");
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(r.body["skuId"], "m-036");
  // Three levels: m-036 holds the assembly m-006, whose second component m-008 carries the 5 %
  // waste that the stock-in test uses.
  const json& set = r.body["children"][0];
  EXPECT_EQ(set["skuId"], "m-006");
  EXPECT_EQ(set["kind"], "assembly");
  ASSERT_EQ(set["children"].size(), 2u);
  EXPECT_EQ(set["children"][1]["skuId"], "m-008");
  EXPECT_EQ(set["children"][1]["wastePct"], 5);
  // maxDepth=1 keeps only the first level, so m-006 shows no children.
  EXPECT_EQ(call("GET", "/bom/tree/m-036?maxDepth=1").body["children"][0]["children"].size(), 0u);
  EXPECT_EQ(call("GET", "/bom/tree/nope").status, 404);
}

TEST_F(Assembly, CategoryTreeRefusesCyclesAndParentsWithChildren) {
  // Making cat-home a child of its own descendant, or of itself, would form a cycle and is
  // refused.
  EXPECT_EQ(
      call("PATCH", "/material-categories/cat-home", {{"parentId", "cat-home-storage-hanger"}})
          .status,
      400);
  EXPECT_EQ(call("PATCH", "/material-categories/cat-home", {{"parentId", "cat-home"}}).status, 400);
  // cat-home still has children, so deleting it conflicts.
  EXPECT_EQ(call("DELETE", "/material-categories/cat-home").status, 409);
  ASSERT_EQ(
      call("PATCH", "/material-categories/cat-home-bath", {{"parentId", "cat-kitchen"}}).status,
      200);
  auto tree = call("GET", "/material-categories/tree");
  ASSERT_EQ(tree.status, 200);
  for (const auto& top : tree.body) {
    if (top["id"] != "cat-kitchen") continue;
    // The moved category is appended after cat-kitchen's existing child.
    ASSERT_EQ(top["children"].size(), 2u);
    EXPECT_EQ(top["children"][1]["id"], "cat-home-bath");
  }
}

}  // namespace
}  // namespace velmor::sandbox::testing
