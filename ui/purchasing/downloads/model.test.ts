import { describe, expect, it } from 'vitest';
import { sizeKb, webAddress } from './model';

describe('download tasks', () => {
  it.each([
    [1536, '2'],
    [undefined, '-'],
    [0, '-'],
  ])('%s bytes show as %s KB', (bytes, shown) => {
    expect(sizeKb(bytes)).toBe(shown);
  });

  it.each([
    ['https://files.example.com/a.csv', 'https://files.example.com/a.csv'],
    ['http://127.0.0.1:8080/x.csv', 'http://127.0.0.1:8080/x.csv'],
    ['file:///etc/passwd', null],
    ['javascript:alert(1)', null],
    ['not a url', null],
  ])('opens %s only as a web address', (url, expected) => {
    expect(webAddress(url)).toBe(expected);
  });
});
