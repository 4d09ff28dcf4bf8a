// A shipment form's lines, its later workflow steps, the split, the two ship-out steps (through
// the stock ledger), its QR code and pick list; and the box registration of handling records.
#include <cmath>
#include <map>
#include <set>

#include "app.h"
#include "domains/domains.h"
#include "domains/inventory_ledger.h"
#include "domains/ship_documents.h"
#include "domains/ship_forms.h"
#include "routes.h"
#include "store.h"

namespace velmor::sandbox {

namespace {

// Every route in this file hangs off this prefix, so the line, workflow and print routes share
// their base path with the form collection.
const std::string kBase = kShipFormsPath;

// Loads the form named by the {id} path parameter in the caller's scope. A missing form becomes a
// 404 instead of an empty reply.
json form_of(const Call& c) {
  auto form = c.app.store.get(kShipForms, c.scope(), c.param("id"));
  if (!form) throw ApiError(404, "发货单不存在");
  return *form;
}

// The form is taken by value, so the warehouse, carrier and SKU names that present_ship_form adds
// go onto a copy and not onto the stored record.
json presented(json form, const Call& c) {
  present_ship_form(form, c.hooks());
  return form;
}

// Only draft and submitted forms take line edits. The lock and ship-out steps later move stock by
// these lines, so approved and later forms keep their lines fixed.
bool lines_editable(const json& form) {
  const std::string state = ship_text(form, "state");
  return state == "draft" || state == "submitted";
}

// A whole number > 0 (quantities) or ≥ 0 (boxes), or nullopt when absent.
std::optional<long long> whole(const json& body, const char* key, long long min) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  // Accepts only whole numbers from min up to 1e12. For example, 3 passes, 2.5 fails the floor
  // test and a string fails is_number. A 0 fails for quantity (min 1) but passes for boxes (min
  // 0). The 1e12 ceiling keeps the cast below within long long range.
  if (!it->is_number() || std::floor(it->get<double>()) != it->get<double>() ||
      it->get<double>() < static_cast<double>(min) || it->get<double>() > 1e12) {
    throw ApiError(
        400, std::string(key) + (min > 0 ? " 必须是大于 0 的整数" : " 必须是不小于 0 的整数"));
  }
  return static_cast<long long>(it->get<double>());
}

// There are three outcomes for each key. An absent key leaves the line alone, and null or ""
// removes the field. Any other string replaces the field, and a non-string value is a 400.
void copy_optional_text(const json& body, json& line, const char* key) {
  auto it = body.find(key);
  if (it == body.end()) return;
  if (it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty())) {
    line.erase(key);
  } else if (it->is_string()) {
    line[key] = *it;
  } else {
    throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
  }
}

// Sums quantity and boxCount over every line, counting missing or non-numeric values as 0, and
// stamps updatedAt. For example, lines of 10 units/2 boxes and 5 units/0 boxes give totalQty 15
// and totalBoxes 2.
void recount(json& form) {
  double qty = 0, boxes = 0;
  for (const auto& line : form["entries"]) {
    qty += ship_number(line, "quantity");
    boxes += ship_number(line, "boxCount");
  }
  form["totalQty"] = qty;
  form["totalBoxes"] = boxes;
  form["updatedAt"] = iso_now();
}

// Changes the form's lines under the store lock, refusing once it left the editable states.
json change_lines(Call& c, const std::function<void(json& entries)>& change) {
  // The state check, the edit and the recount all run inside one store update, so the totals are
  // summed from the same lines that get saved.
  auto updated = c.app.store.update(kShipForms, c.scope(), c.param("id"), [&](json& form) {
    if (!lines_editable(form)) throw ApiError(409, "只有草稿或已提交的发货单可以修改明细");
    // A form without an entries array gets an empty one, so the change callback can push to it or
    // iterate it without checks.
    if (!form.contains("entries") || !form["entries"].is_array()) form["entries"] = json::array();
    change(form["entries"]);
    recount(form);
  });
  // An empty result here means the form is missing. The 409 for a non-editable state is thrown
  // from inside the update.
  if (!updated) throw ApiError(404, "发货单不存在");
  return presented(*updated, c);
}

// Returns a reference into entries so callers can edit the found line in place. An unknown line id
// is a 404.
json& line_in(json& entries, const std::string& id) {
  for (auto& line : entries) {
    if (ship_text(line, "id") == id) return line;
  }
  throw ApiError(404, "发货单明细不存在");
}

// Line ids take the form formId-eN. The search starts at count+1 and steps past taken ids, because
// deletions leave gaps. For example, with lines sf-1-e1 and sf-1-e3 it tries sf-1-e3, finds it
// taken, and returns sf-1-e4.
std::string next_line_id(const json& entries, const std::string& formId) {
  std::set<std::string> taken;
  for (const auto& line : entries) taken.insert(ship_text(line, "id"));
  for (std::size_t n = entries.size() + 1;; ++n) {
    std::string id = formId + "-e" + std::to_string(n);
    if (!taken.count(id)) return id;
  }
}

void add_line_routes(App& app) {
  route(app, "GET", kBase + "/id/{id}", Access::Enterprise, Body::None,
        [](Call& c) -> Reply { return presented(form_of(c), c); });
  route(app, "GET", kBase + "/{id}/entries", Access::Enterprise, Body::None,
        [](Call& c) -> Reply { return presented(form_of(c), c)["entries"]; });
  route(
      app, "POST", kBase + "/{id}/entries", Access::Enterprise, Body::Object, [](Call& c) -> Reply {
        // The SKU must be an existing record of the materials collection in the same scope.
        const std::string sku = ship_text(c.body, "skuId");
        if (sku.empty() || !c.app.store.get("materials", c.scope(), sku)) {
          throw ApiError(400, "SKU 不存在: " + sku);
        }
        // quantity is required and must be positive. boxCount is optional and is stored as 0 when
        // absent.
        const auto qty = whole(c.body, "quantity", 1);
        if (!qty) throw ApiError(400, "quantity 必须是大于 0 的整数");
        const auto boxes = whole(c.body, "boxCount", 0);
        std::string id;
        // The id is chosen inside the update, so it is computed against the lines the store holds
        // at that moment.
        json form = change_lines(c, [&](json& entries) {
          id = next_line_id(entries, c.param("id"));
          json line = {
              {"id", id}, {"skuId", sku}, {"quantity", *qty}, {"boxCount", boxes.value_or(0)}};
          for (const char* key : {"notes", "fnsku", "asin"}) copy_optional_text(c.body, line, key);
          // weightKg is kept only when it is numeric. Any other value is dropped without an error,
          // unlike the text fields.
          if (auto weight = c.body.find("weightKg"); weight != c.body.end() && weight->is_number())
            line["weightKg"] = *weight;
          entries.push_back(line);
        });
        // The reply is the new line as presented, with skuCode, skuName, plannedQty, shippedQty
        // and remark filled in.
        return Reply(201, line_in(form["entries"], id));
      });
  route(app, "PATCH", kBase + "/{id}/entries/{entryId}", Access::Enterprise, Body::Object,
        [](Call& c) -> Reply {
          // Both values are validated before the update, so a bad value fails with 400 before the
          // form is touched. Only the fields that are given change.
          const auto qty = whole(c.body, "quantity", 1);
          const auto boxes = whole(c.body, "boxCount", 0);
          json form = change_lines(c, [&](json& entries) {
            json& line = line_in(entries, c.param("entryId"));
            if (qty) line["quantity"] = *qty;
            if (boxes) line["boxCount"] = *boxes;
            copy_optional_text(c.body, line, "notes");
          });
          // The line is looked up again in the presented form, so the reply carries the derived
          // fields.
          return line_in(form["entries"], c.param("entryId"));
        });
  route(app, "DELETE", kBase + "/{id}/entries/{entryId}", Access::Enterprise, Body::None,
        [](Call& c) -> Reply {
          change_lines(c, [&](json& entries) {
            // This lookup is made only for its 404, so deleting an unknown line id fails instead
            // of keeping every line.
            line_in(entries, c.param("entryId"));
            json kept = json::array();
            for (auto& line : entries) {
              if (ship_text(line, "id") != c.param("entryId")) kept.push_back(line);
            }
            entries = kept;
          });
          return Reply::none();
        });
}

// ---- ship-out ----

std::vector<LedgerChange> stock_changes(const json& form, const std::string& type,
                                        const std::map<std::string, double>& perUnit,
                                        const std::string& operatorName) {
  // One LedgerChange is made per line, and every change is against the form's single warehouse.
  const std::string warehouse = ship_text(form, "warehouseId");
  if (warehouse.empty()) throw ApiError(409, "发货单没有发货仓库");
  std::vector<LedgerChange> changes;
  for (const auto& line : form.value("entries", json::array())) {
    LedgerChange change;
    change.warehouseId = warehouse;
    change.skuId = ship_text(line, "skuId");
    change.changeType = type;
    // Each field in perUnit gets sign × the line's quantity. For example, the lock's {quantity:-1,
    // reservedQuantity:+1} on a 12-unit line gives quantity −12 and reservedQuantity +12.
    for (const auto& [field, sign] : perUnit)
      change.deltas[field] = sign * ship_number(line, "quantity");
    change.sourceNo = ship_text(form, "formNo");
    change.operatorName = operatorName;
    changes.push_back(std::move(change));
  }
  // A form with no lines is refused with 409 before any ledger change is applied.
  if (changes.empty()) throw ApiError(409, "发货单没有明细");
  return changes;
}

// Takes the goods out of stock (from the reservation of the outbound lock, else from available)
// and marks the form shipped with every line shipped in full.
json ship_out(Call& c, const json& form) {
  // The lock moved a locked form's units into reservedQuantity, so ship-out draws them from there.
  // An unlocked form's units come straight out of quantity.
  const bool locked = form.value("outboundLocked", false);
  apply_ledger_changes(
      c.app.store, c.scope(),
      stock_changes(form, "outbound", {{locked ? "reservedQuantity" : "quantity", -1.0}},
                    c.operator_name()));
  // Stock is taken out before the form is marked shipped. If apply_ledger_changes throws, this
  // update never runs and the form keeps its earlier state.
  auto updated = c.app.store.update(kShipForms, c.scope(), c.param("id"), [](json& doc) {
    doc["state"] = "shipped";
    doc["outboundLocked"] = false;
    doc["shippedAt"] = iso_now();
    doc["updatedAt"] = doc["shippedAt"];
    // Each line's shippedQty becomes its full quantity, or 0 when that is absent. outboundLocked
    // is cleared because the reservation was used up above.
    for (auto& line : doc["entries"]) line["shippedQty"] = line.value("quantity", json(0));
  });
  if (!updated) throw ApiError(404, "发货单不存在");
  return presented(*updated, c);
}

void add_workflow_routes(App& app) {
  // The lock, the ship-out and the status steps of a form never overlap.
  auto serial = std::make_shared<std::mutex>();
  RecordAction lock;
  lock.serial = serial;
  lock.path = kBase + "/{id}/outbound";
  lock.collection = kShipForms;
  lock.statusField = "state";
  lock.from = {"approved"};
  lock.notFound = "发货单不存在";
  lock.refused = "不能出库锁定，只有已审核的发货单可以出库锁定";
  lock.body = Body::None;
  lock.run = [](Call& c, const json& form) -> json {
    // Locking an already locked form returns it unchanged, so the reservation is never applied
    // twice.
    if (form.value("outboundLocked", false)) return presented(form, c);  // locked already
    apply_ledger_changes(
        c.app.store, c.scope(),
        stock_changes(form, "lock", {{"quantity", -1.0}, {"reservedQuantity", 1.0}},
                      c.operator_name()));
    // The lock flag is set only after the ledger changes have gone through.
    auto updated = c.app.store.update(kShipForms, c.scope(), c.param("id"), [](json& doc) {
      doc["outboundLocked"] = true;
      doc["lockedAt"] = iso_now();
    });
    return presented(*updated, c);
  };
  record_action(app, std::move(lock));

  RecordAction out;
  out.serial = serial;
  out.path = kBase + "/{id}/out";
  out.collection = kShipForms;
  out.statusField = "state";
  out.from = {"approved"};
  out.notFound = "发货单不存在";
  out.refused = "不能出库，只有已审核的发货单可以出库";
  out.body = Body::None;
  out.run = [](Call& c, const json& form) -> json {
    // The /out route needs a prior lock. The status route below reaches ship_out without this
    // check and takes an unlocked form's units from available stock.
    if (!form.value("outboundLocked", false)) throw ApiError(409, "请先出库锁定");
    return ship_out(c, form);
  };
  record_action(app, std::move(out));

  // Ship, receive and close: approved → shipped (stock leaves) → received → closed.
  RecordAction status;
  status.path = kBase + "/{id}/status";
  status.collection = kShipForms;
  status.statusField = "state";
  status.from = {"approved", "shipped", "received"};
  status.notFound = "发货单不存在";
  status.refused = "该状态的发货单不能变更";
  status.run = [](Call& c, const json& form) -> json {
    // Each state has a single next state. A request that skips a step or goes back, such as
    // approved → received, is refused with 409, and an empty target shows as "-" in the message.
    static const std::map<std::string, std::string> next = {
        {"approved", "shipped"}, {"shipped", "received"}, {"received", "closed"}};
    const std::string from = ship_text(form, "state"), to = ship_text(c.body, "state");
    if (next.at(from) != to)
      throw ApiError(409, "发货单不能从 " + from + " 变为 " + (to.empty() ? "-" : to));
    // Moving to shipped goes through ship_out, so it takes stock exactly as /out does.
    if (to == "shipped") return ship_out(c, form);
    auto updated = c.app.store.update(kShipForms, c.scope(), c.param("id"), [&](json& doc) {
      doc["state"] = to;
      doc["updatedAt"] = iso_now();
    });
    return presented(*updated, c);
  };
  status.method = "PATCH";
  status.serial = serial;
  record_action(app, std::move(status));

  // Moves part of some lines into a new draft form with the same head.
  RecordAction split;
  split.serial = serial;
  split.path = kBase + "/{id}/split";
  split.collection = kShipForms;
  split.statusField = "state";
  split.from = {"draft", "submitted", "approved"};
  split.notFound = "发货单不存在";
  split.refused = "已出库的发货单不能拆分";
  split.run = [](Call& c, const json& form) -> json {
    // A locked form's full line quantities already sit in reservedQuantity, so a locked form
    // cannot be split.
    if (form.value("outboundLocked", false)) throw ApiError(409, "已出库锁定的发货单不能拆分");
    auto moves = c.body.find("moves");
    if (moves == c.body.end() || !moves->is_array() || moves->empty()) {
      throw ApiError(400, "请选择要拆分的明细和数量");
    }
    // The moves are applied to a copy of the lines. The source form is rewritten only after the
    // new form has been stored.
    json entries = form.value("entries", json::array());
    json moved = json::array();
    std::set<std::string> seen;
    for (const auto& move : *moves) {
      if (!move.is_object()) throw ApiError(400, "moves 的每一项必须是对象");
      const std::string entryId = ship_text(move, "entryId");
      // A line may appear only once in the moves of one request.
      if (!seen.insert(entryId).second) throw ApiError(400, "明细重复: " + entryId);
      json& line = line_in(entries, entryId);
      const auto given = whole(move, "quantity", 1);
      if (!given) throw ApiError(400, "quantity 必须是大于 0 的整数");
      const long long qty = *given;
      const auto have = static_cast<long long>(ship_number(line, "quantity"));
      // The moved quantity must be strictly less than the line's, so every source line keeps at
      // least one unit. For example, moving 4 of a 10-unit line leaves 6 behind and puts a 4-unit
      // part in the new form.
      if (qty >= have)
        throw ApiError(400, "拆分数量必须小于明细数量（" + std::to_string(have) + "）");
      line["quantity"] = have - qty;
      json part = line;
      part["quantity"] = qty;
      // The moved part starts with no boxes and no shippedQty. The source line keeps its own
      // boxCount.
      part["boxCount"] = 0;
      part.erase("shippedQty");
      moved.push_back(part);
    }
    // The new form is a draft of the same kind that copies these head fields and points back to
    // its source through splitFrom.
    json fresh = {{"kind", ship_text(form, "kind")}, {"state", "draft"},
                  {"entries", json::array()},        {"splitFrom", ship_text(form, "id")},
                  {"createdAt", iso_now()},          {"updatedAt", iso_now()}};
    for (const char* key : {"warehouseId", "carrierId", "expectedShipDate", "remark"}) {
      if (form.contains(key)) fresh[key] = form[key];
    }
    // The number is the source number plus -S and splitCount+1. For example, the first split of
    // SF-sf-7 is SF-sf-7-S1 and the second is SF-sf-7-S2.
    fresh["formNo"] = ship_text(form, "formNo") + "-S" +
                      std::to_string(static_cast<int>(ship_number(form, "splitCount")) + 1);
    // The form is inserted empty first so that its id is known. The second update then gives the
    // parts the ids newId-e1, newId-e2 and so on.
    auto newId = c.app.store.insert(kShipForms, c.scope(), "", "sf-", fresh);
    if (!newId) throw ApiError(500, "拆分失败");
    int n = 0;
    c.app.store.update(kShipForms, c.scope(), *newId, [&](json& doc) {
      for (auto& part : moved) {
        part["id"] = *newId + "-e" + std::to_string(++n);
        doc["entries"].push_back(part);
      }
      doc["id"] = *newId;
      recount(doc);
    });
    // The source form gets the reduced lines and one more splitCount, and recount restates its
    // totals.
    auto updated = c.app.store.update(kShipForms, c.scope(), c.param("id"), [&](json& doc) {
      doc["entries"] = entries;
      doc["splitCount"] = ship_number(doc, "splitCount") + 1;
      recount(doc);
    });
    return {{"id", *newId}, {"source", presented(*updated, c)}};
  };
  record_action(app, std::move(split));
}

// expectedShipDate is cut to its first 10 characters, so a full timestamp prints as its date part.
PickListHead pick_head(const json& form) {
  return {ship_text(form, "formNo"), ship_text(form, "kind"), ship_text(form, "warehouseName"),
          ship_text(form, "expectedShipDate").substr(0, 10)};
}

void add_print_routes(App& app) {
  // The QR code carries the form number: scanning it is how the floor names this form.
  route(app, "GET", kBase + "/{id}/qrcode", Access::Enterprise, Body::None, [](Call& c) -> Reply {
    const json form = form_of(c);
    // The PNG bytes go straight onto the response, and the reply reports that the response has
    // been written.
    c.ctx.res.set_content(qr_png(ship_text(form, "formNo")), "image/png");
    return Reply::written();
  });
  route(app, "GET", kBase + "/{id}/pick-list-pdf", Access::Enterprise, Body::None,
        [](Call& c) -> Reply {
          // The form is presented first so that its lines carry skuCode and skuName from
          // materials.
          const json form = presented(form_of(c), c);
          std::vector<PickListLine> lines;
          for (const auto& line : form["entries"]) {
            // A line whose SKU has no code falls back to the raw skuId in the code column.
            lines.push_back({ship_text(line, "skuCode").empty() ? ship_text(line, "skuId")
                                                                : ship_text(line, "skuCode"),
                             ship_text(line, "skuName"), ship_text(line, "fnsku"),
                             static_cast<long long>(ship_number(line, "quantity")),
                             static_cast<long long>(ship_number(line, "boxCount"))});
          }
          c.ctx.res.set_header("Content-Disposition", "attachment; filename=\"pick-list-" +
                                                          ship_text(form, "id") + ".pdf\"");
          c.ctx.res.set_content(pick_list_pdf(pick_head(form), lines), "application/pdf");
          return Reply::written();
        });
}

// One box of a handling record being boxed; the record's boxed units follow its boxes.
void add_handling_routes(App& app) {
  route(
      app, "POST", "/vezade/ship/handling/box", Access::Enterprise, Body::Object,
      [](Call& c) -> Reply {
        // Box registration: the box goes into the handling record named by handlingId.
        const std::string id = ship_text(c.body, "handlingId");
        if (id.empty()) throw ApiError(400, "请选择发货记录");
        // qty is optional and defaults to 0. When given, it must be a whole number ≥ 0.
        const auto qty = whole(c.body, "qty", 0).value_or(0);
        json box = {{"boxNo", ship_text(c.body, "boxNo")}, {"qty", qty}, {"createdAt", iso_now()}};
        for (const char* key : {"weightKg", "lengthCm", "widthCm", "heightCm"}) {
          auto it = c.body.find(key);
          if (it == c.body.end() || it->is_null()) continue;
          // Each measure is optional and null is skipped. A non-number or a negative value is a
          // 400.
          if (!it->is_number() || it->get<double>() < 0)
            throw ApiError(400, std::string(key) + " 必须是不小于 0 的数字");
          box[key] = *it;
        }
        auto updated = c.app.store.update(kShipHandling, c.scope(), id, [&](json& record) {
          // Boxes are accepted only while the record's phase is "box", that is, between start-box
          // and finish-box.
          if (ship_text(record, "phase") != "box")
            throw ApiError(409, "只有装箱中的发货记录可以录入箱子");
          if (!record.contains("boxes") || !record["boxes"].is_array())
            record["boxes"] = json::array();
          // Box ids follow the count: the third box of sh-2 gets the id sh-2-b3.
          box["id"] = id + "-b" + std::to_string(record["boxes"].size() + 1);
          record["boxes"].push_back(box);
          // boxedQty adds up the qty of each box, so boxes of 20 and 15 give 35.
          record["boxedQty"] = ship_number(record, "boxedQty") + static_cast<double>(qty);
          record["updatedAt"] = iso_now();
        });
        if (!updated) throw ApiError(404, "发货记录不存在");
        return Reply(201, box);
      });
}

}  // namespace

// Registers the line, workflow, print and handling route groups in that order.
void add_ship_form_routes(App& app) {
  add_line_routes(app);
  add_workflow_routes(app);
  add_print_routes(app);
  add_handling_routes(app);
}

}  // namespace velmor::sandbox
