/*
 * Provides standard and URL-safe base64, random hex tokens, SHA-256 digests, wall-clock times and
 * an HS256 JWT signer. One private encode/decode pair serves both base64 variants: the url flag
 * swaps the last two alphabet characters and drops padding. JwtSigner holds one HMAC key, and sign
 * and verify both run mac over the "header.payload" text, so a token verifies only against the key
 * that signed it.
 */
#include "tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <chrono>
#include <stdexcept>

namespace velmor::sandbox {

namespace {
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encode(std::string_view bytes, bool url) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    for (int s = 18; s >= 0; s -= 6) out += kB64[(v >> s) & 63];
  }
  // Leftover bytes are padded to four characters in standard mode only: "Ma" encodes as "TWE=",
  // while the url form is "TWE".
  std::size_t rest = bytes.size() - i;
  if (rest) {
    unsigned v = at(i) << 16;
    if (rest == 2) v |= at(i + 1) << 8;
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    if (rest == 2) out += kB64[(v >> 6) & 63];
    if (!url) out.append(rest == 1 ? "==" : "=");
  }
  if (url) {
    for (char& c : out) {
      if (c == '+') c = '-';
      if (c == '/') c = '_';
    }
  }
  return out;
}

std::optional<std::string> decode(std::string_view text, bool url) {
  while (!url && !text.empty() && text.back() == '=') text.remove_suffix(1);
  std::string out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == (url ? '-' : '+'))
      v = 62;
    else if (c == (url ? '_' : '/'))
      v = 63;
    else
      return std::nullopt;
    // Each byte comes out as soon as eight bits are waiting. Bits above those are never read, so
    // wraparound of acc does no harm. "TWE" gives 18 bits, which is two bytes plus two dropped
    // bits.
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  if (bits >= 6) return std::nullopt;  // a lone trailing character carries no byte
  return out;
}
}  // namespace

std::string base64url_encode(std::string_view bytes) { return encode(bytes, true); }
std::optional<std::string> base64url_decode(std::string_view text) { return decode(text, true); }
std::string base64_encode(std::string_view bytes) { return encode(bytes, false); }
std::optional<std::string> base64_decode(std::string_view text) { return decode(text, false); }

// Each random byte becomes two hex characters, high nibble first, so random_hex(16) gives 32
// characters.
std::string random_hex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    throw std::runtime_error("random source failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char c : raw) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

std::string sha256_hex(std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  unsigned len = 0;
  EVP_Digest(data.data(), data.size(), md.data(), &len, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < len; ++i) {
    out += kHex[md[i] >> 4];
    out += kHex[md[i] & 15];
  }
  return out;
}

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::int64_t now_millis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An empty key is replaced by 32 random bytes, so only this object can verify the tokens it signs.
JwtSigner::JwtSigner(std::string key) : key_(std::move(key)) {
  if (key_.empty()) {
    key_.assign(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key_.data()), 32) != 1) {
      throw std::runtime_error("random source failed");
    }
  }
}

std::string JwtSigner::mac(std::string_view data) const {
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  unsigned len = 0;
  HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), md.data(), &len);
  return std::string(reinterpret_cast<const char*>(md.data()), len);
}

std::string JwtSigner::sign(const json& payload) const {
  // The header is fixed, so it is encoded once, on first use.
  static const std::string header = base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
  std::string signing_input = header + "." + base64url_encode(payload.dump());
  return signing_input + "." + base64url_encode(mac(signing_input));
}

std::optional<json> JwtSigner::verify(std::string_view token, std::int64_t now) const {
  auto first = token.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = token.find('.', first + 1);
  // There must be exactly two dots; a third part rejects the token.
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  // The signature is checked before anything is decoded or parsed; CRYPTO_memcmp takes the same
  // time however many leading bytes match.
  auto signature = base64url_decode(token.substr(second + 1));
  std::string expected = mac(token.substr(0, second));
  if (!signature || signature->size() != expected.size() ||
      CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
    return std::nullopt;
  }
  auto header_text = base64url_decode(token.substr(0, first));
  auto payload_text = base64url_decode(token.substr(first + 1, second - first - 1));
  if (!header_text || !payload_text) return std::nullopt;
  json header = json::parse(*header_text, nullptr, false);
  json payload = json::parse(*payload_text, nullptr, false);
  // alg must be HS256, so a token cannot pick another algorithm.
  if (!header.is_object() || header.value("alg", "") != "HS256" || !payload.is_object()) {
    return std::nullopt;
  }
  auto exp = payload.find("exp");
  // exp must be an integer strictly after now; an exp equal to now is already expired.
  if (exp == payload.end() || !exp->is_number_integer() || exp->get<std::int64_t>() <= now) {
    return std::nullopt;
  }
  return payload;
}

}  // namespace velmor::sandbox
