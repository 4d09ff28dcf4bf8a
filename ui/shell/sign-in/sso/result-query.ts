// The query of the SSO result route and what each machine reason means to the user.

export interface SsoResultQuery {
  ok: boolean;
  reason: string;
  ticket: string;
  email: string;
  returnTo: string;
}

export function parseSsoResult(search: string): SsoResultQuery {
  const params = new URLSearchParams(search.startsWith('?') ? search.slice(1) : search);
  return {
    ok: params.get('ok') === '1',
    reason: params.get('reason') ?? '',
    ticket: params.get('ticket') ?? '',
    email: params.get('email') ?? '',
    returnTo: params.get('returnTo') ?? '',
  };
}

export interface ReasonText {
  key: string;
  text: string;
}

export const LINKED_TEXT: ReasonText = { key: 'sso.success.linked', text: '飞书绑定成功' };
export const UNKNOWN_TEXT: ReasonText = { key: 'sso.errors.unknown', text: 'SSO 登录失败' };

const ERROR_TEXTS: Record<string, string> = {
  not_found: '该邮箱未加入企业花名册,请联系管理员添加员工后再登录',
  not_provisioned: '您的账号未在 velmor 开通,请联系管理员开启 JIT 自动开通或先手动添加员工',
  left: '员工已离职,无权登录',
  enterprise_disabled: '企业账号已停用,请联系商务恢复',
  no_company: '未找到该公司或企业未启用 SSO,请在登录页核对公司名称后重试',
  no_email: '飞书/钉钉/企微 未返回邮箱,无法定位员工',
  no_binding:
    '该账号尚未绑定 SSO:请先用密码登录;若你的邮箱与企业花名册一致,下次 SSO 登录将自动完成绑定,否则请联系管理员核对邮箱',
  provider_error: '第三方平台错误,请稍后重试或联系管理员',
  link_failed: '飞书绑定失败(该飞书账号可能已绑定其他用户)',
};

/** Every reason the page knows, for tests and for the browser test's table. */
export const ERROR_REASONS = Object.keys(ERROR_TEXTS);

/**
 * The error text of a reason; empty, unlisted and success reasons ("linked" on a failed result)
 * give the general failure text.
 */
export function errorTextOf(reason: string): ReasonText {
  return Object.hasOwn(ERROR_TEXTS, reason)
    ? { key: `sso.errors.${reason}`, text: ERROR_TEXTS[reason] }
    : UNKNOWN_TEXT;
}

/**
 * Where to continue inside the interface. Only a path of this interface is followed ("/" then not a
 * second slash or backslash, nothing the address parser would strip); anything else, including a
 * full address of another site, goes to "/", so a crafted result link cannot send the user away.
 */
export function safeReturnPath(returnTo: string): string {
  if (!returnTo.startsWith('/') || returnTo[1] === '/' || returnTo[1] === '\\') return '/';
  // Tabs and line breaks vanish while an address is parsed, which could turn "/\t/x" into "//x".
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f\s]/.test(returnTo)) return '/';
  const base = 'http://app.invalid';
  try {
    return new URL(returnTo, base).origin === base ? returnTo : '/';
  } catch {
    return '/';
  }
}
