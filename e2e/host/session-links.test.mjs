// The real host's session commands, session watcher, start links and single instance, driven
// through WebKitWebDriver against the sandbox service.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

import { startSandbox } from "../lib/sandbox.mjs";
import { Session, startDriver } from "../lib/webdriver.mjs";

const buildDir = resolve(process.env.VELMOR_BUILD_DIR ?? "../build");
const binary = join(buildDir, "src", "velmor-vezade");
const sessionCli = join(buildDir, "session", "velmor-session");
const APP_ORIGIN = "velmor-app://localhost";

// Calls a host command in the page; resolves to { ok, value } or { ok: false, error }.
const INVOKE = `
  const [command, args, done] = arguments;
  window.__VELMOR_HOST__.invoke(command, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, error }),
  );`;

// Starts recording a host event in the page (window.__heard[event]).
const RECORD = `
  const [event] = arguments;
  window.__heard = window.__heard || {};
  window.__heard[event] = [];
  window.__VELMOR_HOST__.listen(event, (payload) => window.__heard[event].push(payload));`;

/** Runs a program to its end; resolves to { code, stdout, stderr }. */
function run(program, args, env, timeoutMs = 20_000) {
  return new Promise((done, fail) => {
    const child = spawn(program, args, { env, stdio: ["ignore", "pipe", "pipe"] });
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (chunk) => (stdout += chunk));
    child.stderr.on("data", (chunk) => (stderr += chunk));
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      fail(new Error(`${program} did not end in time:\n${stderr}`));
    }, timeoutMs);
    child.once("exit", (code) => {
      clearTimeout(timer);
      done({ code, stdout, stderr });
    });
  });
}

/**
 * One host process under its own driver, with private runtime, session and web-data folders so
 * neither the single instance nor the shared session leaks between tests.
 */
async function startHost(serviceOrigin, args = []) {
  const scratch = mkdtempSync(join(tmpdir(), "velmor-host-wire-"));
  const env = {
    ...process.env,
    VELMOR_SERVICE_ORIGIN: serviceOrigin,
    VELMOR_SESSION_RUNTIME_DIR: join(scratch, "session"),
    XDG_RUNTIME_DIR: scratch,
    XDG_DATA_HOME: join(scratch, "data"),
    XDG_CACHE_HOME: join(scratch, "cache"),
  };
  const driver = await startDriver({ env });
  let session;
  try {
    session = await Session.create(driver.base, { binary, args });
    await session.setTimeouts({ script: 20_000 });
    await session.waitFor(
      `return document.readyState === 'complete' && !!window.__VELMOR_HOST__ &&
       document.getElementById('root')?.childElementCount > 0`,
      { what: "the interface to mount" },
    );
  } catch (error) {
    await driver.stop();
    rmSync(scratch, { recursive: true, force: true });
    throw new Error(`${error.message}\n${driver.stderr()}`, { cause: error });
  }
  return {
    env,
    session,
    sessionFile: join(scratch, "session", "velmor-session.json"),
    invoke: (command, args = {}) => session.executeAsync(INVOKE, [command, args]),
    record: (event) => session.execute(RECORD, [event]),
    heard: (event) => session.execute(`return (window.__heard || {})[arguments[0]] || [];`, [event]),
    async stop() {
      await session.delete().catch(() => {});
      await driver.stop();
      rmSync(scratch, { recursive: true, force: true });
    },
  };
}

async function eventually(check, { timeoutMs = 8000, what }) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

describe(
  "the desktop host's session store and link intake",
  { skip: !process.env.DISPLAY && "needs a display" },
  () => {
    let sandbox;
    let host;

    before(async () => {
      assert.ok(existsSync(binary), `host binary missing: ${binary}`);
      assert.ok(existsSync(sessionCli), `session tool missing: ${sessionCli}`);
      sandbox = await startSandbox({ uiDir: null, origins: [APP_ORIGIN] });
    });

    after(async () => {
      await host?.stop();
      await sandbox?.stop();
    });

    it("writes and reads the shared session and reports a clear made from outside", async () => {
      host = await startHost(sandbox.baseUrl);
      await host.record("velmor-session-changed");
      await host.record("velmor-identity-changed");
      const written = await host.invoke("write_session_credential", {
        accessToken: "at-e2e",
        refreshToken: "rt-e2e",
        idToken: null,
        expiresAt: Date.now() + 3_600_000,
        orgId: "org-e2e",
        userKey: "user-e2e",
        scopes: ["launcher:vezade:read"],
        updatedBy: "velmor-vezade",
        expectedSession: {
          accessToken: null,
          refreshToken: null,
          userKey: null,
          updatedAt: null,
        },
      });
      assert.deepEqual(written, { ok: true, value: null });
      assert.ok(existsSync(host.sessionFile));

      const read = await host.invoke("read_session_credential");
      assert.equal(read.ok, true);
      assert.equal(read.value.accessToken, "at-e2e");
      assert.equal(read.value.userKey, "user-e2e");
      assert.equal(read.value.loggedOut, false);

      const mistyped = await host.invoke("write_session_credential", {
        accessToken: "a",
        refreshToken: "r",
        expiresAt: "soon",
        scopes: [],
        updatedBy: "x",
      });
      assert.equal(mistyped.ok, false);
      assert.match(mistyped.error, /invalid args `expiresAt`/);

      // The watcher reports this process's own write too, with the new identity.
      await eventually(async () => (await host.heard("velmor-identity-changed")).length > 0, {
        what: '"velmor-identity-changed" after the write',
      });
      await host.record("velmor-session-changed");
      const cleared = await run(sessionCli, ["clear"], host.env);
      assert.equal(cleared.code, 0, cleared.stderr);
      const heard = await eventually(
        async () => (await host.heard("velmor-session-changed")).length > 0,
        { what: '"velmor-session-changed" after the outside clear' },
      );
      assert.ok(heard);
      // The interface reacts to the change itself and may cause another one; all carry null.
      for (const payload of await host.heard("velmor-session-changed")) assert.equal(payload, null);
      assert.deepEqual(await host.invoke("save_cli_config", {}), {
        ok: false,
        error: "Command save_cli_config not found",
      });
      await host.stop();
      host = undefined;
    });

    it("queues the SSO result it was started with, for the page's first take", async () => {
      const link = "velmor-supply://sso/result?code=abc&state=x";
      host = await startHost(sandbox.baseUrl, [link]);
      assert.deepEqual(await host.invoke("deep_link_current"), {
        ok: true,
        value: [link],
      });
      // The interface itself takes the queue as it starts, so the query is either still queued
      // or already taken; it is never lost or queued twice, and no event announced it.
      const taken = await host.invoke("take_pending_sso_results");
      assert.equal(taken.ok, true);
      assert.ok(
        taken.value.length === 0 || (taken.value.length === 1 && taken.value[0] === "code=abc&state=x"),
        JSON.stringify(taken.value),
      );
      assert.deepEqual(await host.invoke("take_pending_sso_results"), { ok: true, value: [] });
      await host.stop();
      host = undefined;
    });

    it("hands a second start's ticket to the running instance and ends with status 0", async () => {
      host = await startHost(sandbox.baseUrl);
      await host.record("launcher-handoff");
      const ticket = "0123456789abcdef0123456789ABCDEF01234567";
      const second = await run(binary, [`--handoff=${ticket}`], host.env);
      assert.equal(second.code, 0, second.stderr);
      const heard = await eventually(
        async () => {
          const tickets = await host.heard("launcher-handoff");
          return tickets.length > 0 && tickets;
        },
        { what: '"launcher-handoff" in the running instance' },
      );
      assert.deepEqual(heard, [ticket]);
      await host.stop();
      host = undefined;
    });
  },
);
