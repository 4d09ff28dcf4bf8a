// The page's start screens. The sign-in screen is rendered at build time, in every language, with the
// interface's own components, and put into the page as templates; a small classic script, run while
// the page is parsed, shows the right one when sign-in is certainly the first screen. The form is
// then drawn with the page's first frame instead of after the interface's script has loaded.
import { createHash } from 'node:crypto';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import react from '@vitejs/plugin-react';
import { build, type Plugin } from 'vite';
import { kitStyles } from './kitStyles.ts';

const ROOT = resolve(import.meta.dirname, '..');
const LANGUAGES = ['zh-CN', 'en-US'] as const;

/** Where index.html takes the templates (inside #root) and the start script (first in its head). */
export const SCREENS_MARKER = '<!-- start screens -->';
export const SCRIPT_MARKER = '<!-- start script -->';

/** The interface's entry script as the build writes it into the page. */
const ENTRY_SCRIPT = /<script type="module" crossorigin src="([^"]+)"><\/script>/;

interface Prerendered {
  html: string;
  styles: string;
}
type PrerenderModule = {
  prerenderSignIn(language: string, catalogues: Record<string, unknown>): Promise<Prerendered>;
};

function catalogues(language: string): Record<string, unknown> {
  const dir = join(ROOT, 'public', 'locales', language);
  return Object.fromEntries(
    readdirSync(dir)
      .filter((file) => file.endsWith('.json'))
      .map((file) => [file.slice(0, -'.json'.length), JSON.parse(readFileSync(join(dir, file), 'utf8'))]),
  );
}

/** Builds the render module for Node, with every dependency bundled in, and loads it. */
async function loadPrerender(): Promise<{ module: PrerenderModule; done: () => void }> {
  const outDir = mkdtempSync(join(tmpdir(), 'velmor-prerender-'));
  await build({
    root: ROOT,
    configFile: false,
    logLevel: 'warn',
    plugins: [react(), kitStyles()],
    ssr: { noExternal: true },
    build: {
      ssr: join(ROOT, 'shell/start/prerender.tsx'),
      outDir,
      emptyOutDir: true,
      minify: false,
      rolldownOptions: { output: { format: 'es', entryFileNames: 'prerender.mjs' } },
    },
  });
  const module = (await import(pathToFileURL(join(outDir, 'prerender.mjs')).href)) as PrerenderModule;
  return { module, done: () => rmSync(outDir, { recursive: true, force: true }) };
}

/** The start script as one classic script: it runs before the interface's modules and imports nothing. */
async function buildStartScript(): Promise<string> {
  const output = await build({
    root: ROOT,
    configFile: false,
    logLevel: 'warn',
    build: {
      write: false,
      target: 'es2022',
      lib: { entry: join(ROOT, 'shell/start/start-script.ts'), formats: ['iife'], name: 'velmorStart' },
      rolldownOptions: { output: { charset: 'ascii' } },
    },
  });
  const chunks = (Array.isArray(output) ? output : [output]).flatMap((result) =>
    'output' in result ? result.output : [],
  );
  const chunk = chunks.find((item) => item.type === 'chunk');
  if (!chunk || chunk.type !== 'chunk') throw new Error('start script: no output');
  if (chunk.imports.length > 0)
    throw new Error(`start script must import nothing: ${chunk.imports.join(', ')}`);
  return chunk.code;
}

const template = (language: string, html: string) =>
  `<template id="start-sign-in-${language}">${html}</template>`;

export function startScreen(): Plugin {
  let screens = '';
  let styles = '';
  let scriptFile = '';
  return {
    name: 'velmor-start-screen',
    apply: 'build',
    async buildStart() {
      const { module, done } = await loadPrerender();
      try {
        const rendered = await Promise.all(
          LANGUAGES.map(async (language) => ({
            language,
            screen: await module.prerenderSignIn(language, catalogues(language)),
          })),
        );
        screens = rendered.map(({ language, screen }) => template(language, screen.html)).join('');
        // The theme's variables are the same in every language.
        styles = rendered[0].screen.styles;
      } finally {
        done();
      }
      const code = await buildStartScript();
      const hash = createHash('sha256').update(code).digest('base64url').slice(0, 8);
      scriptFile = `assets/start-screen-${hash}.js`;
      this.emitFile({ type: 'asset', fileName: scriptFile, source: code });
    },
    transformIndexHtml: {
      order: 'post',
      handler(html) {
        for (const marker of [SCREENS_MARKER, SCRIPT_MARKER]) {
          if (!html.includes(marker)) throw new Error(`index.html lacks "${marker}"`);
        }
        // The interface's script is started by the start script (see boot.ts); the page only
        // fetches it meanwhile. The start script comes before the style sheets, which would hold it
        // back until they are loaded.
        const entry = ENTRY_SCRIPT.exec(html);
        if (!entry) throw new Error('index.html: the interface script was not found');
        // Replaced through functions: a "$" in a text must not be read as a replacement pattern.
        return html
          .replace(entry[0], () => `<link rel="modulepreload" crossorigin href="${entry[1]}">`)
          .replace('</head>', () => `${styles}</head>`)
          .replace(SCREENS_MARKER, () => screens)
          .replace(SCRIPT_MARKER, () => `<script src="/${scriptFile}" data-entry="${entry[1]}"></script>`);
      },
    },
  };
}
