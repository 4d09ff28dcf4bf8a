/*
 * Checks the message a later start sends to the running instance. The message is a record of
 * arguments, working directory and activation token, packed into a length-prefixed binary form.
 * Encoding refuses what cannot be carried, and fitting drops only the offending arguments and
 * reports their positions. Decoding rejects malformed and oversize input rather than reading part
 * of it. A round trip through encode and decode must give back an equal record.
 */
#include "deeplink/activation_message.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmor::deeplink {
namespace {

// A program path, a link, an empty argument and one with raw high bytes, so round trips cover
// empty and non-text strings as well as a directory with a space.
Activation sample() {
  return {{"/usr/bin/velmor-vezade", "velmor-supply://sso/result?code=1", "", "\xff\xfe bytes"},
          "/home/user/work dir",
          "gnome-shell/Velmor/1234-0-host_TIME42"};
}

// Four bytes, low byte first, as the wire form writes every count and length; u32(2) gives the
// bytes 2, 0, 0, 0.
std::string u32(std::uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

TEST(ActivationMessage, RoundTrips) {
  // Besides the sample, covers an all-empty record and one with a single argument; ASSERT_TRUE
  // ends the test before a refused encoding would be dereferenced.
  for (const Activation& activation : {sample(), Activation{}, Activation{{"a"}, "", ""}}) {
    auto encoded = encode_activation(activation);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(decode_activation(*encoded), activation);
  }
}

TEST(ActivationMessage, HasAFixedWireForm) {
  Activation activation{{"ab"}, "/d", "t"};
  // The magic "VVA1", then the argument count, then directory and token, then each argument, every
  // string preceded by its u32 length.
  std::string expected = "VVA1" + u32(1) + u32(2) + "/d" + u32(1) + "t" + u32(2) + "ab";
  EXPECT_EQ(encode_activation(activation), expected);
}

TEST(ActivationMessage, RefusesToEncodeWhatCannotBeSent) {
  // A single argument as long as the whole limit cannot fit once the header and length prefixes
  // are added.
  EXPECT_FALSE(encode_activation({{std::string(kMaxActivationMessageBytes, 'a')}, "/", ""}));
  EXPECT_FALSE(encode_activation({std::vector<std::string>(kMaxActivationArguments + 1), "/", ""}));
  // NUL bytes are refused in arguments and in the directory; a token with a space or longer than
  // its own limit is refused as well.
  EXPECT_FALSE(encode_activation({{std::string("a\0b", 3)}, "/", ""}));
  EXPECT_FALSE(encode_activation({{"a"}, std::string("/\0", 2), ""}));
  EXPECT_FALSE(encode_activation({{"a"}, "/", "has space"}));
  EXPECT_FALSE(encode_activation({{"a"}, "/", std::string(kMaxActivationTokenBytes + 1, 't')}));
  // The overhead here is 22 bytes (magic 4, count 4, "/" and "t" with their prefixes 10, argument
  // prefix 4), so the message ends two bytes under the limit and must encode.
  EXPECT_TRUE(encode_activation({{std::string(kMaxActivationMessageBytes - 24, 'a')}, "/", "t"}));
}

// fit_activation keeps the directory, empties an invalid token and leaves out only arguments that
// break a limit; the result must encode in every case below.
TEST(ActivationMessage, FittingLeavesOutOnlyWhatCannotBeSent) {
  const std::string huge(kMaxActivationMessageBytes, 'h');
  const std::string half(kMaxActivationMessageBytes / 2, 'a');
  const std::string ticket = "--handoff=0123456789abcdef0123456789abcdef01234567";
  const struct {
    const char* name;
    Activation given;
    Activation sent;
    // Indices into the given argument list; a dropped token adds no entry.
    std::vector<std::size_t> refused;
  } cases[] = {
      {"fits already", sample(), sample(), {}},
      {"an oversize link between two arguments",
       {{"/bin/app", huge, ticket}, "/w", "t"},
       {{"/bin/app", ticket}, "/w", "t"},
       {1}},
      {"the first argument to overflow goes, later small ones stay",
       {{"/bin/app", half, half, ticket}, "/w", ""},
       {{"/bin/app", half, ticket}, "/w", ""},
       {2}},
      {"a NUL byte",
       {{"/bin/app", std::string("a\0b", 3), "x"}, "/w", ""},
       {{"/bin/app", "x"}, "/w", ""},
       {1}},
      {"an invalid token is dropped",
       {{"/bin/app"}, "/w", "has space"},
       {{"/bin/app"}, "/w", ""},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedActivation fitted = fit_activation(c.given);
    EXPECT_EQ(fitted.activation, c.sent);
    EXPECT_EQ(fitted.refused, c.refused);
    EXPECT_TRUE(encode_activation(fitted.activation));
  }

  // Two arguments more than allowed: the last two are refused by index even though each is one
  // byte.
  std::vector<std::string> many(kMaxActivationArguments + 2, "x");
  const FittedActivation fitted = fit_activation({many, "/", ""});
  EXPECT_EQ(fitted.activation.arguments.size(), kMaxActivationArguments);
  EXPECT_EQ(fitted.refused,
            (std::vector<std::size_t>{kMaxActivationArguments, kMaxActivationArguments + 1}));
}

TEST(ActivationMessage, RejectsMalformedMessages) {
  // A valid message to mutate, with count 2, directory "/d", token "t" and arguments "ab" and "c".
  const std::string good = *encode_activation({{"ab", "c"}, "/d", "t"});
  // Among these, the last holds a count of 0xffffffff with no data after the header, and decoding
  // must refuse it like the rest.
  std::vector<std::string> bad = {
      "",
      "VVA",
      "VVA2" + good.substr(4),
      good.substr(0, good.size() - 1),                            // truncated argument
      good + "x",                                                 // trailing byte
      "VVA1" + u32(1) + u32(2) + "/d" + u32(1) + "t",             // fewer arguments than counted
      "VVA1" + u32(0) + u32(0xffffffff) + "/d",                   // length past the end
      "VVA1" + u32(0) + u32(2) + std::string("/\0", 2) + u32(0),  // NUL in a string
      "VVA1" + u32(0) + u32(0) + u32(3) + "a b",                  // token with a space
      "VVA1" + u32(kMaxActivationArguments + 1) + u32(0) + u32(0),
      "VVA1" + u32(0xffffffff) + u32(0) + u32(0),
  };
  // The size printed on failure tells which message was wrongly accepted.
  for (const auto& message : bad) EXPECT_FALSE(decode_activation(message)) << message.size();

  // Well formed: one argument exactly the size of the limit, with empty directory and token. The
  // header pushes the whole message past kMaxActivationMessageBytes, so its size alone must refuse
  // it.
  std::string oversize = "VVA1" + u32(1) + u32(0) + u32(0) + u32(kMaxActivationMessageBytes);
  oversize += std::string(kMaxActivationMessageBytes, 'a');
  EXPECT_FALSE(decode_activation(oversize));
}

}  // namespace
}  // namespace velmor::deeplink
