import { describe, expect, it } from 'vitest';
import { fakeApi } from '../../shell/blocks/testing';
import { shipRequests } from '../requests';
import { gatherPerCompany } from './gather';
import { registerBody, registerForm, type RegisterField } from './mapping';
import { rangeText, tierFor, type RateTier } from './tiers';

describe('register read / write mapping', () => {
  const fields: RegisterField[] = [
    { key: 'channelName', label: 'Name', required: true },
    { key: 'leadTimeDays', write: 'estimatedMaxDays', label: 'Lead', kind: 'number' },
    { key: 'remark', write: 'notes', label: 'Remark' },
    { key: 'provider', write: 'config.provider', label: 'Provider' },
    { key: 'appSecret', write: 'config.appSecret', label: 'Secret', keepWhenEmpty: true },
  ];

  it('fills the dialog from the read names, never with the secret', () => {
    const record = { channelName: 'A', leadTimeDays: 12, remark: 'r', appSecret: 'x' };
    expect(registerForm(fields, record)).toEqual({ channelName: 'A', leadTimeDays: '12', remark: 'r' });
  });

  it.each([
    [
      'a new record leaves empty fields out',
      false,
      { channelName: ' A ', remark: '', appSecret: '' },
      { channelName: 'A' },
    ],
    [
      'an edit sends cleared fields as null under the write names but keeps the secret out',
      true,
      { channelName: 'A', leadTimeDays: '', remark: '', provider: '', appSecret: '' },
      { channelName: 'A', estimatedMaxDays: null, notes: null, config: { provider: null } },
    ],
    [
      'nested write names share one object',
      false,
      { channelName: 'A', leadTimeDays: '7', provider: 'zhihui', appSecret: 's3' },
      { channelName: 'A', estimatedMaxDays: 7, config: { provider: 'zhihui', appSecret: 's3' } },
    ],
  ])('%s', (_, editing, values, body) => {
    expect(registerBody(fields, values, editing)).toEqual(body);
  });
});

describe('freight tier choice', () => {
  const tiers: RateTier[] = [
    { id: 'a1', channelId: 'A', minWeightKg: 0, maxWeightKg: 10 },
    { id: 'a2', channelId: 'A', minWeightKg: 10, maxWeightKg: 50, maxVolumeM3: 1 },
    { id: 'a3', channelId: 'A', minWeightKg: 50 },
    { id: 'b1', channelId: 'B', minWeightKg: 0 },
  ];
  it.each([
    [5, 0, 'a1'],
    [12, 0, 'a2'],
    [12, 2, undefined as string | undefined], // over a2's volume bound
    [500, 0, 'a3'],
    [0, 0.5, 'a1'],
  ])('%s kg / %s m³ on channel A → %s', (weight, volume, id) => {
    expect(tierFor(tiers, 'A', weight, volume)?.id).toBe(id);
  });
  it('finds nothing when no tier of the channel holds the inputs', () => {
    expect(tierFor(tiers.slice(0, 2), 'A', 80, 0)).toBeUndefined();
    expect(tierFor(tiers, 'C', 1, 0)).toBeUndefined();
  });
  it('shows open bounds as 0 and ∞', () => {
    expect(rangeText(undefined, null)).toBe('0 ~ ∞');
    expect(rangeText(10, 50)).toBe('10 ~ 50');
  });
});

describe('lists gathered per company', () => {
  it('joins the answers in company order and names the companies that failed', async () => {
    const api = fakeApi(({ path }) => {
      if (path.includes('companies/list'))
        return { body: [{ id: 'c1', companyName: 'One' }, { id: 'c2', companyName: 'Two' }, { id: 'c3' }] };
      if (path.endsWith('=c2')) return { status: 503, body: { message: 'down' } };
      return { body: [{ id: `ch-${path.slice(-2)}` }] };
    });
    const gathered = await gatherPerCompany(api, shipRequests.channelList);
    expect(gathered.rows.map((r) => (r as { id: string }).id)).toEqual(['ch-c1', 'ch-c3']);
    expect(gathered.failed).toEqual([{ company: 'Two', status: '503', body: 'down' }]);
  });
  it('fails the whole load when the companies cannot be listed', async () => {
    const api = fakeApi(() => ({ status: 500, body: { message: 'busy' } }));
    await expect(gatherPerCompany(api, shipRequests.channelList)).rejects.toThrow();
  });
});
