import { describe, expect, it } from 'vitest';
import { readErrorText } from './readError';

const say = (key: string, fallback: string, vars?: Record<string, string>) =>
  `${key}:${fallback.replace('{{status}}', vars?.status ?? '')}`;

describe('read failure wording', () => {
  it.each([
    ['403', 'readError.forbidden:没有权限查看这些数据'],
    ['401', 'readError.session:登录已失效,请重新登录'],
    ['503', 'readError.unavailable:服务暂时不可用(503),请稍后重试'],
    ['500', 'readError.unavailable:服务暂时不可用(500),请稍后重试'],
    ['404', '加载失败: 404'],
    ['4030', '加载失败: 4030'],
    ['Failed to fetch', '加载失败: Failed to fetch'],
  ])('status %s reads %s', (status, expected) => {
    expect(readErrorText({ status, body: '' }, '加载失败: ', say)).toBe(expected);
  });
});
