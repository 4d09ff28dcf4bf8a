/*
 * Writes rows of strings as a one-sheet .xlsx and reads the first sheet of an uploaded .xlsx back
 * into rows of strings. Both directions keep the zip in memory through libzip. When reading, the
 * XML is scanned with plain substring searches (next_element, attribute) rather than a parser.
 * xlsx_rows opens the archive, loads the shared strings, follows workbook.xml and its
 * relationships to the first sheet, then places each cell by its r reference, filling gaps with
 * empty strings. Entries over 64 MiB and more than 100000 rows raise exceptions.
 */
#include "workbook.h"

#include <zip.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace velmor::sandbox {

namespace {

constexpr const char* kXlsxType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// ---- zip, through libzip ----

struct ArchiveCloser {
  // zip_discard frees the archive without writing anything back, which suits a read-only archive.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

std::string zip_entries(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  // The archive is written into an empty, growable buffer source; once zip_close has filled it,
  // that same source is reopened and read end to end.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw std::runtime_error("cannot create a workbook buffer");
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(buffer);
    throw std::runtime_error("cannot create a workbook");
  }
  zip_source_keep(buffer);  // read back after zip_close
  for (const auto& [name, data] : entries) {
    // With freep 0 the part points into data without copying, so entries must stay alive until
    // zip_close, where libzip actually reads and compresses it.
    zip_source_t* part = zip_source_buffer(archive, data.data(), data.size(), 0);
    zip_int64_t index = part ? zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (part) zip_source_free(part);
      zip_discard(archive);
      // Because of zip_source_keep, the buffer needs a free of its own after zip_discard.
      zip_source_free(buffer);
      throw std::runtime_error("cannot add " + name + " to a workbook");
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    zip_source_free(buffer);
    throw std::runtime_error("cannot write a workbook");
  }
  std::string out;
  if (zip_source_open(buffer) == 0) {
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    if (size > 0) {
      out.resize(static_cast<std::size_t>(size));
      zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size));
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return out;
}

Archive open_archive(const std::string& file) {
  zip_error_t error;
  zip_error_init(&error);
  // The source points at file's bytes without copying, so file must outlive the returned Archive.
  zip_source_t* source = zip_source_buffer_create(file.data(), file.size(), 0, &error);
  if (!source) throw std::runtime_error("文件不是有效的 .xlsx 工作簿");
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    zip_source_free(source);
    throw std::runtime_error("文件不是有效的 .xlsx 工作簿");
  }
  return Archive(archive);
}

// An entry's content, or nullopt when the archive has none of that name.
std::optional<std::string> read_entry(zip_t* archive, const std::string& name) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // A missing entry is the only nullopt case; a present entry that cannot be read throws instead.
  if (zip_stat(archive, name.c_str(), 0, &stat) != 0) return std::nullopt;
  // Sheets are small; a huge declared size is a broken or hostile file.
  if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > 64u * 1024 * 1024) {
    throw std::runtime_error("工作簿过大或已损坏");
  }
  zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
  if (!entry) throw std::runtime_error("工作簿格式无法读取（" + name + "）");
  std::string data(static_cast<std::size_t>(stat.size), '\0');
  const zip_int64_t got = zip_fread(entry, data.data(), stat.size);
  zip_fclose(entry);
  if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
    throw std::runtime_error("工作簿格式无法读取（" + name + "）");
  }
  return data;
}

// ---- XML, as far as sheets need it ----

std::string xml_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Encodes one code point as 1 to 4 UTF-8 bytes, e.g. 0xE9 becomes 0xC3 0xA9; values of 0x110000
// and above append nothing.
void append_utf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x110000) {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string xml_unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t semi = text.find(';', i);
    // An '&' with no ';' within ten characters stays a literal '&'.
    if (semi == std::string_view::npos || semi - i > 10) {
      out += '&';
      continue;
    }
    const std::string_view name = text.substr(i + 1, semi - i - 1);
    if (name == "amp")
      out += '&';
    else if (name == "lt")
      out += '<';
    else if (name == "gt")
      out += '>';
    else if (name == "quot")
      out += '"';
    else if (name == "apos")
      out += '\'';
    else if (!name.empty() && name[0] == '#') {
      // "&#233;" and "&#xE9;" both append the UTF-8 for 0xE9; digits strtoul cannot read give 0,
      // which appends a NUL byte.
      const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
      append_utf8(
          out, std::strtoul(std::string(name.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10));
    } else {
      // Unknown named entities are copied through unchanged, ';' included; setting i to semi lets
      // ++i resume past the ';'.
      out.append(text.substr(i, semi - i + 1));
    }
    i = semi;
  }
  return out;
}

// The value of attribute `name` in the start tag `tag` ("<c r=\"A1\" t=\"s\">").
std::string attribute(std::string_view tag, std::string_view name) {
  // A match counts only with whitespace before it and '=' after it. So in "<row r=\"2\">", the r
  // of "row" is skipped. The value runs from the quote after '=', single or double, to the next
  // matching quote.
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    std::size_t eq = at + name.size();
    if (!starts || eq >= tag.size() || tag[eq] != '=') continue;
    const char quote = tag[eq + 1];
    const std::size_t end = tag.find(quote, eq + 2);
    if (end == std::string_view::npos) return {};
    return xml_unescape(tag.substr(eq + 2, end - eq - 2));
  }
  return {};
}

// The element named `name` starting at or after `from` and before `limit`: [start, end) spans the
// whole element, `inner` its content (empty for a self-closing one).
struct Element {
  std::size_t start = std::string_view::npos, end = 0;
  std::string_view tag, inner;
};

Element next_element(std::string_view xml, std::string_view name, std::size_t from,
                     std::size_t limit) {
  const std::string open = "<" + std::string(name);
  // limit bounds only where the start tag may begin; the closing tag may lie past it.
  for (std::size_t at = xml.find(open, from); at != std::string_view::npos && at < limit;
       at = xml.find(open, at + 1)) {
    const char after = at + open.size() < xml.size() ? xml[at + open.size()] : '\0';
    // The name must be followed by '>', '/' or whitespace, so a search for "c" does not stop at
    // "<col".
    if (after != '>' && after != '/' && !std::isspace(static_cast<unsigned char>(after))) continue;
    const std::size_t tag_end = xml.find('>', at);
    if (tag_end == std::string_view::npos) break;
    Element e;
    e.start = at;
    e.tag = xml.substr(at, tag_end - at + 1);
    if (xml[tag_end - 1] == '/') {
      e.end = tag_end + 1;
      return e;
    }
    const std::string close = "</" + std::string(name) + ">";
    // The element ends at the first "</name>" after its start tag; if there is none, the search
    // gives up and reports no element.
    const std::size_t close_at = xml.find(close, tag_end);
    if (close_at == std::string_view::npos) break;
    e.inner = xml.substr(tag_end + 1, close_at - tag_end - 1);
    e.end = close_at + close.size();
    return e;
  }
  return {};
}

// The text of a string item (<si>, <is>): its <t> pieces, rich-text runs included, phonetic
// guides (<rPh>) left out.
std::string string_item(std::string_view xml) {
  std::string text;
  std::size_t at = 0;
  while (true) {
    Element t = next_element(xml, "t", at, xml.size());
    if (t.start == std::string_view::npos) break;
    // A <t> is dropped when the nearest "<rPh" before it has no "</rPh>" ahead of t.start, meaning
    // the <t> sits inside that phonetic guide.
    const std::size_t ruby = xml.rfind("<rPh", t.start);
    const std::size_t ruby_end = ruby == std::string_view::npos ? 0 : xml.find("</rPh>", ruby);
    if (ruby == std::string_view::npos || ruby_end < t.start) text += xml_unescape(t.inner);
    at = t.end;
  }
  return text;
}

std::vector<std::string> shared_strings(zip_t* archive) {
  std::vector<std::string> out;
  auto xml = read_entry(archive, "xl/sharedStrings.xml");
  // With no shared-string part the table is empty, so any cell of type "s" then throws in
  // xlsx_rows.
  if (!xml) return out;
  const std::string_view view(*xml);
  for (Element si = next_element(view, "si", 0, view.size()); si.start != std::string_view::npos;
       si = next_element(view, "si", si.end, view.size())) {
    out.push_back(string_item(si.inner));
  }
  return out;
}

// The zip path of the workbook's first sheet, from the workbook and its relationships.
std::string first_sheet_path(zip_t* archive) {
  const std::string fallback = "xl/worksheets/sheet1.xml";
  auto book = read_entry(archive, "xl/workbook.xml");
  auto rels = read_entry(archive, "xl/_rels/workbook.xml.rels");
  if (!book || !rels) return fallback;
  Element sheet = next_element(*book, "sheet", 0, book->size());
  if (sheet.start == std::string_view::npos) return fallback;
  const std::string id = attribute(sheet.tag, "r:id");
  const std::string_view view(*rels);
  for (Element rel = next_element(view, "Relationship", 0, view.size());
       rel.start != std::string_view::npos;
       rel = next_element(view, "Relationship", rel.end, view.size())) {
    if (attribute(rel.tag, "Id") != id) continue;
    std::string target = attribute(rel.tag, "Target");
    if (target.empty()) return fallback;
    // A Target starting with '/' is taken from the package root; any other Target is relative to
    // xl/, so "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    if (target[0] == '/') return target.substr(1);
    return "xl/" + target;
  }
  return fallback;
}

// "C12" → column 2 (zero-based); -1 when the reference has no letters.
int column_of(const std::string& ref) {
  int column = 0;
  std::size_t i = 0;
  for (; i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])); ++i) {
    // Letters count in base 26 with A as 1: "AB7" gives 1*26+2 = 28, which is 27 zero-based.
    column = column * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
    if (column > 16384) return -1;
  }
  return i == 0 ? -1 : column - 1;
}

std::string column_name(std::size_t index) {
  std::string name;
  // Works as the inverse of column_of: index 27 starts at n 28, giving 'B', then n 1 gives 'A', so
  // "AB".
  for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

}  // namespace

std::string xlsx_workbook(const SheetRows& rows) {
  const std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
  const std::string doc_rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string sheet = xml + "<worksheet xmlns=\"" + main_ns + "\"><sheetData>";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    sheet += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      // Every cell is an inline string, so the package needs no shared-string part; rows[0][1]
      // lands in "B1".
      sheet += "<c r=\"" + column_name(c) + std::to_string(r + 1) + "\" t=\"inlineStr\"><is><t>" +
               xml_escape(rows[r][c]) + "</t></is></c>";
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  // These parts chain together: _rels/.rels points to xl/workbook.xml, whose sheet rId1 resolves
  // through xl/_rels/workbook.xml.rels to the sheet. That is the same chain first_sheet_path
  // follows.
  return zip_entries({
      {"[Content_Types].xml",
       xml + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "</Types>"},
      {"_rels/.rels", xml + "<Relationships xmlns=\"" + rel_ns +
                          "\"><Relationship Id=\"rId1\" Type=\"" + doc_rel +
                          "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", xml + "<workbook xmlns=\"" + main_ns + "\" xmlns:r=\"" + doc_rel +
                              "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       xml + "<Relationships xmlns=\"" + rel_ns + "\"><Relationship Id=\"rId1\" Type=\"" + doc_rel +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", sheet},
  });
}

SheetRows xlsx_rows(const std::string& file) {
  Archive archive = open_archive(file);
  const std::vector<std::string> strings = shared_strings(archive.get());
  auto sheet = read_entry(archive.get(), first_sheet_path(archive.get()));
  if (!sheet) throw std::runtime_error("文件不是有效的 .xlsx 工作簿（没有工作表）");
  const std::string_view xml(*sheet);
  constexpr std::size_t kMaxRows = 100000;
  SheetRows rows;
  const Element data = next_element(xml, "sheetData", 0, xml.size());
  if (data.start == std::string_view::npos) return rows;
  const std::string_view body = data.inner;
  for (Element row = next_element(body, "row", 0, body.size()); row.start != std::string_view::npos;
       row = next_element(body, "row", row.end, body.size())) {
    const std::string number = attribute(row.tag, "r");
    // r="3" goes to index 2; a missing r, or one that reads as 0, appends after the last row.
    std::size_t index = number.empty() ? rows.size() : std::strtoul(number.c_str(), nullptr, 10);
    if (!number.empty()) index = index == 0 ? rows.size() : index - 1;
    // The check runs before resize, so a huge r never allocates that many rows.
    if (index >= kMaxRows) throw std::runtime_error("工作簿行数过多");
    // Skipped numbers leave empty rows: r="1" then r="4" gives four rows, the middle two empty.
    if (rows.size() <= index) rows.resize(index + 1);
    std::vector<std::string>& cells = rows[index];
    for (Element c = next_element(row.inner, "c", 0, row.inner.size());
         c.start != std::string_view::npos;
         c = next_element(row.inner, "c", c.end, row.inner.size())) {
      int column = column_of(attribute(c.tag, "r"));
      // A cell without a usable reference goes right after the current last cell.
      if (column < 0) column = static_cast<int>(cells.size());
      const std::string type = attribute(c.tag, "t");
      std::string value;
      if (type == "inlineStr") {
        Element is = next_element(c.inner, "is", 0, c.inner.size());
        if (is.start != std::string_view::npos) value = string_item(is.inner);
      } else {
        Element v = next_element(c.inner, "v", 0, c.inner.size());
        const std::string raw =
            v.start == std::string_view::npos ? std::string() : xml_unescape(v.inner);
        if (type == "s") {
          // An empty index maps to strings.size(), so it fails the range check just like an
          // out-of-range one.
          const std::size_t at =
              raw.empty() ? strings.size() : std::strtoul(raw.c_str(), nullptr, 10);
          if (at >= strings.size()) throw std::runtime_error("工作簿的共享字符串已损坏");
          value = strings[at];
        } else if (type == "b") {
          value = raw == "1" ? "TRUE" : "FALSE";
        } else {
          value = raw;  // numbers, formula results (str), errors (e)
        }
      }
      // Columns skipped before this one are filled with empty strings.
      if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(column + 1);
      cells[column] = std::move(value);
    }
  }
  return rows;
}

void send_workbook(httplib::Response& res, const SheetRows& rows, const std::string& file_name) {
  res.status = 200;
  res.set_header("Content-Disposition", "attachment; filename=\"" + file_name + "\"");
  res.set_content(xlsx_workbook(rows), kXlsxType);
}

// Only text is lowered, so suffix must already be lowercase: "Book.XLSX" ends with ".xlsx", but
// not with ".XLSX".
bool ends_with_ci(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
        suffix[i])
      return false;
  }
  return true;
}

}  // namespace velmor::sandbox
