// Builds the bench page with the UI's own toolchain and packages (bench/ui-list/dist).
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const ui = path.resolve(here, '../../ui');
const { build } = await import(pathToFileURL(path.join(ui, 'node_modules/vite/dist/node/index.js')).href);
const { default: react } = await import(
  pathToFileURL(path.join(ui, 'node_modules/@vitejs/plugin-react/dist/index.js')).href
);

// Packages are installed under ui/ only: resolve bare imports of the bench files from there.
const fromUi = {
  name: 'resolve-from-ui',
  enforce: 'pre',
  async resolveId(id, importer, options) {
    if (!importer || !importer.startsWith(here) || /^[./\0]/.test(id) || id.startsWith('/')) return null;
    return this.resolve(id, path.join(ui, 'index.html'), {
      ...options,
      skipSelf: true,
    });
  },
};

export async function buildBench() {
  await build({
    root: here,
    configFile: false,
    logLevel: 'warn',
    plugins: [fromUi, react()],
    build: {
      outDir: path.join(here, 'dist'),
      emptyOutDir: true,
      // BENCH_MINIFY=0 keeps names readable for profiling.
      minify: process.env.BENCH_MINIFY !== '0',
      target: 'es2022',
    },
  });
  return path.join(here, 'dist');
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  console.log(await buildBench());
}
