import { useState } from 'react';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { Input } from 'antd';
import { SaveDialog, useDeleteRecord } from './recordDialogs';
import { ApiError } from '../api';
import { currentToasts } from './toast';
import { fakeApi, renderBlocks } from './testing';

const toastTexts = () => currentToasts().map((t) => String(t.text));
const idle = () => waitFor(() => expect(button('Keep').className).not.toMatch(/loading/));
/** Presses the save button once it takes presses again (it ignores them while saving). */
const press = async () => {
  await idle();
  fireEvent.click(button('Keep'));
};
const button = (name: string) =>
  screen.getByRole('button', { name: new RegExp(`${name.split('').join('\\s*')}$`) });

/** A dialog whose save fails the first time and goes through the second. */
function Harness({ failed }: { failed?: string | false }) {
  const [open, setOpen] = useState(true);
  const [name, setName] = useState('');
  const [tries, setTries] = useState(0);
  return (
    <>
      {!open && <p>closed</p>}
      <SaveDialog
        open={open}
        title="Edit"
        check={() => (name ? null : 'Name required')}
        onSave={async () => {
          setTries((n) => n + 1);
          if (tries === 0) throw new ApiError(500, '/x', '{"message":"busy"}', '', { message: 'busy' });
        }}
        onClose={() => setOpen(false)}
        saved="Saved"
        okText="Keep"
        failed={failed}
      >
        <Input aria-label="Name" value={name} onChange={(e) => setName(e.target.value)} />
      </SaveDialog>
    </>
  );
}

describe('save dialog', () => {
  it('refuses by its check, keeps the dialog and what was typed on a failure, closes on success', async () => {
    renderBlocks(<Harness failed="Save failed" />);
    await screen.findByRole('dialog');
    await press();
    await waitFor(() => expect(toastTexts()).toContain('Name required'));

    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'Ada' } });
    await press();
    await waitFor(() => expect(toastTexts()).toContain('Save failed: 500 busy'));
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Ada');

    await press();
    await waitFor(() => expect(toastTexts()).toContain('Saved'));
    await screen.findByText('closed');
  });

  it('leaves the failure to the caller when told to', async () => {
    renderBlocks(<Harness failed={false} />);
    await screen.findByRole('dialog');
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'Ada' } });
    await press();
    await idle();
    expect(toastTexts().some((t) => t.includes('500'))).toBe(false);
    expect(screen.getByLabelText('Name')).toBeTruthy();
  });
});

function DeleteButton({ onDone }: { onDone: (gone: boolean) => void }) {
  const deleteRecord = useDeleteRecord();
  return (
    <button
      onClick={async () =>
        onDone(await deleteRecord({ title: 'Delete it?' }, { method: 'DELETE', path: '/things/1' }))
      }
    >
      go
    </button>
  );
}

describe('delete with a question', () => {
  it.each([
    [false, 0, undefined],
    [true, 1, '已删除'],
  ])('answered %s: %i calls, notice %s', async (answer, calls, notice) => {
    const api = fakeApi(() => ({ status: 204 }));
    let gone: boolean | undefined;
    renderBlocks(<DeleteButton onDone={(g) => (gone = g)} />, api);
    fireEvent.click(screen.getByText('go'));
    await screen.findByText('Delete it?');
    fireEvent.click(button(answer ? '删除' : '取消'));
    await waitFor(() => expect(gone).toBe(answer));
    expect(api.calls).toHaveLength(calls);
    if (notice) expect(toastTexts()).toContain(notice);
  });

  it('shows the service’s reason for a refusal', async () => {
    const api = fakeApi(() => ({ status: 409, body: { message: '仍有库存' } }));
    let gone: boolean | undefined;
    renderBlocks(<DeleteButton onDone={(g) => (gone = g)} />, api);
    fireEvent.click(screen.getByText('go'));
    await screen.findByText('Delete it?');
    fireEvent.click(button('删除'));
    await waitFor(() => expect(gone).toBe(false));
    expect(toastTexts().some((t) => t.includes('409 仍有库存'))).toBe(true);
  });
});
