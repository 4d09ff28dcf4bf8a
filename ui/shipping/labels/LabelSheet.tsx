// The printable sheet of FNSKU cards, with its print rules: only the print area is printed.
import { Typography } from 'antd';
import { Code128 } from './Code128';
import { SHEETS, type LabelCard, type SheetKind } from './labelSheet';
import { useShipText } from '../common';

const printCss = (page: string) => `
@media print {
  @page { size: ${page}; margin: 0; }
  body * { visibility: hidden; }
  .label-print-area, .label-print-area * { visibility: visible; }
  .label-print-area { position: absolute; left: 0; top: 0; width: 100%; margin: 0; padding: 12px; }
  .label-print-area .no-print { display: none !important; }
}`;

export function LabelSheet(props: {
  cards: LabelCard[];
  formNo: string;
  sheet: SheetKind;
  count: number;
  capped: boolean;
}) {
  const text = useShipText();
  const size = SHEETS[props.sheet];
  return (
    <div className="label-print-area" data-testid="label-print-area">
      <style>{printCss(size.page)}</style>
      <div style={{ display: 'grid', gridTemplateColumns: `repeat(${size.columns}, ${size.width})`, gap: 4 }}>
        {props.cards.map((card) => (
          <div
            key={card.key}
            data-testid="label-card"
            style={{
              width: size.width,
              height: size.height,
              boxSizing: 'border-box',
              border: '1px dashed #999',
              borderRadius: 4,
              padding: '2px 6px',
              textAlign: 'center',
              overflow: 'hidden',
              wordBreak: 'break-all',
              breakInside: 'avoid',
              background: '#fff',
              color: '#000',
              fontSize: 10,
              lineHeight: 1.2,
            }}
          >
            <div style={{ fontWeight: 700 }}>{card.skuId}</div>
            <Code128 value={card.code} height={32} />
            <div style={{ fontFamily: 'monospace', fontWeight: 600, fontSize: 12 }}>{card.code}</div>
            {card.asin && <div style={{ color: '#555' }}>{card.asin}</div>}
            <div style={{ color: '#555' }}>{`${props.formNo} · #${card.number}`}</div>
          </div>
        ))}
      </div>
      <Typography.Text className="no-print" type="secondary" style={{ display: 'block', marginTop: 8 }}>
        {text('barcodePrint.labelCount', '共 {{count}} 张标签', { count: props.count })}
        {props.capped &&
          ` ${text('barcodePrint.previewCapped', '(预览前 {{limit}} 张,打印全部)', { limit: props.cards.length })}`}
      </Typography.Text>
    </div>
  );
}
