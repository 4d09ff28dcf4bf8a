/*
 * Reads and writes the payload of the new-URL event, a JSON array of strings. Reading drives
 * nlohmann's SAX parser with a reader that accepts only one opening bracket, string items and a
 * closing bracket. Any other token returns false, which stops the parse at once, and the items are
 * used only when the parse succeeded and the array was closed. Writing builds a json array and
 * dumps it compactly, replacing invalid UTF-8 instead of throwing.
 */
#include "new_url_payload.h"

#include <nlohmann/json.hpp>

namespace velmor::deeplink {
namespace {

using json = nlohmann::json;

// Accepts exactly one flat array of strings; stops at the first other token so that deep
// nesting or huge documents cost nothing.
class StringArrayReader : public nlohmann::json_sax<json> {
 public:
  std::vector<std::string> items;
  bool complete = false;

  // Every scalar, object or binary token answers false, so for example [1] or {"a":1} fails at its
  // first token.
  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return false; }
  bool key(string_t&) override { return false; }
  bool end_object() override { return false; }
  bool start_array(std::size_t) override {
    // A second opening bracket is a nested array, as in [["x"]], and is refused.
    if (opened_) return false;
    opened_ = true;
    return true;
  }
  bool end_array() override {
    // Nested arrays are refused, so the only close that reaches here is that of the outer array.
    complete = true;
    return true;
  }
  bool string(string_t& value) override {
    items.push_back(std::move(value));
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool opened_ = false;
};

}  // namespace

std::optional<std::vector<std::string>> parse_new_url_payload(std::string_view text) {
  StringArrayReader reader;
  // Strict mode rejects anything after the array except whitespace.
  bool ok = json::sax_parse(text.begin(), text.end(), &reader, json::input_format_t::json,
                            /*strict=*/true, /*ignore_comments=*/false);
  // Both checks are needed: the parser must report success, and the reader must have seen the
  // array close.
  if (!ok || !reader.complete) return std::nullopt;
  return std::move(reader.items);
}

std::string new_url_payload(const std::vector<std::string>& urls) {
  json array = json::array();
  for (const auto& url : urls) array.push_back(url);
  // An indent of -1 writes no whitespace, and ensure_ascii false leaves UTF-8 text unescaped.
  return array.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string json_string(std::string_view text) {
  return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace velmor::deeplink
