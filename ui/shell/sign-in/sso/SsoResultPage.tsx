import { Button } from 'antd';
import { useEffect, useMemo, useState } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { useAuthText, useSessionRuntime } from '../context';
import { CENTRED_MESSAGE } from '../fullWindow';
import {
  LINKED_TEXT,
  errorTextOf,
  parseSsoResult,
  safeReturnPath,
  type SsoResultQuery,
} from './result-query';
import { ssoServices } from './services';

type View =
  { kind: 'processing' } | { kind: 'error'; message: string } | { kind: 'linked' } | { kind: 'success' };

/** An error given by the service or the session comes as text; a reason from the link by its key. */
type ErrorView = { text: string } | { key: string; text: string };

function firstView(query: SsoResultQuery): View {
  if (query.ok && !query.ticket && query.reason === 'linked') return { kind: 'linked' };
  if (!query.ok || !query.ticket) return { kind: 'error', message: '' };
  return { kind: 'processing' };
}

/** "/sso/result": the end of an enterprise sign-in, reachable signed in or not. */
export function SsoResultPage() {
  const { search } = useLocation();
  // A new result (another query) is a new page, with its own state.
  return <SsoResultView key={search} search={search} />;
}

function SsoResultView({ search }: { search: string }) {
  const runtime = useSessionRuntime();
  const text = useAuthText();
  const navigate = useNavigate();
  const query = useMemo(() => parseSsoResult(search), [search]);
  const [view, setView] = useState<View>(() => firstView(query));

  useEffect(() => {
    if (firstView(query).kind !== 'processing') return;
    let live = true;
    void ssoServices(runtime)
      .exchanges.open(query.ticket, query.returnTo, query.email)
      .then((outcome) => {
        if (!live) return;
        if (outcome.kind === 'failed') setView({ kind: 'error', message: outcome.message });
        // The sign-in happened before this window was reloaded: carry on where it went then.
        else if (outcome.replayed) navigate(outcome.target, { replace: true });
        else setView({ kind: 'success' });
      });
    return () => {
      live = false;
    };
  }, [runtime, query, navigate]);

  if (view.kind === 'success') return <main style={CENTRED_MESSAGE} data-testid="sso-result" />;

  if (view.kind === 'processing') {
    return (
      <main style={CENTRED_MESSAGE} data-testid="sso-result">
        <p role="status">{text('sso.processing', '正在完成 SSO 登录...')}</p>
      </main>
    );
  }

  if (view.kind === 'linked') {
    return (
      <main style={CENTRED_MESSAGE} data-testid="sso-result">
        <div>
          <p role="status" style={{ color: '#52c41a', fontSize: 16, marginBottom: 20 }}>
            {text(LINKED_TEXT.key, LINKED_TEXT.text)}
          </p>
          <Button
            type="primary"
            autoInsertSpace={false}
            onClick={() => navigate(safeReturnPath(query.returnTo), { replace: true })}
          >
            {text('sso.back', '返回')}
          </Button>
        </div>
      </main>
    );
  }

  const error: ErrorView = view.message ? { text: view.message } : errorTextOf(query.reason);
  return (
    <main style={CENTRED_MESSAGE} data-testid="sso-result">
      <div style={{ maxWidth: 460 }}>
        <p role="alert" style={{ color: '#ff4d4f', fontSize: 16, marginBottom: 8 }}>
          {'key' in error ? text(error.key, error.text) : error.text}
        </p>
        {query.email && (
          <p data-testid="sso-email" style={{ color: '#8c8c8c', marginBottom: 20 }}>
            {query.email}
          </p>
        )}
        <Button type="primary" onClick={() => runtime.navigate('/login')}>
          {text('sso.backToLogin', '返回登录')}
        </Button>
      </div>
    </main>
  );
}
