// Accessibility and language checks of a page as it stands: axe-core run inside the page, and a
// look for Chinese in the interface's own texts of an English page.
import { createRequire } from 'node:module';

const AXE_SCRIPT = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

/** The violations of impact "serious" or "critical" on the page, each with a few of its elements. */
export async function seriousViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: AXE_SCRIPT });
  // Colours are checked as they rest: a button that has just left its disabled state is still
  // fading to its colours for a fifth of a second, and axe would read the colour in between. The
  // page's motion is stopped only while axe runs (dialogs wait for their animations to close).
  const still = await page.addStyleTag({ content: '*, *::before, *::after { transition: none !important; }' });
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      help: v.help,
      nodes: v.nodes.map((n) => `${n.target.join(' ')} — ${n.failureSummary.split('\n').slice(1).join(' ').trim()}`),
    }));
  });
  await still.evaluate((style) => style.remove());
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
}

/** One line per violation and element, for an assertion message. */
export function describeViolations(violations) {
  return violations
    .flatMap((v) => v.nodes.slice(0, 5).map((node) => `${v.id} (${v.impact}): ${node}`))
    .join('\n');
}

/**
 * The interface's own texts on the page that hold Chinese: visible text, and the placeholder,
 * accessible-name and tooltip attributes. Values from the service (table cells, chosen options,
 * what an input holds, the signed-in user's name) are data, not interface, and are not looked at.
 */
export function chineseChromeTexts(page) {
  return page.evaluate(() => {
    const HAN = /\p{Script=Han}/u;
    const DATA = [
      '.ant-table-tbody',
      '.ant-select-selection-item',
      '.ant-select-item-option',
      '[data-testid="user-menu"]',
      '[data-data-value]',
    ].join(',');
    const shown = (el) => el.checkVisibility?.({ checkOpacity: true, checkVisibilityCSS: true }) ?? true;
    const where = (el) => {
      const parts = [];
      for (let node = el; node && node !== document.body && parts.length < 4; node = node.parentElement) {
        const cls = typeof node.className === 'string' ? node.className.split(/\s+/)[0] : '';
        parts.unshift(node.tagName.toLowerCase() + (node.id ? `#${node.id}` : cls ? `.${cls}` : ''));
      }
      return parts.join(' > ');
    };
    const found = new Set();
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      const el = text.parentElement;
      if (!el || !HAN.test(text.data) || el.closest(DATA) || !shown(el)) continue;
      if (el.closest('script,style,noscript')) continue;
      found.add(`${where(el)}: ${text.data.trim()}`);
    }
    for (const el of document.body.querySelectorAll('[placeholder],[aria-label],[title],[alt]')) {
      if (el.closest(DATA) || !shown(el)) continue;
      for (const name of ['placeholder', 'aria-label', 'title', 'alt']) {
        const value = el.getAttribute(name);
        if (value && HAN.test(value)) found.add(`${where(el)} [${name}]: ${value}`);
      }
    }
    return [...found];
  });
}
