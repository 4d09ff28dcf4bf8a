#pragma once
// The printed aids of a shipment form: its QR code as a PNG image and its pick list as a PDF.
#include <string>
#include <vector>

namespace velmor::sandbox {

// A PNG image of the QR code of `text` (8 pixels a module, with the standard quiet zone).
std::string qr_png(const std::string& text);

struct PickListLine {
  std::string skuCode, skuName, fnsku;
  long long quantity = 0, boxCount = 0;
};

struct PickListHead {
  std::string formNo, kind, warehouseName, expectedShipDate;
};

// A PDF pick list: the head, then one row per line with a check box for the picker, A4 pages of
// 30 rows. Chinese texts use the reader's built-in CJK font.
std::string pick_list_pdf(const PickListHead& head, const std::vector<PickListLine>& lines);

}  // namespace velmor::sandbox
