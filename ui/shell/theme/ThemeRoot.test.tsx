import { act, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { Empty, theme } from 'antd';
import dayjs from 'dayjs';
import { I18nextProvider } from 'react-i18next';
import { describe, expect, it } from 'vitest';
import { createTestI18n } from '../../test/i18n';
import { tints } from './palette';
import { ThemeRoot } from './ThemeRoot';

describe('ThemeRoot', () => {
  it('gives the kit and dates the texts of the current language and follows a switch', async () => {
    const i18n = createTestI18n({}, 'zh-CN');
    render(
      <I18nextProvider i18n={i18n}>
        <ThemeRoot>
          <Empty />
        </ThemeRoot>
      </I18nextProvider>,
    );
    expect((await screen.findAllByText('暂无数据')).length).toBeGreaterThan(0);
    expect(dayjs.locale()).toBe('zh-cn');

    await act(() => i18n.changeLanguage('en-US'));
    expect((await screen.findAllByText('No data')).length).toBeGreaterThan(0);
    expect(dayjs.locale()).toBe('en');

    await act(() => i18n.changeLanguage('zh-CN'));
    expect((await screen.findAllByText('暂无数据')).length).toBeGreaterThan(0);
    expect(dayjs.locale()).toBe('zh-cn');
  });

  it('mounts what it wraps once while texts arrive and languages change', async () => {
    let mounts = 0;
    function Counter() {
      useEffect(() => {
        mounts++;
      }, []);
      return <Empty />;
    }
    const i18n = createTestI18n({}, 'en-US');
    render(
      <I18nextProvider i18n={i18n}>
        <ThemeRoot>
          <Counter />
        </ThemeRoot>
      </I18nextProvider>,
    );
    await act(() => i18n.changeLanguage('zh-CN'));
    expect((await screen.findAllByText('暂无数据')).length).toBeGreaterThan(0);
    expect(mounts).toBe(1);
  });

  it.each([
    ['light', '#386B5A'],
    ['dark', '#9ACCB8'],
  ] as const)('uses the product colour and its tints as primary shades in %s mode', (mode, colour) => {
    function Probe() {
      const { token } = theme.useToken();
      return (
        <>
          <span data-testid="primary">{token.colorPrimary}</span>
          <span data-testid="primary-bg">{token.colorPrimaryBg}</span>
        </>
      );
    }
    render(
      <I18nextProvider i18n={createTestI18n()}>
        <ThemeRoot mode={mode}>
          <Probe />
        </ThemeRoot>
      </I18nextProvider>,
    );
    expect(screen.getByTestId('primary').textContent?.toUpperCase()).toBe(colour);
    // The lightest (light mode) or darkest (dark mode) of the ten tints backs primary surfaces.
    expect(screen.getByTestId('primary-bg').textContent).toBe(tints(colour, mode)[0]);
  });
});
