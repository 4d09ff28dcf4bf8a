import { describe, expect, it } from 'vitest';
import { splitKitStyles } from './kitStyles';

const SHEET = [
  '.css-var-r0{--ant-color-primary:#1677ff}',
  ':where(.css-var-r0).ant-btn{color:red}',
  ':where(.css-var-r0).ant-table-wrapper .ant-btn{margin:0}',
  ':where(.css-var-r0).ant-input-affix-wrapper{padding:4px}',
  ':where(.css-var-r0).ant-input-number{width:90px}',
  '@keyframes antFadeIn{0%{opacity:0}to{opacity:1}}',
  '@media (max-width:575px){:where(.css-var-r0).ant-btn{width:100%}}',
  '@media (max-width:575px){:where(.css-var-r0).ant-picker{width:100%}}',
  '.ant-slide-up-enter{opacity:0}',
].join('\n');

describe('kit stylesheet split', () => {
  const { first, rest } = splitKitStyles(SHEET, ['btn', 'input', 'slide']);

  it('keeps theme variables, keyframes and the first screens’ components first, by each rule’s first kit class', () => {
    for (const kept of [
      '--ant-color-primary',
      '.ant-btn{color:red}',
      'ant-input-affix-wrapper',
      'antFadeIn',
      '.ant-btn{width:100%}',
      'ant-slide-up-enter',
    ])
      expect(first).toContain(kept);
    expect(first).not.toContain('ant-table-wrapper');
    expect(first).not.toContain('ant-picker');
  });

  it('leaves other components to the rest, including ones whose name extends a first block', () => {
    expect(rest).toContain('.ant-table-wrapper .ant-btn');
    expect(rest).toContain('ant-input-number');
    expect(rest).toContain('.ant-picker{width:100%}');
  });

  it('loses and repeats no rule', () => {
    const count = (css: string) => css.match(/\{/g)?.length ?? 0;
    expect(count(first) + count(rest)).toBe(count(SHEET));
  });
});
