#pragma once
// Small helpers for writing answers.
#include <httplib.h>

#include <string>

#include "json_util.h"

namespace velmor::sandbox {

void send_json(httplib::Response& res, int status, const json& body);
void send_error(httplib::Response& res, int status, const std::string& message);
// 204 with no body.
void send_no_content(httplib::Response& res);

// The bearer token of the Authorization header, or empty.
std::string bearer_token(const httplib::Request& req);

// Percent-encodes a query component (RFC 3986 unreserved characters stay).
std::string url_encode(const std::string& text);

}  // namespace velmor::sandbox
