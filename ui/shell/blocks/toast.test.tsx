import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastHost, currentToasts, toast } from './toast';
import './testing';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const kinds = () => currentToasts().map((t) => [t.kind, t.text]);

describe('toast notices', () => {
  it('keeps each kind for its time; loading stays until replaced', () => {
    render(<ToastHost />);
    act(() => {
      toast.success('saved');
      toast.error('broke');
      toast.info('fyi');
      toast.loading('working');
    });
    expect(screen.getByText('saved')).toBeTruthy();
    act(() => vi.advanceTimersByTime(1999));
    expect(kinds()).toHaveLength(4);
    act(() => vi.advanceTimersByTime(1));
    expect(kinds()).toEqual([
      ['error', 'broke'],
      ['neutral', 'fyi'],
      ['loading', 'working'],
    ]);
    act(() => vi.advanceTimersByTime(2000));
    expect(kinds()).toEqual([['loading', 'working']]);
    act(() => vi.advanceTimersByTime(60_000));
    expect(kinds()).toEqual([['loading', 'working']]);
  });

  it('promise form replaces the loading text with the outcome', async () => {
    render(<ToastHost />);
    let finish!: (v: number) => void;
    const work = new Promise<number>((resolve) => (finish = resolve));
    let done: Promise<number> | undefined;
    act(() => {
      done = toast.promise(work, { loading: 'Creating…', success: (n) => `Created ${n}`, error: 'Failed' });
    });
    expect(kinds()).toEqual([['loading', 'Creating…']]);
    await act(async () => {
      finish(3);
      await done;
    });
    expect(kinds()).toEqual([['success', 'Created 3']]);

    const failing = toast.promise(Promise.reject(new Error('x')), {
      loading: 'Creating…',
      success: 'ok',
      error: (e) => `Failed: ${(e as Error).message}`,
    });
    await act(async () => {
      await expect(failing).rejects.toThrow('x');
    });
    expect(kinds()).toContainEqual(['error', 'Failed: x']);
  });
});
