// Hands the prerendered sign-in screen over to the interface: what was typed into it and where the
// caret was carry over to the interface's own form, which replaces it in one frame.
import {
  PRESSED_ATTRIBUTE,
  SIGN_IN_FIELDS as FIELDS,
  START_SCREEN_ATTRIBUTE,
  SUBMITTED_ATTRIBUTE,
} from './markers';
type Field = (typeof FIELDS)[number];

export interface StartInput {
  values: Record<Field, string>;
  /** The field that had the focus, with its selection. */
  focus: { id: Field; start: number | null; end: number | null } | null;
  /** The label of the button last pressed, which did nothing yet. */
  pressed: string | null;
  /** Whether the form was submitted, which did nothing yet either. */
  submitted: boolean;
}

let carried: StartInput['values'] | null = null;

/** Whether the page shows a start screen the interface has not taken over yet. */
export function startScreenShown(root: HTMLElement): boolean {
  return startScreen(root) !== null;
}

function startScreen(root: HTMLElement): Element | null {
  return root.querySelector(`:scope > [${START_SCREEN_ATTRIBUTE}]`);
}

/** Reads the start screen's fields; the sign-in form takes them with `takeStartInput`. */
export function captureStartInput(root: HTMLElement): StartInput | null {
  const screen = startScreen(root);
  if (!screen) return null;
  const field = (id: Field) => root.querySelector<HTMLInputElement>(`#${id}`);
  const values = Object.fromEntries(FIELDS.map((id) => [id, field(id)?.value ?? ''])) as StartInput['values'];
  const active = document.activeElement;
  const focused = FIELDS.find((id) => active !== null && active === field(id));
  const input = focused ? field(focused) : null;
  carried = values;
  return {
    values,
    focus: focused && input ? { id: focused, start: input.selectionStart, end: input.selectionEnd } : null,
    pressed: screen.getAttribute(PRESSED_ATTRIBUTE),
    submitted: screen.hasAttribute(SUBMITTED_ATTRIBUTE),
  };
}

/** The captured input, once: the first sign-in form starts with it. */
export function takeStartInput(): StartInput['values'] | null {
  const values = carried;
  carried = null;
  return values;
}

/**
 * Puts the caret back where it was, in the interface's form, presses the button pressed and submits
 * the form if it was submitted.
 */
export function finishTakeover(input: StartInput | null): void {
  if (input?.pressed) {
    const label = CSS.escape(input.pressed);
    document.querySelector<HTMLButtonElement>(`#root button[aria-label="${label}"]`)?.click();
  }
  const field = input?.focus ? document.getElementById(input.focus.id) : null;
  if (input?.focus && field instanceof HTMLInputElement) {
    field.focus();
    try {
      field.setSelectionRange(input.focus.start, input.focus.end);
    } catch {
      // Not every input type has a selection.
    }
  }
  if (input?.submitted) document.querySelector<HTMLFormElement>('#root form')?.requestSubmit();
}
