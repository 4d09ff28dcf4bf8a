// Signing in and out in the real host against the sandbox: the password form, the shared session
// changed from outside, and the two ways in from outside the window (a launcher hand-off ticket
// and an SSO result link), both delivered by a second start of the program.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { after, afterEach, before, beforeEach, describe, it } from "node:test";

import {
  APP_ORIGIN,
  binary,
  eventually,
  run,
  sessionCli,
  startHost,
} from "../lib/host.mjs";
import { startSandbox } from "../lib/sandbox.mjs";

const PASSWORD = process.env.VELMOR_DEMO_PASSWORD ?? "velmor-demo";
// The window under test is a copy started by the automation driver, and such copies hand over among
// themselves only: the second starts here are marked as automation starts too.
const AS_AUTOMATION = "--automation";
const ENTER = "\uE007";
const ADMIN_KEY = "u1001:1001";
const BUYER_KEY = "u1003:1001";

// The token set the interface keeps for this window, or null.
const PAGE_TOKENS = `return JSON.parse(sessionStorage.getItem('velmor_tokens') || 'null');`;
const SIGNED_IN = `return !!document.querySelector('[role="tablist"]');`;
const ON_LOGIN = `return !!document.getElementById('login-password') && !document.querySelector('[role="tablist"]');`;

function userKeyOf(tokens) {
  const payload = JSON.parse(
    Buffer.from(tokens.accessToken.split(".")[1], "base64url").toString(),
  );
  return `${payload.sub}:${tokens.orgId}`;
}

describe(
  "signing in through the real host",
  { skip: !process.env.DISPLAY && "needs a display" },
  () => {
    let sandbox;
    let host;

    /** The sandbox's token set for a demo user, shaped as the session tool's `write` expects. */
    const credentialOf = async (username) => {
      const response = await fetch(`${sandbox.apiBase}/auth/headless-login`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({
          companyName: "demo",
          username,
          password: PASSWORD,
        }),
      });
      assert.equal(response.status, 200, await response.clone().text());
      const answer = await response.json();
      const credential = {
        accessToken: answer.access_token,
        refreshToken: answer.refresh_token,
        idToken: answer.id_token ?? null,
        expiresAt: Date.now() + answer.expires_in * 1000,
        orgId: answer.org_id,
        scopes: answer.scopes,
        updatedBy: "launcher",
      };
      return { ...credential, userKey: userKeyOf(credential) };
    };

    const signInWithPassword = async () => {
      const { session } = host;
      await host.record("velmor-identity-changed");
      await session.waitFor(ON_LOGIN, { what: "the sign-in page" });
      await session.type("#login-company", `demo${ENTER}`);
      await session.type("#login-username", "admin");
      await session.type("#login-password", `${PASSWORD}${ENTER}`);
      await session.waitFor(SIGNED_IN, { what: "the signed-in shell" });
    };

    /**
     * Waits for the watcher's report of this window's own sign-in. The watcher polls every 2 s, so a
     * change undone within one poll is never reported: outside changes in these tests come after it.
     */
    const watcherSawSignIn = () =>
      eventually(
        async () => (await host.heard("velmor-identity-changed")).length > 0,
        {
          timeoutMs: 10_000,
          what: "the watcher's report of the sign-in",
        },
      );

    /** Waits until the shared session file belongs to `userKey` (or is gone, for null). */
    const sharedSessionOf = (userKey) =>
      eventually(() => (host.readSession()?.userKey ?? null) === userKey, {
        timeoutMs: 10_000,
        what: `the shared session of ${userKey}`,
      });

    before(async () => {
      assert.ok(existsSync(binary), `host binary missing: ${binary}`);
      assert.ok(existsSync(sessionCli), `session tool missing: ${sessionCli}`);
      sandbox = await startSandbox({ uiDir: null, origins: [APP_ORIGIN] });
    });

    beforeEach(async () => {
      await sandbox.admin.reset();
    });

    const stopHost = async () => {
      await host?.stop();
      host = undefined;
    };

    // Also after a failed test: a window left running would outlive the run and hold it open.
    afterEach(stopHost);

    after(async () => {
      await sandbox?.stop();
    });

    it("signs in with the password form and publishes the session under the user's key", async () => {
      host = await startHost(sandbox.baseUrl);
      await signInWithPassword();
      await sharedSessionOf(ADMIN_KEY);
      const stored = host.readSession();
      assert.equal(stored.orgId, "1001");
      assert.ok(stored.scopes.includes("launcher:vezade:read"));
      assert.equal(
        userKeyOf(await host.session.execute(PAGE_TOKENS)),
        ADMIN_KEY,
      );
      await stopHost();
    });

    it("signs in with keys typed on the first screen and Enter in the password field", async (t) => {
      host = await startHost(sandbox.baseUrl);
      const { session } = host;
      // Typing starts the moment a form shows: the prerendered one, unless the interface was quicker.
      const shown = await session.waitFor(
        `if (document.querySelector('[data-start-screen] #login-company')) return 'start';
         return (function () { ${ON_LOGIN} })() ? 'interface' : null;`,
        { intervalMs: 10, what: "the sign-in form" },
      );
      const prerendered = shown === "start";
      // One stream of key presses, as a quick user types: Enter moves on, and submits at the end.
      await session.type(
        "#login-company",
        `demo${ENTER}admin${ENTER}${PASSWORD}${ENTER}`,
      );
      t.diagnostic(
        prerendered
          ? "typed on the prerendered screen"
          : "typed after the take-over",
      );
      await session.waitFor(SIGNED_IN, {
        timeoutMs: 30_000,
        what: "the signed-in shell",
      });
      await sharedSessionOf(ADMIN_KEY);
      await stopHost();
    });

    it("signs the window out when the shared session is cleared from outside", async () => {
      host = await startHost(sandbox.baseUrl);
      await signInWithPassword();
      await sharedSessionOf(ADMIN_KEY);
      await watcherSawSignIn();
      const cleared = await run(sessionCli, ["clear"], host.env);
      assert.equal(cleared.code, 0, cleared.stderr);
      // The watcher polls about once a second; the window follows within a few seconds.
      await host.session
        .waitFor(ON_LOGIN, {
          timeoutMs: 5_000,
          what: "the sign-in page after the outside clear",
        })
        .catch(async (error) => {
          const page = await host.session.execute(
            `return { tokens: sessionStorage.getItem('velmor_tokens'), text: document.body.innerText.slice(0, 300) };`,
          );
          throw new Error(
            `${error.message}; page: ${JSON.stringify(page)}; file: ${JSON.stringify(host.readSession())}`,
          );
        });
      assert.equal(await host.session.execute(PAGE_TOKENS), null);
      await stopHost();
    });

    it("adopts another user's session written from outside and rebuilds for that user", async () => {
      host = await startHost(sandbox.baseUrl);
      await signInWithPassword();
      await sharedSessionOf(ADMIN_KEY);
      await watcherSawSignIn();
      const buyer = await credentialOf("buyer");
      const written = await run(
        sessionCli,
        ["write"],
        host.env,
        20_000,
        JSON.stringify(buyer),
      );
      assert.equal(written.code, 0, written.stderr);
      await eventually(
        async () =>
          userKeyOf(
            (await host.session.execute(PAGE_TOKENS)) ?? {
              accessToken: "x.e30.x",
            },
          ) === BUYER_KEY,
        {
          timeoutMs: 10_000,
          what: "the window to adopt the buyer's session",
        },
      );
      // The shell was rebuilt for the new user: its menu carries the buyer's name.
      const menuName = `return document.querySelector('[data-testid="display-name"]')?.textContent ?? null;`;
      await eventually(
        async () => (await host.session.execute(menuName)) === "张伟",
        {
          timeoutMs: 10_000,
          what: "the user menu of the buyer",
        },
      ).catch(async (error) => {
        throw new Error(
          `${error.message}; the menu reads ${await host.session.execute(menuName)}`,
        );
      });
      await stopHost();
    });

    it("signs in with a launcher ticket handed over by a second start", async () => {
      host = await startHost(sandbox.baseUrl);
      await host.session.waitFor(ON_LOGIN, { what: "the sign-in page" });
      const { ticket } = await sandbox.admin.mintHandoffTicket({
        company: "demo",
        username: "admin",
      });
      const second = await run(
        binary,
        [AS_AUTOMATION, `--handoff=${ticket}`],
        host.env,
      );
      assert.equal(second.code, 0, second.stderr);
      await host.session.waitFor(SIGNED_IN, {
        what: "the shell after the hand-off",
      });
      await sharedSessionOf(ADMIN_KEY);
      await stopHost();
    });

    it("refuses another user's ticket and leaves the shared session alone", async () => {
      host = await startHost(sandbox.baseUrl);
      await signInWithPassword();
      await sharedSessionOf(ADMIN_KEY);
      const before = host.readSession();
      // A one-shot pass-through rule on the exchange: once it is gone, the interface has called it.
      await sandbox.admin.injectFault({
        method: "POST",
        path: "*/auth/launcher-handoff",
        delayMs: 1,
      });
      const { ticket } = await sandbox.admin.mintHandoffTicket({
        company: "demo",
        username: "buyer",
      });
      const second = await run(
        binary,
        [AS_AUTOMATION, `--handoff=${ticket}`],
        host.env,
      );
      assert.equal(second.code, 0, second.stderr);
      await eventually(
        async () => (await sandbox.admin.listFaults()).length === 0,
        {
          timeoutMs: 10_000,
          what: "the interface to exchange the ticket",
        },
      );
      await new Promise((r) => setTimeout(r, 1500));
      assert.deepEqual(host.readSession(), before);
      assert.equal(
        userKeyOf(await host.session.execute(PAGE_TOKENS)),
        ADMIN_KEY,
      );
      assert.equal(await host.session.execute(SIGNED_IN), true);
      await stopHost();
    });

    it("opens the SSO result page for a result link from a second start and signs in", async () => {
      host = await startHost(sandbox.baseUrl);
      await host.session.waitFor(ON_LOGIN, { what: "the sign-in page" });
      const { ticket, email } = await sandbox.admin.mintSsoTicket({
        company: "demo",
        username: "admin",
      });
      const link = `velmor-supply://sso/result?ok=1&ticket=${encodeURIComponent(ticket)}&email=${encodeURIComponent(email)}`;
      const second = await run(binary, [AS_AUTOMATION, link], host.env);
      assert.equal(second.code, 0, second.stderr);
      await host.session.waitFor(SIGNED_IN, {
        timeoutMs: 20_000,
        what: "the shell after the SSO result",
      });
      await sharedSessionOf(ADMIN_KEY);
      await stopHost();
    });

    it("keeps a business link from a second start while signed out and opens it after sign-in", async () => {
      host = await startHost(sandbox.baseUrl);
      await host.session.waitFor(ON_LOGIN, { what: "the sign-in page" });
      const link =
        "velmor-supply://business?view=inventory&shopId=shop-1&sku=SKU-1";
      const second = await run(binary, [AS_AUTOMATION, link], host.env);
      assert.equal(second.code, 0, second.stderr);
      await host.session.waitFor(
        `return sessionStorage.getItem('ops-business-destination') === '/business?view=inventory&shopId=shop-1&sku=SKU-1';`,
        { what: "the business link kept for after sign-in" },
      );
      await signInWithPassword();
      await host.session.waitFor(
        `return !!document.querySelector('[data-testid="business-page"]');`,
        {
          what: "the business page in its tab",
        },
      );
      const selected = await host.session.execute(
        `return document.querySelector('[role="tab"][aria-selected="true"]')?.textContent ?? null;`,
      );
      assert.equal(selected, "business");
      assert.equal(
        await host.session.execute(
          `return sessionStorage.getItem('ops-business-destination');`,
        ),
        null,
      );
      await stopHost();
    });
  },
);
