// Start-up of the host to a usable screen, side by side with a bare WebKitGTK window (the floor).
//
//   node measure.mjs --host <bin> --floor <bin> --session <bin> --sandbox <bin> [--pairs 20]
//                    [--only first,returning,signed-in]
//
// Three starts, each as a user meets it:
//   first      a fresh profile: the sign-in form, taking typing and Enter (the interface's own form,
//              not the one the page draws before its script runs);
//   returning  a profile with a login history (no form drawn ahead): the sign-in form, likewise;
//   signed-in  a shared session present: the dashboard showing its figures, read from the sandbox.
// The floor is an empty page in a bare window, to its first frame. Each pair is one host start and
// one floor start, in alternating order, so both see the same machine; the starts of the three kinds
// are interleaved as well. Times are from spawning the program to the probe's report of the frame
// that shows the screen. Memory is the proportional (PSS) and private (USS) size of the program and
// every process it started, a second after the screen showed.
//
// Each verdict is taken on the median of the per-pair figures, with its 95% confidence interval
// from order statistics: "met" or "missed" only when the whole interval is on one side of the
// target, otherwise "unsure" (more pairs, or a quieter machine, will settle it).
import { spawn } from "node:child_process";
import {
  cpSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";

const { values: options } = parseArgs({
  options: {
    host: { type: "string" },
    floor: { type: "string" },
    session: { type: "string" },
    sandbox: { type: "string" },
    pairs: { type: "string", default: "20" },
    only: { type: "string", default: "first,returning,signed-in" },
  },
});
for (const name of ["host", "floor", "session", "sandbox"]) {
  if (!options[name]) {
    console.error(
      "usage: node measure.mjs --host <bin> --floor <bin> --session <bin> --sandbox <bin> [--pairs n] [--only kinds]",
    );
    process.exit(2);
  }
}
const PAIRS = Math.max(3, Number.parseInt(options.pairs, 10) || 20);
const TIMEOUT_MS = 60_000;
const MEMORY_SETTLE_MS = 1000;
const PASSWORD = process.env.VELMOR_DEMO_PASSWORD ?? "velmor-demo";

const TARGETS = {
  first: { ratio: 1.3 },
  returning: { ratio: 1.3 },
  "signed-in": { ratio: 2, overMB: 80 },
};
const STARTS = {
  first: { screen: "sign-in", title: "first start to the sign-in form" },
  returning: {
    screen: "sign-in",
    title: "returning user to the sign-in form",
  },
  "signed-in": {
    screen: "figures",
    title: "signed-in start to the dashboard's figures",
  },
};
const kinds = options.only.split(",").filter((kind) => kind in STARTS);

const scratch = mkdtempSync(join(tmpdir(), "velmor-bench-"));
const children = new Set();
const cleanUp = () => {
  for (const child of children) killTree(child);
  rmSync(scratch, { recursive: true, force: true });
};
process.on("exit", cleanUp);
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.once(signal, () => process.exit(130));
}

function killTree(child) {
  try {
    process.kill(-child.pid, "SIGKILL");
  } catch {
    // already gone
  }
}

// --- processes and their memory ---------------------------------------------------------------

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

/** PSS and USS of a process in KiB (0 when it is gone). */
function memoryKiB(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const field = (name) =>
      Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(rollup)?.[1] ?? 0);
    return {
      pss: field("Pss"),
      uss: field("Private_Clean") + field("Private_Dirty"),
    };
  } catch {
    return { pss: 0, uss: 0 };
  }
}

/** The kind of process, for the breakdown: the program itself or one of the engine's helpers. */
function roleOf(pid, root) {
  if (pid === root) return "program";
  try {
    const name = readFileSync(`/proc/${pid}/comm`, "utf8").trim();
    if (/WebProc/i.test(name)) return "web";
    if (/NetworkPr/i.test(name)) return "network";
    return "other";
  } catch {
    return "other";
  }
}

function treeMemoryMB(root) {
  const toMB = (kib) => (kib * 1024) / 1e6;
  let pss = 0;
  let uss = 0;
  const byRole = {};
  for (const pid of descendants(root)) {
    const m = memoryKiB(pid);
    pss += m.pss;
    uss += m.uss;
    const role = roleOf(pid, root);
    byRole[role] = (byRole[role] ?? 0) + toMB(m.pss);
  }
  return { pssMB: toMB(pss), ussMB: toMB(uss), byRole };
}

/** Runs a program to its end; resolves to { code, stdout, stderr }. */
function run(program, args, env, input = "") {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, {
      env,
      stdio: ["pipe", "pipe", "pipe"],
    });
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (chunk) => (stdout += chunk));
    child.stderr.on("data", (chunk) => (stderr += chunk));
    child.stdin.on("error", () => {});
    child.stdin.end(input);
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`${program} did not end in time:\n${stderr}`));
    }, 30_000);
    child.once("exit", (code) => {
      clearTimeout(timer);
      resolve({ code, stdout, stderr });
    });
  });
}

// --- the sandbox the signed-in start reads from -------------------------------------------------

async function startSandbox() {
  const child = spawn(
    options.sandbox,
    [
      "--port",
      "0",
      "--data",
      ":memory:",
      "--token-ttl",
      "86400",
      "--origin",
      "velmor-app://localhost",
    ],
    { stdio: ["ignore", "pipe", "pipe"], detached: true },
  );
  children.add(child);
  const port = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(
      () => reject(new Error(`the sandbox did not start:\n${text}`)),
      15_000,
    );
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const match = /http:\/\/127\.0\.0\.1:(\d+)/.exec(text);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    child.once("exit", (code) =>
      reject(new Error(`the sandbox exited (${code})`)),
    );
  });
  return `http://127.0.0.1:${port}`;
}

/** A demo user's token set, as the session tool's `write` takes it. */
async function credentialFrom(origin) {
  const response = await fetch(`${origin}/api/v1/auth/headless-login`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({
      companyName: "demo",
      username: "admin",
      password: PASSWORD,
    }),
  });
  if (!response.ok)
    throw new Error(`sign-in at the sandbox: HTTP ${response.status}`);
  const answer = await response.json();
  return JSON.stringify({
    accessToken: answer.access_token,
    refreshToken: answer.refresh_token,
    expiresAt: Date.now() + answer.expires_in * 1000,
    orgId: answer.org_id,
    scopes: answer.scopes,
    updatedBy: "launcher",
  });
}

// --- one start ----------------------------------------------------------------------------------

/** A fresh set of folders for one start: runtime, session, data and cache. */
function profile(env) {
  const dir = mkdtempSync(join(scratch, "run-"));
  const folders = {
    dir,
    env: {
      ...env,
      XDG_RUNTIME_DIR: dir,
      XDG_DATA_HOME: join(dir, "data"),
      XDG_CACHE_HOME: join(dir, "cache"),
      VELMOR_SESSION_RUNTIME_DIR: join(dir, "session"),
    },
  };
  mkdirSync(folders.env.XDG_DATA_HOME);
  return folders;
}

/**
 * Starts a program and waits for the probe's report of `screen`; resolves to { ms, pageMs, pssMB,
 * ussMB, milestones }.
 */
function start(binary, env, screen) {
  const started = process.hrtime.bigint();
  const child = spawn(binary, [], {
    detached: true,
    stdio: ["ignore", "pipe", "pipe"],
    env: { ...env, VELMOR_STARTUP_PROBE: "1" },
  });
  children.add(child);
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const milestones = {};
  return new Promise((resolve, reject) => {
    const end = (error, result) => {
      clearTimeout(timer);
      killTree(child);
      children.delete(child);
      if (error) reject(error);
      else resolve(result);
    };
    const timer = setTimeout(
      () =>
        end(
          new Error(
            `${binary}: no "${screen}" within ${TIMEOUT_MS} ms (saw ${Object.keys(milestones).join(", ") || "nothing"})\n${stderr}`,
          ),
        ),
      TIMEOUT_MS,
    );
    let output = "";
    child.stdout.on("data", (chunk) => {
      const now = Number(process.hrtime.bigint() - started) / 1e6;
      output += chunk;
      const lines = output.split("\n");
      output = lines.pop();
      for (const line of lines) {
        const match = /^velmor-startup-probe: (\S+) page-ms=([\d.]*)/.exec(
          line,
        );
        if (!match || match[1] in milestones) continue;
        milestones[match[1]] = { ms: now, pageMs: Number(match[2]) || 0 };
        if (match[1] === screen) {
          setTimeout(() => {
            const memory = treeMemoryMB(child.pid);
            end(null, { ...milestones[screen], ...memory, milestones });
          }, MEMORY_SETTLE_MS);
        }
      }
    });
    child.once("exit", (code) =>
      end(
        new Error(`${binary} exited (${code}) before "${screen}"\n${stderr}`),
      ),
    );
  });
}

// --- statistics ---------------------------------------------------------------------------------

const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => {
  const s = sorted(values);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
};
const quantile = (values, q) => {
  const s = sorted(values);
  const at = (s.length - 1) * q;
  const low = Math.floor(at);
  return s[low] + (s[Math.min(low + 1, s.length - 1)] - s[low]) * (at - low);
};

/** A distribution-free 95% confidence interval of the median: ranks from the binomial(n, 1/2). */
function medianInterval(values) {
  const s = sorted(values);
  const n = s.length;
  const cdf = [];
  let p = 0;
  let term = 0.5 ** n;
  for (let k = 0; k <= n; k++) {
    p += term;
    cdf.push(p);
    term = (term * (n - k)) / (k + 1);
  }
  // The largest k with P(X < k) <= 2.5%: the interval runs from the k-th to the (n-k+1)-th value.
  let k = 0;
  while (k + 1 <= n && cdf[k] <= 0.025) k++;
  if (k === 0) return [s[0], s[n - 1]];
  return [s[k - 1], s[n - k]];
}

function verdict(values, target) {
  const [low, high] = medianInterval(values);
  if (high <= target) return "met";
  if (low > target) return "missed";
  return "unsure";
}

// --- the run ------------------------------------------------------------------------------------

const sandboxOrigin = await startSandbox();
const baseEnv = { ...process.env, VELMOR_SERVICE_ORIGIN: sandboxOrigin };
delete baseEnv.VELMOR_DEBUG;
const credential = kinds.includes("signed-in")
  ? await credentialFrom(sandboxOrigin)
  : null;

// The returning user's profile, made once and copied for every start.
let returningData;
if (kinds.includes("returning")) {
  const folders = profile(baseEnv);
  const history = JSON.stringify({
    records: [{ company: "demo", username: "admin" }],
    savedPasswords: {},
  });
  const seeded = await run(
    options.floor,
    [
      "--seed-storage",
      join(folders.env.XDG_DATA_HOME, "velmor-vezade"),
      "velmor_login_history",
      history,
    ],
    folders.env,
  );
  if (seeded.code !== 0)
    throw new Error(`seeding the returning profile failed:\n${seeded.stderr}`);
  returningData = folders.env.XDG_DATA_HOME;
}

async function hostStart(kind) {
  const folders = profile(baseEnv);
  try {
    if (kind === "returning")
      cpSync(returningData, folders.env.XDG_DATA_HOME, { recursive: true });
    if (kind === "signed-in") {
      const written = await run(
        options.session,
        ["write"],
        folders.env,
        credential,
      );
      if (written.code !== 0)
        throw new Error(`writing the session failed:\n${written.stderr}`);
    }
    const result = await start(options.host, folders.env, STARTS[kind].screen);
    // Guards the set-up: the first start draws the form ahead, the returning one does not.
    const drawnAhead = "start-screen" in result.milestones;
    if (kind === "first" && !drawnAhead)
      throw new Error("first start: the page drew no sign-in form ahead");
    if (kind === "returning" && drawnAhead)
      throw new Error(
        "returning start: the page drew the first-start form (no login history?)",
      );
    return result;
  } finally {
    rmSync(folders.dir, { recursive: true, force: true });
  }
}

async function floorStart() {
  const folders = profile(baseEnv);
  try {
    return await start(options.floor, folders.env, "first-paint");
  } finally {
    rmSync(folders.dir, { recursive: true, force: true });
  }
}

const results = Object.fromEntries(kinds.map((kind) => [kind, []]));
for (let i = 0; i < PAIRS; i++) {
  for (const [k, kind] of kinds.entries()) {
    const hostFirst = (i + k) % 2 === 0;
    const pair = {};
    for (const side of hostFirst ? ["host", "floor"] : ["floor", "host"]) {
      pair[side] = side === "host" ? await hostStart(kind) : await floorStart();
    }
    results[kind].push(pair);
  }
  process.stderr.write(`\rpair ${i + 1}/${PAIRS}`);
}
process.stderr.write("\n");

const f0 = (value) => value.toFixed(0);
const f2 = (value) => value.toFixed(2);
console.log(
  `start-up to a usable screen: ${PAIRS} alternating pairs each, host against the floor ` +
    `(an empty page in a bare window); medians, [interquartile range], {95% interval of the median}`,
);
for (const kind of kinds) {
  const pairs = results[kind];
  const host = pairs.map((p) => p.host);
  const floor = pairs.map((p) => p.floor);
  const ratios = pairs.map((p) => p.host.ms / p.floor.ms);
  const overMB = pairs.map((p) => p.host.pssMB - p.floor.pssMB);
  const ussRatios = pairs.map((p) => p.host.ussMB / p.floor.ussMB);
  const range = (values, digits = f0) =>
    `[${digits(quantile(values, 0.25))}–${digits(quantile(values, 0.75))}]`;
  const interval = (values, digits = f2) =>
    `{${medianInterval(values).map(digits).join("–")}}`;
  const times = (list) => list.map((r) => r.ms);
  const target = TARGETS[kind];
  console.log(`\n${STARTS[kind].title}`);
  console.log(
    `  floor ${f0(median(times(floor))).padStart(6)} ms ${range(times(floor))}`,
  );
  console.log(
    `  host  ${f0(median(times(host))).padStart(6)} ms ${range(times(host))}` +
      `  (${f0(median(host.map((r) => r.pageMs)))} ms of it in the page)`,
  );
  console.log(
    `  time   ${f2(median(ratios))}x the floor ${range(ratios, f2)} ${interval(ratios)}` +
      `  target <= ${target.ratio}x: ${verdict(ratios, target.ratio)}`,
  );
  let memory =
    `  memory ${f0(median(host.map((r) => r.pssMB)))} MB PSS against ${f0(median(floor.map((r) => r.pssMB)))} MB: ` +
    `+${f0(median(overMB))} MB ${range(overMB)} {${medianInterval(overMB).map(f0).join("–")}}; ` +
    `USS ${f2(median(ussRatios))}x`;
  if (target.overMB !== undefined)
    memory += `  target <= +${target.overMB} MB: ${verdict(overMB, target.overMB)}`;
  console.log(memory);
  const roles = (list) =>
    ["program", "web", "network", "other"]
      .map(
        (role) => `${role} ${f0(median(list.map((r) => r.byRole[role] ?? 0)))}`,
      )
      .join(", ");
  console.log(
    `  PSS by process (MB): host ${roles(host)}; floor ${roles(floor)}`,
  );
}
