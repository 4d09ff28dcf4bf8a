// The real host under a display, driven through WebKitWebDriver.
import assert from "node:assert/strict";
import {
  existsSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
  chmodSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createServer } from "node:http";
import { after, before, describe, it } from "node:test";

import { INTERFACE_UP } from "../lib/host.mjs";
import { Session, startDriver } from "../lib/webdriver.mjs";

const buildDir = resolve(process.env.VELMOR_BUILD_DIR ?? "../build");
const binary = join(buildDir, "src", "velmor-vezade");

// Calls the host API in the page; resolves to { ok, value } or { ok: false, error }.
const INVOKE = `
  const [command, args, done] = arguments;
  window.__VELMOR_HOST__.invoke(command, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, error, type: typeof error }),
  );`;

describe(
  "the desktop host",
  { skip: !process.env.DISPLAY && "needs a display" },
  () => {
    let driver;
    let session;
    let scratch;
    let openerLog;
    let service;
    let serviceOrigin;

    before(async () => {
      // Stands in for the service: answers with CORS for the app origin only.
      service = createServer((req, res) => {
        const allowed = req.headers.origin === "velmor-app://localhost";
        if (allowed)
          res.setHeader(
            "access-control-allow-origin",
            "velmor-app://localhost",
          );
        res.setHeader("content-type", "application/json");
        res.end(JSON.stringify({ origin: req.headers.origin ?? null }));
      });
      await new Promise((resolve) => service.listen(0, "127.0.0.1", resolve));
      serviceOrigin = `http://127.0.0.1:${service.address().port}`;

      assert.ok(existsSync(binary), `host binary missing: ${binary}`);
      scratch = mkdtempSync(join(tmpdir(), "velmor-host-e2e-"));
      openerLog = join(scratch, "opened.txt");
      const opener = join(scratch, "opener.sh");
      writeFileSync(
        opener,
        `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openerLog}'\n`,
      );
      chmodSync(opener, 0o755);
      driver = await startDriver({
        env: {
          ...process.env,
          VELMOR_EXTERNAL_OPENER: opener,
          VELMOR_SERVICE_ORIGIN: serviceOrigin,
          XDG_DATA_HOME: join(scratch, "data"),
          XDG_CACHE_HOME: join(scratch, "cache"),
          XDG_RUNTIME_DIR: scratch,
        },
      });
      try {
        session = await Session.create(driver.base, { binary, args: [] });
        await session.setTimeouts({ script: 15_000 });
        await session.waitForSettledPage(INTERFACE_UP, {
          what: "the interface",
        });
      } catch (error) {
        throw new Error(`${error.message}\n${driver.stderr()}`, {
          cause: error,
        });
      }
    });

    after(async () => {
      if (session) await session.delete().catch(() => {});
      if (driver) await driver.stop();
      if (scratch) rmSync(scratch, { recursive: true, force: true });
      service?.close();
    });

    it("shows the interface from the app origin with the product title", async () => {
      assert.equal(await session.title(), "Velmor Vezade — 供应链管理");
      const page = await session.execute(`return {
      origin: location.origin,
      secure: window.isSecureContext,
      subtle: typeof crypto.subtle?.encrypt,
      root: document.getElementById('root').innerHTML.length,
    }`);
      assert.equal(page.origin, "velmor-app://localhost");
      assert.equal(page.secure, true);
      assert.equal(page.subtle, "function");
      assert.ok(page.root > 0);
    });

    it("loads the style sheets and scripts the page adds later", async () => {
      // Chunks loaded on demand bring their styles with them; the page must accept those too.
      const loaded = await session.executeAsync(
        `const done = arguments[arguments.length - 1];
       const sheets = [...document.querySelectorAll('link[rel="stylesheet"]')].map((l) => l.href);
       const add = (href) => new Promise((resolve) => {
         const link = document.createElement('link');
         link.rel = 'stylesheet';
         link.href = href + '?again';
         link.onload = () => resolve('load');
         link.onerror = () => resolve('error');
         document.head.appendChild(link);
       });
       Promise.all(sheets.map(add))
         .then(async (results) => ({
           results,
           type: (await fetch(sheets[0])).headers.get('content-type'),
         }))
         .then(done, (e) => done(String(e)));`,
      );
      assert.ok(loaded.results.length > 0);
      assert.deepEqual(
        loaded.results,
        loaded.results.map(() => "load"),
      );
      assert.equal(loaded.type, "text/css");
    });

    it("hands the page its version, service origin and start state", async () => {
      const host = await session.execute(
        "const h = window.__VELMOR_HOST__; return { version: h.version, serviceOrigin: h.serviceOrigin, startState: h.startState };",
      );
      assert.deepEqual(host, {
        version: "0.1.4",
        serviceOrigin,
        startState: { session: false, signInLinks: false },
      });
      assert.deepEqual(
        await session.executeAsync(INVOKE, ["app_version", {}]),
        {
          ok: true,
          value: "0.1.4",
        },
      );
    });

    it("lets the page reach the service origin", async () => {
      const answer = await session.executeAsync(
        `const [url, done] = arguments;
       fetch(url).then((r) => r.json()).then(done, (e) => done(String(e)));`,
        [`${serviceOrigin}/api/v1/ping`],
      );
      assert.deepEqual(answer, { origin: "velmor-app://localhost" });
    });

    it("rejects commands that are not listed, with the exact text", async () => {
      assert.deepEqual(
        await session.executeAsync(INVOKE, ["save_cli_config", { token: "t" }]),
        {
          ok: false,
          error: "Command save_cli_config not found",
          type: "string",
        },
      );
    });

    it("rejects calls with missing or mistyped arguments", async () => {
      for (const args of [{}, { url: 5 }]) {
        const answer = await session.executeAsync(INVOKE, [
          "open_external",
          args,
        ]);
        assert.equal(answer.ok, false, JSON.stringify(args));
        assert.match(
          answer.error,
          /invalid args `url` for command `open_external`/,
        );
      }
    });

    it("opens only web links with the desktop handler", async () => {
      const refused = await session.executeAsync(INVOKE, [
        "open_external",
        { url: "javascript:alert(1)" },
      ]);
      assert.deepEqual(refused, {
        ok: false,
        error:
          "refused to open javascript:alert(1): only http and https links can be opened",
        type: "string",
      });
      const opened = await session.executeAsync(INVOKE, [
        "open_external",
        { url: "https://example.com/offer?id=1&x=$(id)" },
      ]);
      assert.deepEqual(opened, { ok: true, value: null });
      await session.waitFor("return true", { timeoutMs: 100 });
      for (let i = 0; i < 50 && !existsSync(openerLog); i++)
        await new Promise((r) => setTimeout(r, 100));
      assert.equal(
        readFileSync(openerLog, "utf8"),
        "https://example.com/offer?id=1&x=$(id)\n",
      );
    });

    it("answers the window commands and the current deep links", async () => {
      for (const command of [
        "window_show",
        "window_unminimize",
        "window_set_focus",
      ]) {
        assert.deepEqual(await session.executeAsync(INVOKE, [command, {}]), {
          ok: true,
          value: null,
        });
      }
      assert.deepEqual(
        await session.executeAsync(INVOKE, ["deep_link_current", {}]),
        {
          ok: true,
          value: [],
        },
      );
    });

    it("delivers emitted events to page listeners until unlistened", async () => {
      const heard = await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      const host = window.__VELMOR_HOST__;
      const seen = [];
      const unlisten = host.listen('velmor-e2e-ping', (payload) => seen.push(payload));
      host.emit('velmor-e2e-ping', { n: 1 })
        .then(() => new Promise((r) => setTimeout(r, 200)))
        .then(() => { unlisten(); return host.emit('velmor-e2e-ping', { n: 2 }); })
        .then(() => new Promise((r) => setTimeout(r, 200)))
        .then(() => done(seen), (e) => done(String(e)));`);
      assert.deepEqual(heard, [{ n: 1 }]);
    });

    it("takes no message from a frame inside the page", async () => {
      // The frame (here its first, empty document) reaches the same message channel as the page,
      // with the page's address.
      const answer = await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      const frame = document.createElement('iframe');
      document.body.appendChild(frame);
      frame.contentWindow.webkit.messageHandlers.velmor
        .postMessage(JSON.stringify({ kind: 'invoke', command: 'app_version', args: {} }))
        .then((text) => done(JSON.parse(text)), (e) => done(String(e)))
        .finally(() => frame.remove());`);
      assert.deepEqual(answer, {
        ok: false,
        error: "messages from frames inside the page are not accepted",
      });
    });

    it("takes none of the host's own events from the page", async () => {
      // A forged link event would reach link intake and queue an SSO result for the page.
      const forged = await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__VELMOR_HOST__
        .emit('deep-link://new-url', ['velmor-supply://sso/result?code=forged'])
        .then(() => done('accepted'), (error) => done(error));`);
      assert.equal(forged, "the page may not emit deep-link://new-url");
      assert.deepEqual(
        await session.executeAsync(INVOKE, ["take_pending_sso_results", {}]),
        { ok: true, value: [] },
      );
    });

    it("enforces the content policy: no eval, no requests to other origins", async () => {
      const result = await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      let evalResult;
      try { evalResult = eval('1 + 1'); } catch (e) { evalResult = 'blocked'; }
      fetch('https://example.com/').then(() => 'allowed', () => 'blocked')
        .then((fetchResult) => done({ evalResult, fetchResult }));`);
      assert.deepEqual(result, {
        evalResult: "blocked",
        fetchResult: "blocked",
      });
    });
  },
);
