import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { NAMESPACES } from '../shell/i18n';

const script = path.resolve(__dirname, '../../scripts/check-i18n-keys.mjs');
const dirs: string[] = [];

function fixture(files: Record<string, string>, catalogues: Record<string, unknown> = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), 'i18n-keys-'));
  dirs.push(dir);
  for (const lng of ['en-US', 'zh-CN']) {
    mkdirSync(path.join(dir, 'public/locales', lng), { recursive: true });
    for (const ns of NAMESPACES) {
      const content = catalogues[`${lng}/${ns}`] ?? {};
      writeFileSync(
        path.join(dir, 'public/locales', lng, `${ns}.json`),
        typeof content === 'string' ? content : JSON.stringify(content),
      );
    }
  }
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    writeFileSync(path.join(dir, name), text);
  }
  const run = spawnSync(process.execPath, [script, '--ui', dir], { encoding: 'utf8' });
  return { status: run.status, errors: run.stderr.split('\n').filter((l) => l.includes('  ')) };
}

afterAll(() => dirs.forEach((d) => rmSync(d, { recursive: true, force: true })));

describe('check-i18n-keys', { timeout: 30_000 }, () => {
  const both = { login: { company: 'x' } };
  const english = { login: { company: 'x', signIn: 'Sign in', or: 'or' } };

  it('accepts keys with entries in both catalogues or a default at the call', () => {
    const run = fixture(
      {
        'shell/ok.tsx': `
          const { t } = useTranslation('auth');
          t('login.company');
          t('login.signIn', { defaultValue: '登录' });
          t('login.or', '或');
          t(\`status.\${s}\`);
          t('groups.products', { ns: 'nav' });
          i18n.t('nav:groups.products');
        `,
        'shell/ok.test.tsx': `t('never.checked');`,
      },
      {
        'en-US/auth': english,
        'zh-CN/auth': both,
        'en-US/nav': { groups: { products: 'P' } },
        'zh-CN/nav': { groups: { products: '产品' } },
      },
    );
    expect(run.errors).toEqual([]);
    expect(run.status).toBe(0);
  });

  it('lists every key without a default that a catalogue lacks', () => {
    const run = fixture(
      {
        'products/page.tsx': `
          const { t } = useTranslation(['vezade-material', 'vezade-common']);
          t('list.title');
          t('actions.save', { ns: 'vezade-common' });
          t('auth:login.company');
          t('bell.title', { ns: 'common' });
          t('plain');
        `,
      },
      { 'en-US/auth': both, 'en-US/vezade-common': { actions: { save: 'Save' } } },
    );
    expect(run.status).toBe(1);
    expect(run.errors.map((l) => l.replace(/^.*?:\d+\s+/, ''))).toEqual([
      'vezade-material:list.title  no default and missing in en-US, zh-CN',
      'vezade-common:actions.save  no default and missing in zh-CN',
      'auth:login.company  no default and missing in zh-CN',
      'common:bell.title  no default and missing in en-US, zh-CN',
      'vezade-material:plain  no default and missing in en-US, zh-CN',
    ]);
    expect(run.errors[0]).toMatch(/products\/page\.tsx:3 /);
  });

  it('lists Chinese defaults without an English entry and Chinese written into the markup', () => {
    const run = fixture(
      {
        'shell/nav/Bell.tsx': `
          export function Bell() {
            const text = useNavText();
            const { t } = useTranslation('nav');
            return (
              <button aria-label={text('bell.name', '通知')} title="提示" data-note={'备注'}>
                {text('bell.clear', '清空')}
                {t('bell.all', { defaultValue: '全部' })}
                {t('bell.english', 'Mark all read')}
                {text(\`dynamic.\${key}\`, DEFAULTS[key])}
                未读
                {'条'}
              </button>
            );
          }
        `,
      },
      { 'en-US/nav': { bell: { clear: 'Clear' } }, 'zh-CN/nav': { bell: { clear: '清空' } } },
    );
    expect(run.status).toBe(1);
    expect(run.errors.map((l) => l.replace(/^.*?:\d+\s+/, ''))).toEqual([
      'nav:bell.name  Chinese default and missing in en-US',
      'Chinese text in the attribute title: 提示',
      'Chinese text in the attribute data-note: 备注',
      'nav:bell.all  Chinese default and missing in en-US',
      'Chinese text in the markup: 未读',
      'Chinese text in the markup: 条',
    ]);
  });

  it('lists keys of a Chinese catalogue without an English entry', () => {
    const run = fixture(
      {},
      {
        'zh-CN/vezade-purchase': { common: { loadFailMsg: '加载失败', queryBtn: '查询' } },
        'en-US/vezade-purchase': { common: { loadFailMsg: 'Load failed', extra: 'Only English' } },
      },
    );
    expect(run.status).toBe(1);
    expect(run.errors).toEqual([
      'public/locales/en-US/vezade-purchase.json  vezade-purchase:common.queryBtn  in zh-CN only',
    ]);
  });

  it('reports a catalogue that is not a JSON object of texts', () => {
    const run = fixture({}, { 'zh-CN/nav': '{"groups": ', 'en-US/nav': { groups: { products: 1 } } });
    expect(run.status).toBe(1);
  });
});
