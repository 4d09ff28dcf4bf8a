import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { BatchActionButtons, StatusActionButtons, runBatchAction, type StatusActions } from './statusActions';
import { renderBlocks } from './testing';
import { currentToasts } from './toast';

interface Doc {
  id: string;
  no: string;
  status: string;
}

const docs: Doc[] = [
  { id: 'd1', no: 'DOC-1', status: 'draft' },
  { id: 'd2', no: 'DOC-2', status: 'pending' },
  { id: 'd3', no: 'DOC-3', status: 'pending' },
];

function declaration(batchRequest: (records: Doc[], input?: string) => Promise<unknown>): StatusActions<Doc> {
  return {
    status: (d) => d.status,
    name: (d) => d.no,
    actions: [
      { key: 'submit', label: 'Submit', from: ['draft'], request: () => Promise.resolve() },
      {
        key: 'batchApprove',
        label: 'Batch approve',
        batch: true,
        row: false,
        batchRequest,
        loading: 'Approving...',
        success: 'Approved',
        partial: (done, total) => `Approved: ${done} / ${total}`,
        failure: (e) => `Approve failed: ${e instanceof Error ? e.message : String(e)}`,
      },
    ],
  };
}

const texts = () => currentToasts().map((t) => `${t.kind}:${String(t.text)}`);

describe('one-call batches', () => {
  it.each([
    {
      name: 'an answer without per-record results counts as all done',
      answer: null,
      done: ['d1', 'd2', 'd3'],
      toasts: ['success:Approved'],
    },
    {
      name: 'records the service left are named once, with its reason',
      answer: {
        results: [
          { id: 'd1', ok: false, message: 'DOC-1 may not be approved as a draft' },
          { id: 'd2', ok: true },
          { id: 'd3', ok: false, message: 'locked' },
        ],
      },
      done: ['d2'],
      toasts: [
        'success:Approved: 1 / 3',
        'error:Approve failed: DOC-1 may not be approved as a draft; DOC-3 (locked)',
      ],
    },
  ])('$name', async ({ answer, done, toasts }) => {
    const send = vi.fn(() => Promise.resolve(answer));
    const decl = declaration(send);
    const result = await runBatchAction(decl, decl.actions[1], docs);
    // One call names every selected record.
    expect(send).toHaveBeenCalledTimes(1);
    expect(send.mock.calls[0]).toEqual([docs, undefined]);
    expect(result.done.map((d) => d.id)).toEqual(done);
    expect(texts()).toEqual(toasts);
  });

  it('a refused call leaves every record undone and says why', async () => {
    const decl = declaration(() => Promise.reject(new Error('409 nothing to approve')));
    const result = await runBatchAction(decl, decl.actions[1], docs);
    expect(result.done).toEqual([]);
    expect(result.failed).toHaveLength(3);
    expect(texts()).toEqual(['error:Approve failed: 409 nothing to approve']);
  });

  it('batch-only actions stay off the rows; the bar reports only a batch that changed something', async () => {
    const send = vi.fn(() => Promise.resolve({ results: [{ id: 'd1', ok: true }] }));
    const decl = declaration(send);
    const onDone = vi.fn();
    renderBlocks(
      <>
        <StatusActionButtons decl={decl} record={docs[0]} onDone={() => {}} testId="row" />
        <BatchActionButtons decl={decl} records={[]} onDone={onDone} pickFirst="Pick first" />
        <div data-testid="bar">
          <BatchActionButtons decl={decl} records={[docs[0]]} onDone={onDone} />
        </div>
      </>,
    );
    const row = screen.getByTestId('row');
    expect(
      within(row)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['Submit']);

    fireEvent.click(screen.getAllByRole('button', { name: 'Batch approve' })[0]);
    expect(send).not.toHaveBeenCalled();
    expect(texts()).toEqual(['error:Pick first']);

    fireEvent.click(within(screen.getByTestId('bar')).getByRole('button', { name: 'Batch approve' }));
    await waitFor(() => expect(onDone).toHaveBeenCalledTimes(1));
    expect(send).toHaveBeenCalledWith([docs[0]], undefined);
  });
});

describe('questions in order', () => {
  const cancelling = (request: (d: Doc, input?: string) => Promise<unknown>): StatusActions<Doc> => ({
    status: (d) => d.status,
    name: (d) => d.no,
    actions: [
      {
        key: 'cancel',
        label: 'Cancel order',
        request,
        disabled: (d) => d.status === 'pending',
        ask: [
          { kind: 'confirm', title: 'Cancel it?', confirmText: 'Go on' },
          { kind: 'prompt', title: 'Why?' },
        ],
      },
    ],
  });

  it('asks the confirmation, then the reason, and sends the reason; declining sends nothing', async () => {
    const request = vi.fn((_d: Doc, _input?: string) => Promise.resolve());
    renderBlocks(
      <>
        <StatusActionButtons decl={cancelling(request)} record={docs[0]} onDone={() => {}} testId="draft" />
        <StatusActionButtons decl={cancelling(request)} record={docs[1]} onDone={() => {}} testId="pending" />
      </>,
    );
    expect(
      within(screen.getByTestId('pending')).getByRole('button', { name: 'Cancel order' }),
    ).toHaveProperty('disabled', true);
    const cancel = within(screen.getByTestId('draft')).getByRole('button', { name: 'Cancel order' });

    fireEvent.click(cancel);
    fireEvent.click(await screen.findByRole('button', { name: 'Go on' }));
    const reason = await screen.findByRole('textbox');
    fireEvent.change(reason, { target: { value: 'duplicate' } });
    fireEvent.click(screen.getByRole('button', { name: /确\s*认|Confirm/ }));
    await waitFor(() => expect(request).toHaveBeenCalledWith(docs[0], 'duplicate'));

    fireEvent.click(cancel);
    fireEvent.click(await screen.findByRole('button', { name: /取\s*消|^Cancel$/ }));
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Go on' })).toBeNull());
    expect(request).toHaveBeenCalledTimes(1);
  });
});
