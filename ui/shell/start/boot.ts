// The page's start script: a classic script that runs first thing in the page's head (so the first
// catalogues are requested at once) and starts the interface's own script. When the first screen
// is certainly sign-in, it shows the prerendered sign-in screen as soon as the first catalogues are
// in, long before the interface has loaded; the interface then takes it over, typed text included.
import { webStore } from '../sign-in/storage';
import { applyInterfaceFont } from '../theme/fonts';
import { applyDocumentTheme, DARK_QUERY } from '../theme/preference-values';
import type { Language } from '../i18n/languages';
import { handOverStartCatalogues, loadStartCatalogues } from './catalogues';
import { chooseStartScreen, type StartFacts } from './choose';
import {
  PRESSED_ATTRIBUTE,
  SIGN_IN_FIELDS,
  signInTemplateId,
  START_SCREEN_ATTRIBUTE,
  SUBMITTED_ATTRIBUTE,
} from './markers';

export function pageFacts(): StartFacts {
  const host = window.__VELMOR_HOST__;
  return {
    path: window.location.pathname,
    local: webStore(() => window.localStorage),
    window: webStore(() => window.sessionStorage),
    systemDark: window.matchMedia?.(DARK_QUERY).matches ?? false,
    host: host ? (host.startState ?? null) : undefined,
  };
}

function templates(): HTMLTemplateElement[] {
  return [...(document.getElementById('root')?.querySelectorAll('template') ?? [])];
}

/** Puts the prerendered sign-in screen of the language into #root; false if the page has none. */
export function showSignIn(language: Language): boolean {
  const root = document.getElementById('root');
  const chosen = templates().find((template) => template.id === signInTemplateId(language));
  const content = chosen?.content.cloneNode(true) as DocumentFragment | undefined;
  const first = content?.firstElementChild;
  if (!root || !content || !first) return false;
  first.setAttribute(START_SCREEN_ATTRIBUTE, 'sign-in');
  // Its buttons do nothing yet: the last one pressed is noted, and pressed again once the interface
  // has taken over (see takeover.ts).
  first.addEventListener('click', (event) => {
    const button = event.target instanceof Element ? event.target.closest('button') : null;
    const label = button?.getAttribute('aria-label');
    if (label) first.setAttribute(PRESSED_ATTRIBUTE, label);
  });
  followSignInForm(first);
  // What the interface sets on its first render, set now so the first frame is already the same.
  applyInterfaceFont();
  applyDocumentTheme('light');
  root.replaceChildren(content);
  return true;
}

/**
 * The prerendered form behaves as the interface's form will: Enter moves from the company to the user
 * name and on to the password, the submit button is enabled while the three fields are filled (by
 * typing, pasting or autofill), and the form's own submit event (Enter in the password field, or the
 * button) is noted, to be sent again once the interface has taken over.
 */
function followSignInForm(screen: Element): void {
  const form = screen.querySelector('form');
  if (!form) return;
  const fields = SIGN_IN_FIELDS.map((id) => screen.querySelector<HTMLInputElement>(`#${id}`));
  const button = form.querySelector<HTMLButtonElement>('button[type="submit"]');
  screen.addEventListener('input', () => {
    if (button) button.disabled = fields.some((field) => !field?.value);
  });
  screen.addEventListener('keydown', (event) => {
    if (!(event instanceof KeyboardEvent) || event.key !== 'Enter' || event.isComposing) return;
    const at = fields.findIndex((field) => field !== null && field === event.target);
    if (at < 0 || at === fields.length - 1) return;
    event.preventDefault();
    fields[at + 1]?.focus();
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    screen.setAttribute(SUBMITTED_ATTRIBUTE, '');
  });
}

/** How long the sign-in screen may wait for its catalogues before the interface starts as usual. */
export const CATALOGUE_WAIT_MS = 3000;

/**
 * Starts the page: when the first screen is certainly sign-in, the loading screen stays while the
 * first catalogues load, then the prerendered sign-in screen shows with them and the interface,
 * handed the catalogues, starts after its first frame. Otherwise, or when the catalogues fail, the
 * interface starts at once and loads them itself.
 */
export async function startPage(entry: string | undefined, facts: StartFacts = pageFacts()): Promise<void> {
  let shown = false;
  try {
    const screen = chooseStartScreen(facts);
    if (screen.kind === 'sign-in') {
      const loaded = await Promise.race([
        loadStartCatalogues(screen.language),
        new Promise<null>((resolve) => setTimeout(() => resolve(null), CATALOGUE_WAIT_MS)),
      ]);
      await documentParsed();
      if (loaded) {
        handOverStartCatalogues(loaded);
        shown = showSignIn(loaded.language);
      }
    }
  } finally {
    // The interface needs the whole page (#root) as well.
    await documentParsed();
    if (!shown) templates().forEach((template) => template.remove());
    if (entry) startInterface(entry, shown);
  }
}

/** Settles once the page has been parsed: the script runs from its head. */
function documentParsed(): Promise<void> {
  if (document.readyState !== 'loading') return Promise.resolve();
  return new Promise((resolve) =>
    document.addEventListener('DOMContentLoaded', () => resolve(), { once: true }),
  );
}

/**
 * Loads the interface's script. After a drawn start screen it waits for that screen's first frame:
 * evaluating the script occupies the page for a while, and the screen would otherwise wait for it.
 */
export function startInterface(entry: string, afterFirstFrame: boolean): void {
  const load = () => {
    const script = document.createElement('script');
    script.type = 'module';
    script.crossOrigin = '';
    script.src = entry;
    document.head.append(script);
  };
  if (afterFirstFrame) requestAnimationFrame(() => setTimeout(load, 0));
  else load();
}
