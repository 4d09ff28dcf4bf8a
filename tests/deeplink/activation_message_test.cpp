#include "deeplink/activation_message.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmor::deeplink {
namespace {

Activation sample() {
  return {{"/usr/bin/velmor-vezade", "velmor-supply://sso/result?code=1", "", "\xff\xfe bytes"},
          "/home/user/work dir",
          "gnome-shell/Velmor/1234-0-host_TIME42"};
}

std::string u32(std::uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

TEST(ActivationMessage, RoundTrips) {
  for (const Activation& activation : {sample(), Activation{}, Activation{{"a"}, "", ""}}) {
    auto encoded = encode_activation(activation);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(decode_activation(*encoded), activation);
  }
}

TEST(ActivationMessage, HasAFixedWireForm) {
  Activation activation{{"ab"}, "/d", "t"};
  std::string expected = "VVA1" + u32(1) + u32(2) + "/d" + u32(1) + "t" + u32(2) + "ab";
  EXPECT_EQ(encode_activation(activation), expected);
}

TEST(ActivationMessage, RefusesToEncodeWhatCannotBeSent) {
  EXPECT_FALSE(encode_activation({{std::string(kMaxActivationMessageBytes, 'a')}, "/", ""}));
  EXPECT_FALSE(encode_activation({std::vector<std::string>(kMaxActivationArguments + 1), "/", ""}));
  EXPECT_FALSE(encode_activation({{std::string("a\0b", 3)}, "/", ""}));
  EXPECT_FALSE(encode_activation({{"a"}, std::string("/\0", 2), ""}));
  EXPECT_FALSE(encode_activation({{"a"}, "/", "has space"}));
  EXPECT_FALSE(encode_activation({{"a"}, "/", std::string(kMaxActivationTokenBytes + 1, 't')}));
  EXPECT_TRUE(encode_activation({{std::string(kMaxActivationMessageBytes - 24, 'a')}, "/", "t"}));
}

TEST(ActivationMessage, RejectsMalformedMessages) {
  const std::string good = *encode_activation({{"ab", "c"}, "/d", "t"});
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
  for (const auto& message : bad) EXPECT_FALSE(decode_activation(message)) << message.size();

  std::string oversize = "VVA1" + u32(1) + u32(0) + u32(0) + u32(kMaxActivationMessageBytes);
  oversize += std::string(kMaxActivationMessageBytes, 'a');
  EXPECT_FALSE(decode_activation(oversize));
}

}  // namespace
}  // namespace velmor::deeplink
