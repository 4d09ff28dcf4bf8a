// Per-product records over HTTP: the product information bundle and dimension copy, supplier offers
// changed from the product editor, stock cycle and customs declaration rules, the per-product
// sub-tables, and the customer and invoice address books.
#include <gtest/gtest.h>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Fixture for per-product records; each test signs in through SignedInApiTest.
class ProductRecordsTest : public SignedInApiTest {
 protected:
  ProductRecordsTest() : SignedInApiTest("/api/v1/vezade") {}
};

TEST_F(ProductRecordsTest, BundleReadsTemplateOffersTagsAndParents) {
  auto info = call("GET", "/material/getMaterialInfo?id=m-006");
  ASSERT_EQ(info.status, 200) << info.text;
  EXPECT_EQ(info.body["material"]["skuCode"], "VK-1006");
  ASSERT_EQ(info.body["assemblyList"].size(), 2u);
  // The second assembly row must report its stored waste percentage, 5.
  EXPECT_EQ(info.body["assemblyList"][1]["wastePct"], 5) << "the stored waste, not 0";
  // The first supplier offer carries three price tiers, and the bundle also lists three stepwise
  // prices.
  EXPECT_EQ(info.body["supplierList"][0]["tiers"].size(), 3u);
  EXPECT_EQ(info.body["stepWisePrice"].size(), 3u);
  EXPECT_EQ(info.body["parentList"][0]["parentSkuCode"], "VK-1036");
  EXPECT_EQ(info.body["tagList"][0]["tagName"], "热销");
  // An unknown id is 404, while a missing id is a bad request.
  EXPECT_EQ(call("GET", "/material/getMaterialInfo?id=nope").status, 404);
  EXPECT_EQ(call("GET", "/material/getMaterialInfo").status, 400);
}

TEST_F(ProductRecordsTest, DimensionCopyMergesGroupsAndRefusesBadEntriesWhole) {
  // A flat weightKg lands in itemDim, while nested packageDim and cartonDim objects go to their
  // own groups, each merged into what m-001 already has.
  auto copied = call("POST", "/material/copyDimsForProduct",
                     json::array({{{"skuId", "m-001"},
                                   {"weightKg", 3},
                                   {"packageDim", {{"lengthCm", 40}}},
                                   {"cartonDim", {{"perCarton", 12}}}}}));
  ASSERT_EQ(copied.status, 200) << copied.text;
  auto info = call("GET", "/material/getMaterialInfo?id=m-001").body;
  EXPECT_EQ(info["itemDim"]["weightKg"], 3);
  // 35 is m-001's item length from before the copy; only the fields sent change.
  EXPECT_EQ(info["itemDim"]["lengthCm"], 35) << "unfilled dimensions stay";
  EXPECT_EQ(info["packageDim"]["lengthCm"], 40);
  EXPECT_EQ(info["cartonDim"]["perCarton"], 12);
  // The first entry is valid, the second has a negative length; the whole array is refused, so
  // m-002's weight stays 1.968 instead of becoming 9.
  auto bad = call(
      "POST", "/material/copyDimsForProduct",
      json::array({{{"skuId", "m-002"}, {"weightKg", 9}}, {{"skuId", "m-003"}, {"lengthCm", -1}}}));
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(call("GET", "/material/getMaterialInfo?id=m-002").body["itemDim"]["weightKg"], 1.968);
}

TEST_F(ProductRecordsTest, OffersKeepOneDefaultAndTakeTheirTiersAlong) {
  auto made =
      call("POST", "/suppliers/sku-relations",
           {{"supplierId", "sup-002"}, {"skuId", "m-002"}, {"unitPrice", 7}, {"isDefault", true}});
  ASSERT_EQ(made.status, 201) << made.text;
  const std::string id = made.body["id"];
  // ssr-002, m-002's earlier default offer, loses its flag: one default per SKU.
  EXPECT_EQ(call("GET", "/suppliers/sku-relations/ssr-002").body["isDefault"], false);
  // An offer's supplier can't be changed, and a negative moq is refused.
  EXPECT_EQ(call("PATCH", "/suppliers/sku-relations/" + id, {{"supplierId", "sup-001"}}).status,
            400);
  EXPECT_EQ(call("PATCH", "/suppliers/sku-relations/" + id, {{"moq", -1}}).status, 400);
  ASSERT_EQ(
      call("POST", "/suppliers/price-tiers", {{"relationId", id}, {"minQty", 10}, {"unitPrice", 6}})
          .status,
      201);
  // Any 2xx status counts as a successful delete.
  ASSERT_EQ(call("DELETE", "/suppliers/sku-relations/" + id).status / 100, 2);
  auto tiers = call("GET", "/suppliers/price-tiers?relationId=" + id);
  // The tier added to the offer is gone along with the offer.
  EXPECT_TRUE(tiers.body.empty()) << tiers.text;
}

TEST_F(ProductRecordsTest, StockCycleDefaultsAndKeepsItsSku) {
  auto made = call("POST", "/material/stock-cycle", {{"skuId", "m-004"}});
  ASSERT_EQ(made.status, 201) << made.text;
  // No cycleDays sent gives 30.
  EXPECT_EQ(made.body["cycleDays"], 30);
  const std::string id = made.body["id"];
  EXPECT_EQ(call("PATCH", "/material/stock-cycle/" + id, {{"cycleDays", 45}}).body["cycleDays"],
            45);
  // The SKU is fixed once created; zero days and an unknown SKU are refused too.
  EXPECT_EQ(call("PATCH", "/material/stock-cycle/" + id, {{"skuId", "m-005"}}).status, 400);
  EXPECT_EQ(call("POST", "/material/stock-cycle", {{"skuId", "m-004"}, {"cycleDays", 0}}).status,
            400);
  EXPECT_EQ(call("POST", "/material/stock-cycle", {{"skuId", "nope"}}).status, 400);
  auto mine = call("GET", "/material/stock-cycle?skuId=m-004").body;
  // Only one cycle for m-004, since the second create was refused; skuCode is filled in from the
  // SKU id.
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]["skuCode"], "VM-1004");
}

TEST_F(ProductRecordsTest, OneCustomsDeclarationPerSkuWhoseSkuIsFixed) {
  const std::string base = "/assembly-template/customs/declarations";
  // m-001 already has a declaration, so a second one is a conflict.
  EXPECT_EQ(call("POST", base, {{"skuId", "m-001"}}).status, 409);
  auto made = call("POST", base, {{"skuId", "m-005"}, {"hsCode", "1"}});
  ASSERT_EQ(made.status, 201) << made.text;
  // declaredCurrency defaults to USD when not sent.
  EXPECT_EQ(made.body["declaredCurrency"], "USD");
  const std::string id = made.body["id"];
  EXPECT_EQ(call("PATCH", base + "/" + id, {{"skuId", "m-006"}}).status, 400);
  // A non-numeric declaredValue is refused.
  EXPECT_EQ(call("PATCH", base + "/" + id, {{"declaredValue", "x"}}).status, 400);
  // A valid PATCH leaves skuId as created.
  EXPECT_EQ(call("PATCH", base + "/" + id, {{"hsCode", "2"}}).body["skuId"], "m-005");
}

TEST_F(ProductRecordsTest, SubTablesBelongToTheirProduct) {
  // " us " is trimmed and uppercased to "US", so the next POST with "US" finds the same row and
  // replaces fee 1 with 2, keeping the id.
  auto item = call("POST", "/material/m-002/customs-items", {{"country", " us "}, {"fee", 1}});
  ASSERT_EQ(item.status, 201) << item.text;
  auto again = call("POST", "/material/m-002/customs-items", {{"country", "US"}, {"fee", 2}});
  EXPECT_EQ(again.body["id"], item.body["id"]) << "a second item for a country replaces the first";
  auto items = call("GET", "/material/m-002/customs-items").body;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["country"], "US");
  EXPECT_EQ(items[0]["fee"], 2);
  // An empty country is refused.
  EXPECT_EQ(call("POST", "/material/m-002/customs-items", {{"country", ""}}).status, 400);

  // A stepwise row without supplierId is refused.
  EXPECT_EQ(call("POST", "/material/m-002/supplier-stepwise", {{"amount", 1}}).status, 400);
  auto step = call("POST", "/material/m-002/supplier-stepwise",
                   {{"supplierId", "sup-001"}, {"amount", 10}, {"price", 3}});
  ASSERT_EQ(step.status, 201) << step.text;
  const std::string id = step.body["id"];
  // The row is reachable only under the product it belongs to.
  EXPECT_EQ(call("DELETE", "/material/m-001/supplier-stepwise/" + id).status, 404)
      << "another product's row is not deleted";
  EXPECT_EQ(call("DELETE", "/material/m-002/supplier-stepwise/" + id).status, 204);
  // An unknown product in the path is a bad request here, not 404.
  EXPECT_EQ(call("GET", "/material/nope/supplier-stepwise").status, 400);
}

TEST_F(ProductRecordsTest, CustomersBulkUpsertMatchesByCodeElseName) {
  // Four rows: C-9 is new and inserted; C-0001 matches by code and is renamed; the third, without
  // a number, matches by name and gets new contacts; the fourth carries a code but no name and is
  // the one left over. That gives inserted 1, updated 2, skipped 1.
  auto result = call("POST", "/customers/bulk-upsert",
                     {{"rows", json::array({{{"name", "新客"}, {"number", "C-9"}},
                                            {{"name", "星河新名"}, {"number", "C-0001"}},
                                            {{"name", "杭州小满"}, {"contacts", "新联系人"}},
                                            {{"number", "C-10"}}})}});
  ASSERT_EQ(result.status, 200) << result.text;
  EXPECT_EQ(result.body["inserted"], 1);
  EXPECT_EQ(result.body["updated"], 2);
  EXPECT_EQ(result.body["skipped"].size(), 1u);
  // cus-001 holds code C-0001 and cus-004 the name matched in the third row.
  EXPECT_EQ(call("GET", "/customers/cus-001").body["name"], "星河新名");
  EXPECT_EQ(call("GET", "/customers/cus-004").body["contacts"], "新联系人");

  auto page = call("POST", "/customers/list", {{"page", 1}, {"pageSize", 20}, {"ftype", "direct"}});
  ASSERT_EQ(page.status, 200);
  // Only one customer has ftype "direct".
  EXPECT_EQ(page.body["total"], 1);
  auto download = call("GET", "/customers/download").body;
  // Six header columns and six customer rows after the insert above.
  EXPECT_EQ(download["headers"].size(), 6u);
  EXPECT_EQ(download["rows"].size(), 6u);
  // A name of only whitespace is refused.
  EXPECT_EQ(call("POST", "/customers", {{"name", " "}}).status, 400);
}

TEST_F(ProductRecordsTest, InvoiceProfilesFilterByShop) {
  auto all = call("GET", "/invoices").body;
  EXPECT_EQ(all.size(), 3u);
  // Of the three profiles, one belongs to shop-us-01.
  auto shop = call("GET", "/invoices?shopId=shop-us-01").body;
  ASSERT_EQ(shop.size(), 1u);
  // A profile with only a country is refused.
  EXPECT_EQ(call("POST", "/invoices", {{"country", "US"}}).status, 400);
}

}  // namespace
}  // namespace velmor::sandbox::testing
