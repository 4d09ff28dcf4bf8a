/*
 * Encodes the activation that one start sends to a running instance as a length-prefixed byte
 * string, and decodes it on the other side. encode_activation refuses anything out of bounds,
 * fit_activation trims an activation until encode_activation accepts it, and decode_activation
 * applies the same bounds again. The decoder reads through Reader, a cursor that consumes a
 * string_view and answers nullopt as soon as the bytes run short. Integers are written and read
 * least significant byte first on both sides, whatever the host byte order.
 */
#include "activation_message.h"

#include <algorithm>
#include <cstdint>

namespace velmor::deeplink {
namespace {

constexpr std::string_view kMagic = "VVA1";

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

void put_u32(std::string& out, std::uint32_t value) {
  // Example: 258 is written as the bytes 02 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

void put_string(std::string& out, std::string_view text) {
  put_u32(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  std::optional<std::uint32_t> u32() {
    if (rest_.size() < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      // Casting through unsigned char keeps bytes at or above 0x80 from sign-extending into the
      // high bits.
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(rest_[i])) << (8 * i);
    }
    rest_.remove_prefix(4);
    return value;
  }

  std::optional<std::string> string() {
    auto length = u32();
    // A length larger than what remains fails before any copy, so a forged length cannot cause a
    // large allocation.
    if (!length || *length > rest_.size()) return std::nullopt;
    std::string_view text = rest_.substr(0, *length);
    // A NUL is refused here, matching the encoder.
    if (has_nul(text)) return std::nullopt;
    rest_.remove_prefix(*length);
    return std::string(text);
  }

  bool skip(std::string_view expected) {
    if (!rest_.starts_with(expected)) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }

  bool at_end() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace

bool is_valid_activation_token(std::string_view token) {
  // Only bytes from '!' to '~' qualify, whether char is signed or not; space, control bytes and
  // anything above 0x7f fail, while an empty token passes.
  return token.size() <= kMaxActivationTokenBytes &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::optional<std::string> encode_activation(const Activation& activation) {
  if (activation.arguments.size() > kMaxActivationArguments ||
      !is_valid_activation_token(activation.activation_token) ||
      has_nul(activation.working_directory)) {
    return std::nullopt;
  }
  // Checked before building so that a huge argument list is never copied.
  std::size_t size = kMagic.size() + 4 + 4 + activation.working_directory.size() + 4 +
                     activation.activation_token.size();
  for (const auto& argument : activation.arguments) {
    if (has_nul(argument)) return std::nullopt;
    size += 4 + argument.size();
    // Checking inside the loop stops as soon as the bound is passed, so a huge list is never
    // summed in full.
    if (size > kMaxActivationMessageBytes) return std::nullopt;
  }
  // Catches a message that is already too large from the working directory or token alone, before
  // any argument.
  if (size > kMaxActivationMessageBytes) return std::nullopt;

  std::string out;
  out.reserve(size);
  out.append(kMagic);
  put_u32(out, static_cast<std::uint32_t>(activation.arguments.size()));
  put_string(out, activation.working_directory);
  put_string(out, activation.activation_token);
  for (const auto& argument : activation.arguments) put_string(out, argument);
  return out;
}

FittedActivation fit_activation(const Activation& activation) {
  FittedActivation fitted;
  Activation& out = fitted.activation;
  // An invalid token becomes empty, which is valid.
  if (is_valid_activation_token(activation.activation_token)) {
    out.activation_token = activation.activation_token;
  }
  // Starts with the magic, the count and both string length prefixes, so the working directory
  // adds only its own bytes.
  std::size_t size = kMagic.size() + 4 + 4 + 4 + out.activation_token.size();
  if (!has_nul(activation.working_directory) &&
      size + activation.working_directory.size() <= kMaxActivationMessageBytes) {
    out.working_directory = activation.working_directory;
    size += out.working_directory.size();
  }
  for (std::size_t i = 0; i < activation.arguments.size(); ++i) {
    const std::string& argument = activation.arguments[i];
    // A refused argument does not end the loop: near the limit, a 10 KB argument is refused while
    // a 10-byte one after it can still be kept.
    if (has_nul(argument) || out.arguments.size() == kMaxActivationArguments ||
        size + 4 + argument.size() > kMaxActivationMessageBytes) {
      fitted.refused.push_back(i);
      continue;
    }
    out.arguments.push_back(argument);
    size += 4 + argument.size();
  }
  return fitted;
}

std::optional<Activation> decode_activation(std::string_view bytes) {
  // Oversized input fails before any parsing.
  if (bytes.size() > kMaxActivationMessageBytes) return std::nullopt;
  Reader reader(bytes);
  if (!reader.skip(kMagic)) return std::nullopt;
  auto count = reader.u32();
  // The count is bounded before it is used to reserve, so a forged count cannot force a large
  // allocation.
  if (!count || *count > kMaxActivationArguments) return std::nullopt;

  Activation activation;
  auto working_directory = reader.string();
  auto token = reader.string();
  // The token must pass the same rule as on the encoding side.
  if (!working_directory || !token || !is_valid_activation_token(*token)) return std::nullopt;
  activation.working_directory = std::move(*working_directory);
  activation.activation_token = std::move(*token);
  activation.arguments.reserve(*count);
  for (std::uint32_t i = 0; i < *count; ++i) {
    auto argument = reader.string();
    if (!argument) return std::nullopt;
    activation.arguments.push_back(std::move(*argument));
  }
  // Trailing bytes make the whole message invalid.
  if (!reader.at_end()) return std::nullopt;
  return activation;
}

}  // namespace velmor::deeplink
