// QR code PNG (libqrencode for the symbol, zlib for the image data) and a hand-written PDF pick
// list: both are what a warehouse prints, so they must open in any viewer.
#include "domains/ship_documents.h"

#include <qrencode.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace velmor::sandbox {

namespace {

void put_u32(std::string& out, std::uint32_t v) {
  // PNG stores integers big-endian, most significant byte first.
  out.push_back(static_cast<char>((v >> 24) & 0xff));
  out.push_back(static_cast<char>((v >> 16) & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
  out.push_back(static_cast<char>(v & 0xff));
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts only the data, while the CRC covers the type and data together.
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// An 8-bit greyscale PNG of `pixels` (row-major, 0 black, 255 white).
std::string grey_png(const std::vector<unsigned char>& pixels, int width, int height) {
  std::string raw;
  // Every row is one filter byte plus width pixels, so a 232-pixel-wide image packs 233 bytes per
  // row.
  raw.reserve(static_cast<std::size_t>(height) * (width + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    raw.append(reinterpret_cast<const char*>(&pixels[static_cast<std::size_t>(y) * width]), width);
  }
  // compressBound gives the worst-case size; packed_size is then set to the real size, and the
  // string is trimmed to it.
  uLongf packed_size = compressBound(raw.size());
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9) != Z_OK) {
    throw std::runtime_error("png: compression failed");
  }
  packed.resize(packed_size);
  // This is the fixed eight-byte PNG signature.
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  // Together with width and height this makes the 13-byte IHDR: bit depth 8, colour type 0
  // (greyscale), then deflate, standard filtering and no interlace.
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits, greyscale, deflate, no interlace
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", "");
  return png;
}

// UTF-8 to the hex of UTF-16BE (characters beyond the BMP become "?").
std::string utf16_hex(const std::string& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "<";
  // Each code becomes four hex digits; "é" (C3 A9) becomes 00E9 and "A" becomes 0041.
  auto emit = [&](unsigned code) {
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(code >> shift) & 0xf]);
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    unsigned code = '?';
    std::size_t len = 1;
    if (c < 0x80) {
      code = c;
    } else if ((c >> 5) == 0x6 && i + 1 < text.size()) {
      code = ((c & 0x1f) << 6) | (text[i + 1] & 0x3f);
      len = 2;
    } else if ((c >> 4) == 0xe && i + 2 < text.size()) {
      code = ((c & 0x0f) << 12) | ((text[i + 1] & 0x3f) << 6) | (text[i + 2] & 0x3f);
      len = 3;
    } else if ((c >> 3) == 0x1e) {
      len = 4;
    }
    emit(code);
    i += len;
  }
  return out + ">";
}

// One text at (x, y) in points from the bottom-left corner.
void text_at(std::ostringstream& page, double x, double y, double size, const std::string& text) {
  // Tm places the text by a plain translation matrix. The hex string carries UTF-16 codes, as the
  // UniGB-UCS2-H encoding of font F1 expects.
  page << "BT /F1 " << size << " Tf 1 0 0 1 " << x << ' ' << y << " Tm " << utf16_hex(text)
       << " Tj ET\n";
}

constexpr int kRowsPerPage = 30;
// These are the x positions, in points, of the six columns and their titles.
constexpr double kColumns[] = {40, 130, 300, 420, 480, 530};

std::string page_content(const PickListHead& head, const std::vector<PickListLine>& lines,
                         std::size_t first, int page_no, int pages) {
  std::ostringstream page;
  text_at(page, 40, 790, 18, "拣货单 Pick List");
  text_at(page, 40, 765, 10, "发货单号 Shipment: " + head.formNo);
  text_at(page, 300, 765, 10, "类型 Type: " + head.kind);
  text_at(page, 40, 748, 10, "发货仓库 Warehouse: " + head.warehouseName);
  text_at(page, 300, 748, 10, "预计发货 Ship date: " + head.expectedShipDate);
  const char* titles[] = {"SKU", "品名 Name", "FNSKU", "数量 Qty", "箱数 Boxes", "已拣 Done"};
  for (int i = 0; i < 6; ++i) text_at(page, kColumns[i], 720, 9, titles[i]);
  page << "0.5 w 40 714 m 560 714 l S\n";
  // Rows step down 21 points from 698, so the 30th row sits at 89, above the footer at 40.
  double y = 698;
  for (std::size_t i = first; i < lines.size() && i < first + kRowsPerPage; ++i) {
    const auto& line = lines[i];
    text_at(page, kColumns[0], y, 9, line.skuCode);
    // The name is limited to its first 30 bytes.
    text_at(page, kColumns[1], y, 9, line.skuName.substr(0, 30));
    text_at(page, kColumns[2], y, 9, line.fnsku.empty() ? "-" : line.fnsku);
    text_at(page, kColumns[3], y, 9, std::to_string(line.quantity));
    text_at(page, kColumns[4], y, 9, std::to_string(line.boxCount));
    // This draws an empty 10×10 box in the Done column for ticking off by hand.
    page << kColumns[5] << ' ' << y - 2 << " 10 10 re S\n";
    y -= 21;
  }
  text_at(page, 40, 40, 8,
          "第 " + std::to_string(page_no) + " / " + std::to_string(pages) + " 页  Page " +
              std::to_string(page_no) + " of " + std::to_string(pages));
  return page.str();
}

}  // namespace

std::string qr_png(const std::string& text) {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!code) throw std::runtime_error("qr: the text does not fit a QR code");
  constexpr int kScale = 8, kQuiet = 4;
  // A quiet zone of four modules surrounds the symbol, and each module is 8 pixels. A 21-module
  // code gives (21 + 8) × 8 = 232 pixels.
  const int size = (code->width + 2 * kQuiet) * kScale;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size, 255);
  for (int y = 0; y < code->width; ++y) {
    for (int x = 0; x < code->width; ++x) {
      // Bit 0 of each module byte marks a dark module; everything else stays white.
      if (!(code->data[y * code->width + x] & 1)) continue;
      for (int dy = 0; dy < kScale; ++dy) {
        const int row = (y + kQuiet) * kScale + dy;
        for (int dx = 0; dx < kScale; ++dx) {
          pixels[static_cast<std::size_t>(row) * size + (x + kQuiet) * kScale + dx] = 0;
        }
      }
    }
  }
  return grey_png(pixels, size, size);
}

std::string pick_list_pdf(const PickListHead& head, const std::vector<PickListLine>& lines) {
  // The page count rounds up and never drops below one. No lines give one page with headers only,
  // and 31 lines give two pages.
  const int pages =
      std::max<int>(1, (static_cast<int>(lines.size()) + kRowsPerPage - 1) / kRowsPerPage);
  // Objects: 1 catalog, 2 page tree, 3 font, 4 CID font, then per page its page and content.
  std::vector<std::string> objects;
  std::ostringstream kids;
  // Page objects are 5, 7, 9 …, and each page's content stream is the next number.
  for (int p = 0; p < pages; ++p) kids << (5 + 2 * p) << " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids.str() + "] /Count " + std::to_string(pages) +
                    " >>");
  // The font is named rather than embedded, so it relies on the viewer's STSong-Light CJK font.
  objects.push_back(
      "<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H "
      "/DescendantFonts [4 0 R] >>");
  objects.push_back(
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light /CIDSystemInfo << /Registry "
      "(Adobe) /Ordering (GB1) /Supplement 4 >> /FontDescriptor << /Type /FontDescriptor "
      "/FontName /STSong-Light /Flags 6 /FontBBox [-25 -254 1000 880] /ItalicAngle 0 /Ascent 880 "
      "/Descent -120 /CapHeight 880 /StemV 93 >> >>");
  for (int p = 0; p < pages; ++p) {
    const std::string content =
        page_content(head, lines, static_cast<std::size_t>(p) * kRowsPerPage, p + 1, pages);
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
        ">> >> /Contents " +
        std::to_string(6 + 2 * p) + " 0 R >>");
    // /Length must equal the stream's byte count exactly, which content.size() gives.
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
  }
  // The second line holds high-bit bytes that mark the file as binary.
  std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Each object's byte offset is recorded before it is appended, for the xref table.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  std::ostringstream table;
  // Entry 0 is the mandatory free head. Every entry is exactly 20 bytes; the buffer of 21 leaves
  // room for snprintf's terminating NUL.
  table << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
  for (auto offset : offsets) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    table << entry;
  }
  // /Size counts the objects plus the free entry, and startxref gives the byte offset of the
  // "xref" keyword.
  table << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R >>\nstartxref\n"
        << xref << "\n%%EOF\n";
  return pdf + table.str();
}

}  // namespace velmor::sandbox
