#!/usr/bin/env node
// Checks that every translation key the interface asks for with a literal key either has an entry
// in its namespace's en-US and zh-CN catalogues or carries a default text at the call.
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

function argValue(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}

const uiDir = path.resolve(argValue('--ui') ?? path.join(repo, 'ui'));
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
  const found = { hasDefault: false, ns: undefined };
  if (!node) return found;
  if (literalText(node) !== undefined) return { ...found, hasDefault: true };
  if (!ts.isObjectLiteralExpression(node)) return found;
  for (const prop of node.properties) {
    // A spread may carry anything; it counts as a default only if it says so literally.
    if (!prop.name) continue;
    const name = ts.isIdentifier(prop.name) || ts.isStringLiteral(prop.name) ? prop.name.text : '';
    if (name === 'defaultValue') found.hasDefault = true;
    if (name === 'ns' && ts.isPropertyAssignment(prop)) found.ns = literalText(prop.initializer);
  }
  return found;
}

function checkFile(file, catalogues, offenders) {
  const text = readFileSync(file, 'utf8');
  if (!/\bt\(/.test(text)) return;
  const kind = file.endsWith('.tsx') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  const source = ts.createSourceFile(file, text, ts.ScriptTarget.Latest, true, kind);
  let scope = [DEFAULT_NS];
  const visit = (node) => {
    if (ts.isCallExpression(node)) {
      const declared = namespacesOf(node);
      if (declared) scope = declared;
      else if (isTranslateCall(node)) {
        const key = literalText(node.arguments[0]);
        if (key !== undefined) {
          const options = optionsOf(node.arguments[1]);
          let ns = options.ns ?? scope[0];
          let bareKey = key;
          const sep = key.indexOf(':');
          if (sep > 0 && KNOWN_NAMESPACES.has(key.slice(0, sep))) {
            ns = key.slice(0, sep);
            bareKey = key.slice(sep + 1);
          }
          if (!options.hasDefault) {
            const missing = LANGUAGES.filter((lng) => !catalogues[`${lng}/${ns}`]?.has(bareKey));
            if (missing.length > 0) {
              const { line } = source.getLineAndCharacterOfPosition(node.getStart());
              offenders.push(
                `${path.relative(repo, file)}:${line + 1}  ${ns}:${bareKey}  no default and missing in ${missing.join(', ')}`,
              );
            }
          }
        }
      }
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
}

const catalogues = loadCatalogues();
const offenders = [];
for (const file of sourceFiles(uiDir)) checkFile(file, catalogues, offenders);

for (const line of [...problems, ...offenders]) console.error(line);
if (problems.length + offenders.length > 0) {
  console.error(`check-i18n-keys: ${problems.length + offenders.length} problem(s)`);
  process.exit(1);
}
console.log('check-i18n-keys: every translation key has a catalogue entry or a default');
