/**
 * The one error form of a failed service call. Its message is what a user may read: the status and
 * the service's own words ("409 已审核的订单不能删除"), never the raw answer or the path; `detail`
 * keeps the full form for logs.
 */
export class ApiError extends Error {
  readonly status: number;
  readonly path: string;
  /** The answer parsed as JSON, or undefined when it was not JSON. */
  readonly responseBody: unknown;
  /** The answer as it came (may be empty). */
  readonly bodyText: string;
  /** The service's message (or the status text when it gave none). */
  readonly serviceMessage: string;
  /** "API {status} {path}: {body or status text}", for logs. */
  readonly detail: string;

  constructor(status: number, path: string, bodyText: string, statusText: string, responseBody?: unknown) {
    const said = readableAnswer(bodyText, responseBody) || statusText;
    super(said ? `${status} ${said}` : String(status));
    this.name = 'ApiError';
    this.status = status;
    this.path = path;
    this.responseBody = responseBody;
    this.bodyText = bodyText;
    this.serviceMessage = said;
    this.detail = `API ${status} ${path}: ${bodyText || statusText}`;
  }
}

export function isApiError(err: unknown): err is ApiError {
  return err instanceof ApiError;
}

export function parseJson(text: string): unknown {
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

const MESSAGE_KEYS = ['message', 'msg', 'error', 'detail'] as const;
/** Longer plain answers are pages or dumps, not messages. */
const MAX_PLAIN_ANSWER = 200;

/**
 * The service's own words in an answer: the first text field of a JSON object among `message`, `msg`,
 * `error`, `detail`; else a short plain text; else "".
 */
export function readableAnswer(bodyText: string, parsed: unknown = parseJson(bodyText)): string {
  if (parsed !== undefined) {
    if (typeof parsed === 'string') return parsed.trim();
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) {
      for (const key of MESSAGE_KEYS) {
        const value = (parsed as Record<string, unknown>)[key];
        if (typeof value === 'string' && value.trim()) return value.trim();
      }
    }
    return '';
  }
  const text = bodyText.trim();
  if (!text || text.length > MAX_PLAIN_ANSWER || /^</.test(text)) return '';
  return text;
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

/** "{what}: {failure}", the one sentence of every failed action ("Save failed: 500 仓库服务繁忙"). */
export function failureText(what: string, err: unknown): string {
  const reason = errorMessage(err).trim();
  return reason ? `${what}: ${reason}` : what;
}
