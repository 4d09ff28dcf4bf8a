import { describe, expect, it } from 'vitest';
import {
  availableIn,
  effectiveAtOf,
  emptyLine,
  kindOfRoute,
  totalQuantity,
  validItems,
  type FormLine,
  type OrderKind,
} from './orders';
import { actionsFor, defaultBlocksApi } from '../../shell/blocks';
import { movementActions } from './actions';

const rowActions = (kind: OrderKind, status: string) =>
  actionsFor(
    movementActions(kind, (_key, fallback) => fallback, defaultBlocksApi),
    { id: 'x', status },
  ).map((a) => a.key);

const line = (patch: Partial<FormLine>): FormLine => ({ ...emptyLine(), ...patch });

describe('create form lines', () => {
  it.each([
    [
      'every line counts, also those dropped',
      [line({ skuId: 'm1', quantity: '3' }), line({ quantity: '4' })],
      7,
    ],
    ['text that is not a number counts 0', [line({ quantity: 'abc' }), line({ quantity: '2.5' })], 2.5],
    [
      'empty and negative quantities',
      [line({ quantity: '' }), line({ quantity: '-2' }), line({ quantity: '5' })],
      3,
    ],
    ['no lines', [], 0],
  ])('footer total: %s', (_name, lines, total) => {
    expect(totalQuantity(lines)).toBe(total);
  });

  it('keeps lines with a SKU and a quantity above 0, with optional fields only when filled', () => {
    const items = validItems([
      line({ skuId: 'm1', quantity: '10', shelfId: 'sh1', unitCost: '2.5', remark: '  first ' }),
      line({ skuId: 'm2', quantity: '0' }),
      line({ skuId: 'm3', quantity: '-1' }),
      line({ skuId: 'm4', quantity: '' }),
      line({ skuId: 'm5', quantity: 'x' }),
      line({ skuId: '', quantity: '8' }),
      line({ skuId: 'm6', quantity: ' 3 ', unitCost: 'abc' }),
    ]);
    expect(items).toEqual([
      { skuId: 'm1', quantity: 10, shelfId: 'sh1', unitCost: 2.5, notes: 'first' },
      { skuId: 'm6', quantity: 3 },
    ]);
  });

  it.each([
    [
      'source warehouse entry',
      { byWarehouse: [{ warehouseId: 'w1', quantity: 30, reservedQuantity: 12 }] },
      18,
    ],
    ['missing reserved counts 0', { byWarehouse: [{ warehouseId: 'w1', quantity: 30 }] }, 30],
    ['no entry for the warehouse', { byWarehouse: [{ warehouseId: 'w2', quantity: 30 }] }, 0],
    ['answer without a list', {}, 0],
  ])('availability: %s', (_name, answer, expected) => {
    expect(availableIn(answer, 'w1')).toBe(expected);
  });

  it('sends a filled effective time as ISO-8601 and leaves an empty one out', () => {
    expect(effectiveAtOf('2026-05-01T08:30:00.000Z')).toBe('2026-05-01T08:30:00.000Z');
    expect(effectiveAtOf('')).toBeUndefined();
    expect(effectiveAtOf('not a time')).toBeUndefined();
  });
});

describe('row actions per status and kind', () => {
  const kinds: OrderKind[] = ['in', 'out', 'transfer', 'dispatch', 'exchange'];
  it.each(kinds)('%s', (kind) => {
    const pending =
      kind === 'dispatch' ? ['examineApprove', 'examineReject', 'cancel'] : ['approve', 'cancel'];
    expect({
      draft: rowActions(kind, 'draft'),
      pending: rowActions(kind, 'pending'),
      approved: rowActions(kind, 'approved'),
      completed: rowActions(kind, 'completed'),
      cancelled: rowActions(kind, 'cancelled'),
      unknown: rowActions(kind, 'shipped'),
    }).toEqual({
      draft: ['submit', 'cancel'],
      pending,
      approved: ['complete', 'cancel'],
      completed: [],
      cancelled: [],
      unknown: [],
    });
  });

  it.each([
    ['/warehouse/inbound', 'in'],
    ['/warehouse/outbound', 'out'],
    ['/warehouse/transfer', 'transfer'],
    ['/warehouse/dispatch', 'dispatch'],
    ['/warehouse/exchange', 'exchange'],
  ])('route %s serves kind %s', (route, kind) => {
    expect(kindOfRoute(route)).toBe(kind);
  });
});
