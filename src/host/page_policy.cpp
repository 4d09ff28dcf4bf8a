/*
 * Builds the text the host injects into pages: the content-security-policy value, the script that
 * defines window.__VELMOR_HOST__, the start state that script exposes, and the start-up probe
 * script. Each value spliced into a script is first rendered as ASCII-only JSON, so it is already
 * a JavaScript literal. `host_api_script` fills markers in a fixed template. `page_start_state`
 * builds the object whose dump callers pass back in as `start_state`.
 */
#include "host/page_policy.h"

#include <nlohmann/json.hpp>

namespace velmor::host {

namespace {

// Quotes text as a JSON string, so ab"c becomes "ab\"c". Non-ASCII is escaped and invalid UTF-8
// replaced.
std::string js_string(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Only a JSON object reaches the page's script, whatever the caller passed.
std::string start_state_literal(std::string_view text) {
  // The parse does not throw. Bad text, arrays, strings and the default "null" all give null,
  // which Object.freeze accepts.
  const auto value = nlohmann::json::parse(text, nullptr, false);
  return value.is_object() ? value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace)
                           : "null";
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
  // The early return keeps the first host object if the script runs twice. `post` expects the
  // handler's reply to be a JSON envelope with ok/value or error, and always rejects with a
  // string. `dispatch` loops over a copy of the set, so a handler may unlisten while events are
  // delivered. A handler that throws is logged and the other handlers still run. defineProperty
  // without flags leaves the property read-only and not configurable.
  std::string script = R"JS((() => {
  'use strict';
  if (window.__VELMOR_HOST__) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers ? handlers[@HANDLER@] : undefined;
  const key = @KEY@;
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
    post({ kind: 'invoke', key, command: String(command), args: args === undefined ? {} : args });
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
    post({ kind: 'emit', key, event: String(event), payload: payload === undefined ? null : payload }).then(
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
    startState: Object.freeze(@START_STATE@),
    _dispatch: dispatch,
  });
  Object.defineProperty(window, '__VELMOR_HOST__', { value: host, enumerable: false });
})();
)JS";
  // Each marker occurs once in the template and find takes its first occurrence. The values are
  // already literals, so no quotes are added around them.
  const std::pair<std::string_view, std::string> values[] = {
      {"@HANDLER@", js_string(c.message_handler)},
      {"@VERSION@", js_string(c.version)},
      {"@IDENTIFIER@", js_string(c.identifier)},
      {"@PRODUCT@", js_string(c.product_name)},
      {"@APP_ORIGIN@", js_string(c.app_origin)},
      {"@SERVICE_ORIGIN@", js_string(c.service_origin)},
      {"@START_STATE@", start_state_literal(c.start_state)},
      {"@KEY@", js_string(c.bridge_key)},
  };
  for (const auto& [marker, value] : values) {
    std::size_t at = script.find(marker);
    script.replace(at, marker.size(), value);
  }
  return script;
}

// `session` is true only when accessToken is a non-empty string and loggedOut is not the boolean
// true. {"accessToken":"x","loggedOut":"yes"} gives true, because a non-boolean loggedOut is
// ignored. A null credential gives false.
nlohmann::json page_start_state(const nlohmann::json& credential, bool sign_in_links) {
  bool session = false;
  if (credential.is_object()) {
    const auto token = credential.find("accessToken");
    const auto logged_out = credential.find("loggedOut");
    session =
        token != credential.end() && token->is_string() &&
        !token->get_ref<const std::string&>().empty() &&
        !(logged_out != credential.end() && logged_out->is_boolean() && logged_out->get<bool>());
  }
  return {{"session", session}, {"signInLinks", sign_in_links}};
}

std::string startup_probe_script(std::string_view message_handler) {
  // Checks run on every DOM mutation, on DOMContentLoaded and once right away; the `reported` set
  // keeps repeated checks from sending twice. The double requestAnimationFrame delays each report
  // until after the next frame is drawn. The observer stops once figures appear, so milestones
  // first reached after that are never reported. The handler name goes in as a JSON string inside
  // a bracket index.
  return R"JS((() => {
  // Each milestone is reported once, with the page's clock, after the frame that shows it.
  const reported = new Set();
  const post = (milestone) => {
    if (reported.has(milestone)) return;
    reported.add(milestone);
    requestAnimationFrame(() =>
      requestAnimationFrame(() => window.webkit.messageHandlers[)JS" +
         js_string(message_handler) + R"JS(].postMessage(
          milestone + ' page-ms=' + performance.now(),
        ),
      ),
    );
  };
  const root = () => document.getElementById('root');
  // A placeholder marked busy (the loading screen) is not a screen yet; for a page without #root
  // (the floor) the parsed body is.
  const painted = () => {
    const at = root();
    if (!at) return document.readyState !== 'loading' && document.body !== null;
    return at.childElementCount > 0 && !at.querySelector('[aria-busy="true"]');
  };
  // The sign-in form drawn before the interface's script ran looks the same but handles nothing yet.
  const startScreen = () => document.querySelector('[data-start-screen]') !== null;
  const signInForm = () => !startScreen() && document.getElementById('login-password') !== null;
  const figures = () =>
    [...document.querySelectorAll('[data-testid="kpi-value"]')].some(
      (figure) => figure.textContent.trim() !== '',
    );
  const check = () => {
    if (painted()) post('first-paint');
    if (startScreen()) post('start-screen');
    if (signInForm()) post('sign-in');
    if (figures()) {
      post('figures');
      observer.disconnect();
    }
  };
  const observer = new MutationObserver(check);
  observer.observe(document, { childList: true, subtree: true, attributes: true, characterData: true });
  document.addEventListener('DOMContentLoaded', check);
  check();
})();
)JS";
}

}  // namespace velmor::host
