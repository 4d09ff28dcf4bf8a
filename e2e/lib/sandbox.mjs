// Starts velmor-sandbox for an end-to-end test and drives its admin interface. The child process is
// always ended: by stop(), and otherwise when this Node process exits or is signalled.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const REPO_ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const READY_PATTERN = /http:\/\/127\.0\.0\.1:(\d+)/;
const children = new Set();

function killAll() {
  for (const child of children) child.kill('SIGKILL');
  children.clear();
}
process.on('exit', killAll);
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.once(signal, () => {
    killAll();
    process.kill(process.pid, signal);
  });
}

/** Path of the sandbox binary: VELMOR_SANDBOX_BIN, else $VELMOR_BUILD_DIR (default build/)/sandbox/velmor-sandbox. */
export function sandboxBinary() {
  if (process.env.VELMOR_SANDBOX_BIN) return process.env.VELMOR_SANDBOX_BIN;
  const buildDir = process.env.VELMOR_BUILD_DIR ?? path.join(REPO_ROOT, 'build');
  return path.join(buildDir, 'sandbox', 'velmor-sandbox');
}

/** The built interface the sandbox serves by default: VELMOR_UI_DIR, else assets/ when it holds index.html. */
function defaultUiDir() {
  if (process.env.VELMOR_UI_DIR) return process.env.VELMOR_UI_DIR;
  const assets = path.join(REPO_ROOT, 'assets');
  return existsSync(path.join(assets, 'index.html')) ? assets : undefined;
}

/**
 * Starts the sandbox on a free port with a throw-away state.
 * @param {object} [options]
 * @param {string|null} [options.uiDir] built UI to serve at "/" (default: see defaultUiDir; null: none)
 * @param {number} [options.tokenTtl] access-token lifetime in seconds
 * @param {string[]} [options.origins] extra origins allowed for CORS and SSO returns
 * @param {string} [options.demoPassword] password of the seed accounts
 * @param {string} [options.data] SQLite file instead of ":memory:"
 * @param {string[]} [options.args] further command-line arguments
 * @param {number} [options.readyTimeoutMs] how long to wait for the ready line (default 15 s)
 */
export async function startSandbox(options = {}) {
  const uiDir = options.uiDir === undefined ? defaultUiDir() : options.uiDir;
  const args = ['--port', '0', '--data', options.data ?? ':memory:'];
  if (uiDir) args.push('--ui-dir', uiDir);
  if (options.tokenTtl !== undefined) args.push('--token-ttl', String(options.tokenTtl));
  if (options.demoPassword !== undefined) args.push('--demo-password', options.demoPassword);
  for (const origin of options.origins ?? []) args.push('--origin', origin);
  args.push(...(options.args ?? []));

  const child = spawn(sandboxBinary(), args, { stdio: ['ignore', 'pipe', 'pipe'] });
  children.add(child);
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  child.once('exit', () => children.delete(child));

  let stderr = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  const port = await new Promise((resolve, reject) => {
    let stdout = '';
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`velmor-sandbox did not print its ready line in time:\n${stdout}${stderr}`));
    }, options.readyTimeoutMs ?? 15_000);
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const match = READY_PATTERN.exec(stdout);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    child.once('error', (err) => {
      clearTimeout(timer);
      reject(err);
    });
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`velmor-sandbox ended before it was ready (${code ?? signal}):\n${stdout}${stderr}`));
    });
  });
  // Keep draining so a chatty child never blocks on a full pipe.
  child.stdout.resume();

  const baseUrl = `http://127.0.0.1:${port}`;

  /** Calls the admin interface; answers the parsed JSON (or null for 204) and throws on failure. */
  async function request(method, adminPath, body) {
    const response = await fetch(`${baseUrl}/__admin${adminPath}`, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    if (!response.ok) throw new Error(`sandbox admin ${method} ${adminPath}: ${response.status} ${text}`);
    return text ? JSON.parse(text) : null;
  }

  const admin = {
    request,
    /** Everything back to the seed data; also clears faults, tickets, SSO outcomes and the TTL override. */
    reset: () => request('POST', '/reset'),
    /** → { ticket (40 hex), userId, orgId, expiresAt (ms) } */
    mintHandoffTicket: ({ company = 'demo', username = 'admin', ttlSeconds } = {}) =>
      request('POST', '/handoff-tickets', { company, username, ttlSeconds }),
    /** → { ticket, email }: an SSO ticket as if a provider had just signed the user in. */
    mintSsoTicket: ({ company = 'demo', username = 'admin' } = {}) =>
      request('POST', '/sso-tickets', { company, username }),
    /**
     * The next SSO authorize (of `provider`, or any) ends with `reason` (e.g. "not_found", "linked"), or
     * succeeds as `username` when no reason is given.
     */
    nextSso: ({ provider, reason, email, username } = {}) =>
      request('POST', '/sso/next', { provider, reason, email, username }),
    /**
     * The next `count` requests matching `method` ("*" for any) and the glob `path` answer `status` with
     * `body` (object → JSON, string → text), wait `delayMs` first, or lose their connection (`drop`).
     * → the rule with its `id`.
     */
    injectFault: ({ method = '*', path: pattern, count = 1, status, body, delayMs, drop } = {}) =>
      request('POST', '/faults', { method, path: pattern, count, status, body, delayMs, drop }),
    clearFaults: () => request('DELETE', '/faults'),
    listFaults: () => request('GET', '/faults'),
    /**
     * Stores a notification for a user (default demo/admin) and sends it on their event streams.
     * Fields: title (required), body, type, category, severity ("info" | "warning" | "critical"), data.
     */
    pushNotification: ({ company = 'demo', username = 'admin', ...fields }) =>
      request('POST', '/notifications', { company, username, ...fields }),
    /** Lifetime of access tokens issued from now on. */
    setTokenTtl: (seconds) => request('PUT', '/token-ttl', { seconds }),
    /** What GET /platform/release-train/current answers for `channel` (default "stable"). */
    setReleaseTrain: ({ channel = 'stable', train, components }) =>
      request('PUT', '/release-train', { channel, train, components }),
    state: () => request('GET', '/state'),
  };

  let stopped;
  async function stop() {
    stopped ??= (async () => {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 10_000);
        await exited;
        clearTimeout(timer);
      }
      children.delete(child);
      return exited;
    })();
    return stopped;
  }

  return { baseUrl, apiBase: `${baseUrl}/api/v1`, port, admin, stop, process: child };
}
