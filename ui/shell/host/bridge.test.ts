import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../test/fakeHost';
import {
  currentDeepLinks,
  emitHost,
  hostVersion,
  invokeHost,
  isInHost,
  listenHost,
  openExternal,
  raiseWindow,
} from './bridge';
import { HOST_COMMANDS, HOST_EVENTS } from './commands';

afterEach(() => {
  delete window.__VELMOR_HOST__;
  vi.restoreAllMocks();
});

describe('outside the desktop host', () => {
  it('skips every call and answers nothing', async () => {
    expect(isInHost()).toBe(false);
    await expect(invokeHost(HOST_COMMANDS.readSessionCredential)).resolves.toBeUndefined();
    await expect(hostVersion()).resolves.toBeUndefined();
    await expect(currentDeepLinks()).resolves.toEqual([]);
    await expect(raiseWindow()).resolves.toBeUndefined();
    await expect(openExternal('https://detail.1688.com/offer/1.html')).resolves.toBeUndefined();
    await expect(emitHost('x', 1)).resolves.toBeUndefined();
    const unlisten = await listenHost(HOST_EVENTS.sessionChanged, () => {});
    expect(() => unlisten()).not.toThrow();
  });
});

describe('inside the desktop host', () => {
  it('passes commands through and leaves rejections to the caller', async () => {
    const host = installFakeHost({ [HOST_COMMANDS.takePendingSsoResults]: () => ['ok=1&ticket=t'] });
    await expect(invokeHost(HOST_COMMANDS.takePendingSsoResults)).resolves.toEqual(['ok=1&ticket=t']);
    await expect(invokeHost('save_cli_config', { token: 't' })).rejects.toBe(
      'Command save_cli_config not found',
    );
    expect(host.invoked.map((c) => c.command)).toEqual(['take_pending_sso_results', 'save_cli_config']);
  });

  it('delivers events until unlistened', async () => {
    const host = installFakeHost();
    const seen: unknown[] = [];
    const unlisten = await listenHost(HOST_EVENTS.identityChanged, (p) => seen.push(p));
    host.fire(HOST_EVENTS.identityChanged, 'u1:42');
    unlisten();
    host.fire(HOST_EVENTS.identityChanged, null);
    expect(seen).toEqual(['u1:42']);
  });

  it('accepts a host whose listen answers the unlisten function directly', async () => {
    const off = vi.fn();
    window.__VELMOR_HOST__ = { invoke: async () => null, listen: () => off };
    (await listenHost('sso-result', () => {}))();
    expect(off).toHaveBeenCalled();
  });

  it('reads the version from the host property, else from the command', async () => {
    installFakeHost({}, { version: '0.1.4' });
    await expect(hostVersion()).resolves.toBe('0.1.4');
    installFakeHost({ [HOST_COMMANDS.appVersion]: () => '0.2.0' });
    await expect(hostVersion()).resolves.toBe('0.2.0');
  });

  it('raises the window step by step even when one step fails', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const host = installFakeHost({
      [HOST_COMMANDS.windowShow]: () => null,
      [HOST_COMMANDS.windowUnminimize]: () => {
        throw 'not minimised';
      },
      [HOST_COMMANDS.windowSetFocus]: () => null,
    });
    await raiseWindow();
    expect(host.invoked.map((c) => c.command)).toEqual([
      'window_show',
      'window_unminimize',
      'window_set_focus',
    ]);
  });

  it('answers only the string links present at start', async () => {
    installFakeHost({
      [HOST_COMMANDS.deepLinkCurrent]: () => ['velmor-vezade://business?view=inventory', 3, ''],
    });
    await expect(currentDeepLinks()).resolves.toEqual(['velmor-vezade://business?view=inventory']);
  });

  it('opens only web addresses externally', async () => {
    const host = installFakeHost({ [HOST_COMMANDS.openExternal]: () => null });
    await openExternal('https://auth.1688.com/authorize?x=1');
    await expect(openExternal('file:///etc/passwd')).rejects.toThrow('not a web address');
    await expect(openExternal('javascript:alert(1)')).rejects.toThrow('not a web address');
    expect(host.invoked).toEqual([
      { command: 'open_external', args: { url: 'https://auth.1688.com/authorize?x=1' } },
    ]);
  });
});
