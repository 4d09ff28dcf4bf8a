/*
 * Splits, repairs and decodes link text for intake. parse_url checks that the text is printable
 * ASCII and splits it into scheme, authority, path, query and fragment, and it hands the authority
 * to parse_authority, which validates userinfo, host and port. normalize_link is meant to run
 * before parse_url: it turns hand-typed text into printable ASCII, but it leaves an authority that
 * contains spaces or controls untouched so that parse_url refuses it. form_decode and query_pairs
 * decode the query string once a URL has been accepted.
 */
#include "url.h"

#include <algorithm>
#include <cstddef>

namespace velmor::deeplink {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Accepts 0x21 to 0x7e. Bytes of 0x80 and above fail whether char is signed (they are negative) or
// unsigned (they exceed 0x7e).
bool is_visible_ascii(char c) { return c > ' ' && c < 0x7f; }

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Callers check is_hex first, so anything reaching this line is an upper-case hex letter.
  return c - 'A' + 10;
}

char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_unreserved_or_subdelim(char c) {
  if (is_alpha(c) || is_digit(c)) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':  // unreserved
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':  // sub-delims
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
      return true;
    default:
      return false;
  }
}

// Authority parts follow the generic syntax exactly, including well-formed escapes.
bool valid_authority_text(std::string_view text, bool allow_colon) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // A "%" must be followed by two hex digits still inside the text, so "a%4" and "%G1" are
      // refused.
      if (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])) return false;
      i += 2;
    } else if (!(is_unreserved_or_subdelim(c) || (allow_colon && c == ':'))) {
      return false;
    }
  }
  return true;
}

// Only the character set is checked (hex digits, ":" and "."), not the structure of the address.
bool valid_ip_literal(std::string_view inner) {
  if (inner.empty()) return false;
  for (char c : inner) {
    if (!(is_hex(c) || c == ':' || c == '.')) return false;
  }
  return true;
}

bool valid_port(std::string_view port) {
  // At most five digits keeps value below 100000, so it cannot overflow. An empty port passes as
  // 0.
  if (port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (!is_digit(c)) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 65535;
}

bool parse_authority(std::string_view authority, Url& url) {
  std::string_view rest = authority;
  // The last "@" is the split point. An earlier "@" then falls inside userinfo, which refuses it.
  if (auto at = rest.rfind('@'); at != std::string_view::npos) {
    std::string_view userinfo = rest.substr(0, at);
    if (!valid_authority_text(userinfo, true)) return false;
    url.userinfo = userinfo;
    rest.remove_prefix(at + 1);
  }
  std::string_view host;
  if (!rest.empty() && rest.front() == '[') {
    auto close = rest.find(']');
    if (close == std::string_view::npos || !valid_ip_literal(rest.substr(1, close - 1))) {
      return false;
    }
    // The host keeps its brackets, so "[::1]" is stored as written.
    host = rest.substr(0, close + 1);
    rest.remove_prefix(close + 1);
  } else {
    // With no colon the whole remainder is the host, and removing its length leaves rest empty. An
    // empty host passes.
    auto colon = rest.find(':');
    host = rest.substr(0, colon);
    if (!valid_authority_text(host, false)) return false;
    rest.remove_prefix(host.size());
  }
  if (!rest.empty()) {
    // After the host only ":" and a port may follow, so "[::1]x" and "h:8a" are refused.
    if (rest.front() != ':' || !valid_port(rest.substr(1))) return false;
    url.port = rest.substr(1);
  }
  url.host = host;
  return true;
}

}  // namespace

std::optional<Url> parse_url(std::string_view text) {
  for (char c : text) {
    if (!is_visible_ascii(c)) return std::nullopt;
  }
  auto colon = text.find(':');
  // The scheme must be non-empty and start with a letter. For example ":x" and "1a:b" are refused.
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(text[0])) return std::nullopt;
  Url url;
  for (char c : text.substr(0, colon)) {
    if (!(is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.')) return std::nullopt;
    url.scheme.push_back(to_lower(c));
  }
  std::string_view rest = text.substr(colon + 1);

  // The fragment is cut off first, so a "?" after "#" stays in the fragment. For "a:x#b?c" the
  // fragment is "b?c" and there is no query.
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (auto question = rest.find('?'); question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    auto slash = rest.find('/');
    if (!parse_authority(rest.substr(0, slash), url)) return std::nullopt;
    url.has_authority = true;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  url.path = rest;
  return url;
}

std::string normalize_link(std::string_view text) {
  // Every byte up to and including space counts as trim, which covers all C0 controls.
  const auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
  std::string link;
  link.reserve(text.size());
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') link.push_back(c);
  }

  // The authority runs from "//" after the scheme to the first "/", "?" or "#".
  if (const auto colon = link.find(':');
      colon != std::string::npos && link.compare(colon + 1, 2, "//") == 0) {
    const std::size_t start = colon + 3;
    const std::size_t end = std::min(link.find_first_of("/?#", start), link.size());
    for (std::size_t i = start; i < end; ++i) {
      const auto byte = static_cast<unsigned char>(link[i]);
      if (byte <= 0x20 || byte == 0x7f) return link;
    }
  }

  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(link.size());
  for (char c : link) {
    const auto byte = static_cast<unsigned char>(c);
    // A "%" is printable and is kept, so escapes already present are not encoded a second time. A
    // byte such as 0xC3 becomes "%C3".
    if (byte > 0x20 && byte < 0x7f) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xf]);
    }
  }
  return out;
}

std::string form_decode(std::string_view component) {
  std::string out;
  out.reserve(component.size());
  for (std::size_t i = 0; i < component.size(); ++i) {
    char c = component[i];
    // "+" is handled before escapes, so "a%2Bb+c" decodes to "a+b c".
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < component.size() && is_hex(component[i + 1]) &&
               is_hex(component[i + 2])) {
      out.push_back(
          static_cast<char>(hex_value(component[i + 1]) * 16 + hex_value(component[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> query_pairs(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    // Empty pieces are dropped, so "a=1&&b=2" gives two pairs.
    if (piece.empty()) continue;
    // The split is at the first "=", so "a=b=c" gives name "a" and value "b=c". Decoding happens
    // after splitting, so an escaped "%26" never splits a piece.
    auto eq = piece.find('=');
    std::string_view name = piece.substr(0, eq);
    std::string_view value =
        eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
    pairs.emplace_back(form_decode(name), form_decode(value));
  }
  return pairs;
}

}  // namespace velmor::deeplink
