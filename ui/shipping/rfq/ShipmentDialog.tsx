// The RFQ shipment dialog: header fields, box rows and SKU rows; POST for a new shipment, PATCH for
// an edit. A failed save keeps the dialog and what was typed.
import {
  DocumentLineEditor,
  FormDialog,
  sendRequest,
  toast,
  useBlocksApi,
  useShared,
  withLineKey,
  type FieldSpec,
  type FormValues,
  type LineColumn,
} from '../../shell/blocks';
import { failureParts } from '../../shell/blocks';
import { useShipText } from '../common';
import {
  emptyBox,
  emptyItem,
  shipmentBody,
  shipmentForm,
  type BoxLine,
  type ItemLine,
  type RfqShipment,
} from './model';
import { rfqRequest } from './requests';

export interface ShipmentDialogState {
  /** The shipment being edited, loaded with its boxes and items; null for a new one. */
  record: RfqShipment | null;
  onSaved: () => void;
}

export function startValues(record: RfqShipment | null): FormValues {
  if (!record) return { isFar: false, boxes: [withLineKey(emptyBox())], items: [withLineKey(emptyItem())] };
  const { values, boxes, items } = shipmentForm(record);
  return { ...values, boxes: boxes.map(withLineKey), items: items.map(withLineKey) };
}

export function ShipmentDialog({
  state,
  onClose,
}: {
  state: ShipmentDialogState | null;
  onClose: () => void;
}) {
  const text = useShipText();
  const shared = useShared();
  const api = useBlocksApi();

  const fields: FieldSpec[] = [
    {
      key: 'shipmentNo',
      label: text('rfqShipment.form.shipmentNo', 'Shipment No.'),
      hint: text('rfqShipment.form.shipmentNoHint', 'Leave blank to auto-generate'),
    },
    { key: 'name', label: text('rfqShipment.form.name', 'Shipment Name') },
    { key: 'groupName', label: text('rfqShipment.form.groupName', 'Group Name') },
    { key: 'destination', label: text('rfqShipment.form.destination', 'Destination') },
    { key: 'country', label: text('rfqShipment.form.country', 'Country') },
    {
      key: 'isFar',
      label: '',
      kind: 'checkbox',
      placeholder: text('rfqShipment.form.isFar', 'Remote Address'),
    },
    { key: 'weight', label: text('rfqShipment.form.weight', 'Actual Weight (kg)'), kind: 'number' },
    { key: 'volume', label: text('rfqShipment.form.volume', 'Volume (m³)'), kind: 'number' },
    { key: 'remark', label: text('rfqShipment.form.remark', 'Remark'), full: true },
  ];
  const boxColumns: LineColumn<BoxLine>[] = [
    { key: 'boxNo', label: text('rfqShipment.box.boxNo', 'Box No.') },
    { key: 'length', label: text('rfqShipment.box.length', 'Length (cm)'), kind: 'number' },
    { key: 'width', label: text('rfqShipment.box.width', 'Width (cm)'), kind: 'number' },
    { key: 'height', label: text('rfqShipment.box.height', 'Height (cm)'), kind: 'number' },
    { key: 'weight', label: text('rfqShipment.box.weight', 'Weight (kg)'), kind: 'number' },
    { key: 'qty', label: text('rfqShipment.box.qty', 'Quantity'), kind: 'number' },
  ];
  const itemColumns: LineColumn<ItemLine>[] = [
    { key: 'sku', label: text('rfqShipment.item.sku', 'SKU') },
    { key: 'name', label: text('rfqShipment.item.name', 'Item Name') },
    { key: 'quantity', label: text('rfqShipment.item.quantity', 'Quantity'), kind: 'number' },
  ];

  const record = state?.record ?? null;
  const submit = async (values: FormValues) => {
    const body = shipmentBody(values, values.boxes as BoxLine[], values.items as ItemLine[]);
    try {
      await sendRequest(
        api,
        record
          ? rfqRequest('shipmentUpdate', { id: record.id }, body)
          : rfqRequest('shipmentCreate', undefined, body),
      );
    } catch (e) {
      const { status, body: reason } = failureParts(e);
      toast.error(`${shared('messages.saveFailed')}: ${status} ${reason}`.trim());
      throw e;
    }
    toast.success(record ? shared('messages.updateSuccess') : shared('messages.createSuccess'));
    state?.onSaved();
  };

  return (
    <FormDialog
      open={state !== null}
      title={
        record
          ? text('rfqShipment.editTitle', 'Edit RFQ Shipment')
          : text('rfqShipment.newTitle', 'New RFQ Shipment')
      }
      width={960}
      fields={fields}
      initial={startValues(record)}
      onSubmit={submit}
      onClose={onClose}
      idPrefix="rfq-shipment"
      testId="rfq-shipment-dialog"
    >
      {(values, set) => (
        <div style={{ maxHeight: '50vh', overflowY: 'auto' }}>
          <DocumentLineEditor<BoxLine>
            sectionTitle={text('rfqShipment.boxes', 'Box Details')}
            tableLabel={text('rfqShipment.boxes', 'Box Details')}
            columns={boxColumns}
            lines={values.boxes as BoxLine[]}
            onLinesChange={(lines) => set('boxes', lines)}
            newLine={emptyBox}
            addLabel={text('rfqShipment.addBox', '+ Add Box')}
            lineTestId="rfq-box-line"
          />
          <DocumentLineEditor<ItemLine>
            sectionTitle={text('rfqShipment.items', 'SKU Details')}
            tableLabel={text('rfqShipment.items', 'SKU Details')}
            columns={itemColumns}
            lines={values.items as ItemLine[]}
            onLinesChange={(lines) => set('items', lines)}
            newLine={emptyItem}
            addLabel={text('rfqShipment.addItem', '+ Add Row')}
            lineTestId="rfq-item-line"
          />
        </div>
      )}
    </FormDialog>
  );
}
