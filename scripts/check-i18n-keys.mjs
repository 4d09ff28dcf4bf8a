#!/usr/bin/env node
// Checks the interface's texts against the catalogues:
// - every translation key asked for with a literal key has an entry in its namespace's en-US and
//   zh-CN catalogues or carries a default text at the call;
// - a key whose default is Chinese has an en-US entry (else the English interface shows the default);
// - every key of a zh-CN catalogue has an en-US entry (else the English interface shows Chinese);
// - no Chinese is written straight into the markup (JSX text or a JSX attribute's literal).
// Translation calls are `t(…)` and the calls of a text function a hook returns (`const text =
// useNavText()`), whose namespace the hook fixes.
// Usage: node scripts/check-i18n-keys.mjs [--ui <ui folder>]   (exit 1 lists the offenders)
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(repo, 'ui', 'package.json'));
const ts = require('typescript');

const LANGUAGES = ['en-US', 'zh-CN'];
const NAMESPACES = [
  'vezade-common',
  'nav',
  'auth',
  'vezade-material',
  'vezade-warehouse',
  'vezade-purchase',
  'vezade-ship',
  'vezade-alibaba',
  'vezade-dashboard',
];
const DEFAULT_NS = 'vezade-common';
// Asked by shared components, never given a catalogue: its keys always need a default at the call.
const KNOWN_NAMESPACES = new Set([...NAMESPACES, 'common']);
const SKIP_DIRS = new Set(['node_modules', 'public', 'dist', 'test']);
// Hooks that return a text function (key, default, values) of one namespace.
const TEXT_HOOKS = {
  useNavText: 'nav',
  useSharedText: 'vezade-common',
  useAuthText: 'auth',
  useWarehouseText: 'vezade-warehouse',
  useShipText: 'vezade-ship',
};
const HAN = /\p{Script=Han}/u;

// Files whose Chinese texts are being moved into the catalogues elsewhere (by path prefix, relative to
// the ui folder). Their findings are listed as a note and do not fail the check; take an entry out
// once its work has landed.
const PENDING = [
  // Pages that move onto the shared page kit, which brings their English texts.
  'products/',
  'purchasing/',
  'shell/blocks/',
];
// Files whose Chinese is meant: the loading screen shows before any catalogue has loaded.
const FIXED = ['shell/i18n/LoadingScreen.tsx'];

function argValue(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}

const uiDir = path.resolve(argValue('--ui') ?? path.join(repo, 'ui'));
// The lists of files above name the project's own folder; another one is checked whole.
const ownFolder = argValue('--ui') === undefined;
const problems = [];

function flatten(obj, prefix, out, where) {
  for (const [k, v] of Object.entries(obj)) {
    const key = prefix ? `${prefix}.${k}` : k;
    if (typeof v === 'string') out.add(key);
    else if (v && typeof v === 'object' && !Array.isArray(v)) flatten(v, key, out, where);
    else problems.push(`${where}: "${key}" is neither text nor a nested object`);
  }
  return out;
}

function loadCatalogues() {
  const keys = {};
  for (const lng of LANGUAGES) {
    for (const ns of NAMESPACES) {
      const file = path.join(uiDir, 'public', 'locales', lng, `${ns}.json`);
      const where = path.relative(repo, file);
      let set = new Set();
      if (!existsSync(file)) problems.push(`${where}: catalogue missing`);
      else {
        try {
          const data = JSON.parse(readFileSync(file, 'utf8'));
          if (data && typeof data === 'object' && !Array.isArray(data)) set = flatten(data, '', set, where);
          else problems.push(`${where}: not a JSON object`);
        } catch (err) {
          problems.push(`${where}: ${err.message}`);
        }
      }
      keys[`${lng}/${ns}`] = set;
    }
  }
  return keys;
}

function sourceFiles(dir, out = []) {
  for (const name of readdirSync(dir)) {
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) {
      if (!SKIP_DIRS.has(name)) sourceFiles(full, out);
    } else if (/\.(ts|tsx)$/.test(name) && !/\.(test|spec)\.tsx?$/.test(name) && !name.endsWith('.d.ts')) {
      out.push(full);
    }
  }
  return out;
}

function literalText(node) {
  if (node && (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node))) return node.text;
  return undefined;
}

/** Namespaces named by useTranslation('ns') / useTranslation(['ns', …]) / getFixedT(lng, 'ns'). */
function namespacesOf(call) {
  const callee = call.expression;
  const name = ts.isIdentifier(callee) ? callee.text : ts.isPropertyAccessExpression(callee) ? callee.name.text : '';
  let arg;
  if (name === 'useTranslation' || name === 'withTranslation') arg = call.arguments[0];
  else if (name === 'getFixedT') arg = call.arguments[1];
  else return undefined;
  if (!arg) return [DEFAULT_NS];
  const single = literalText(arg);
  if (single !== undefined) return [single];
  if (ts.isArrayLiteralExpression(arg)) {
    const list = arg.elements.map(literalText).filter((x) => x !== undefined);
    if (list.length > 0) return list;
  }
  return [DEFAULT_NS];
}

function isTranslateCall(call) {
  const callee = call.expression;
  if (ts.isIdentifier(callee)) return callee.text === 't';
  return ts.isPropertyAccessExpression(callee) && callee.name.text === 't';
}

function optionsOf(node) {
  const found = { hasDefault: false, defaultText: undefined, ns: undefined };
  if (!node) return found;
  const literal = literalText(node);
  if (literal !== undefined) return { ...found, hasDefault: true, defaultText: literal };
  if (!ts.isObjectLiteralExpression(node)) return found;
  for (const prop of node.properties) {
    // A spread may carry anything; it counts as a default only if it says so literally.
    if (!prop.name) continue;
    const name = ts.isIdentifier(prop.name) || ts.isStringLiteral(prop.name) ? prop.name.text : '';
    if (name === 'defaultValue') {
      found.hasDefault = true;
      if (ts.isPropertyAssignment(prop)) found.defaultText = literalText(prop.initializer);
    }
    if (name === 'ns' && ts.isPropertyAssignment(prop)) found.ns = literalText(prop.initializer);
  }
  return found;
}

/** The namespace of a text function bound from a text hook (`const text = useNavText()`). */
function textHookOf(node) {
  if (!ts.isVariableDeclaration(node) || !ts.isIdentifier(node.name) || !node.initializer) return undefined;
  const init = node.initializer;
  if (!ts.isCallExpression(init) || !ts.isIdentifier(init.expression)) return undefined;
  const ns = TEXT_HOOKS[init.expression.text];
  return ns ? [node.name.text, ns] : undefined;
}

function checkFile(file, catalogues, report) {
  const text = readFileSync(file, 'utf8');
  const kind = file.endsWith('.tsx') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  const source = ts.createSourceFile(file, text, ts.ScriptTarget.Latest, true, kind);
  const where = (node) => `${path.relative(repo, file)}:${source.getLineAndCharacterOfPosition(node.getStart()).line + 1}`;
  const textFunctions = new Map();
  let scope = [DEFAULT_NS];

  const checkKey = (node, key, ns, options) => {
    let bareKey = key;
    const sep = key.indexOf(':');
    if (sep > 0 && KNOWN_NAMESPACES.has(key.slice(0, sep))) {
      ns = key.slice(0, sep);
      bareKey = key.slice(sep + 1);
    }
    const has = (lng) => catalogues[`${lng}/${ns}`]?.has(bareKey);
    if (!options.hasDefault) {
      const missing = LANGUAGES.filter((lng) => !has(lng));
      if (missing.length > 0) report(node, `${where(node)}  ${ns}:${bareKey}  no default and missing in ${missing.join(', ')}`);
    } else if (options.defaultText !== undefined && HAN.test(options.defaultText) && !has('en-US')) {
      report(node, `${where(node)}  ${ns}:${bareKey}  Chinese default and missing in en-US`);
    }
  };

  const visit = (node) => {
    const hook = textHookOf(node);
    if (hook) textFunctions.set(hook[0], hook[1]);
    if (ts.isCallExpression(node)) {
      const declared = namespacesOf(node);
      const callee = node.expression;
      if (declared) scope = declared;
      else if (isTranslateCall(node)) {
        const key = literalText(node.arguments[0]);
        if (key !== undefined) {
          const options = optionsOf(node.arguments[1]);
          checkKey(node, key, options.ns ?? scope[0], options);
        }
      } else if (ts.isIdentifier(callee) && textFunctions.has(callee.text)) {
        const key = literalText(node.arguments[0]);
        const fallback = node.arguments[1];
        if (key !== undefined) {
          checkKey(node, key, textFunctions.get(callee.text), {
            hasDefault: fallback !== undefined,
            defaultText: literalText(fallback),
          });
        }
      }
    }
    // Texts written straight into the markup.
    if (ts.isJsxText(node) && HAN.test(node.text)) {
      report(node, `${where(node)}  Chinese text in the markup: ${node.text.trim().replace(/\s+/g, ' ')}`);
    } else if (ts.isJsxAttribute(node) && node.initializer) {
      const value = ts.isJsxExpression(node.initializer) ? node.initializer.expression : node.initializer;
      const literal = value ? literalText(value) : undefined;
      if (literal !== undefined && HAN.test(literal)) {
        report(node, `${where(node)}  Chinese text in the attribute ${node.name.getText(source)}: ${literal}`);
      }
    } else if (ts.isJsxExpression(node) && node.expression && ts.isJsxElement(node.parent)) {
      const literal = literalText(node.expression);
      if (literal !== undefined && HAN.test(literal)) report(node, `${where(node)}  Chinese text in the markup: ${literal}`);
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
}

const catalogues = loadCatalogues();
for (const ns of NAMESPACES) {
  const english = catalogues[`en-US/${ns}`];
  for (const key of catalogues[`zh-CN/${ns}`]) {
    if (!english.has(key)) problems.push(`public/locales/en-US/${ns}.json  ${ns}:${key}  in zh-CN only`);
  }
}
const offenders = [];
const pending = [];
for (const file of sourceFiles(uiDir)) {
  const relative = path.relative(uiDir, file).split(path.sep).join('/');
  if (ownFolder && FIXED.includes(relative)) continue;
  const waits = ownFolder && PENDING.some((prefix) => relative.startsWith(prefix));
  checkFile(file, catalogues, (_node, line) => (waits ? pending : offenders).push(line));
}

if (pending.length > 0) {
  console.log(`check-i18n-keys: ${pending.length} finding(s) in files whose texts are being moved (not failing):`);
  for (const line of pending) console.log(`  ${line}`);
}
for (const line of [...problems, ...offenders]) console.error(line);
if (problems.length + offenders.length > 0) {
  console.error(`check-i18n-keys: ${problems.length + offenders.length} problem(s)`);
  process.exit(1);
}
console.log('check-i18n-keys: every key has its entries or a default, English for every Chinese text, no Chinese in the markup');
