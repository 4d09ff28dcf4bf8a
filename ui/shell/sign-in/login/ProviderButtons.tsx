import { useState, type CSSProperties } from 'react';
import { HOST_COMMANDS } from '../../host/commands';
import { useAuthText, useSessionRuntime } from '../context';
import { errorText } from '../host-queue';
import { DESKTOP_SSO_RESULT_LINK, SSO_PROVIDERS, ssoAuthorizeUrl, type SsoProvider } from './sso';

// Each provider's colour and a simple drawn mark (24 × 24); the button's name says which it is.
const LOGO: Record<SsoProvider, { colour: string; mark: string }> = {
  feishu: { colour: '#3370FF', mark: 'M3 12.5 21 4l-5.5 16-4-6.5z' },
  dingtalk: { colour: '#0089FF', mark: 'M6 4l12 5.5-6 1.5 3.5 3.5L8 20l2.5-5.5L6 12.5z' },
  wecom: {
    colour: '#07C160',
    mark: 'M10 4a7 6 0 1 0 0 12l3 2v-3a7 6 0 0 0-3-11zm7 8.5a5 4.5 0 0 1 0 8.5l-2 1.5v-2.2a5 4.5 0 0 1 2-7.8z',
  },
};

const TITLES: Record<SsoProvider, string> = {
  feishu: '使用飞书登录',
  dingtalk: '使用钉钉登录',
  wecom: '使用企业微信登录',
};

const PULSE = '@keyframes velmor-sso-pulse{0%,100%{opacity:1}50%{opacity:.45}}';

/**
 * The three SSO buttons. In a browser the whole page goes to the provider (the pressed button stays
 * pending meanwhile). In the desktop host the provider's pages open in the system browser instead:
 * outside pages never load in the window that can call host commands, and the result comes back as
 * a link of the desktop scheme.
 */
export function ProviderButtons({ company, onError }: { company: string; onError: (text: string) => void }) {
  const { http, host, navigate } = useSessionRuntime();
  const text = useAuthText();
  const [pending, setPending] = useState<SsoProvider | null>(null);

  const start = (provider: SsoProvider) => {
    if (pending) return;
    const slug = company.trim();
    if (!slug) {
      onError(text('login.ssoNeedCompany', '请先输入公司名称,再使用第三方账号登录'));
      return;
    }
    onError('');
    setPending(provider);
    if (!host.available) {
      navigate(ssoAuthorizeUrl(http.restBase, provider, slug, window.location.origin));
      return;
    }
    const url = ssoAuthorizeUrl(http.restBase, provider, slug, DESKTOP_SSO_RESULT_LINK);
    // The window stays: once the browser has the page, the buttons are free again.
    host.invoke(HOST_COMMANDS.openExternal, { url }).then(
      () => setPending(null),
      (error: unknown) => {
        setPending(null);
        onError(errorText(error));
      },
    );
  };

  return (
    <div style={{ display: 'flex', justifyContent: 'center', gap: 20 }}>
      <style>{PULSE}</style>
      {SSO_PROVIDERS.map((provider) => {
        const title = text(`loginWith.${provider}`, TITLES[provider]);
        const other = pending !== null && pending !== provider;
        const style: CSSProperties = {
          width: 44,
          height: 44,
          borderRadius: 12,
          border: 0,
          cursor: other ? 'not-allowed' : 'pointer',
          background: LOGO[provider].colour,
          color: '#fff',
          fontSize: 18,
          opacity: other ? 0.4 : 1,
          animation: pending === provider ? 'velmor-sso-pulse 1.2s ease-in-out infinite' : undefined,
        };
        return (
          <button
            key={provider}
            type="button"
            title={title}
            aria-label={title}
            aria-busy={pending === provider}
            disabled={other}
            style={style}
            onClick={() => start(provider)}
          >
            <svg
              aria-hidden
              width="24"
              height="24"
              viewBox="0 0 24 24"
              style={{ display: 'block', margin: 'auto' }}
            >
              <path d={LOGO[provider].mark} fill="currentColor" />
            </svg>
          </button>
        );
      })}
    </div>
  );
}
