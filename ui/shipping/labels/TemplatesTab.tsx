// Label templates: name, body with {{…}} placeholders, one default.
import { Tag, Typography } from 'antd';
import { CrudPage, buildBody, type FieldSpec } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';

interface PrintTemplate {
  id: string;
  templateKind?: string;
  templateName?: string;
  body?: string;
  isDefault?: boolean;
}

const DEFAULT_BODY = '{{fnsku}} {{skuId}} x{{quantity}}';

export function TemplatesTab() {
  const text = useShipText();
  const fields: FieldSpec[] = [
    { key: 'templateName', label: text('barcodePrint.templateName', '名称'), required: true, full: true },
    {
      key: 'body',
      label: text('barcodePrint.templateBody', '模板内容'),
      kind: 'textarea',
      full: true,
      default: DEFAULT_BODY,
    },
    { key: 'isDefault', label: text('barcodePrint.setDefault', '设为默认'), kind: 'checkbox' },
  ];
  return (
    <CrudPage<PrintTemplate>
      title={text('barcodePrint.templatesTab', '打印模板')}
      description={
        <Typography.Text type="secondary">
          {text('barcodePrint.templatesHint', 'FNSKU 标签模板({{}} 占位符:skuId / fnsku / asin / quantity)')}
        </Typography.Text>
      }
      name="print-templates"
      list={shipRequest('templateList', undefined, {})}
      paging={{ mode: 'none' }}
      collection={shipRequests.templateCreate.path}
      idPrefix="print-template"
      texts={{
        create: text('barcodePrint.newTemplate', '新建模板'),
        newTitle: text('barcodePrint.templateDialog', '打印模板'),
        editTitle: text('barcodePrint.templateDialog', '打印模板'),
        empty: text('barcodePrint.noTemplates', '暂无模板'),
      }}
      columns={[
        { key: 'templateName', label: text('barcodePrint.templateName', '名称') },
        {
          key: 'templateKind',
          label: text('barcodePrint.templateKind', '类型'),
          render: (t) => <Tag>{t.templateKind}</Tag>,
        },
        {
          key: 'isDefault',
          label: text('barcodePrint.isDefault', '默认'),
          render: (t) => (t.isDefault ? '✓' : '-'),
        },
      ]}
      fields={fields}
      // An edit opens with the stored body, so saving keeps it.
      toForm={(t) => ({ templateName: t.templateName ?? '', body: t.body ?? '', isDefault: !!t.isDefault })}
      toBody={(v) => ({
        ...buildBody(fields, v, { trim: false }),
        templateName: String(v.templateName ?? '').trim(),
        templateKind: 'fnsku_label',
        isDefault: !!v.isDefault,
      })}
      deleteConfirm={(t) => ({
        title: text('barcodePrint.confirmDeleteTitle', '删除模板?'),
        message: text('barcodePrint.confirmDelete', 'Delete template {{name}}?', { name: t.templateName }),
      })}
    />
  );
}
