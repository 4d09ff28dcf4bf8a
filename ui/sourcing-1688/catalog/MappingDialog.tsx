import { useState } from 'react';
import { Button, Modal } from 'antd';
import {
  FormGrid,
  ProductPicker,
  buildBody,
  failureParts,
  initialValues,
  toast,
  type FieldSpec,
  type FormValues,
} from '../../shell/blocks';
import { AccountSelect, useAlibabaText, useCredentials, useSend } from '../common';
import { alibabaRequest } from '../requests';

/** A new 1688 offer mapping, the account preset to the page's. */
export function MappingDialog({
  account,
  onClose,
  onSaved,
}: {
  account: string | undefined;
  onClose: () => void;
  onSaved: () => void;
}) {
  const text = useAlibabaText();
  const send = useSend();
  const { credentials } = useCredentials();
  const fields: FieldSpec[] = [
    {
      key: 'credentialId',
      label: text('products.form.account', '1688 account'),
      kind: 'custom',
      render: ({ value, onChange, id }) => (
        <AccountSelect
          id={id}
          width="100%"
          value={value as string}
          onChange={onChange}
          credentials={credentials}
          placeholder={text('payments.pickAccountPlaceholder', 'Pick 1688 account')}
        />
      ),
    },
    { key: 'offerId', label: text('products.form.offerId', 'Offer ID'), required: true },
    { key: 'title', label: text('products.form.title', 'Title') },
    { key: 'price', label: text('products.col.price', 'Price'), kind: 'number' },
    {
      key: 'skuId',
      label: text('products.form.mapToLocalSku', 'Map to local SKU'),
      kind: 'custom',
      full: true,
      render: ({ value, onChange, id }) => (
        <ProductPicker
          id={id}
          label={false}
          value={(value as string) || null}
          onChange={(v) => onChange(v ?? '')}
        />
      ),
    },
  ];
  const [values, setValues] = useState<FormValues>(() =>
    initialValues(fields, { credentialId: account ?? '' }),
  );
  const [saving, setSaving] = useState(false);

  const save = async () => {
    if (!String(values.offerId ?? '').trim()) {
      toast.error(text('products.toast.requireOfferId', 'Please enter 1688 offerId'));
      return;
    }
    setSaving(true);
    try {
      await send(alibabaRequest('productCreate', undefined, buildBody(fields, values, { trim: true })));
      toast.success(text('products.toast.mapCreated', 'Mapping created'));
      onSaved();
    } catch (e) {
      const { status, body } = failureParts(e);
      toast.error(
        text('addresses.toast.saveFail', 'Save failed: {{code}} {{msg}}', { code: status, msg: body }),
      );
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      open
      width={680}
      title={text('products.modal.create', 'New 1688 product mapping')}
      onCancel={onClose}
      footer={[
        <Button key="cancel" onClick={onClose}>
          {text('common.cancel', 'Cancel')}
        </Button>,
        <Button key="save" type="primary" loading={saving} onClick={() => void save()}>
          {text('common.create', 'Create')}
        </Button>,
      ]}
    >
      <FormGrid
        fields={fields}
        values={values}
        onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
        idPrefix="mapping"
      />
    </Modal>
  );
}
