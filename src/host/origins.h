// URL and origin checks at the edges of the host: which page may talk to the bridge, which service
// origin the page may reach, which links may leave for the desktop's browser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmor::host {

// "scheme://host[:port]" of an absolute URL, scheme and host lower-cased; nullopt if it has none.
std::optional<std::string> origin_of(std::string_view url);

// Accepts exactly an http(s) origin (an optional single trailing "/" is dropped). Anything else, in
// particular text that could widen the content-security policy, gives nullopt.
std::optional<std::string> parse_service_origin(std::string_view text);

// The service origin the page uses: the environment override when it is a valid origin, else the
// built-in one.
std::string choose_service_origin(const char* env_value, std::string_view built_in);

inline constexpr std::string_view kLauncherUpgradeUrl =
    "velmor-launcher://product/vezade?action=upgrade";

// Why a URL may not be opened with the desktop's default handler, or nullopt if it may.
std::optional<std::string> external_url_refusal(std::string_view url);

}  // namespace velmor::host
