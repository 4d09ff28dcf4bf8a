// Purchase side documents and reports over HTTP: the preprocess result refuses a passed quantity
// above the processed one, an applied change writes into its purchase order (an added line as a new
// line), a payment settles a finance document and shows in the payment report, and an export task
// runs to done and serves its file.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Fixture for these tests. Paths given to call are relative to the "/api/v1/vezade" prefix passed
// to the base constructor; the raw sb.call uses below take full paths instead.
class PurchaseDocuments : public SignedInApiTest {
 protected:
  PurchaseDocuments() : SignedInApiTest("/api/v1/vezade") {}

  // ASSERT_EQ inside a void helper returns only from the helper, so a failed post_ok marks the
  // test failed but lets the test body go on to its next call.
  void post_ok(const std::string& path, const json& body = json::object()) const {
    auto r = call("POST", path, body);
    ASSERT_EQ(r.status, 200) << path << ": " << r.text;
  }
};

TEST_F(PurchaseDocuments, PreprocessResultStaysWithinTheProcessedQuantity) {
  // pp-002 is in progress with 200 units.
  const std::string base = "/purchase/preprocess/pp-002";
  // Each body must be refused on its own. 201 is above the 200 units, -1 is negative, and 150 + 60
  // = 210 exceeds 200 in total. dump() names the failing case.
  for (const json& bad : {json{{"passQty", 201}, {"failQty", 0}, {"reworkQty", 0}},
                          json{{"passQty", -1}, {"failQty", 0}, {"reworkQty", 0}},
                          json{{"passQty", 150}, {"failQty", 60}, {"reworkQty", 0}}}) {
    auto r = call("POST", base + "/result", bad);
    EXPECT_EQ(r.status, 400) << bad.dump();
  }
  // 190 + 10 = 200 is exactly the processed quantity, so it is accepted. The remark is read back
  // after completion.
  post_ok(base + "/result",
          {{"passQty", 190}, {"failQty", 10}, {"reworkQty", 0}, {"remark", "10 件破损"}});
  post_ok(base + "/complete");
  auto order = call("GET", base).body;
  EXPECT_EQ(order["status"], "completed");
  EXPECT_EQ(order["passedQuantity"], 190);
  EXPECT_EQ(order["resultRemark"], "10 件破损");
  // Once completed, the order refuses a fresh start with 409 rather than 400.
  EXPECT_EQ(call("POST", base + "/start", json::object()).status, 409);
}

TEST_F(PurchaseDocuments, AppliedChangesWriteIntoTheOrder) {
  // Creates a change on PO20261201-005 and expects 201, approves it through post_ok, and returns
  // the apply reply so each caller checks its own status.
  auto add = [&](const std::string& kind, const std::string& after) {
    auto r =
        call("POST", "/purchase/changes",
             {{"poId", "PO20261201-005"}, {"changeKind", kind}, {"afterData", {{"value", after}}}});
    EXPECT_EQ(r.status, 201) << r.text;
    const std::string id = r.body.value("id", "");
    post_ok("/purchase/changes/" + id + "/approve");
    return call("POST", "/purchase/changes/" + id + "/apply", json::object());
  };
  // "add_line" appends VM-1003 as a new line with quantity 10 at 4.5. "qty" sets VM-1004's
  // existing quantity to 80.
  EXPECT_EQ(add("add_line", "VM-1003 10 4.5").status, 200);
  EXPECT_EQ(add("qty", "VM-1004 80").status, 200);
  // Two lines before the change: a quantity without a SKU names no line, and nothing changes.
  auto refused = add("price", "9.9");
  EXPECT_EQ(refused.status, 400) << refused.text;
  auto po = call("GET", "/purchase-orders/po-005").body;
  // The two original lines plus the added one. The added line comes last, and the first line
  // carries the applied quantity of 80.
  ASSERT_EQ(po["items"].size(), 3u);
  EXPECT_EQ(po["items"][0]["quantity"], 80);
  EXPECT_EQ(po["items"][2]["skuCode"], "VM-1003");
  EXPECT_EQ(po["items"][2]["quantity"], 10);
  // 80 × 22 + 40 × 16.5 + 10 × 4.5 = 1760 + 660 + 45 = 2465. The refused price change left both
  // unit prices as they were.
  EXPECT_DOUBLE_EQ(po["totalAmount"].get<double>(), 80 * 22 + 40 * 16.5 + 10 * 4.5);
  // An unknown changeKind is refused at creation, before any approve or apply.
  auto rejected =
      call("POST", "/purchase/changes", {{"poId", "PO20261201-005"}, {"changeKind", "other"}});
  EXPECT_EQ(rejected.status, 400);
}

TEST_F(PurchaseDocuments, PaymentsSettleDocumentsAndReachThePaymentReport) {
  // The 120 cash payment settles fin-003. A further payment of 1 on the settled form is then
  // refused with 409.
  post_ok("/purchase/fin-forms/fin-003/payments",
          {{"amount", 120}, {"method", "cash"}, {"reference", "C-1"}});
  auto forms = call("POST", "/purchase/fin-forms/list", {{"search", "FIN20261201-003"}}).body;
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]["paymentStatus"], "paid");
  EXPECT_EQ(
      call("POST", "/purchase/fin-forms/fin-003/payments", {{"amount", 1}, {"method", "cash"}})
          .status,
      409);
  // The report filtered by "cash" holds just this payment, and its summary total equals the 120
  // paid.
  auto report = call("POST", "/purchase/reports/payment", {{"method", "cash"}}).body;
  ASSERT_EQ(report["rows"].size(), 1u);
  EXPECT_EQ(report["rows"][0]["reference"], "C-1");
  EXPECT_EQ(report["summary"]["totalAmount"], 120.0);
}

TEST_F(PurchaseDocuments, ExportTasksRunToDoneAndServeTheirFile) {
  auto created = call("POST", "/download-reports", {{"ftype", "purchase"}});
  ASSERT_EQ(created.status, 201) << created.text;
  EXPECT_EQ(created.body["status"], "pending");
  const std::string id = created.body.value("id", "");
  json task;
  // The loop polls up to 50 times, 100 ms apart, so about 5 seconds. The last reply stays in task
  // and is asserted right after the loop.
  for (int i = 0; i < 50; ++i) {
    task = call("GET", "/download-reports/" + id).body;
    if (task["status"] == "done") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(task["status"], "done");
  const std::string url = task.value("contentUrl", "");
  // contentUrl is absolute, so the path is cut from "/api/v1" on. If that text is absent, find
  // gives npos and substr throws std::out_of_range, which gtest reports as a failure.
  const std::string path = url.substr(url.find("/api/v1"));
  // The file is fetched with no auth headers and an empty body.
  auto file = sb.call("GET", path, "", {});
  EXPECT_EQ(file.status, 200);
  // The CSV begins with the UTF-8 byte order mark.
  EXPECT_EQ(file.text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(task["rowsCount"], 9);
  // A file name that no task produced gives 404.
  EXPECT_EQ(sb.call("GET", "/api/v1/vezade/download-files/0000.csv", "", {}).status, 404);
  EXPECT_EQ(call("POST", "/download-reports", {{"ftype", "unknown"}}).status, 400);
}

}  // namespace
}  // namespace velmor::sandbox::testing
