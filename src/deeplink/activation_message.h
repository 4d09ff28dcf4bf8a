#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::deeplink {

// What a second start hands to the running instance.
struct Activation {
  std::vector<std::string> arguments;  // the full argument list, program path first
  std::string working_directory;
  // Lets the running instance take focus despite focus-stealing prevention; may be empty.
  std::string activation_token;

  bool operator==(const Activation&) const = default;
};

inline constexpr std::size_t kMaxActivationMessageBytes = 64 * 1024;
inline constexpr std::size_t kMaxActivationArguments = 1024;
inline constexpr std::size_t kMaxActivationTokenBytes = 1024;

// An activation token is an opaque protocol string: printable ASCII without spaces.
bool is_valid_activation_token(std::string_view token);

// Wire form: "VVA1", then little-endian 32-bit lengths and counts:
//   argument count, working directory (length + bytes), token (length + bytes),
//   each argument (length + bytes).
// Answers nullopt when the activation cannot be sent: above the size or argument bounds, a NUL
// byte in a string or an invalid token.
std::optional<std::string> encode_activation(const Activation& activation);

// An activation cut down to what can be sent, in order: an argument with a NUL byte, or one that
// would take the message past kMaxActivationArguments or kMaxActivationMessageBytes, is left out
// and listed in `refused` (indexes into the original arguments); an invalid token is dropped, and
// so is a working directory that does not fit. encode_activation always accepts the result.
struct FittedActivation {
  Activation activation;
  std::vector<std::size_t> refused;
};
FittedActivation fit_activation(const Activation& activation);

// The receiving side: every bound and rule of the encoder is checked again, and the bytes must
// be consumed exactly. Malformed input answers nullopt.
std::optional<Activation> decode_activation(std::string_view bytes);

}  // namespace velmor::deeplink
