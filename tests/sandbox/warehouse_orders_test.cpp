// Warehouse orders over HTTP: the create checks, the status machine of every kind, completion
// moving stock in the ledger (and refusing an outbound beyond stock without changing anything), the
// list filters and the workbooks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "domains/products.h"
#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Base path of the warehouse API. call() paths are relative to it, while the raw multipart upload
// below has to spell it out.
const std::string kApi = "/api/v1/vezade/warehouse";

class WarehouseOrders : public SignedInApiTest {
 protected:
  WarehouseOrders() : SignedInApiTest(kApi) {}

  // Builds a valid one-line order for kind in wh-sz01. A transfer also gets a distinct target,
  // wh-yw01, so the "transfer to itself" check can be provoked on purpose.
  json order(const std::string& kind, const std::string& sku = "m-001", double quantity = 5) const {
    json body{{"kind", kind},
              {"warehouseId", "wh-sz01"},
              {"items", json::array({{{"skuId", sku}, {"quantity", quantity}}})}};
    if (kind == "transfer") body["targetWarehouseId"] = "wh-yw01";
    return body;
  }

  // Expects 201 and returns the new id; if the create fails the assertion is recorded and the id
  // is empty.
  std::string create(const json& body) const {
    auto r = call("POST", "/orders", body);
    EXPECT_EQ(r.status, 201) << r.text;
    return r.body.value("id", "");
  }

  // Drives a new order of `kind` to `status` through the workflow calls.
  std::string order_in(const std::string& kind, const std::string& status) const {
    const std::string id = create(order(kind));
    // Every step of the drive must succeed, so a broken transition shows up here instead of in the
    // case under test.
    auto step = [&](const std::string& action, const json& body) {
      auto r = call("POST", "/orders/" + id + "/" + action, body);
      EXPECT_EQ(r.status, 200) << action << ": " << r.text;
    };
    if (status == "draft") return id;
    if (status == "cancelled") {
      step("cancel", json::object());
      return id;
    }
    step("transition", {{"status", "pending"}});
    if (status == "pending") return id;
    // Only dispatch orders are approved through examine; every other kind uses a transition to
    // approved.
    if (kind == "dispatch") {
      step("examine", {{"approved", true}});
    } else {
      step("transition", {{"status", "approved"}});
    }
    // A status other than those handled above, such as approved, returns after the approval step.
    if (status == "completed") step("complete", json::object());
    return id;
  }

  std::string status_of(const std::string& id) const {
    return call("GET", "/orders/" + id).body.value("status", "");
  }

  // Available and reserved stock of a SKU in a warehouse, from the by-SKU answer.
  std::pair<double, double> stock(const std::string& sku, const std::string& warehouse) const {
    auto r = call("GET", "/inventory/by-sku/" + sku);
    EXPECT_EQ(r.status, 200) << r.text;
    for (const auto& row : r.body["byWarehouse"]) {
      if (row["warehouseId"] == warehouse) {
        return {row["quantity"].get<double>(), row["reservedQuantity"].get<double>()};
      }
    }
    return {0, 0};
  }
};

TEST_F(WarehouseOrders, CreateAssignsNumberStatusAndTotalAndKeepsTheEffectiveTime) {
  json body = order("transfer");
  // Two lines, 5 and 2.5, give a total of 7.5; the second line also names a shelf inside the
  // source warehouse.
  body["items"].push_back({{"skuId", "m-002"}, {"quantity", 2.5}, {"shelfId", "sh-sz-a0101"}});
  body["notes"] = "补货";
  body["effectiveAt"] = "2026-05-01T08:30:00.000Z";
  auto r = call("POST", "/orders", body);
  ASSERT_EQ(r.status, 201) << r.text;
  EXPECT_EQ(r.body["status"], "draft");
  EXPECT_EQ(r.body["totalQuantity"], 7.5);
  EXPECT_EQ(r.body["remark"], "补货");
  EXPECT_EQ(r.body["effectiveAt"], "2026-05-01T08:30:00.000Z");
  // rfind with position 0 only looks at the start, so this checks that a transfer number begins
  // with "TR".
  EXPECT_EQ(r.body["orderNo"].get<std::string>().rfind("TR", 0), 0u) << r.body["orderNo"];

  // Reading the order back joins in the names of both warehouses.
  auto read = call("GET", "/orders/" + r.body["id"].get<std::string>());
  EXPECT_EQ(read.body["warehouseName"], "深圳龙华自营仓");
  EXPECT_EQ(read.body["targetWarehouseName"], "义乌国际商贸城中转仓");
}

TEST_F(WarehouseOrders, CreateRefusesBadHeadersAndLines) {
  struct Case {
    const char* name;
    std::function<void(json&)> spoil;
  };
  const std::vector<Case> cases = {
      {"unknown kind", [](json& b) { b["kind"] = "return"; }},
      {"no warehouse", [](json& b) { b.erase("warehouseId"); }},
      {"unknown warehouse", [](json& b) { b["warehouseId"] = "wh-none"; }},
      {"transfer without target", [](json& b) { b.erase("targetWarehouseId"); }},
      {"transfer to itself", [](json& b) { b["targetWarehouseId"] = "wh-sz01"; }},
      {"no items", [](json& b) { b["items"] = json::array(); }},
      {"quantity 0", [](json& b) { b["items"][0]["quantity"] = 0; }},
      {"quantity as text", [](json& b) { b["items"][0]["quantity"] = "5"; }},
      {"unknown product", [](json& b) { b["items"][0]["skuId"] = "m-999"; }},
      {"shelf of another warehouse", [](json& b) { b["items"][0]["shelfId"] = "sh-yw-t01"; }},
      {"negative unit cost", [](json& b) { b["items"][0]["unitCost"] = -1; }},
      {"effective time not a time", [](json& b) { b["effectiveAt"] = "next week"; }},
      {"status chosen by the caller", [](json& b) { b["status"] = "approved"; }},
  };
  // Each case spoils one field of an otherwise valid transfer, so the 400 can only come from that
  // field, and the refusal must carry a message.
  for (const auto& c : cases) {
    json body = order("transfer");
    c.spoil(body);
    auto r = call("POST", "/orders", body);
    EXPECT_EQ(r.status, 400) << c.name << ": " << r.text;
    EXPECT_FALSE(r.body.value("message", "").empty()) << c.name;
  }
}

TEST_F(WarehouseOrders, StatusMachineOfEveryKind) {
  struct Case {
    std::string kind, from, action;
    json body;
    int code;
    std::string to;  // status afterwards
  };
  const json pending{{"status", "pending"}}, approved{{"status", "approved"}};
  const json yes{{"approved", true}}, no{{"approved", false}}, empty = json::object();
  std::vector<Case> cases;
  // Each case starts a new order driven to its from status, so cases cannot affect one another.
  // Dispatch differs from the other kinds only at pending: it is approved or sent back to draft
  // through examine, and a transition to approved is refused with 409.
  for (const std::string kind : {"in", "out", "transfer", "dispatch", "exchange"}) {
    const bool dispatch = kind == "dispatch";
    cases.push_back({kind, "draft", "transition", pending, 200, "pending"});
    cases.push_back({kind, "draft", "transition", approved, 409, "draft"});
    cases.push_back({kind, "draft", "complete", empty, 409, "draft"});
    cases.push_back({kind, "draft", "cancel", empty, 200, "cancelled"});
    cases.push_back({kind, "pending", "transition", approved, dispatch ? 409 : 200,
                     dispatch ? "pending" : "approved"});
    cases.push_back({kind, "pending", "transition", pending, 409, "pending"});
    cases.push_back(
        {kind, "pending", "examine", yes, dispatch ? 200 : 409, dispatch ? "approved" : "pending"});
    cases.push_back(
        {kind, "pending", "examine", no, dispatch ? 200 : 409, dispatch ? "draft" : "pending"});
    cases.push_back({kind, "pending", "cancel", empty, 200, "cancelled"});
    cases.push_back({kind, "approved", "transition", pending, 409, "approved"});
    cases.push_back({kind, "approved", "cancel", empty, 200, "cancelled"});
    cases.push_back({kind, "completed", "cancel", empty, 409, "completed"});
    cases.push_back({kind, "completed", "complete", empty, 409, "completed"});
    cases.push_back({kind, "cancelled", "transition", pending, 409, "cancelled"});
  }
  // An unknown target status is a bad request, 400, while a valid status from the wrong state is a
  // conflict, 409.
  cases.push_back({"in", "draft", "transition", {{"status", "completed"}}, 400, "draft"});
  // approved has to be a boolean; the text "yes" gives 400 and the order stays pending.
  cases.push_back({"dispatch", "pending", "examine", {{"approved", "yes"}}, 400, "pending"});

  for (const auto& c : cases) {
    const std::string id = order_in(c.kind, c.from);
    auto r = call("POST", "/orders/" + id + "/" + c.action, c.body);
    const std::string where = c.kind + " " + c.from + " " + c.action + " " + c.body.dump();
    EXPECT_EQ(r.status, c.code) << where << ": " << r.text;
    if (r.status >= 400) {
      EXPECT_FALSE(r.body.value("message", "").empty()) << where;
    }
    // The status is read back even after a refusal, which proves that a failed call changed
    // nothing.
    EXPECT_EQ(status_of(id), c.to) << where;
  }
}

TEST_F(WarehouseOrders, CompletionMovesStockByKind) {
  struct Case {
    std::string kind;
    // Expected change of (available, reserved) in the source and in the target warehouse.
    double source_available, source_reserved, target_available;
  };
  // In each case 5 units of m-001 move: dispatch moves them from available into reserved in the
  // source, and only transfer adds stock in the target.
  const std::vector<Case> cases = {
      {"in", 5, 0, 0},        {"out", -5, 0, 0},      {"transfer", -5, 0, 5},
      {"dispatch", -5, 5, 0}, {"exchange", -5, 0, 0},
  };
  for (const auto& c : cases) {
    // Stock is measured right before each order, so the deltas do not depend on what earlier cases
    // or other tests did to it.
    auto source = stock("m-001", "wh-sz01");
    auto target = stock("m-001", "wh-yw01");
    const std::string id = order_in(c.kind, "completed");
    auto done = call("GET", "/orders/" + id);
    EXPECT_EQ(done.body["status"], "completed") << c.kind;
    // Completion stamps an effective time when the order has none.
    EXPECT_FALSE(done.body.value("effectiveAt", "").empty()) << c.kind;
    auto source_after = stock("m-001", "wh-sz01");
    auto target_after = stock("m-001", "wh-yw01");
    EXPECT_EQ(source_after.first - source.first, c.source_available) << c.kind;
    EXPECT_EQ(source_after.second - source.second, c.source_reserved) << c.kind;
    EXPECT_EQ(target_after.first - target.first, c.target_available) << c.kind;
  }
}

TEST_F(WarehouseOrders, CompletionKeepsAnEffectiveTimeGivenOnCreate) {
  json body = order("in");
  body["effectiveAt"] = "2026-04-02T01:00:00Z";
  const std::string id = create(body);
  ASSERT_EQ(call("POST", "/orders/" + id + "/transition", {{"status", "pending"}}).status, 200);
  ASSERT_EQ(call("POST", "/orders/" + id + "/transition", {{"status", "approved"}}).status, 200);
  ASSERT_EQ(call("POST", "/orders/" + id + "/complete", json::object()).status, 200);
  // An effective time given on create is kept by completion rather than replaced.
  EXPECT_EQ(call("GET", "/orders/" + id).body["effectiveAt"], "2026-04-02T01:00:00Z");
}

TEST_F(WarehouseOrders, OutboundBeyondStockIsRefusedAndChangesNothing) {
  const auto before = stock("m-001", "wh-sz01");
  // The quantity is 1000 above the available stock, so the first line must fail. The second line,
  // 1 unit of m-002, could be served alone, and it shows that completion is all or nothing.
  json body = order("out", "m-001", before.first + 1000);
  body["items"].push_back({{"skuId", "m-002"}, {"quantity", 1}});
  const auto other_before = stock("m-002", "wh-sz01");
  const std::string id = create(body);
  ASSERT_EQ(call("POST", "/orders/" + id + "/transition", {{"status", "pending"}}).status, 200);
  ASSERT_EQ(call("POST", "/orders/" + id + "/transition", {{"status", "approved"}}).status, 200);

  auto r = call("POST", "/orders/" + id + "/complete", json::object());
  EXPECT_EQ(r.status, 400) << r.text;
  EXPECT_NE(r.body.value("message", "").find("库存不足"), std::string::npos) << r.text;
  // The order stays approved, so it can be completed later once there is stock.
  EXPECT_EQ(status_of(id), "approved");
  EXPECT_EQ(stock("m-001", "wh-sz01"), before);
  EXPECT_EQ(stock("m-002", "wh-sz01"), other_before);
}

TEST_F(WarehouseOrders, ListFiltersByKindStatusAndNumber) {
  auto all_in = call("POST", "/orders/list", {{"kind", "in"}});
  ASSERT_EQ(all_in.status, 200) << all_in.text;
  ASSERT_TRUE(all_in.body.is_array());
  // The check assumes at least five inbound orders already exist.
  ASSERT_GE(all_in.body.size(), 5u);
  for (const auto& o : all_in.body) EXPECT_EQ(o["kind"], "in");

  auto pending = call("POST", "/orders/list", {{"kind", "dispatch"}, {"status", "pending"}});
  ASSERT_GE(pending.body.size(), 1u);
  for (const auto& o : pending.body) EXPECT_EQ(o["status"], "pending");

  const std::string no = all_in.body[0]["orderNo"];
  // The search text is eight characters of the number after its two-letter prefix, so it matches a
  // substring rather than a prefix.
  auto found = call("POST", "/orders/list", {{"kind", "in"}, {"search", no.substr(2, 8)}});
  bool hit = false;
  for (const auto& o : found.body) hit = hit || o["orderNo"] == no;
  EXPECT_TRUE(hit);
  EXPECT_EQ(call("POST", "/orders/list", {{"kind", "in"}, {"search", "NO-SUCH"}}).body.size(), 0u);
}

TEST_F(WarehouseOrders, WorkbooksExportTemplateAndImport) {
  auto exported = call("POST", "/orders/export", {{"kind", "in"}, {"pageSize", 500}});
  ASSERT_EQ(exported.status, 200) << exported.text;
  // An xlsx file is a zip archive, whose bytes start with "PK".
  EXPECT_EQ(exported.text.substr(0, 2), "PK");
  auto rows = xlsx_rows(exported.text);
  // The export is a header row followed by the inbound orders, at least five, so there are six
  // rows or more.
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(rows[0][0], "Order No.");

  auto tmpl = call("GET", "/orders/excel-template?kind=transfer");
  ASSERT_EQ(tmpl.status, 200);
  EXPECT_NE(tmpl.headers.find("Content-Disposition")->second.find("warehouse-order-transfer"),
            std::string::npos);
  EXPECT_EQ(call("GET", "/orders/excel-template?kind=bogus").status, 400);

  SheetRows filled = xlsx_rows(tmpl.text);
  // Rows are given by product code and shelf code, which the import resolves to ids: A-01-01 in
  // wh-sz01 becomes sh-sz-a0101. The quantities 4 + 6 make the total of 10 checked below.
  filled.push_back({"VM-1001", "A-01-01", "4", "12.5", "导入"});
  filled.push_back({"m-002", "", "6", "", ""});
  auto upload = [&](const std::string& content, const std::string& name,
                    const std::string& target) {
    httplib::MultipartFormDataItems items = {
        {"file", content, name, "application/octet-stream"},
        {"kind", "transfer", "", ""},
        {"warehouseId", "wh-sz01", "", ""},
    };
    if (!target.empty()) items.push_back({"targetWarehouseId", target, "", ""});
    auto cli = sb.client();
    auto res = cli.Post((kApi + "/orders/upload-excel").c_str(), h, items);
    // Status 0 and an empty body stand for "no response", so a transport failure shows up as a
    // failed assertion.
    return std::make_pair(res ? res->status : 0, res ? res->body : std::string());
  };
  auto [status, answer] = upload(xlsx_workbook(filled), "orders.xlsx", "wh-yw01");
  ASSERT_EQ(status, 200) << answer;
  const json made = json::parse(answer);
  auto order_read = call("GET", "/orders/" + made["id"].get<std::string>());
  EXPECT_EQ(order_read.body["status"], "draft");
  EXPECT_EQ(order_read.body["totalQuantity"], 10);
  EXPECT_EQ(order_read.body["items"][0]["shelfId"], "sh-sz-a0101");

  // The import refuses content that is not a workbook, a name ending in .xls, and a transfer
  // without a target.
  EXPECT_EQ(upload("not a workbook", "orders.xlsx", "wh-yw01").first, 400);
  EXPECT_EQ(upload(xlsx_workbook(filled), "orders.xls", "wh-yw01").first, 400);
  EXPECT_EQ(upload(xlsx_workbook(filled), "orders.xlsx", "").first, 400);
  // The appended line has a negative quantity, and the refusal must point at its row, row 4, so a
  // user can find the bad line in the sheet.
  filled.push_back({"VM-1001", "", "-3", "", ""});
  auto [bad, message] = upload(xlsx_workbook(filled), "orders.xlsx", "wh-yw01");
  EXPECT_EQ(bad, 400);
  EXPECT_NE(message.find("第 4 行"), std::string::npos) << message;
}

}  // namespace
}  // namespace velmor::sandbox::testing
