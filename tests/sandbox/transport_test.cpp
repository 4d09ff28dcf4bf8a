// Transport master data and overseas dispatch over HTTP: fields written under one name and read
// under another, freight computed from the tier only within its ranges, write-only secrets, customs
// steps in order, dispatch boxes numbered without duplicates and frozen once approved, and the fee
// report summing the logistics records.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

// Fixture that hands "/api/v1/vezade" to the signed-in base, so each path given to call() below is
// relative to that prefix.
class Transport : public SignedInApiTest {
 protected:
  Transport() : SignedInApiTest("/api/v1/vezade") {}
};

TEST_F(Transport, ChannelAndTierWriteNamesAreReadBackAndClearedByNull) {
  // The channel is created under its write names, but the answer must carry the read names
  // instead: channelKind comes back as shipMethod, estimatedMaxDays as leadTimeDays and notes as
  // remark.
  auto channel = call("POST", "/ship/channels",
                      {{"channelName", "测试渠道"},
                       {"transcompanyId", "tc-001"},
                       {"channelKind", "air"},
                       {"estimatedMaxDays", 9},
                       {"notes", "备注"}});
  ASSERT_EQ(channel.status, 201) << channel.text;
  EXPECT_EQ(channel.body["shipMethod"], "air");
  EXPECT_EQ(channel.body["leadTimeDays"], 9);
  EXPECT_EQ(channel.body["remark"], "备注");
  // The write name itself is never echoed back, so a client cannot read notes and remark as two
  // separate fields.
  EXPECT_FALSE(channel.body.contains("notes"));
  const std::string id = channel.body["id"];
  // An explicit null for notes clears remark, while a PATCH leaves alone any field it does not
  // name.
  auto cleared = call("PATCH", "/ship/channels/" + id, {{"notes", nullptr}});
  ASSERT_EQ(cleared.status, 200);
  EXPECT_TRUE(cleared.body["remark"].is_null());
  // Filtering by transcompanyId must return the new channel with the company name joined in; the
  // loop only needs one matching row, so other channels in the answer do not matter.
  auto listed = call("GET", "/ship/channels?transcompanyId=tc-001");
  bool found = false;
  for (const auto& c : listed.body)
    found = found || (c["id"] == id && c["companyName"] == "云途物流");
  EXPECT_TRUE(found);

  // baseFee is answered as firstWeightFee, and a tier created without a currency comes back with
  // USD.
  auto tier = call("POST", "/ship/transdetails",
                   {{"channelId", id}, {"baseFee", 10}, {"perKgFee", 2}, {"perM3Fee", 100}});
  ASSERT_EQ(tier.status, 201) << tier.text;
  EXPECT_EQ(tier.body["firstWeightFee"], 10);
  EXPECT_EQ(tier.body["currency"], "USD");
}

TEST_F(Transport, FreightComesFromTheTierOnlyWithinItsRanges) {
  // For ttd-002 a 30 kg parcel pays the base 10 for the first kilogram plus 29 × 5.2, which is
  // 160.8. A 30.2 kg parcel is charged as 31 started kilograms, so 10 + 30 × 5.2 = 166. ttd-001
  // answers 400 for 30 kg, for an empty parcel and for a non-numeric weight, and an unknown tier
  // id gives 404.
  struct Case {
    const char* query;
    int status;
    double freight;
  } cases[] = {
      {"transdetailId=ttd-002&weightKg=30&volumeM3=0", 200, 10 + 29 * 5.2},
      {"transdetailId=ttd-002&weightKg=30.2&volumeM3=0", 200, 10 + 30 * 5.2},  // started kg
      {"transdetailId=ttd-004&weightKg=0&volumeM3=2", 200, 360},
      {"transdetailId=ttd-001&weightKg=30&volumeM3=0", 400, 0},  // above the tier's maximum
      {"transdetailId=ttd-001&weightKg=0&volumeM3=0", 400, 0},
      {"transdetailId=ttd-001&weightKg=abc&volumeM3=0", 400, 0},
      {"transdetailId=nope&weightKg=1&volumeM3=0", 404, 0},
  };
  for (const auto& c : cases) {
    auto r = call("GET", std::string("/ship/calc-freight?") + c.query);
    EXPECT_EQ(r.status, c.status) << c.query << " " << r.text;
    if (c.status == 200) {
      // Freight is only compared when the call succeeds, and the 0.005 tolerance allows for
      // floating-point drift below half a cent.
      EXPECT_NEAR(r.body["freight"].get<double>(), c.freight, 0.005) << c.query;
    }
  }
}

TEST_F(Transport, SecretsAreNeverAnsweredAndAnEditWithoutOneKeepsIt) {
  // The provider is sent empty, and the answer below shows that it is filled with zhihui.
  auto created = call("POST", "/ship/zhihui-services",
                      {{"serviceName", "S"},
                       {"transcompanyId", "tc-002"},
                       {"apiKey", "k"},
                       {"apiEndpoint", "https://example.test"},
                       {"config", {{"appSecret", "top-secret"}, {"provider", ""}}}});
  ASSERT_EQ(created.status, 201) << created.text;
  // The raw response text is searched, so the secret is caught under any key or nesting.
  EXPECT_EQ(created.text.find("top-secret"), std::string::npos);
  const std::string id = created.body["id"];
  EXPECT_EQ(created.body["provider"], "zhihui");
  // The edit sends a config without appSecret; the connection test below still answers ok, which
  // shows the stored secret was kept.
  auto edited = call("PATCH", "/ship/zhihui-services/" + id, {{"config", {{"remark", "r"}}}});
  ASSERT_EQ(edited.status, 200);
  auto listed = call("GET", "/ship/zhihui-services?transcompanyId=tc-002");
  EXPECT_EQ(listed.text.find("appSecret"), std::string::npos);
  // The test endpoint reports its outcome in the body field ok rather than through the status
  // code.
  EXPECT_EQ(call("POST", "/ship/zhihui-services/" + id + "/test", json::object()).body["ok"], true);
  // For zs-002 only the ok flag in the body is checked, and it must be false.
  auto missing = call("POST", "/ship/zhihui-services/zs-002/test", json::object());
  EXPECT_EQ(missing.body["ok"], false);

  // The carrier apiKey is write-only as well, and a second carrier with the same carrierCode is
  // refused with 409.
  auto carrier =
      call("POST", "/carriers",
           {{"carrierCode", "FDX"}, {"carrierName", "FedEx"}, {"apiKey", "carrier-key"}});
  ASSERT_EQ(carrier.status, 201);
  auto carriers = call("GET", "/carriers");
  EXPECT_EQ(carriers.text.find("carrier-key"), std::string::npos);
  EXPECT_EQ(call("POST", "/carriers", {{"carrierCode", "FDX"}, {"carrierName", "x"}}).status, 409);
}

TEST_F(Transport, CustomsStepsGoInOrderAndOnlyADraftIsDeleted) {
  auto created = call("POST", "/ship/customs", {{"declaredValue", 10}});
  ASSERT_EQ(created.status, 201);
  const std::string id = created.body["id"];
  // A new declaration starts as a draft and already has a non-empty declaration number.
  EXPECT_EQ(created.body["state"], "draft");
  EXPECT_FALSE(created.body["declarationNo"].get<std::string>().empty());
  // Going from draft straight to approved skips submitted, so it is refused with 409.
  EXPECT_EQ(call("PATCH", "/ship/customs/" + id + "/status", {{"status", "approved"}}).status, 409);
  // Each status is reached only from the one before it: draft, then submitted, then approved, then
  // cleared.
  for (const char* next : {"submitted", "approved", "cleared"}) {
    EXPECT_EQ(call("PATCH", "/ship/customs/" + id + "/status", {{"status", next}}).status, 200);
  }
  // A declaration past draft cannot be deleted; scd-001 is expected to still be a draft, so
  // deleting it gives 204.
  EXPECT_EQ(call("DELETE", "/ship/customs/" + id).status, 409);
  EXPECT_EQ(call("DELETE", "/ship/customs/scd-001").status, 204);
}

TEST_F(Transport, DispatchBoxesKeepUniqueNumbersAndFreezeOnceApproved) {
  // The create answer wraps the record under form, and a new form starts with auditStatus 0.
  auto created = call(
      "POST", "/dispatch-oversea",
      {{"fromWarehouseId", "wh-sz01"}, {"toWarehouseId", "wh-la01"}, {"entries", json::array()}});
  ASSERT_EQ(created.status, 201) << created.text;
  const std::string id = created.body["form"]["id"];
  EXPECT_EQ(created.body["form"]["auditStatus"], 0);
  // Box numbers are unique within a form: 1 and 2 are accepted, and repeating 2 is refused with
  // 409.
  for (int n : {1, 2}) {
    EXPECT_EQ(call("POST", "/dispatch-oversea/" + id + "/boxes", {{"boxNum", n}}).status, 200);
  }
  EXPECT_EQ(call("POST", "/dispatch-oversea/" + id + "/boxes", {{"boxNum", 2}}).status, 409);
  EXPECT_EQ(call("POST", "/dispatch-oversea/" + id + "/examine", {{"decision", "approve"}}).status,
            409);  // a draft is not reviewed
  // Submitting is what makes the form reviewable; only after it does approve succeed.
  ASSERT_EQ(call("POST", "/dispatch-oversea/" + id + "/submit", json::object()).status, 200);
  EXPECT_EQ(call("POST", "/dispatch-oversea/" + id + "/examine", {{"decision", "approve"}}).status,
            200);
  EXPECT_EQ(call("POST", "/dispatch-oversea/" + id + "/boxes", {{"boxNum", 3}}).status, 409);
  // totalFee is singlePrice × transWeight, here 2.5 × 10 = 25.
  auto trans = call("POST", "/dispatch-oversea/" + id + "/trans",
                    {{"singlePrice", 2.5}, {"transWeight", 10}, {"wtype", 0}});
  ASSERT_EQ(trans.status, 200);
  auto detail = call("GET", "/dispatch-oversea/" + id);
  // boxNum counts the accepted boxes, 2, because box 3 was refused after approval; the box list
  // itself is not embedded in form.
  EXPECT_EQ(detail.body["form"]["boxNum"], 2);
  EXPECT_DOUBLE_EQ(detail.body["trans"]["totalFee"].get<double>(), 25);
  EXPECT_FALSE(detail.body["form"].contains("boxes"));
}

TEST_F(Transport, TheFeeReportSumsTheLogisticsRecords) {
  auto all = call("POST", "/dispatch-oversea/reports/fee-detail", json::object());
  ASSERT_EQ(all.status, 200);
  // An empty filter covers every logistics record: 2 records whose fees add up to 179.5.
  EXPECT_EQ(all.body["summary"]["count"], 2);
  EXPECT_DOUBLE_EQ(all.body["summary"]["totalFee"].get<double>(), 179.5);
  // Filtering by country US leaves a single group holding 100 of the 179.5.
  auto us = call("POST", "/dispatch-oversea/reports/summary", {{"country", "US"}});
  ASSERT_EQ(us.body["groups"].size(), 1u);
  EXPECT_DOUBLE_EQ(us.body["groups"][0]["totalFee"].get<double>(), 100);
  // The per-SKU fees for US must add back up to the country total within 0.01, so splitting a fee
  // across SKUs may round each line but must not lose a cent.
  auto skus = call("POST", "/dispatch-oversea/reports/sku-fee", {{"country", "US"}});
  double total = 0;
  for (const auto& s : skus.body["summary"]) total += s["totalFee"].get<double>();
  EXPECT_NEAR(total, 100, 0.01);
}

}  // namespace
}  // namespace velmor::sandbox::testing
