#pragma once
// Products (materials): the collection plus the older action endpoints around it, and the small
// workbook format the template, exports and imports use.
#include <httplib.h>

#include <string>
#include <vector>

namespace velmor::sandbox {

class App;

using SheetRows = std::vector<std::vector<std::string>>;

// A minimal .xlsx: one sheet of inline strings in a stored (uncompressed) zip.
std::string xlsx_workbook(const SheetRows& rows);
// The rows of the first sheet of a workbook written with stored entries (as xlsx_workbook does);
// throws std::runtime_error when the file is not such a workbook.
SheetRows xlsx_rows(const std::string& file);
// Answers a workbook as a download named `file_name`.
void send_workbook(httplib::Response& res, const SheetRows& rows, const std::string& file_name);
// Whether `text` ends with the lower-case `suffix`, ignoring the case of `text` (file names).
bool ends_with_ci(const std::string& text, const std::string& suffix);

// The material endpoints that fit no collection: list with soft-delete rules, serial numbers, soft
// delete and recover, pop-over data, tags, bulk changes, template, import and exports.
void add_product_routes(App& app);

}  // namespace velmor::sandbox
