// The product (material) endpoints of velmor-sandbox over HTTP: list rules around soft delete, the
// write names, tags, bulk changes, and the workbook template, import and exports.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "domains/products.h"
#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// A file of tests/fixtures (workbooks other programs wrote).
std::string read_fixture(const std::string& name) {
  // Binary mode keeps workbook bytes free of newline translation. A missing file fails the test
  // through EXPECT, yet an empty string is still returned.
  std::ifstream in(std::string(VELMOR_FIXTURES_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProductsTest : public ::testing::Test {
 protected:
  // Signs in before any call; every helper below sends these auth headers.
  void SetUp() override { headers = SandboxProcess::auth(sb.login()); }

  SandboxProcess::Reply get(const std::string& path) const {
    return sb.call("GET", path, "", headers);
  }
  SandboxProcess::Reply post(const std::string& path, const json& body) const {
    return sb.call_json("POST", path, body, headers);
  }
  // Checks the status with EXPECT, not ASSERT, so the body is still returned and later checks
  // still report.
  json list(const json& body) const {
    auto r = post("/api/v1/vezade/material/list", body);
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body;
  }

  SandboxProcess sb;
  httplib::Headers headers;
};

TEST_F(ProductsTest, ListHidesDeletedRowsUnlessAskedAndFiltersInTheBody) {
  json active = list({{"page", 1}, {"pageSize", 20}, {"includeDeleted", false}});
  json all = list({{"page", 1}, {"pageSize", 20}, {"includeDeleted", true}});
  // With pageSize 20, total still counts every match: 55 active and 60 in all, so the seed holds 5
  // soft-deleted products.
  EXPECT_EQ(active["total"], 55);
  EXPECT_EQ(all["total"], 60);
  for (const auto& row : active["rows"]) EXPECT_TRUE(row["deletedAt"].is_null());
  // List rows leave out the inventory that the pop-over endpoint returns.
  EXPECT_FALSE(active["rows"][0].contains("inventory")) << "pop-over data stays out of the list";

  // materialKind and search combine; every row found must be an assembly.
  json kind =
      list({{"page", 1}, {"pageSize", 100}, {"materialKind", "assembly"}, {"search", "vk"}});
  ASSERT_GT(kind["total"].get<int>(), 0);
  for (const auto& row : kind["rows"]) EXPECT_EQ(row["materialKind"], "assembly");

  // The pickers' short form: GET with a query, items carry id, sku, productName, asin.
  auto picker = get("/api/v1/vezade/material/list?pageSize=200");
  ASSERT_EQ(picker.status, 200);
  for (const char* key : {"id", "sku", "productName", "asin"}) {
    EXPECT_TRUE(picker.body["rows"][0].contains(key)) << key;
  }
  // Page 0 is refused.
  EXPECT_EQ(post("/api/v1/vezade/material/list", {{"page", 0}}).status, 400);
}

TEST_F(ProductsTest, CreateUpdateSoftDeleteAndRecover) {
  auto serial = get("/api/v1/vezade/material/getSerialNumber");
  ASSERT_EQ(serial.status, 200);
  // The serial becomes the new SKU, so it must not already exist.
  const std::string sku = serial.body["serial"];
  auto created = post("/api/v1/vezade/material", {{"sku", sku},
                                                  {"productName", "测试杯"},
                                                  {"asin", "B0TEST"},
                                                  {"materialKind", "single"},
                                                  {"isSmallLight", false}});
  ASSERT_EQ(created.status, 201) << created.text;
  // The write names sku, productName and asin come back as skuCode, skuName and sellerSku.
  EXPECT_EQ(created.body["skuCode"], sku);
  EXPECT_EQ(created.body["skuName"], "测试杯");
  EXPECT_EQ(created.body["sellerSku"], "B0TEST");
  const std::string id = created.body["id"];

  // The same SKU again is a conflict; an unknown materialKind "box" is a bad request.
  EXPECT_EQ(post("/api/v1/vezade/material", {{"sku", sku}}).status, 409);
  EXPECT_EQ(post("/api/v1/vezade/material", {{"sku", "X"}, {"materialKind", "box"}}).status, 400);

  auto patched = sb.call_json("PATCH", "/api/v1/vezade/material/" + id,
                              {{"productName", "新名字"}, {"isSmallLight", true}}, headers);
  ASSERT_EQ(patched.status, 200) << patched.text;
  EXPECT_EQ(patched.body["skuName"], "新名字");
  EXPECT_EQ(patched.body["sellerSku"], "B0TEST") << "fields left out stay";

  // Soft delete is a GET; the product then drops out of the default list.
  ASSERT_EQ(get("/api/v1/vezade/material/deleteData?id=" + id).status, 200);
  json hidden = list({{"search", sku}});
  EXPECT_EQ(hidden["total"], 0);
  // Recovery requires the SKU to match the product's own.
  EXPECT_EQ(get("/api/v1/vezade/material/recoverData?id=" + id + "&sku=OTHER").status, 400);
  ASSERT_EQ(get("/api/v1/vezade/material/recoverData?id=" + id + "&sku=" + sku).status, 200);
  EXPECT_EQ(list({{"search", sku}})["total"], 1);
  // Deleting an unknown id is 404.
  EXPECT_EQ(get("/api/v1/vezade/material/deleteData?id=nope").status, 404);
}

TEST_F(ProductsTest, PopOverDataAndTags) {
  auto info = get("/api/v1/vezade/material/getMaterialInventoryInfo?sku=VM-1002");
  ASSERT_EQ(info.status, 200);
  EXPECT_TRUE(info.body["inventoryList"].is_array());
  EXPECT_TRUE(info.body["supplierList"].is_array());
  EXPECT_TRUE(info.body.contains("itemDim"));
  auto one =
      get("/api/v1/vezade/material/getMaterialInventoryInfo?sku=VM-1002&warehouseId=wh-la01");
  // warehouseId narrows inventoryList to that one warehouse.
  for (const auto& e : one.body["inventoryList"]) EXPECT_EQ(e["warehouseId"], "wh-la01");
  EXPECT_TRUE(get("/api/v1/vezade/material/getWisePriceList?mid=m-002").body.is_array());

  auto tree = get("/api/v1/vezade/material/tags/tree");
  ASSERT_EQ(tree.status, 200);
  EXPECT_EQ(tree.body[0]["level"], 0);
  // tag-hot appears twice in ids; the duplicate collapses, leaving two tags in first-seen order.
  auto saved = get("/api/v1/vezade/material/saveMaterialTags?mid=m-002&ids=tag-hot,tag-us,tag-hot");
  ASSERT_EQ(saved.status, 200) << saved.text;
  ASSERT_EQ(saved.body["tags"].size(), 2u);
  EXPECT_EQ(saved.body["tags"][0]["tagId"], "tag-hot");
  // A group is no tag.
  EXPECT_EQ(get("/api/v1/vezade/material/saveMaterialTags?mid=m-002&ids=tg-sales").status, 400);
  // The body is an array of SKU codes; the answer maps each code to its tag ids joined by commas.
  auto links = post("/api/v1/vezade/material/getTagsIdsListByMsku", json::array({"VM-1002"}));
  EXPECT_EQ(links.body["VM-1002"], "tag-hot,tag-us");
}

TEST_F(ProductsTest, BulkChangesCheckEveryEntryBeforeChangingAny) {
  // m-003's zero price refuses the whole batch, so m-001 must not get 9 either.
  auto bad = post("/api/v1/vezade/material/batchUpdatePrice",
                  json::array({{{"skuId", "m-001"}, {"unitPrice", 9}},
                               {{"skuId", "m-003"}, {"unitPrice", 0}}}));
  EXPECT_EQ(bad.status, 400);
  EXPECT_NE(get("/api/v1/vezade/material/m-001").body["costPrice"], 9);
  auto ok = post("/api/v1/vezade/material/batchUpdatePrice",
                 json::array({{{"skuId", "m-001"}, {"unitPrice", 9}},
                              {{"skuId", "m-003"}, {"unitPrice", 9.5}}}));
  ASSERT_EQ(ok.status, 200) << ok.text;
  // A batch unitPrice is stored as costPrice.
  EXPECT_EQ(get("/api/v1/vezade/material/m-003").body["costPrice"], 9.5);

  // The same consumable list is written to both products.
  json cons = {{"skuIds", {"m-001", "m-002"}},
               {"consumables", {{{"childSkuId", "VC-1008"}, {"quantity", 2}, {"wastePct", 5}}}}};
  ASSERT_EQ(post("/api/v1/vezade/material/batchUpdateCons", cons).status, 200);
  EXPECT_EQ(get("/api/v1/vezade/material/m-002").body["consumables"][0]["quantity"], 2);
  ASSERT_EQ(post("/api/v1/vezade/material/batchClearCons", json::array({"m-002"})).status, 200);
  EXPECT_TRUE(get("/api/v1/vezade/material/m-002").body["consumables"].empty());
  // An unknown product id in a clear is 404.
  EXPECT_EQ(post("/api/v1/vezade/material/batchClearCons", json::array({"nope"})).status, 404);
}

TEST_F(ProductsTest, TemplateExportsAndImportAreWorkbooks) {
  auto tpl = get("/api/v1/vezade/material/import-template");
  ASSERT_EQ(tpl.status, 200);
  // An xlsx file is a zip archive, and zip files begin with "PK".
  EXPECT_EQ(tpl.text.substr(0, 2), "PK");
  // The template holds only the header row.
  auto header = xlsx_rows(tpl.text);
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(header[0][0], "SKU");

  auto exported = get("/api/v1/vezade/material/export");
  ASSERT_EQ(exported.status, 200);
  // 55 matches the active count from the list test.
  EXPECT_EQ(xlsx_rows(exported.text).size(), 56u);  // header + the active products
  auto records = post("/api/v1/vezade/material/downExcelRecords", {{"downtype", "material"}});
  ASSERT_EQ(records.status, 200);
  // 61 is the header plus all 60 products, deleted ones included.
  EXPECT_EQ(xlsx_rows(records.text).size(), 61u);

  // Sends the file as multipart form data instead of JSON. With no response the Reply stays
  // default-built; a non-JSON body parses to a discarded value instead of throwing.
  auto upload = [&](const std::string& name, const std::string& content) {
    httplib::MultipartFormDataItems items{
        {"file", content, name,
         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}};
    auto cli = sb.client();
    auto res = cli.Post("/api/v1/vezade/material/uploadBaseInfoFile", headers, items);
    SandboxProcess::Reply reply;
    if (res) {
      reply.status = res->status;
      reply.text = res->body;
      reply.body = json::parse(res->body, nullptr, false);
    }
    return reply;
  };
  // Rows start from the template header so the columns line up; IMP-1 sets the kind to assembly in
  // column 7 and 12 in column 8, IMP-2 fills only SKU and name.
  SheetRows rows = header;
  rows.push_back({"IMP-1", "导入品 <A&B>", "", "", "", "", "assembly", "12"});
  rows.push_back({"IMP-2", "导入品二"});
  auto first = upload("products.xlsx", xlsx_workbook(rows));
  ASSERT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.body["created"], 2);
  EXPECT_EQ(first.body["failed"], 0);
  json found = list({{"search", "IMP-"}});
  ASSERT_EQ(found["total"], 2);
  // The name with < and & must survive the workbook's XML escaping unchanged.
  EXPECT_EQ(list({{"search", "IMP-1"}})["rows"][0]["skuName"], "导入品 <A&B>");

  // Each row stands alone: known SKUs are updated, a bad row is reported, the rest kept.
  rows[2] = {"IMP-2", "导入品二改"};
  // The data rows are now IMP-1, IMP-2 renamed, IMP-3 with the bad kind "box", IMP-4 and a second
  // IMP-4. That is updated 2 (IMP-1, IMP-2), created 1 (the first IMP-4), failed 2 (IMP-3, the
  // duplicate IMP-4).
  rows.push_back({"IMP-3", "x", "", "", "", "", "box"});
  rows.push_back({"IMP-4", "四"});
  rows.push_back({"IMP-4", "重复"});
  auto again = upload("again.xlsx", xlsx_workbook(rows));
  ASSERT_EQ(again.status, 200) << again.text;
  EXPECT_EQ(again.body["updated"], 2);
  EXPECT_EQ(again.body["created"], 1);
  EXPECT_EQ(again.body["failed"], 2);
  const json& results = again.body["results"];
  ASSERT_EQ(results.size(), 5u);
  // results[2] is IMP-3, sheet row 4 when the header counts as row 1; the message names that row.
  EXPECT_EQ(results[2]["row"], 4);
  EXPECT_EQ(results[2]["status"], "failed");
  EXPECT_NE(results[2]["message"].get<std::string>().find("第 4 行"), std::string::npos);
  EXPECT_EQ(results[4]["status"], "failed");
  EXPECT_EQ(list({{"search", "IMP-2"}})["rows"][0]["skuName"], "导入品二改");
  // IMP-3 was never created, and IMP-4 exists only once.
  EXPECT_EQ(list({{"search", "IMP-3"}})["total"], 0);
  EXPECT_EQ(list({{"search", "IMP-4"}})["total"], 1);

  // The app's own export imports again, and so does a workbook a spreadsheet program re-saved.
  auto own = upload("material-list.xlsx", exported.text);
  ASSERT_EQ(own.status, 200) << own.text;
  EXPECT_EQ(own.body["failed"], 0);
  // All 55 exported products match by SKU and are updated, with none failing.
  EXPECT_EQ(own.body["updated"], 55);
  auto resaved = upload("resaved.xlsx", read_fixture("resaved-products.xlsx"));
  ASSERT_EQ(resaved.status, 200) << resaved.text;
  EXPECT_EQ(resaved.body["created"], 2);
  EXPECT_EQ(resaved.body["updated"], 1);
  EXPECT_EQ(resaved.body["failed"], 1);
  EXPECT_EQ(list({{"search", "VM-9001"}})["rows"][0]["skuName"], "重存的新品");
  // pkgQty must come back as the number 24.
  EXPECT_EQ(list({{"search", "VM-9001"}})["rows"][0]["pkgQty"], 24);
  EXPECT_EQ(list({{"search", "VM-9002"}})["rows"][0]["skuName"], "A&B");

  // An old .xls and a file that is no workbook are refused whole.
  EXPECT_EQ(upload("old.xls", "\xD0\xCF\x11\xE0").status, 400);
  // A file with .xls bytes and one that is plain text are both refused with 400.
  EXPECT_EQ(upload("notes.xlsx", "plain text").status, 400);
}

}  // namespace
}  // namespace velmor::sandbox::testing
