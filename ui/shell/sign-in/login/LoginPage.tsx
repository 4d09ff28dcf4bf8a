import { AutoComplete, Button, Divider, Input, type InputRef } from 'antd';
import { useCallback, useEffect, useRef, useState, type CSSProperties, type KeyboardEvent } from 'react';
import { useNavigate } from 'react-router';
import { useAuthText, useSessionRuntime } from '../context';
import { takeStartInput } from '../../start/takeover';
import { FULL_WINDOW } from '../fullWindow';
import { KEYS } from '../storage';
import { clearHistory, forgetPassword, readHistory, readSavedPassword, removeCompany } from './history';
import { passwordSignIn } from './password-sign-in';
import { ProviderButtons } from './ProviderButtons';
import { useSsoEnforced } from './useSsoEnforced';

const styles = {
  page: {
    ...FULL_WINDOW,
    background: 'radial-gradient(circle at 30% 20%, #14402a 0%, #0a1f12 60%)',
    color: '#e6f2ec',
  },
  card: {
    width: 380,
    padding: '32px 32px 24px',
    borderRadius: 12,
    background: 'rgba(255,255,255,0.04)',
    border: '1px solid rgba(154,204,184,0.18)',
  },
  label: { display: 'block', fontSize: 13, margin: '12px 0 4px', color: '#b7d3c6' },
  error: { color: '#ff7875', marginTop: 12 },
  muted: { fontSize: 12, color: '#8fb3a3', textAlign: 'center', marginTop: 8 },
  link: { color: '#9ACCB8', background: 'none', border: 0, padding: 0, cursor: 'pointer' },
  // The kit's disabled button is drawn for a light page; on this card its label would be unreadable
  // ("登录" before the fields are filled, "登录中..." while signing in).
  submitDisabled: {
    color: 'rgba(230,242,236,0.6)',
    background: 'rgba(255,255,255,0.08)',
    borderColor: 'rgba(154,204,184,0.3)',
  },
} satisfies Record<string, CSSProperties>;

function Logo() {
  return (
    <svg width="44" height="44" viewBox="0 0 44 44" aria-hidden>
      <rect width="44" height="44" rx="10" fill="#386B5A" />
      <path d="M11 13l11 19 11-19" stroke="#9ACCB8" strokeWidth="4" fill="none" strokeLinejoin="round" />
    </svg>
  );
}

export function LoginPage() {
  const runtime = useSessionRuntime();
  const { persistentStore, windowStore } = runtime;
  const text = useAuthText();
  const navigate = useNavigate();

  const [history, setHistory] = useState(() => readHistory(persistentStore));
  // Typed into the page's prerendered form before this one replaced it.
  const [typed] = useState(takeStartInput);
  const [company, setCompanyValue] = useState(
    () => typed?.['login-company'] ?? history.records[0]?.company ?? '',
  );
  const [username, setUsernameValue] = useState(
    () => typed?.['login-username'] ?? history.records[0]?.username ?? '',
  );
  const [password, setPassword] = useState(typed?.['login-password'] ?? '');
  const [passwordSaved, setPasswordSaved] = useState(false);
  const [showPassword, setShowPassword] = useState(false);
  const [companyOpen, setCompanyOpen] = useState(false);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const usernameRef = useRef<InputRef>(null);
  const passwordRef = useRef<InputRef>(null);
  // The pair the fields show now, so a late decryption for an older pair is dropped.
  const pair = useRef({ company, username, password });
  pair.current = { company, username, password };

  const ssoEnforced = useSsoEnforced(company.trim());

  const fillSavedPassword = useCallback(
    async (forCompany: string, forUser: string) => {
      if (!forCompany || !forUser) return;
      const saved = await readSavedPassword(persistentStore, windowStore, forCompany, forUser);
      const now = pair.current;
      if (saved === null || now.company !== forCompany || now.username !== forUser || now.password) return;
      setPassword(saved);
      setPasswordSaved(true);
    },
    [persistentStore, windowStore],
  );

  useEffect(() => {
    const first = readHistory(persistentStore).records[0];
    if (first) void fillSavedPassword(first.company, first.username);
  }, [persistentStore, fillSavedPassword]);

  // Follow history changes made in other windows.
  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      if (event.key === KEYS.loginHistory || event.key === null) setHistory(readHistory(persistentStore));
    };
    window.addEventListener('storage', onStorage);
    return () => window.removeEventListener('storage', onStorage);
  }, [persistentStore]);

  const changeCompany = (value: string) => {
    const recorded = history.records.find((r) => r.company === value)?.username ?? '';
    setCompanyValue(value);
    setUsernameValue(recorded);
    setPassword('');
    setPasswordSaved(false);
    pair.current = { company: value, username: recorded, password: '' };
    if (value && recorded) void fillSavedPassword(value, recorded);
  };

  const changeUsername = (value: string) => {
    setUsernameValue(value);
    setPassword('');
    setPasswordSaved(false);
  };

  const deleteCompany = (name: string) => {
    setHistory(removeCompany(persistentStore, name));
    if (name === company) {
      setCompanyValue('');
      setUsernameValue('');
      setPassword('');
      setPasswordSaved(false);
    }
  };

  const forgetSavedPassword = () => {
    forgetPassword(persistentStore, company, username);
    setPassword('');
    setPasswordSaved(false);
  };

  const clearAll = () => {
    clearHistory(persistentStore, windowStore);
    setHistory(readHistory(persistentStore));
    setCompanyValue('');
    setUsernameValue('');
    setPassword('');
    setPasswordSaved(false);
  };

  const submit = async () => {
    if (busy) return;
    if (!company.trim() || !username.trim() || !password.trim()) {
      setError(text('login.fillAll', '请填写完整信息'));
      return;
    }
    setError('');
    setBusy(true);
    try {
      const { askToSavePassword } = await passwordSignIn(
        {
          ...runtime,
          confirm: async (question) =>
            (await import('../../blocks/dialogs')).confirm({ title: question, kind: 'info' }),
          openShell: () => navigate('/', { replace: true }),
        },
        { company, username, password },
        text('login.savePasswordPrompt', '是否保存密码到本设备？'),
      );
      void askToSavePassword();
    } catch (failure) {
      setError((failure instanceof Error && failure.message) || text('login.loginFailed', '登录失败,请重试'));
    } finally {
      setBusy(false);
    }
  };

  const onEnter = (next: () => void) => (event: KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      next();
    }
  };

  const companyPlaceholder = text('login.companyPlaceholder', '请输入公司名称');
  const companyInput =
    history.records.length === 0 ? (
      <Input
        id="login-company"
        value={company}
        placeholder={companyPlaceholder}
        autoComplete="organization"
        onChange={(e) => changeCompany(e.target.value)}
        onKeyDown={onEnter(() => usernameRef.current?.focus())}
      />
    ) : (
      <AutoComplete
        id="login-company"
        style={{ width: '100%' }}
        value={company}
        placeholder={companyPlaceholder}
        open={companyOpen}
        onFocus={() => setCompanyOpen(true)}
        onBlur={() => setCompanyOpen(false)}
        onChange={(value: string) => changeCompany(value ?? '')}
        onSelect={(value: string) => {
          changeCompany(value);
          setCompanyOpen(false);
        }}
        onInputKeyDown={onEnter(() => {
          setCompanyOpen(false);
          usernameRef.current?.focus();
        })}
        options={history.records.map((record) => ({
          value: record.company,
          label: (
            <span style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center' }}>
              <span>{record.company}</span>
              <button
                type="button"
                style={{ ...styles.link, color: '#999', fontSize: 16, lineHeight: 1 }}
                aria-label={text('login.deleteHistoryItem', '删除 {{company}} 的登录历史', {
                  company: record.company,
                })}
                onMouseDown={(e) => {
                  e.preventDefault();
                  e.stopPropagation();
                }}
                onClick={(e) => {
                  e.stopPropagation();
                  deleteCompany(record.company);
                }}
              >
                ×
              </button>
            </span>
          ),
        }))}
      />
    );

  const filled = company !== '' && username !== '' && password !== '';
  const submitDisabled = busy || !filled;

  return (
    <div style={styles.page}>
      <main style={styles.card} aria-label="Velmor Vezade">
        <header style={{ display: 'flex', gap: 12, alignItems: 'center', marginBottom: 16 }}>
          <Logo />
          <div>
            <h1 style={{ margin: 0, fontSize: 22, color: '#fff' }}>Velmor Vezade</h1>
            <div style={{ color: '#9ACCB8' }}>{text('appSubtitle', '供应链管理平台')}</div>
          </div>
        </header>

        <label style={styles.label} htmlFor="login-company">
          {text('login.company', '公司名称')}
        </label>
        {companyInput}

        {ssoEnforced ? (
          <p role="note" data-testid="sso-enforced" style={{ ...styles.muted, fontSize: 14, marginTop: 16 }}>
            {text('login.ssoEnforced', '该企业已启用强制 SSO 登录,请使用下方第三方账号登录')}
          </p>
        ) : (
          <form
            onSubmit={(e) => {
              e.preventDefault();
              void submit();
            }}
          >
            <label style={styles.label} htmlFor="login-username">
              {text('login.username', '用户名')}
            </label>
            <Input
              id="login-username"
              ref={usernameRef}
              value={username}
              autoComplete="username"
              placeholder={text('login.usernamePlaceholder', '请输入用户名')}
              onChange={(e) => changeUsername(e.target.value)}
              onBlur={() => {
                if (!password) void fillSavedPassword(company, username);
              }}
              onKeyDown={onEnter(() => passwordRef.current?.focus())}
            />

            <label style={styles.label} htmlFor="login-password">
              {text('login.password', '密码')}
            </label>
            <Input
              id="login-password"
              ref={passwordRef}
              type={showPassword ? 'text' : 'password'}
              value={password}
              autoComplete="current-password"
              placeholder={text('login.passwordPlaceholder', '请输入密码')}
              onChange={(e) => {
                setPassword(e.target.value);
                setPasswordSaved(false);
              }}
              suffix={
                <button
                  type="button"
                  style={{ ...styles.link, color: '#888' }}
                  aria-label={
                    showPassword
                      ? text('login.hidePassword', '隐藏密码')
                      : text('login.showPassword', '显示密码')
                  }
                  onClick={() => setShowPassword((shown) => !shown)}
                >
                  {showPassword ? '◡' : '◉'}
                </button>
              }
            />
            {passwordSaved && (
              <button
                type="button"
                style={{ ...styles.link, fontSize: 12, marginTop: 4 }}
                onClick={forgetSavedPassword}
              >
                {text('login.savedPasswordHint', '已保存密码 · 点击清除')}
              </button>
            )}

            {error && (
              <div role="alert" style={styles.error} data-testid="login-error">
                {error}
              </div>
            )}

            <Button
              type="primary"
              htmlType="submit"
              autoInsertSpace={false}
              block
              size="large"
              style={{ marginTop: 20, ...(submitDisabled ? styles.submitDisabled : {}) }}
              loading={busy}
              disabled={submitDisabled}
            >
              {busy ? text('login.signingIn', '登录中...') : text('login.signIn', '登录')}
            </Button>
          </form>
        )}

        <Divider plain style={{ color: '#8fb3a3', borderColor: 'rgba(154,204,184,0.2)' }}>
          {text('or', '或')}
        </Divider>
        <ProviderButtons company={company} onError={setError} />
        <p style={styles.muted}>{text('login.orUseSso', '使用第三方账号登录')}</p>

        <div style={{ display: 'flex', justifyContent: 'space-between', marginTop: 16, fontSize: 13 }}>
          <button type="button" style={styles.link} onClick={clearAll}>
            {text('login.clearHistory', '清除本设备登录历史')}
          </button>
          <a href="/register" style={{ color: '#9ACCB8' }}>
            {text('login.registerLink', '注册新企业账号 →')}
          </a>
        </div>
        <p style={{ ...styles.muted, marginTop: 20 }}>
          {text('login.dataProtected', '您的数据受 AES-256 加密保护')}
        </p>
        <p style={styles.muted}>© Velmor</p>
      </main>
    </div>
  );
}
