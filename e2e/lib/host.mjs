// Drives the real desktop host under WebKitWebDriver: one host process per test with private
// runtime, session and web-data folders, plus helpers to call host commands and record host events.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { Session, startDriver } from "./webdriver.mjs";

export const buildDir = resolve(process.env.VELMOR_BUILD_DIR ?? "../build");
export const binary = join(buildDir, "src", "velmor-vezade");
export const sessionCli = join(buildDir, "session", "velmor-session");
export const APP_ORIGIN = "velmor-app://localhost";

/**
 * A page check: the host API is there and the interface has replaced the page's start screen (the
 * loading screen, or the sign-in form drawn before the interface's script ran).
 */
export const INTERFACE_UP = `
  const root = document.getElementById('root');
  return document.readyState === 'complete' && !!window.__VELMOR_HOST__ && !!root &&
    root.childElementCount > 0 && !root.querySelector('[data-start-screen]') &&
    !(root.childElementCount === 1 && root.firstElementChild.textContent.trim() === '加载中...');`;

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

/** Runs a program to its end, feeding it `input` on stdin; resolves to { code, stdout, stderr }. */
export function run(program, args, env, timeoutMs = 20_000, input = "") {
  return new Promise((done, fail) => {
    const child = spawn(program, args, {
      env,
      stdio: ["pipe", "pipe", "pipe"],
    });
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (chunk) => (stdout += chunk));
    child.stderr.on("data", (chunk) => (stderr += chunk));
    // A program that ends without reading its input closes the pipe first: not an error of ours.
    child.stdin.on("error", () => {});
    child.stdin.end(input);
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
export async function startHost(serviceOrigin, args = []) {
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
    await session.waitForSettledPage(INTERFACE_UP, { what: "the interface" });
  } catch (error) {
    await driver.stop();
    rmSync(scratch, { recursive: true, force: true });
    throw new Error(`${error.message}\n${driver.stderr()}`, { cause: error });
  }
  return {
    env,
    session,
    sessionFile: join(scratch, "session", "velmor-session.json"),
    /** The shared session file's content, or null when there is none. */
    readSession() {
      try {
        return JSON.parse(
          readFileSync(join(scratch, "session", "velmor-session.json"), "utf8"),
        );
      } catch {
        return null;
      }
    },
    invoke: (command, args = {}) =>
      session.executeAsync(INVOKE, [command, args]),
    record: (event) => session.execute(RECORD, [event]),
    heard: (event) =>
      session.execute(`return (window.__heard || {})[arguments[0]] || [];`, [
        event,
      ]),
    async stop() {
      await session.delete().catch(() => {});
      await driver.stop();
      rmSync(scratch, { recursive: true, force: true });
    },
  };
}

export async function eventually(check, { timeoutMs = 8000, what }) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}
