// Cold start to first paint and peak memory of the host against a bare WebKitGTK window.
//
//   node measure.mjs <host binary> <floor binary> [runs]
//
// Each run starts the program with VELMOR_STARTUP_PROBE=1 and a fresh data directory and waits for
// its probe lines: "first-paint" (the first frame of the interface, or of the sign-in screen the page
// draws before its script has run; a loading screen does not count) and "interactive" (the
// interface has taken over that screen; the same moment when the page drew none). At "interactive"
// it sums the peak resident memory (VmHWM) of the program and every process it started (the web and
// network processes). Runs alternate between the two programs so that both see the same machine
// state; medians are reported.
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [hostBinary, floorBinary, runsText = "7"] = process.argv.slice(2);
if (!hostBinary || !floorBinary) {
  console.error("usage: node measure.mjs <host binary> <floor binary> [runs]");
  process.exit(2);
}
const runs = Math.max(1, Number.parseInt(runsText, 10) || 7);
const TIMEOUT_MS = 60_000;

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return -1;
  }
}

function descendants(root) {
  const pids = readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .map(Number);
  const parents = new Map(pids.map((pid) => [pid, parentOf(pid)]));
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!tree.has(pid) && tree.has(parent)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  return [...tree];
}

function peakKiB(pid) {
  try {
    const match = /VmHWM:\s+(\d+) kB/.exec(
      readFileSync(`/proc/${pid}/status`, "utf8"),
    );
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

function runOnce(binary) {
  const data = mkdtempSync(join(tmpdir(), "velmor-bench-"));
  const started = process.hrtime.bigint();
  const child = spawn(binary, [], {
    detached: true,
    stdio: ["ignore", "pipe", "ignore"],
    env: {
      ...process.env,
      VELMOR_STARTUP_PROBE: "1",
      XDG_DATA_HOME: join(data, "data"),
      XDG_CACHE_HOME: join(data, "cache"),
      XDG_RUNTIME_DIR: data,
    },
  });
  const finish = () => {
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch {
      // already gone
    }
    rmSync(data, { recursive: true, force: true });
  };
  let firstPaintMs;
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      finish();
      reject(new Error(`${binary}: not interactive within ${TIMEOUT_MS} ms`));
    }, TIMEOUT_MS);
    let output = "";
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const at = (milestone) => {
        const match = new RegExp(
          `velmor-startup-probe: ${milestone} page-ms=([\\d.]*)`,
        ).exec(output);
        return match ? Number(match[1]) || 0 : undefined;
      };
      if (at("first-paint") !== undefined && firstPaintMs === undefined)
        firstPaintMs = Number(process.hrtime.bigint() - started) / 1e6;
      const interactivePageMs = at("interactive");
      if (interactivePageMs === undefined) return;
      const interactiveMs = Number(process.hrtime.bigint() - started) / 1e6;
      const kib = descendants(child.pid).reduce(
        (sum, pid) => sum + peakKiB(pid),
        0,
      );
      clearTimeout(timer);
      finish();
      // Page times are the page's own clock: from its navigation start to the reported frame.
      resolve({
        ms: firstPaintMs ?? interactiveMs,
        pageMs: at("first-paint") ?? interactivePageMs,
        interactiveMs,
        mib: kib / 1024,
      });
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`${binary} exited (${code}) before it was interactive`));
    });
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const results = { host: [], floor: [] };
for (let i = 0; i < runs; i++) {
  for (const [name, binary] of i % 2
    ? [
        ["floor", floorBinary],
        ["host", hostBinary],
      ]
    : [
        ["host", hostBinary],
        ["floor", floorBinary],
      ]) {
    results[name].push(await runOnce(binary));
  }
}

const summary = Object.fromEntries(
  Object.entries(results).map(([name, list]) => [
    name,
    {
      ms: median(list.map((r) => r.ms)),
      pageMs: median(list.map((r) => r.pageMs)),
      interactiveMs: median(list.map((r) => r.interactiveMs)),
      mib: median(list.map((r) => r.mib)),
    },
  ]),
);
const row = (name, { ms, pageMs, interactiveMs, mib }) =>
  `${name.padEnd(8)} ${ms.toFixed(0).padStart(7)} ms ${mib.toFixed(1).padStart(9)} MiB` +
  `   (${pageMs.toFixed(0)} ms of it in the page; interactive at ${interactiveMs.toFixed(0)} ms)`;
console.log(
  `start-up to first paint, median of ${runs} runs (host + web processes; memory at interactive)`,
);
console.log(row("floor", summary.floor));
console.log(row("host", summary.host));
// The targets: at most 1.3 times the floor's time and at most 60 MB (decimal) over its memory.
const ratio = summary.host.ms / summary.floor.ms;
const overMB = ((summary.host.mib - summary.floor.mib) * 1024 * 1024) / 1e6;
const verdict = (met) => (met ? "met" : "missed");
console.log(
  `ratio    ${ratio.toFixed(2)}x time (target <= 1.3x: ${verdict(ratio <= 1.3)}), ` +
    `${overMB.toFixed(1)} MB over the floor (target <= +60 MB: ${verdict(overMB <= 60)})`,
);
