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
});
