#include "host/page_policy.h"

#include <nlohmann/json.hpp>

namespace velmor::host {

namespace {

std::string js_string(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string content_security_policy(std::string_view app_origin, std::string_view service_origin) {
  const std::string self = "'self' " + std::string(app_origin);
  const std::string service(service_origin);
  return "default-src " + self + "; script-src " + self + "; connect-src " + self + " " + service +
         "; img-src " + self + " " + service + " https: data: blob:; style-src " + self +
         " 'unsafe-inline'; font-src " + self +
         " data:; object-src 'none'; base-uri 'self'; form-action 'self'; frame-src 'self' blob:";
}

std::string host_api_script(const HostApiConfig& c) {
  std::string script = R"JS((() => {
  'use strict';
  if (window.__VELMOR_HOST__) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers ? handlers[@HANDLER@] : undefined;
  const describe = (e) => (e && typeof e.message === 'string' ? e.message : String(e));
  const post = (message) => {
    let text;
    try {
      text = JSON.stringify(message);
    } catch (e) {
      return Promise.reject('invalid arguments: ' + describe(e));
    }
    if (!channel) return Promise.reject('host bridge unavailable');
    let sent;
    try {
      sent = channel.postMessage(text);
    } catch (e) {
      return Promise.reject(describe(e));
    }
    return Promise.resolve(sent).then(
      (answer) => {
        let envelope;
        try {
          envelope = JSON.parse(answer);
        } catch (e) {
          throw 'malformed host answer';
        }
        if (envelope && envelope.ok === true) return envelope.value;
        throw envelope && typeof envelope.error === 'string' ? envelope.error : 'host call failed';
      },
      (e) => {
        throw describe(e);
      },
    );
  };
  const listeners = new Map();
  const invoke = (command, args) =>
    post({ kind: 'invoke', command: String(command), args: args === undefined ? {} : args });
  const listen = (event, handler) => {
    const name = String(event);
    const entry = { handler };
    let entries = listeners.get(name);
    if (!entries) listeners.set(name, (entries = new Set()));
    entries.add(entry);
    return () => {
      entries.delete(entry);
    };
  };
  const emit = (event, payload) =>
    post({ kind: 'emit', event: String(event), payload: payload === undefined ? null : payload }).then(
      () => undefined,
    );
  const dispatch = (event, payload) => {
    const entries = listeners.get(event);
    if (!entries) return;
    for (const entry of [...entries]) {
      try {
        if (typeof entry.handler === 'function') entry.handler(payload);
      } catch (e) {
        console.error('listener of ' + event + ' failed:', e);
      }
    }
  };
  const host = Object.freeze({
    invoke,
    listen,
    emit,
    version: @VERSION@,
    identifier: @IDENTIFIER@,
    productName: @PRODUCT@,
    appOrigin: @APP_ORIGIN@,
    serviceOrigin: @SERVICE_ORIGIN@,
    _dispatch: dispatch,
  });
  Object.defineProperty(window, '__VELMOR_HOST__', { value: host, enumerable: false });
})();
)JS";
  const std::pair<std::string_view, std::string> values[] = {
      {"@HANDLER@", js_string(c.message_handler)},
      {"@VERSION@", js_string(c.version)},
      {"@IDENTIFIER@", js_string(c.identifier)},
      {"@PRODUCT@", js_string(c.product_name)},
      {"@APP_ORIGIN@", js_string(c.app_origin)},
      {"@SERVICE_ORIGIN@", js_string(c.service_origin)},
  };
  for (const auto& [marker, value] : values) {
    std::size_t at = script.find(marker);
    script.replace(at, marker.size(), value);
  }
  return script;
}

std::string startup_probe_script(std::string_view message_handler) {
  return R"JS((() => {
  const report = () =>
    requestAnimationFrame(() =>
      requestAnimationFrame(() => window.webkit.messageHandlers[)JS" +
         js_string(message_handler) + R"JS(].postMessage(String(performance.now()))),
    );
  // A placeholder marked busy (the loading screen) is not the interface yet.
  const mounted = () => {
    const root = document.getElementById('root');
    if (!root) return document.body !== null;
    return root.childElementCount > 0 && !root.querySelector('[aria-busy="true"]');
  };
  const watch = () => {
    if (mounted()) return report();
    const observer = new MutationObserver(() => {
      if (!mounted()) return;
      observer.disconnect();
      report();
    });
    observer.observe(document, { childList: true, subtree: true, attributes: true });
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', watch);
  else watch();
})();
)JS";
}

}  // namespace velmor::host
