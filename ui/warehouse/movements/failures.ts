import { ApiError } from '../../shell/api';
import { RequestFailure, errorText } from '../../shell/blocks';

/** The service's own words: the `message` of a JSON answer, else the answer text. */
export function answerMessage(bodyText: string): string {
  try {
    const parsed: unknown = JSON.parse(bodyText);
    const message = (parsed as { message?: unknown } | null)?.message;
    if (typeof message === 'string' && message) return message;
  } catch {
    // not JSON: the text as it came
  }
  return bodyText.trim();
}

/** "{status} {message}" of a failed call, for the "… failed: {status}" notices. */
export function failureStatus(error: unknown): string {
  if (error instanceof RequestFailure) {
    const message = answerMessage(error.bodyText);
    return message ? `${error.status} ${message}` : String(error.status);
  }
  if (error instanceof ApiError) {
    const body = error.responseBody as { message?: unknown } | undefined;
    const message = typeof body?.message === 'string' ? body.message : '';
    return message ? `${error.status} ${message}` : String(error.status);
  }
  return errorText(error);
}
