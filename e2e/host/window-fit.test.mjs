// The real host's window on a small screen with a window manager that draws a frame: the window,
// frame included, keeps within 90 % of the work area and is centred.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { binary, eventually } from "../lib/host.mjs";

const hasWindowManager = (() => {
  try {
    execFileSync("sh", [
      "-c",
      "command -v openbox && command -v xprop && command -v xwininfo",
    ]);
    return true;
  } catch {
    return false;
  }
})();

/** Starts a process and resolves once it has exited. */
function started(program, args, options) {
  const child = spawn(program, args, options);
  const exit = new Promise((resolve) => child.once("exit", resolve));
  return { child, stop: () => (child.kill("SIGTERM"), exit) };
}

describe(
  "the desktop host's window fit",
  {
    skip:
      (!process.env.DISPLAY && "needs a display") ||
      (!hasWindowManager &&
        "needs openbox and x11-utils (scripts/apt-packages.txt)"),
  },
  () => {
    const running = [];
    let scratch;
    let display;

    before(async () => {
      assert.ok(existsSync(binary), `host binary missing: ${binary}`);
      scratch = mkdtempSync(join(tmpdir(), "velmor-host-fit-"));
      // A screen of its own, of a common laptop size, with a window manager.
      const xvfb = started(
        "Xvfb",
        ["-displayfd", "3", "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
        { stdio: ["ignore", "ignore", "ignore", "pipe"] },
      );
      running.push(xvfb);
      display = await new Promise((resolve, reject) => {
        let text = "";
        xvfb.child.stdio[3].on("data", (chunk) => {
          text += chunk;
          if (text.includes("\n")) resolve(`:${text.trim()}`);
        });
        xvfb.child.once("exit", () => reject(new Error("Xvfb ended")));
      });
      running.push(
        started("openbox", ["--sm-disable"], {
          env: { ...process.env, DISPLAY: display, HOME: scratch },
          stdio: "ignore",
        }),
      );
      await eventually(
        () => xprop("-root", "_NET_SUPPORTING_WM_CHECK").includes("window id"),
        {
          what: "the window manager",
        },
      );
    });

    after(async () => {
      while (running.length) await running.pop().stop();
      if (scratch) rmSync(scratch, { recursive: true, force: true });
    });

    const xprop = (...args) => {
      try {
        return execFileSync("xprop", ["-display", display, ...args], {
          encoding: "utf8",
        });
      } catch {
        return "";
      }
    };

    /** The host window's outer rectangle (frame included), once the window manager framed it. */
    const outerRect = (pid) => {
      const ids =
        xprop("-root", "_NET_CLIENT_LIST").match(/0x[0-9a-f]+/g) ?? [];
      const id = ids.find((window) =>
        xprop("-id", window, "_NET_WM_PID").endsWith(` = ${pid}\n`),
      );
      if (!id) return null;
      const extents = xprop("-id", id, "_NET_FRAME_EXTENTS").match(
        /= (\d+), (\d+), (\d+), (\d+)/,
      );
      if (!extents) return null;
      const [left, right, top, bottom] = extents.slice(1).map(Number);
      const info = execFileSync("xwininfo", ["-display", display, "-id", id], {
        encoding: "utf8",
      });
      const field = (name) =>
        Number(info.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
      return {
        x: field("Absolute upper-left X") - left,
        y: field("Absolute upper-left Y") - top,
        width: field("Width") + left + right,
        height: field("Height") + top + bottom,
        frame: { left, right, top, bottom },
      };
    };

    it("keeps the framed window within the cap on 1366 × 768, centred", async () => {
      const host = started(binary, [], {
        env: {
          ...process.env,
          DISPLAY: display,
          // Loopback only: the page's requests must not leave the machine.
          VELMOR_SERVICE_ORIGIN: "http://127.0.0.1:9",
          VELMOR_SESSION_RUNTIME_DIR: join(scratch, "session"),
          XDG_RUNTIME_DIR: scratch,
          XDG_DATA_HOME: join(scratch, "data"),
          XDG_CACHE_HOME: join(scratch, "cache"),
        },
        stdio: "ignore",
      });
      running.push(host);
      // 90 % of 768 is 691 (the 16 px margins leave more); of 1366, 1229.
      const expected = {
        x: (1366 - 1229) >> 1,
        y: (768 - 691) >> 1,
        width: 1229,
        height: 691,
      };
      let last = null;
      try {
        await eventually(
          () => {
            last = outerRect(host.child.pid);
            if (!last || last.frame.top === 0) return false;
            const { x, y, width, height } = last;
            return (
              JSON.stringify({ x, y, width, height }) ===
              JSON.stringify(expected)
            );
          },
          // The page and its web process start first under a loaded machine.
          { timeoutMs: 20_000, what: "the framed window to fit" },
        );
      } catch (error) {
        throw new Error(`${error.message}; last seen ${JSON.stringify(last)}`, {
          cause: error,
        });
      }
    });
  },
);
