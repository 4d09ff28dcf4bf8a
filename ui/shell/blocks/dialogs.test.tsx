import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DialogHost, confirm, prompt } from './dialogs';
import './testing';

afterEach(() => vi.restoreAllMocks());

function dialog() {
  return screen.getByRole('dialog');
}
// The kit spaces out two-character Chinese button texts ("确 认").
function button(name: string) {
  return within(dialog()).getByRole('button', {
    name: new RegExp(`^${name.split('').join('\\s*')}$`),
  }) as HTMLButtonElement;
}

describe('confirmation dialog', () => {
  it('enables confirm only for the exact text after trimming, letter case counting', async () => {
    const user = userEvent.setup();
    render(<DialogHost />);
    let answer: Promise<boolean> | undefined;
    act(() => {
      answer = confirm({ title: 'Drop table', kind: 'destructive', requireText: 'DELETE' });
    });
    const input = within(dialog()).getByRole('textbox');
    expect(document.activeElement).toBe(input);
    expect(button('确认').disabled).toBe(true);
    // Destructive without detail shows the irrevocable hint.
    expect(within(dialog()).getByText('此动作不可撤销')).toBeTruthy();

    fireEvent.change(input, { target: { value: 'delete' } });
    expect(button('确认').disabled).toBe(true);
    expect(input.getAttribute('aria-invalid')).toBe('true');

    fireEvent.change(input, { target: { value: '  DELETE  ' } });
    expect(button('确认').disabled).toBe(false);
    expect(input.getAttribute('aria-invalid')).toBe('false');
    await user.click(button('确认'));
    await expect(answer).resolves.toBe(true);
  });

  it('focuses confirm, uses the given texts, and answers false on cancel', async () => {
    const user = userEvent.setup();
    render(<DialogHost />);
    let answer: Promise<boolean> | undefined;
    act(() => {
      answer = confirm({
        title: 'Cancel order?',
        message: 'Order 7',
        kind: 'danger',
        confirmText: 'Yes',
        cancelText: 'No',
      });
    });
    expect(document.activeElement).toBe(button('Yes'));
    expect(screen.getByTestId('confirm-icon').dataset.kind).toBe('danger');
    await user.click(button('No'));
    await expect(answer).resolves.toBe(false);
  });

  it('answers an earlier request as cancelled when a second one arrives', async () => {
    render(<DialogHost />);
    let first: Promise<boolean> | undefined;
    let second: Promise<string | null> | undefined;
    act(() => {
      first = confirm({ title: 'First' });
    });
    act(() => {
      second = prompt({ title: 'Second' });
    });
    await expect(first).resolves.toBe(false);
    expect(within(dialog()).getByText('Second')).toBeTruthy();
    await userEvent.setup().click(button('取消'));
    await expect(second).resolves.toBeNull();
  });
});

describe('prompt dialog', () => {
  it('cannot be confirmed with only spaces and answers the text untrimmed', async () => {
    const user = userEvent.setup();
    render(<DialogHost />);
    let answer: Promise<string | null> | undefined;
    act(() => {
      answer = prompt({ title: 'Reason', required: true });
    });
    const input = within(dialog()).getByRole('textbox');
    fireEvent.change(input, { target: { value: '   ' } });
    expect(button('确认').disabled).toBe(true);
    await user.type(input, '{Enter}');
    expect(screen.queryByRole('dialog')).not.toBeNull();
    fireEvent.change(input, { target: { value: '  late goods  ' } });
    expect(button('确认').disabled).toBe(false);
    await user.type(input, '{Enter}');
    await expect(answer).resolves.toBe('  late goods  ');
  });

  it('offers a text area for multi-line answers, prefilled', async () => {
    const user = userEvent.setup();
    render(<DialogHost />);
    let answer: Promise<string | null> | undefined;
    act(() => {
      answer = prompt({ title: 'Comment', multiline: true, defaultValue: 'a' });
    });
    const area = within(dialog()).getByRole('textbox');
    expect(area.tagName).toBe('TEXTAREA');
    await user.type(area, '{Enter}b');
    await user.click(button('确认'));
    await expect(answer).resolves.toBe('a\nb');
  });
});

describe('without a dialog host', () => {
  it('never uses the platform boxes: the question waits for a host and shows once one mounts', async () => {
    const native = vi.spyOn(window, 'confirm').mockReturnValue(true);
    const user = userEvent.setup();
    let answered: boolean | undefined;
    void confirm({ title: '是否保存密码到本设备？', kind: 'info' }).then((ok) => (answered = ok));
    await act(() => Promise.resolve());
    expect(answered).toBeUndefined();
    const { unmount } = render(<DialogHost />);
    expect(within(dialog()).getByText('是否保存密码到本设备？')).toBeTruthy();
    await user.click(button('确认'));
    await vi.waitFor(() => expect(answered).toBe(true));
    expect(native).not.toHaveBeenCalled();
    unmount();
  });
});
