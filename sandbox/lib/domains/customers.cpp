// Customers (B2B) and the invoice profiles printed on order invoices: two address books.
#include <string>

#include "app.h"
#include "domains/domains.h"
#include "domains/product_records.h"
#include "http_util.h"
#include "routes.h"

namespace velmor::sandbox {

namespace {

// Collection name shared by the declaration, the match scan, the bulk upsert and the download, so
// all four read and write the same records.
constexpr const char* kCustomers = "customers";
// Every customer field that must hold text when it is present and not null; require_texts walks
// this list on each create or update.
constexpr const char* kCustomerFields[] = {"name",     "number",   "fullName",    "ftype",
                                           "contacts", "phoneNum", "contactInfo", "address",
                                           "shopLink", "remark"};
// The columns of a bulk row and of the download, in order.
constexpr const char* kBulkFields[] = {"name",     "number",   "ftype",
                                       "contacts", "phoneNum", "address"};

// Throws 400 for the first listed field holding a number, boolean, object or array. Absent and
// null fields pass, so an update may send only the fields it changes.
void require_texts(const json& body) {
  for (const char* key : kCustomerFields) {
    if (body.contains(key) && !body[key].is_null() && !body[key].is_string()) {
      throw ApiError(400, std::string("字段 ") + key + " 必须是文本");
    }
  }
}

// Ids start with "cus-". There is one paged list at POST /list, a substring search over name,
// number and contacts, and an exact ftype filter.
CollectionDecl customers() {
  CollectionDecl decl;
  decl.name = kCustomers;
  decl.path = "/vezade/customers";
  decl.idPrefix = "cus-";
  decl.lists = {{"POST", "/list", ListShape::PagedRows, true}};
  decl.filters = {{"search", {"name", "number", "contacts"}, Match::Contains},
                  {"ftype", {}, Match::Exact}};
  decl.required = {"name"};
  // Runs only when name is in the body, so an update without name passes. A name of only spaces or
  // tabs, e.g. " \t", gives find_first_not_of == npos and is refused with 400.
  decl.validate = [](const json& body, const json*, const HookContext&) {
    require_texts(body);
    if (body.contains("name") &&
        text_of(body, "name").find_first_not_of(" \t") == std::string::npos)
      throw ApiError(400, "请填写客户简称");
  };
  return decl;
}

// Invoice profiles list as a plain array, filter exactly by shopId and need company. There is no
// validate hook, so their field types are not checked here.
CollectionDecl invoices() {
  CollectionDecl decl;
  decl.name = "invoice_profiles";
  decl.path = "/vezade/invoices";
  decl.idPrefix = "inv-";
  decl.shape = ListShape::Array;
  decl.filters = {{"shopId", {}, Match::Exact}};
  decl.required = {"company"};
  return decl;
}

// A customer matches a bulk row by its code when both have one, else by its short name.
std::optional<json> matching_customer(const Store& store, const std::string& scope,
                                      const json& row) {
  const std::string number = text_of(row, "number");
  const std::string name = text_of(row, "name");
  std::optional<json> hit;
  // Returning !hit stops the scan at the first match, so when several customers qualify the first
  // one visited wins.
  store.scan(kCustomers, scope, [&](const json& doc) {
    const std::string code = text_of(doc, "number");
    // The code is compared only when both row and customer have one; otherwise the short names are
    // compared. Example: row {number "C01", name "A"} against a customer with no number matches
    // only if that customer's name is "A".
    if (!number.empty() && !code.empty() ? code == number : text_of(doc, "name") == name) hit = doc;
    return !hit;
  });
  return hit;
}

}  // namespace

std::vector<CollectionDecl> customer_collections() { return {customers(), invoices()}; }

void add_customer_routes(App& app) {
  route(app, "POST", "/vezade/customers/bulk-upsert", Access::Enterprise, Body::Object,
        [&app](Call& c) -> Reply {
          const std::string& scope = c.scope();
          const json rows = c.body.value("rows", json());
          // A missing, non-array or empty rows value refuses the whole call before anything is
          // written.
          if (!rows.is_array() || rows.empty()) throw ApiError(400, "rows 必须是非空数组");
          int inserted = 0, updated = 0;
          json skipped = json::array();
          for (std::size_t i = 0; i < rows.size(); ++i) {
            const json& row = rows[i];
            json clean = json::object();
            if (row.is_object()) {
              for (const char* key : kBulkFields) {
                // Only non-empty strings from the six bulk columns are copied. A blank cell
                // therefore never clears a stored value, and fields outside kBulkFields cannot be
                // set through a bulk row.
                if (row.contains(key) && row[key].is_string() && !text_of(row, key).empty())
                  clean[key] = row[key];
              }
            }
            if (text_of(clean, "name").empty()) {
              // Row numbers in the answer are 1-based: the element at index 0 is reported as row
              // 1.
              skipped.push_back({{"row", i + 1}, {"reason", "缺少客户简称"}});
              continue;
            }
            if (auto existing = matching_customer(app.store, scope, clean)) {
              app.store.update(kCustomers, scope, text_of(*existing, "id"), [&](json& doc) {
                // Merges the row into the stored customer, so fields the row lacks, such as remark
                // or shopLink, keep their values.
                for (auto& [key, value] : clean.items()) doc[key] = value;
                doc["updatedAt"] = iso_now();
              });
              ++updated;
            } else {
              clean["createdAt"] = clean["updatedAt"] = iso_now();
              // An empty id lets the store assign one with the "cus-" prefix.
              app.store.insert(kCustomers, scope, "", "cus-", clean);
              ++inserted;
            }
          }
          return json{{"inserted", inserted}, {"updated", updated}, {"skipped", skipped}};
        });

  route(app, "GET", "/vezade/customers/download", Access::Enterprise, Body::None,
        [&app](Call& c) -> Reply {
          json rows = json::array();
          app.store.scan(kCustomers, c.scope(), [&](const json& doc) {
            json row = json::object();
            // Every row carries exactly the six bulk columns, in kBulkFields order, read through
            // text_of.
            for (const char* key : kBulkFields) row[key] = text_of(doc, key);
            rows.push_back(row);
            return true;
          });
          // The six header labels follow the same order as kBulkFields, so each header sits above
          // its column.
          return json{{"headers", {"简称", "编码", "分类", "联系人", "电话", "地址"}},
                      {"rows", rows},
                      {"filename", "customers.xlsx"}};
        });
}

}  // namespace velmor::sandbox
