/** The one error form of a failed service call: "API {status} {path}: {body or status text}". */
export class ApiError extends Error {
  readonly status: number;
  readonly path: string;
  /** The answer parsed as JSON, or undefined when it was not JSON. */
  readonly responseBody: unknown;

  constructor(status: number, path: string, bodyText: string, statusText: string, responseBody?: unknown) {
    super(`API ${status} ${path}: ${bodyText || statusText}`);
    this.name = 'ApiError';
    this.status = status;
    this.path = path;
    this.responseBody = responseBody;
  }
}

export function isApiError(err: unknown): err is ApiError {
  return err instanceof ApiError;
}

function parseJson(text: string): unknown {
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** Builds the error for a non-success answer; a body that can't be read counts as empty. */
export async function apiErrorFromResponse(path: string, response: Response): Promise<ApiError> {
  let text = '';
  try {
    text = await response.text();
  } catch {
    text = '';
  }
  return new ApiError(response.status, path, text, response.statusText, parseJson(text));
}

/** The text to show for any failure. */
export function errorMessage(err: unknown): string {
  if (err instanceof Error) return err.message;
  if (typeof err === 'string') return err;
  try {
    return JSON.stringify(err) ?? String(err);
  } catch {
    return String(err);
  }
}
