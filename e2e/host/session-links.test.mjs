// The real host's session commands, session watcher, start links and single instance, driven
// through WebKitWebDriver against the sandbox service.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { after, afterEach, before, describe, it } from "node:test";

import {
  APP_ORIGIN,
  binary,
  eventually,
  run,
  sessionCli,
  startHost,
} from "../lib/host.mjs";
import { startSandbox } from "../lib/sandbox.mjs";

describe(
  "the desktop host's session store and link intake",
  { skip: !process.env.DISPLAY && "needs a display" },
  () => {
    let sandbox;
    let host;

    before(async () => {
      assert.ok(existsSync(binary), `host binary missing: ${binary}`);
      assert.ok(existsSync(sessionCli), `session tool missing: ${sessionCli}`);
      sandbox = await startSandbox({ uiDir: null, origins: [APP_ORIGIN] });
    });

    // Also after a failed test: a window left running would outlive the run and hold it open.
    afterEach(async () => {
      await host?.stop();
      host = undefined;
    });

    after(async () => {
      await sandbox?.stop();
    });

    it("writes and reads the shared session and reports a clear made from outside", async () => {
      host = await startHost(sandbox.baseUrl);
      await host.record("velmor-session-changed");
      await host.record("velmor-identity-changed");
      const written = await host.invoke("write_session_credential", {
        accessToken: "at-e2e",
        refreshToken: "rt-e2e",
        idToken: null,
        expiresAt: Date.now() + 3_600_000,
        orgId: "org-e2e",
        userKey: "user-e2e",
        scopes: ["launcher:vezade:read"],
        updatedBy: "velmor-vezade",
        expectedSession: {
          accessToken: null,
          refreshToken: null,
          userKey: null,
          updatedAt: null,
        },
      });
      assert.deepEqual(written, { ok: true, value: null });
      assert.ok(existsSync(host.sessionFile));

      const read = await host.invoke("read_session_credential");
      assert.equal(read.ok, true);
      assert.equal(read.value.accessToken, "at-e2e");
      assert.equal(read.value.userKey, "user-e2e");
      assert.equal(read.value.loggedOut, false);

      const mistyped = await host.invoke("write_session_credential", {
        accessToken: "a",
        refreshToken: "r",
        expiresAt: "soon",
        scopes: [],
        updatedBy: "x",
      });
      assert.equal(mistyped.ok, false);
      assert.match(mistyped.error, /invalid args `expiresAt`/);

      // The watcher reports this process's own write too, with the new identity.
      await eventually(
        async () => (await host.heard("velmor-identity-changed")).length > 0,
        {
          what: '"velmor-identity-changed" after the write',
        },
      );
      await host.record("velmor-session-changed");
      const cleared = await run(sessionCli, ["clear"], host.env);
      assert.equal(cleared.code, 0, cleared.stderr);
      const heard = await eventually(
        async () => (await host.heard("velmor-session-changed")).length > 0,
        { what: '"velmor-session-changed" after the outside clear' },
      );
      assert.ok(heard);
      // The interface reacts to the change itself and may cause another one; all carry null.
      for (const payload of await host.heard("velmor-session-changed"))
        assert.equal(payload, null);
      assert.deepEqual(await host.invoke("save_cli_config", {}), {
        ok: false,
        error: "Command save_cli_config not found",
      });
      await host.stop();
      host = undefined;
    });

    it("tells each page load what the host holds then", async () => {
      host = await startHost(sandbox.baseUrl);
      const startState = () =>
        host.session.execute(
          "return { fresh: !window.__velmorBeforeReload, ...window.__VELMOR_HOST__.startState };",
        );
      assert.deepEqual(await startState(), {
        fresh: true,
        session: false,
        signInLinks: false,
      });

      // Another product signs in; the page is then loaded again (as after a sign-out or an SSO
      // result).
      const login = await fetch(`${sandbox.apiBase}/auth/headless-login`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({
          companyName: "demo",
          username: "admin",
          password: process.env.VELMOR_DEMO_PASSWORD ?? "velmor-demo",
        }),
      });
      assert.equal(login.status, 200, await login.clone().text());
      const answer = await login.json();
      const written = await run(
        sessionCli,
        ["write"],
        host.env,
        20_000,
        JSON.stringify({
          accessToken: answer.access_token,
          refreshToken: answer.refresh_token,
          expiresAt: Date.now() + answer.expires_in * 1000,
          orgId: answer.org_id,
          scopes: answer.scopes,
          updatedBy: "launcher",
        }),
      );
      assert.equal(written.code, 0, written.stderr);
      await host.session.execute("window.__velmorBeforeReload = true;");
      await host.session.command("POST", "/refresh", {});
      assert.deepEqual(await startState(), {
        fresh: true,
        session: true,
        signInLinks: false,
      });
      await host.stop();
      host = undefined;
    });

    it("queues the SSO result it was started with, for the page's first take", async () => {
      const link = "velmor-supply://sso/result?code=abc&state=x";
      host = await startHost(sandbox.baseUrl, [link]);
      // The page knew from its start that this is no plain sign-in.
      assert.deepEqual(
        await host.session.execute("return window.__VELMOR_HOST__.startState;"),
        { session: false, signInLinks: true },
      );
      assert.deepEqual(await host.invoke("deep_link_current"), {
        ok: true,
        value: [link],
      });
      // The interface itself takes the queue as it starts, so the query is either still queued
      // or already taken; it is never lost or queued twice, and no event announced it.
      const taken = await host.invoke("take_pending_sso_results");
      assert.equal(taken.ok, true);
      assert.ok(
        taken.value.length === 0 ||
          (taken.value.length === 1 && taken.value[0] === "code=abc&state=x"),
        JSON.stringify(taken.value),
      );
      assert.deepEqual(await host.invoke("take_pending_sso_results"), {
        ok: true,
        value: [],
      });
      await host.stop();
      host = undefined;
    });

    it("hands a second start's ticket to the running instance, leaving out an oversize link", async () => {
      host = await startHost(sandbox.baseUrl);
      await host.record("launcher-handoff");
      const ticket = "0123456789abcdef0123456789ABCDEF01234567";
      // Copies started by the automation driver hand over among themselves only.
      const oversize = `velmor-supply://business?view=${"x".repeat(70_000)}`;
      const second = await run(
        binary,
        ["--automation", oversize, `--handoff=${ticket}`],
        host.env,
      );
      assert.equal(second.code, 0, second.stderr);
      assert.match(second.stderr, /left out argument 1 \(70030 bytes\)/);
      const heard = await eventually(
        async () => {
          const tickets = await host.heard("launcher-handoff");
          return tickets.length > 0 && tickets;
        },
        { what: '"launcher-handoff" in the running instance' },
      );
      assert.deepEqual(heard, [ticket]);
      await host.stop();
      host = undefined;
    });
  },
);
