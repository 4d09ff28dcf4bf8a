import { describe, expect, it } from 'vitest';
import { amountOf, eventText, eventTime, logisticsEvents } from './model';
import { bindPath } from '../orders/model';
import { offerPageUrl, orderPageUrl } from '../common';

describe('logistics events of a pull', () => {
  it.each([
    [{ events: [{ remark: 'a' }] }, 1],
    [{ events: { result: [{ desc: 'b' }, {}] } }, 2],
    [{ events: { logisticsSteps: [{ statusDesc: 'c' }] } }, 1],
    [{ events: { result: 'x' } }, 0],
    [null, 0],
  ])('reads %j as %i events', (answer, count) => {
    expect(logisticsEvents(answer)).toHaveLength(count);
  });

  it('shows the first time and text present, else "-" and the event as JSON', () => {
    expect(eventTime({ time: '10:00', timestamp: 'later' })).toBe('10:00');
    expect(eventText({ desc: 'moved' })).toBe('moved');
    expect(eventTime({ code: 1 })).toBe('-');
    expect(eventText({ code: 1 })).toBe('{"code":1}');
  });
});

describe('refund amount', () => {
  it.each([
    ['12.5', 12.5],
    [' 3 ', 3],
    ['', 0],
    ['abc', 0],
    ['0', 0],
  ])('reads %j as %d', (text, n) => expect(amountOf(text)).toBe(n));
});

describe('binding address from an order', () => {
  it('carries the order account, else the page account, both encoded', () => {
    expect(bindPath({ id: 'a', orderId: '33&01', credentialId: 'cred 1' }, 'cred-2')).toBe(
      '/alibaba/bind?orderId=33%2601&credentialId=cred%201',
    );
    expect(bindPath({ id: 'a', orderId: '3301' }, 'cred-2')).toBe(
      '/alibaba/bind?orderId=3301&credentialId=cred-2',
    );
  });
});

describe('1688 page addresses', () => {
  it('encode the ids they carry', () => {
    expect(orderPageUrl('33/01?x')).toBe(
      'https://trade.1688.com/order/new_step_order_detail.htm?orderId=33%2F01%3Fx',
    );
    expect(offerPageUrl('6100/../x')).toBe('https://detail.1688.com/offer/6100%2F..%2Fx.html');
  });
});
