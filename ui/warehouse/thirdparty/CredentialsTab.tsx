// Credentials per provider system: list (secrets masked), add, delete after asking.
import { Input, Tag } from 'antd';
import { CrudPage, type FieldSpec, type TableColumn } from '../../shell/blocks';
import { saveFailedText, useWarehouseText } from '../common';
import { warehouseRequests } from '../requests';
import {
  CREDENTIALS,
  credentialsRequest,
  maskSecret,
  systemLabel,
  useSystems,
  type Credential,
} from './thirdparty';

const orDash = (v: unknown) => (v == null || v === '' ? '-' : String(v));
const isWebAddress = (v: string) => /^https?:\/\/\S+$/i.test(v);

export function CredentialsTab({ title }: { title: string }) {
  const text = useWarehouseText();
  const systems = useSystems();
  const say = (key: string, zh: string) => text(`thirdparty.${key}`, zh);

  const columns: TableColumn<Credential>[] = [
    { key: 'systemId', label: say('col.system', '系统'), render: (c) => <Tag>{c.systemId}</Tag> },
    { key: 'name', label: say('col.name', '名称'), render: (c) => orDash(c.name) },
    { key: 'appKey', label: 'AppKey', render: (c) => orDash(c.appKey) },
    // Tokens are secrets like the app secret: only their last 4 characters show.
    { key: 'token', label: 'Token', render: (c) => maskSecret(c.token) },
    { key: 'url', label: 'URL', render: (c) => orDash(c.url) },
  ];
  const fields: FieldSpec[] = [
    {
      key: 'systemId',
      label: say('form.system', '系统'),
      kind: 'select',
      required: true,
      options: (systems.data ?? []).map((s) => ({ value: s.id, label: systemLabel(s) })),
    },
    { key: 'name', label: say('form.name', '名称(自定义)') },
    { key: 'appKey', label: 'AppKey' },
    {
      key: 'appSecret',
      label: 'AppSecret',
      kind: 'custom',
      render: ({ value, onChange, id }) => (
        <Input.Password
          id={id}
          autoComplete="new-password"
          value={(value as string) ?? ''}
          onChange={(e) => onChange(e.target.value)}
        />
      ),
    },
    { key: 'token', label: 'Token' },
    { key: 'url', label: say('form.url', 'URL(选填,覆盖默认)'), full: true },
  ];

  return (
    <CrudPage<Credential>
      title={title}
      name={CREDENTIALS}
      texts={{
        create: say('create', '新增凭证'),
        newTitle: say('newTitle', '新增第三方凭证'),
        submitCreate: say('save', '保存'),
        cancel: say('cancel', '取消'),
        created: say('saved', '保存成功'),
        saveFailed: saveFailedText(text),
        empty: say('empty', '暂无凭证'),
      }}
      list={credentialsRequest}
      paging={{ mode: 'none' }}
      collection={warehouseRequests.thirdpartyApiCreate.path}
      columns={columns}
      fields={fields}
      canEdit={false}
      requiredMessage={() => say('needSystem', '请选择第三方系统')}
      validate={(v) => {
        const url = String(v.url ?? '').trim();
        return url && !isWebAddress(url) ? say('badUrl', 'URL 须以 http:// 或 https:// 开头') : null;
      }}
      idPrefix="tp-credential"
      deleteConfirm={() => ({
        title: say('deleteTitle', '删除凭证?'),
        message: say('deleteMessage', '确定删除该凭证?'),
      })}
    />
  );
}
