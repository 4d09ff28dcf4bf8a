// A small W3C WebDriver client for WebKitWebDriver driving the real host. Every request has a
// time-out: a new-session request never answers if the browser binary dies at start.
import { spawn } from "node:child_process";
import { createServer } from "node:net";

const DEFAULT_TIMEOUT_MS = 30_000;

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function request(
  base,
  method,
  path,
  body,
  timeoutMs = DEFAULT_TIMEOUT_MS,
) {
  let response;
  try {
    response = await fetch(base + path, {
      method,
      headers: body === undefined ? {} : { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
  } catch (error) {
    throw new Error(`WebDriver ${method} ${path} failed: ${error.message}`, {
      cause: error,
    });
  }
  const text = await response.text();
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error(
      `WebDriver ${method} ${path}: HTTP ${response.status}: ${text.slice(0, 200)}`,
    );
  }
  if (!response.ok) {
    const { error, message } = parsed.value ?? {};
    throw new Error(
      `WebDriver ${method} ${path}: ${error ?? response.status}: ${message ?? text}`,
    );
  }
  return parsed.value;
}

/**
 * Starts WebKitWebDriver on a free port in its own process group, so that stop() also ends the
 * browser it launched.
 */
export async function startDriver({
  driver = "/usr/bin/WebKitWebDriver",
  env = process.env,
} = {}) {
  const port = await freePort();
  const child = spawn(driver, [`--port=${port}`, "--host=127.0.0.1"], {
    env,
    detached: true,
    stdio: ["ignore", "ignore", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (chunk) => {
    stderr = (stderr + chunk).slice(-4000);
  });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  const base = `http://127.0.0.1:${port}`;

  const stop = async () => {
    if (child.exitCode !== null || child.signalCode !== null) return;
    try {
      process.kill(-child.pid, "SIGTERM");
    } catch {
      return;
    }
    const done = await Promise.race([
      exited.then(() => true),
      sleep(3000).then(() => false),
    ]);
    if (!done) {
      try {
        process.kill(-child.pid, "SIGKILL");
      } catch {
        // already gone
      }
    }
  };

  for (const deadline = Date.now() + 10_000; ;) {
    if (child.exitCode !== null)
      throw new Error(`WebKitWebDriver exited: ${stderr}`);
    try {
      const status = await request(base, "GET", "/status", undefined, 1000);
      if (status && status.ready !== false) break;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) {
      await stop();
      throw new Error(`WebKitWebDriver did not start: ${stderr}`);
    }
    await sleep(100);
  }
  return { base, stop, stderr: () => stderr };
}

export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  static async create(base, { binary, args = [] }, timeoutMs = 45_000) {
    const value = await request(
      base,
      "POST",
      "/session",
      {
        capabilities: {
          alwaysMatch: { "webkitgtk:browserOptions": { binary, args } },
        },
      },
      timeoutMs,
    );
    return new Session(base, value.sessionId);
  }

  command(method, path, body, timeoutMs) {
    return request(
      this.base,
      method,
      `/session/${this.id}${path}`,
      body,
      timeoutMs,
    );
  }

  title() {
    return this.command("GET", "/title");
  }

  execute(script, args = []) {
    return this.command("POST", "/execute/sync", { script, args });
  }

  /** Runs an async function body; `arguments[arguments.length - 1]` is the completion callback. */
  executeAsync(script, args = [], timeoutMs) {
    return this.command("POST", "/execute/async", { script, args }, timeoutMs);
  }

  setTimeouts(timeouts) {
    return this.command("POST", "/timeouts", timeouts);
  }

  /** Polls a script until it returns a truthy value. */
  async waitFor(
    script,
    { timeoutMs = 20_000, intervalMs = 100, what = script } = {},
  ) {
    const deadline = Date.now() + timeoutMs;
    let last;
    for (;;) {
      try {
        last = await this.execute(script);
        if (last) return last;
      } catch (error) {
        last = error.message;
      }
      if (Date.now() > deadline)
        throw new Error(`timed out waiting for ${what} (last: ${last})`);
      await sleep(intervalMs);
    }
  }

  /**
   * Waits until `mounted` (a script) holds in one document for `quietMs`. Under automation the
   * driver may load the start page a second time right after the window's own load, so a check
   * that passes in the first document alone proves nothing.
   */
  async waitForSettledPage(mounted, { timeoutMs = 20_000, quietMs = 1500, what = "the page" } = {}) {
    const deadline = Date.now() + timeoutMs;
    const probe = `if (!window.__velmorDocMark) window.__velmorDocMark = Math.random().toString(36).slice(2);
      return (function () { ${mounted} })() ? window.__velmorDocMark : null;`;
    let mark = null;
    let since = 0;
    for (;;) {
      let now = null;
      try {
        now = await this.execute(probe);
      } catch {
        now = null;
      }
      if (now && now === mark) {
        if (Date.now() - since >= quietMs) return;
      } else {
        mark = now;
        since = Date.now();
      }
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} to settle`);
      await sleep(100);
    }
  }

  /** The first element matching a CSS selector, waiting up to `timeoutMs` for it to appear. */
  async find(css, { timeoutMs = 20_000 } = {}) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      try {
        const found = await this.command("POST", "/element", {
          using: "css selector",
          value: css,
        });
        return Object.values(found)[0];
      } catch (error) {
        if (Date.now() > deadline)
          throw new Error(`no element ${css}: ${error.message}`);
      }
      await sleep(100);
    }
  }

  /** Types `text` into the element matching `css`, as a user would (key events, not a value poke). */
  async type(css, text) {
    const element = await this.find(css);
    await this.command("POST", `/element/${element}/value`, { text });
  }

  async click(css) {
    const element = await this.find(css);
    await this.command("POST", `/element/${element}/click`, {});
  }

  async delete() {
    await request(
      this.base,
      "DELETE",
      `/session/${this.id}`,
      undefined,
      10_000,
    );
  }
}
