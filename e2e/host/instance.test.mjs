// The real host's single instance: what a second start does when the running copy cannot take it,
// and that copies started by the automation driver never take a user's start.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import {
  existsSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  readlinkSync,
  rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, it } from "node:test";

import { binary, eventually, run, startHost } from "../lib/host.mjs";

const TICKET = "0123456789abcdef0123456789ABCDEF01234567";

/** Whether the process listens on the Unix socket bound at `path` (it holds the instance claim). */
function listensOn(pid, path) {
  const inodes = new Set(
    readFileSync("/proc/net/unix", "utf8")
      .split("\n")
      .map((line) => line.trim().split(/\s+/))
      .filter((fields) => fields[7] === path)
      .map((fields) => fields[6]),
  );
  try {
    return readdirSync(`/proc/${pid}/fd`).some((fd) => {
      try {
        const target = readlinkSync(`/proc/${pid}/fd/${fd}`);
        return inodes.has(target.replace(/^socket:\[(\d+)\]$/, "$1"));
      } catch {
        return false;
      }
    });
  } catch {
    return false; // the process has ended
  }
}

/** A host started as a user starts it (no automation driver), with its exit and log. */
function startPlainHost(args, env) {
  const child = spawn(binary, args, {
    env,
    stdio: ["ignore", "ignore", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const exit = new Promise((resolve) =>
    child.once("exit", (code) => resolve(code)),
  );
  return {
    pid: child.pid,
    exit,
    stderr: () => stderr,
    exited: () => child.exitCode !== null || child.signalCode !== null,
    signal: (name) => child.kill(name),
  };
}

/** Waits until the host holds the instance claim of `socketPath`; fails at once if it ends. */
function untilListening(host, socketPath, what) {
  return eventually(
    () => {
      assert.ok(!host.exited(), `${what} ended:\n${host.stderr()}`);
      return listensOn(host.pid, socketPath);
    },
    { what: `${what} to hold the instance claim` },
  );
}

describe(
  "the desktop host's single instance",
  { skip: !process.env.DISPLAY && "needs a display" },
  () => {
    const cleanups = [];
    afterEach(async () => {
      while (cleanups.length) await cleanups.pop()();
    });

    it("gives up on a running copy that does not answer, without opening a window", async () => {
      assert.ok(existsSync(binary), `host binary missing: ${binary}`);
      const scratch = mkdtempSync(join(tmpdir(), "velmor-host-instance-"));
      cleanups.push(() => rmSync(scratch, { recursive: true, force: true }));
      const env = {
        ...process.env,
        // Loopback only: the page's requests must not leave the machine.
        VELMOR_SERVICE_ORIGIN: "http://127.0.0.1:9",
        VELMOR_SESSION_RUNTIME_DIR: join(scratch, "session"),
        XDG_RUNTIME_DIR: scratch,
        XDG_DATA_HOME: join(scratch, "data"),
        XDG_CACHE_HOME: join(scratch, "cache"),
      };
      const running = startPlainHost([], env);
      cleanups.push(async () => {
        running.signal("SIGCONT");
        running.signal("SIGTERM");
        await running.exit;
      });
      await untilListening(
        running,
        join(scratch, "velmor-vezade.sock"),
        "the first start",
      );

      running.signal("SIGSTOP");
      const second = await run(binary, [`--handoff=${TICKET}`], env);
      assert.equal(second.code, 1, second.stderr);
      assert.match(
        second.stderr,
        /Velmor Vezade is already running but did not take this start within \d+ s .*nothing was opened/,
      );
    });

    it("never hands a user's start to a copy started by the automation driver", async () => {
      const automated = await startHost("http://127.0.0.1:9");
      cleanups.push(() => automated.stop());
      await automated.record("launcher-handoff");

      const user = startPlainHost([`--handoff=${TICKET}`], automated.env);
      cleanups.push(async () => {
        user.signal("SIGTERM");
        await user.exit;
      });
      // An instance of its own, beside the automation copy.
      await untilListening(
        user,
        join(automated.env.XDG_RUNTIME_DIR, "velmor-vezade.sock"),
        "the user's start",
      );
      assert.deepEqual(await automated.heard("launcher-handoff"), []);
    });
  },
);
