#pragma once
// Spreadsheet workbooks (.xlsx) for the exports, templates and imports of every domain. Written as
// one sheet of inline strings in a deflated zip; read as spreadsheet programs save them (compressed
// or stored entries, shared strings, inline strings, numbers, skipped cells and rows).
#include <httplib.h>

#include <string>
#include <vector>

namespace velmor::sandbox {

using SheetRows = std::vector<std::vector<std::string>>;

// A workbook with one sheet holding `rows`.
std::string xlsx_workbook(const SheetRows& rows);

// The rows of the workbook's first sheet: row N of the sheet is element N-1 (rows the sheet skips
// are empty), cell text as shown without formatting (numbers in their stored form). Throws
// std::runtime_error with a message for users when the file is no readable workbook.
SheetRows xlsx_rows(const std::string& file);

// Answers a workbook as a download named `file_name`.
void send_workbook(httplib::Response& res, const SheetRows& rows, const std::string& file_name);

// Whether `text` ends with the lower-case `suffix`, ignoring the case of `text` (file names).
bool ends_with_ci(const std::string& text, const std::string& suffix);

}  // namespace velmor::sandbox
