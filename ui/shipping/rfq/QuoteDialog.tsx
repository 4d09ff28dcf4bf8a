// "Enter Quote on Supplier's Behalf": one price entry sent for the supplier; the total is what was
// typed, never a sum.
import { failureText } from '../../shell/api';
import {
  FormDialog,
  sendRequest,
  toast,
  useBlocksApi,
  useSharedText,
  type FieldSpec,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { quoteEntry } from './model';
import { rfqRequest } from './requests';

export interface QuoteTarget {
  orderId: string;
  supplierId: string;
}

export function QuoteDialog({
  target,
  onClose,
  onDone,
}: {
  target: QuoteTarget | null;
  onClose: () => void;
  onDone: () => void;
}) {
  const text = useShipText();
  const sharedText = useSharedText();
  const api = useBlocksApi();
  const number = (key: string, label: string): FieldSpec => ({ key, label, kind: 'number' });
  const fields: FieldSpec[] = [
    { key: 'supplierChannel', label: text('rfqOrder.quote.channel', 'Channel Name'), full: true },
    number('unitPrice', text('rfqOrder.quote.unitPrice', 'Unit Price')),
    number('weight', text('rfqOrder.quote.weight', 'Weight (kg)')),
    number('tax', text('rfqOrder.quote.tax', 'Tax')),
    number('otherFee', text('rfqOrder.quote.otherFee', 'Other Fees')),
    number('shipFee', text('rfqOrder.quote.shipFee', 'Shipping Fee')),
    number('totalFee', text('rfqOrder.quote.totalFee', 'Total Fee')),
    { key: 'remark', label: text('rfqOrder.quote.remark', 'Remark'), full: true },
  ];
  return (
    <FormDialog
      open={target !== null}
      title={text('rfqOrder.quote.title', "Enter Quote on Supplier's Behalf")}
      fields={fields}
      submitText={text('rfqOrder.quote.submit', 'Submit Quote')}
      idPrefix="rfq-quote"
      testId="rfq-quote-dialog"
      onClose={onClose}
      onSubmit={async (values) => {
        if (!target) return;
        try {
          await sendRequest(
            api,
            rfqRequest('submitPrice', undefined, { ...target, prices: [quoteEntry(values)] }),
          );
        } catch (e) {
          toast.error(failureText(sharedText('messages.saveFailed', '保存失败'), e));
          throw e;
        }
        toast.success(sharedText('messages.saveSuccess', '保存成功'));
        onDone();
      }}
    />
  );
}
