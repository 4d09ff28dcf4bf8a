// How the page's markup names its start screens; shared by the build, the start script and the
// interface that takes over from them.

/** The template holding the prerendered sign-in screen of a language. */
export const signInTemplateId = (language: string) => `start-sign-in-${language}`;

/** Set on the outermost element of a start screen the page drew before its script ran. */
export const START_SCREEN_ATTRIBUTE = 'data-start-screen';

/** Set on a start screen to the label of the button last pressed on it. */
export const PRESSED_ATTRIBUTE = 'data-start-pressed';

/** Set on a start screen whose form was submitted (Enter in the password field, or its button). */
export const SUBMITTED_ATTRIBUTE = 'data-start-submitted';

/** The sign-in form's fields, in the order Enter moves through them. */
export const SIGN_IN_FIELDS = ['login-company', 'login-username', 'login-password'] as const;
