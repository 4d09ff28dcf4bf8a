/*
 * Bridges an app-defined URL scheme to WebKit. Registration marks the scheme secure and
 * CORS-enabled and hands WebKit a heap copy of the handler. Each request is answered by calling
 * that handler with the path and turning its SchemeResponse into a WebKit response with status,
 * type, headers and body.
 */
#include <webkit2/webkit2.h>

#include "platform/scheme.h"
#include "platform/web_view.h"

namespace velmor::platform {

namespace {

void answer(WebKitURISchemeRequest* request, gpointer data) {
  const auto& handler = *static_cast<SchemeHandler*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request with no path is treated as the root path.
  SchemeResponse reply = handler(path ? path : "/");

  // A null body becomes an empty string so the byte buffer below always has a string to point at.
  if (!reply.body) reply.body = std::make_shared<const std::string>();
  // The body is not copied: a heap shared_ptr keeps the string alive for as long as the GBytes
  // exists, and the GBytes free function deletes it.
  auto* body = new std::shared_ptr<const std::string>(std::move(reply.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      (*body)->data(), (*body)->size(),
      [](gpointer p) { delete static_cast<std::shared_ptr<const std::string>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(reply.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, reply.mime_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : reply.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_app_scheme(WebEngine& engine, const std::string& scheme, SchemeHandler handler) {
  auto* context = static_cast<WebKitWebContext*>(engine.native());
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  // The handler copy lives as long as the registration; WebKit calls the destroy notify to delete
  // it.
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), answer, new SchemeHandler(std::move(handler)),
      [](gpointer data) { delete static_cast<SchemeHandler*>(data); });
}

}  // namespace velmor::platform
