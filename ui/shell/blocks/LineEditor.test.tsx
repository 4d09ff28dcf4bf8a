import { useState } from 'react';
import { fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { DocumentLineEditor, sumLines, withLineKey, type LineColumn } from './LineEditor';
import { renderBlocks } from './testing';

interface Line {
  key?: string;
  sku: string;
  quantity: string;
}

const columns: LineColumn<Line>[] = [
  { key: 'sku', label: 'SKU' },
  { key: 'quantity', label: 'Quantity', kind: 'number' },
];

function Editor({
  readOnly = false,
  start = [withLineKey<Line>({ sku: '', quantity: '' })],
}: {
  readOnly?: boolean;
  start?: Line[];
}) {
  const [lines, setLines] = useState<Line[]>(start);
  const [header, setHeader] = useState<Record<string, unknown>>({ remark: 'first' });
  return (
    <DocumentLineEditor<Line>
      title="Inbound Order Lines"
      headerFields={[{ key: 'remark', label: 'Remark' }]}
      headerValues={header}
      onHeaderChange={(k, v) => setHeader((h) => ({ ...h, [k]: v }))}
      columns={columns}
      lines={lines}
      onLinesChange={setLines}
      newLine={() => ({ sku: '', quantity: '' })}
      totals={`Total quantity: ${sumLines(lines, (l) => l.quantity)}`}
      actions={<button type="button">Create</button>}
      readOnly={readOnly}
    />
  );
}

describe('document line editor', () => {
  it('adds, edits and removes lines with a running total', () => {
    renderBlocks(<Editor />);
    expect(screen.getByText('Inbound Order Lines')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /新增行/ }));
    const qty = screen.getAllByRole('spinbutton', { name: 'Quantity' });
    expect(qty).toHaveLength(2);
    fireEvent.change(qty[0], { target: { value: '3' } });
    fireEvent.change(qty[1], { target: { value: 'abc' } });
    fireEvent.change(screen.getAllByRole('textbox', { name: 'SKU' })[1], { target: { value: 'B-2' } });
    expect(screen.getByText('Total quantity: 3')).toBeTruthy();

    // Removing the first line keeps the second one's input.
    fireEvent.click(screen.getAllByRole('button', { name: '移除' })[0]);
    expect((screen.getByRole('textbox', { name: 'SKU' }) as HTMLInputElement).value).toBe('B-2');
    expect(screen.getByText('Total quantity: 0')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: '移除' }));
    expect(screen.getByText('暂无明细行,点击「新增行」开始')).toBeTruthy();
  });

  it('shows everything as text in read-only mode', () => {
    renderBlocks(<Editor readOnly start={[withLineKey<Line>({ sku: 'A-1', quantity: '4' })]} />);
    const table = document.querySelector('.ant-table') as HTMLElement;
    expect(within(table).getByText('A-1')).toBeTruthy();
    expect(screen.queryByRole('textbox')).toBeNull();
    expect(screen.queryByRole('button', { name: /新增行|移除/ })).toBeNull();
    expect(screen.getByText('first')).toBeTruthy();
  });

  it('keeps stored and last lines, locks everything when disabled, and keeps typed text in numeric inputs', () => {
    interface Stored extends Line {
      stored?: boolean;
    }
    function Stock({ disabled = false }: { disabled?: boolean }) {
      const [lines, setLines] = useState<Stored[]>([
        withLineKey<Stored>({ sku: 'A-1', quantity: '1', stored: true }),
        withLineKey<Stored>({ sku: '', quantity: '1' }),
      ]);
      return (
        <DocumentLineEditor<Stored>
          columns={[
            { key: 'sku', label: 'SKU' },
            { key: 'quantity', label: 'Qty', inputMode: 'numeric' },
          ]}
          lines={lines}
          onLinesChange={setLines}
          newLine={() => ({ sku: '', quantity: '1' })}
          minLines={1}
          canRemove={(l) => !l.stored}
          removeLabel="Delete row"
          lineActions={({ line, disabled: locked }) => (
            <button type="button" disabled={locked || !line.sku}>
              Quote
            </button>
          )}
          lineTestId="line"
          disabled={disabled}
        />
      );
    }
    const view = renderBlocks(<Stock />);
    expect(screen.getAllByTestId('line')).toHaveLength(2);
    const remove = () => screen.getAllByRole('button', { name: 'Delete row' }) as HTMLButtonElement[];
    expect(remove().map((b) => b.disabled)).toEqual([true, false]);
    expect(
      (screen.getAllByRole('button', { name: 'Quote' }) as HTMLButtonElement[]).map((b) => b.disabled),
    ).toEqual([false, true]);
    // A numeric text input keeps what was typed for the page's own reading rules.
    const qty = screen.getAllByRole('textbox', { name: 'Qty' })[1] as HTMLInputElement;
    expect(qty.inputMode).toBe('numeric');
    fireEvent.change(qty, { target: { value: '2.7' } });
    expect(qty.value).toBe('2.7');

    // The stored line stays; the last line left can't go either.
    fireEvent.click(remove()[1]);
    expect(screen.getAllByTestId('line')).toHaveLength(1);
    expect(remove()[0].disabled).toBe(true);

    view.unmount();
    renderBlocks(<Stock disabled />);
    const controls = [
      ...screen.getAllByRole('textbox'),
      ...screen.getAllByRole('button', { name: /Delete row|Quote|新增行/ }),
    ] as (HTMLInputElement | HTMLButtonElement)[];
    expect(controls.length).toBe(9);
    expect(controls.every((c) => c.disabled)).toBe(true);
  });
});
