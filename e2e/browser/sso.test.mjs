// Enterprise SSO in Chromium against the sandbox, whose simulated providers redirect back to the
// interface's "/sso/result" route: the provider buttons, every failure reason, and one exchange per
// ticket even when the result link is opened again.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { installBridge } from '../lib/app.mjs';

// Generous: the interface loads again after every provider round trip, on a machine that may be busy.
const WAIT_MS = 45_000;

/** Polls `condition` until it holds; fails after WAIT_MS. */
async function until(condition, what) {
  const deadline = Date.now() + WAIT_MS;
  while (!condition()) {
    assert.ok(Date.now() < deadline, `timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/**
 * Waits until the page has drawn a frame and run a task after it: whatever a handled event set off
 * (a route opened, a request sent, a host command called) has started by then.
 */
const pageSettled = (page) =>
  page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

const PROVIDERS = [
  ['feishu', '使用飞书登录'],
  ['dingtalk', '使用钉钉登录'],
  ['wecom', '使用企业微信登录'],
];

const REASONS = {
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
  unknown: 'SSO 登录失败',
  something_new: 'SSO 登录失败',
};

describe('enterprise SSO in a browser', () => {
  let server;
  const browsers = [];

  const freshPage = async () => {
    const browser = await launchBrowser();
    browsers.push(browser);
    const page = await browser.newPage();
    const exchanges = [];
    page.on('request', (request) => {
      if (request.method() === 'POST' && new URL(request.url()).pathname === '/api/v1/auth/sso/exchange') {
        exchanges.push(request.postDataJSON());
      }
    });
    const visited = [];
    page.on('framenavigated', (frame) => {
      if (frame === page.mainFrame()) visited.push(frame.url());
    });
    return { page, exchanges, visited, errors: collectPageErrors(page) };
  };

  const openLogin = async (page, company) => {
    await page.goto(`${server.baseUrl}/login`);
    await page.locator('#login-company').fill(company);
  };

  const signedIn = async (page) => {
    await page.getByRole('tablist').waitFor({ timeout: WAIT_MS });
    return page.evaluate(() => ({
      path: location.pathname,
      displayName: sessionStorage.getItem('velmor_display_name'),
      tokens: JSON.parse(sessionStorage.getItem('velmor_tokens') ?? 'null'),
    }));
  };

  const resultText = async (page) => {
    const alert = page.getByTestId('sso-result').getByRole('alert');
    await alert.waitFor({ timeout: WAIT_MS });
    return alert.textContent();
  };

  before(async () => {
    server = await startSandbox();
  });

  beforeEach(async () => {
    await server.admin.reset();
  });

  after(async () => {
    for (const browser of browsers) await browser.close();
    await server?.stop();
  });

  for (const [provider, button] of PROVIDERS) {
    it(`signs in through the ${provider} button, the simulated provider and "/sso/result"`, async () => {
      const { page, exchanges, visited, errors } = await freshPage();
      await openLogin(page, 'demo');
      await page.getByRole('button', { name: button }).click();
      const state = await signedIn(page);

      // The simulated provider redirects the whole page back to the result route with a ticket.
      const result = new URL(visited.find((url) => new URL(url).pathname === '/sso/result'));
      assert.equal(result.searchParams.get('ok'), '1');
      assert.equal(exchanges.length, 1);
      assert.equal(exchanges[0].ticket, result.searchParams.get('ticket'));
      assert.equal(exchanges[0].productId, 'vezade');
      assert.equal(state.path, '/');
      assert.equal(state.displayName, 'admin@demo.velmor.test');
      assert.ok(state.tokens.expiresAt > Date.now());
      assert.deepEqual(errors, []);
    });
  }

  it('shows the reason of a failed provider step with the e-mail, and goes back to sign-in', async () => {
    const { page, exchanges } = await freshPage();
    await openLogin(page, 'dormant');
    await page.getByRole('button', { name: '使用钉钉登录' }).click();
    assert.equal(await resultText(page), REASONS.enterprise_disabled);
    assert.equal(await page.getByTestId('sso-email').textContent(), 'admin@dormant.velmor.test');
    assert.equal(exchanges.length, 0);
    await page.getByRole('button', { name: '返回登录' }).click();
    await page.getByRole('button', { name: '登录', exact: true }).waitFor({ timeout: WAIT_MS });
    assert.equal(new URL(page.url()).pathname, '/login');
  });

  it('shows every reason the provider can give with its text and the e-mail', async () => {
    const { page } = await freshPage();
    await openLogin(page, 'demo');
    for (const [reason, text] of Object.entries(REASONS)) {
      const email = `${reason}@demo.velmor.test`;
      await server.admin.nextSso({ provider: 'wecom', reason, email });
      await page.goto(`${server.baseUrl}/login`);
      await page.locator('#login-company').fill('demo');
      await page.getByRole('button', { name: '使用企业微信登录' }).click();
      assert.equal(await resultText(page), text, reason);
      assert.equal(await page.getByTestId('sso-email').textContent(), email, reason);
    }
  });

  it('shows a linked account as a success with the way back', async () => {
    const { page } = await freshPage();
    await openLogin(page, 'demo');
    await server.admin.nextSso({ provider: 'feishu', reason: 'linked' });
    await page.getByRole('button', { name: '使用飞书登录' }).click();
    const status = page.getByTestId('sso-result').getByRole('status');
    await status.waitFor({ timeout: WAIT_MS });
    assert.equal(await status.textContent(), '飞书绑定成功');
    await page.getByRole('button', { name: '返回', exact: true }).click();
    await page.getByRole('button', { name: '登录', exact: true }).waitFor({ timeout: WAIT_MS });
  });

  it('exchanges a ticket once when its result link is opened twice', async () => {
    const { page, exchanges, errors } = await freshPage();
    const { ticket } = await server.admin.mintSsoTicket({});
    const link = `${server.baseUrl}/sso/result?ok=1&ticket=${ticket}&returnTo=%2F%2Fevil.test%2F`;
    await page.goto(link);
    const first = await signedIn(page);
    assert.equal(first.path, '/');

    await page.goto(link);
    const second = await signedIn(page);
    assert.equal(second.tokens.accessToken, first.tokens.accessToken);
    assert.equal(exchanges.length, 1);
    assert.equal(await page.getByTestId('sso-result').count(), 0);
    assert.deepEqual(errors, []);
  });

  it('shows the service message for a ticket that is no longer valid', async () => {
    const { page } = await freshPage();
    await page.goto(`${server.baseUrl}/sso/result?ok=1&ticket=${'0'.repeat(40)}&email=a%40b.test`);
    assert.equal(await resultText(page), 'SSO 票据无效、已过期或已使用');
    assert.equal(await page.getByTestId('sso-email').textContent(), 'a@b.test');
  });

  describe('inside a stand-in desktop host', () => {
    /** The host's side: the shared session, the two link queues and what the page asked for. */
    const newHost = () => ({ session: null, sso: [], handoffs: [], opened: [], writes: [] });

    function answerCommand(host, command, args) {
      switch (command) {
        case 'read_session_credential':
          return host.session ? { loggedOut: false, ...host.session } : null;
        case 'write_session_credential': {
          const { expectedSession: guard, ...written } = args;
          if (guard && (guard.accessToken ?? null) !== (host.session?.accessToken ?? null)) {
            throw new Error('session changed');
          }
          host.writes.push(written);
          host.session = { ...written, updatedAt: Date.now() };
          return null;
        }
        case 'take_pending_sso_results':
          return host.sso.splice(0);
        case 'take_pending_launcher_handoffs':
          return host.handoffs.splice(0);
        case 'open_external':
          host.opened.push(args.url);
          return null;
        default:
          throw new Error(`Command ${command} not found`);
      }
    }

    /** A page whose bridge answers from `host`; it survives the page's own reloads. */
    const hostPage = async (host) => {
      const opened = await freshPage();
      await opened.page.exposeBinding('__velmorHostInvoke', (_source, command, args) =>
        answerCommand(host, command, args ?? {}),
      );
      await opened.page.addInitScript(installBridge, server.baseUrl);
      const handoffs = [];
      opened.page.on('request', (request) => {
        if (new URL(request.url()).pathname === '/api/v1/auth/launcher-handoff') handoffs.push(request);
      });
      return { ...opened, handoffs };
    };

    /** A link reaching the running host: queued, and announced to the page. */
    const arrive = async (page, host, kind, value) => {
      (kind === 'sso-result' ? host.sso : host.handoffs).push(value);
      await page.evaluate(([event, payload]) => window.__fireHostEvent(event, payload), [kind, value]);
    };

    const userKeyOf = (accessToken, orgId) =>
      `${JSON.parse(Buffer.from(accessToken.split('.')[1], 'base64url').toString()).sub}:${orgId}`;

    it('opens the provider in the system browser and signs in from the returning link, once', async () => {
      const host = newHost();
      const { page, exchanges, errors } = await hostPage(host);
      await openLogin(page, 'demo');
      await page.getByRole('button', { name: '使用飞书登录' }).click();
      await until(() => host.opened.length > 0, 'the external opener');
      const authorize = new URL(host.opened[0]);
      assert.equal(authorize.origin + authorize.pathname, `${server.apiBase}/auth/sso/feishu/authorize`);
      assert.equal(authorize.searchParams.get('returnTo'), 'velmor-supply://sso/result');
      assert.equal(authorize.searchParams.get('slug'), 'demo');
      assert.equal(authorize.searchParams.get('app'), 'vezade');
      assert.equal(new URL(page.url()).pathname, '/login');

      // The system browser follows the provider back to the desktop scheme.
      const answer = await fetch(authorize, { redirect: 'manual' });
      const back = new URL(answer.headers.get('location'));
      assert.equal(`${back.protocol}//${back.host}${back.pathname}`, 'velmor-supply://sso/result');
      const query = back.search.slice(1);

      await arrive(page, host, 'sso-result', query);
      const state = await signedIn(page);
      assert.equal(state.displayName, 'admin@demo.velmor.test');
      assert.equal(host.session.accessToken, state.tokens.accessToken);
      assert.deepEqual(host.sso, []);

      // The same link announced again (a second start delivers it twice) after the reload.
      await arrive(page, host, 'sso-result', query);
      await until(() => host.sso.length === 0, 'the page to take the queued result');
      await pageSettled(page);
      assert.equal(exchanges.length, 1);
      assert.equal(await page.getByTestId('sso-result').count(), 0);
      assert.deepEqual(errors, []);
    });

    it('signs in with a queued hand-off ticket and does not replay it after a reload', async () => {
      const host = newHost();
      const { ticket } = await server.admin.mintHandoffTicket({});
      host.handoffs.push(ticket);
      const { page, handoffs } = await hostPage(host);
      await page.goto(`${server.baseUrl}/login`);
      const state = await signedIn(page);
      assert.equal(host.session.accessToken, state.tokens.accessToken);
      assert.equal(handoffs.length, 1);

      host.handoffs.push(ticket);
      await page.reload();
      await signedIn(page);
      await until(() => host.handoffs.length === 0, 'the page to take the queued ticket');
      await pageSettled(page);
      assert.equal(handoffs.length, 1);
    });

    it('refuses a hand-off for another user and leaves the shared session untouched', async () => {
      const host = newHost();
      const adminTicket = (await server.admin.mintHandoffTicket({ username: 'admin' })).ticket;
      const admin = await (
        await fetch(`${server.apiBase}/auth/launcher-handoff`, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify({ ticket: adminTicket, productId: 'vezade' }),
        })
      ).json();
      host.session = {
        accessToken: admin.access_token,
        refreshToken: admin.refresh_token,
        idToken: admin.id_token ?? null,
        expiresAt: admin.expires_at ?? Date.now() + admin.expires_in * 1000,
        orgId: admin.org_id,
        userKey: userKeyOf(admin.access_token, admin.org_id),
        scopes: admin.scopes,
        updatedAt: 1,
      };
      const stored = structuredClone(host.session);
      const { page, handoffs } = await hostPage(host);
      await page.goto(`${server.baseUrl}/login`);
      await signedIn(page);

      const { ticket } = await server.admin.mintHandoffTicket({ username: 'buyer' });
      await arrive(page, host, 'launcher-handoff', ticket);
      await until(() => handoffs.length > 0, 'the hand-off request');
      // Its answer read, refused, and nothing written to the host afterwards.
      await (await handoffs[0].response())?.finished();
      await pageSettled(page);
      assert.deepEqual(host.writes, []);
      assert.deepEqual(host.session, stored);
      const local = await page.evaluate(() => JSON.parse(sessionStorage.getItem('velmor_tokens')));
      assert.equal(local.accessToken, stored.accessToken);
    });
  });
});
