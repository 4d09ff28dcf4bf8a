#pragma once
// Token primitives: HS256 JWTs, random opaque tokens and their digests.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json_util.h"

namespace velmor::sandbox {

std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);
std::string base64_encode(std::string_view bytes);
std::optional<std::string> base64_decode(std::string_view text);

// Cryptographically random bytes, hex-encoded (2 characters per byte).
std::string random_hex(std::size_t bytes);
// SHA-256 of a secret, hex-encoded: refresh tokens and tickets are stored only as digests.
std::string sha256_hex(std::string_view data);

std::int64_t now_seconds();
std::int64_t now_millis();

class JwtSigner {
 public:
  // key: raw HMAC key bytes; an empty key draws a fresh random one.
  explicit JwtSigner(std::string key = {});

  std::string sign(const json& payload) const;
  // The payload when the signature matches, the header names HS256 and `exp` lies after now.
  std::optional<json> verify(std::string_view token, std::int64_t now) const;

 private:
  std::string mac(std::string_view data) const;
  std::string key_;
};

}  // namespace velmor::sandbox
