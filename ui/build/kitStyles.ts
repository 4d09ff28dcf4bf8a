// The kit's static stylesheet, split in two: what the screens before the navigation shell use
// (sign-in, the access gate, their dialogs), linked from the page itself, and everything else,
// loaded with the shell. A megabyte of styles the first screen does not use delays it.
//
// The kit injects each component's styles when the component first renders, so the order between
// different components' rules carries no meaning and a split by component keeps every rule's effect.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import postcss, { type ChildNode } from 'postcss';
import type { Plugin } from 'vite';

/** Component blocks (the class after "ant-") whose rules the first screens need. */
export const FIRST_SCREEN_BLOCKS = [
  'auto-complete',
  'btn',
  'divider',
  'empty',
  'input',
  'modal',
  'select',
  'space',
  'spin',
  'wave',
  // Motion classes: a dropdown whose leave animation has no styles stays open until a time-out.
  'fade',
  'move',
  'slide',
  'zoom',
] as const;

// Blocks that share a prefix with a first-screen block but are other components.
const OTHER_BLOCKS = ['input-number'];

/** The component a rule or at-rule styles: the block of the first kit class it names. */
function blockOf(node: ChildNode): string | undefined {
  const text = node.type === 'rule' ? node.selector : node.toString();
  return /\.ant-([a-z][a-z-]*)/.exec(text)?.[1];
}

function isFirstScreenBlock(block: string, first: readonly string[]): boolean {
  const owner = (list: readonly string[]) =>
    list.filter((b) => block === b || block.startsWith(`${b}-`)).sort((a, b) => b.length - a.length)[0];
  const mine = owner(first);
  const other = owner(OTHER_BLOCKS);
  return mine !== undefined && (other === undefined || other.length < mine.length);
}

/**
 * Splits a stylesheet: rules of the given blocks, and everything that names no component (theme
 * variables, resets, keyframes), go first; the other components' rules go to the rest.
 */
export function splitKitStyles(css: string, first: readonly string[] = FIRST_SCREEN_BLOCKS) {
  const root = postcss.parse(css);
  const firstRoot = postcss.root();
  const restRoot = postcss.root();
  root.each((node) => {
    const block = blockOf(node);
    (block === undefined || isFirstScreenBlock(block, first) ? firstRoot : restRoot).append(node.clone());
  });
  return { first: firstRoot.toString(), rest: restRoot.toString() };
}

const PREFIX = 'virtual:kit-styles/';

/** Serves "virtual:kit-styles/first.css" and "virtual:kit-styles/rest.css". */
export function kitStyles(): Plugin {
  let parts: { first: string; rest: string } | undefined;
  const load = () => {
    if (!parts) {
      const file = createRequire(import.meta.url).resolve('antd/dist/antd.css');
      parts = splitKitStyles(readFileSync(file, 'utf8'));
    }
    return parts;
  };
  return {
    name: 'velmor-kit-styles',
    resolveId(id) {
      return id.startsWith(PREFIX) ? `\0${id}` : undefined;
    },
    load(id) {
      if (!id.startsWith(`\0${PREFIX}`)) return undefined;
      const part = id.slice(PREFIX.length + 1);
      if (part === 'first.css') return load().first;
      if (part === 'rest.css') return load().rest;
      return undefined;
    },
  };
}
