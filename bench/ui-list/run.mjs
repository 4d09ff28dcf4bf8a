// First paint of the resource list page with 10,000 rows in headless Chromium; median of several runs.
// Usage: node bench/ui-list/run.mjs [--runs N] [--rows N] [--strict]
import http from 'node:http';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { buildBench } from './build.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(
  pathToFileURL(path.resolve(here, '../../e2e/node_modules/playwright-core/index.mjs')).href
);

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const RUNS = option('--runs', 7);
const ROWS = option('--rows', 10_000);
const TARGET_MS = 150;

const dist = await buildBench();
const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
};
const server = http.createServer(async (req, res) => {
  const url = new URL(req.url, 'http://localhost');
  const file = path.join(dist, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
  if (!file.startsWith(dist)) return res.writeHead(403).end();
  try {
    const body = await fs.readFile(file);
    res
      .writeHead(200, {
        'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
      })
      .end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = await fs.mkdtemp(path.join(os.tmpdir(), 'velmor-bench-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
  viewport: { width: 1400, height: 900 },
});

const cold = [];
const warm = [];
try {
  // One warm-up load so the script is compiled once, as in the desktop client.
  for (let i = 0; i <= RUNS; i++) {
    const page = await browser.newPage();
    await page.goto(`${origin}/?rows=${ROWS}`);
    const result = await page.waitForFunction(() => window.__benchResult, null, { timeout: 60_000 });
    const { coldMs, warmMs, rowsInDom } = await result.jsonValue();
    await page.close();
    if (i === 0) continue;
    cold.push(coldMs);
    warm.push(warmMs);
    console.log(
      `run ${i}: cold ${coldMs.toFixed(1)} ms, warm ${warmMs.toFixed(1)} ms (${rowsInDom} rows in the page)`,
    );
  }
} finally {
  await browser.close();
  server.close();
  await fs.rm(profile, { recursive: true, force: true });
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const coldMedian = median(cold);
const warmMedian = median(warm);
const verdict = warmMedian <= TARGET_MS ? 'within' : 'OVER';
console.log(
  `ui-list first paint, ${ROWS} rows, median of ${RUNS}: opened in a running interface ${warmMedian.toFixed(1)} ms ` +
    `(${verdict} target ${TARGET_MS} ms); first page of a fresh interface ${coldMedian.toFixed(1)} ms`,
);
const load = os.loadavg()[0];
if (load > os.cpus().length)
  console.log(`note: load average ${load.toFixed(1)} on ${os.cpus().length} cores; timings are inflated`);
if (args.includes('--strict') && warmMedian > TARGET_MS) process.exitCode = 1;
