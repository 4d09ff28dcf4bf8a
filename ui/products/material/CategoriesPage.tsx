import { Button, Select, Tag } from 'antd';
import { PlusSquareOutlined } from '@ant-design/icons';
import { useQuery } from '@tanstack/react-query';
import {
  CrudPage,
  buildBody,
  sendRequest,
  useBlocksApi,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { materialItemPath, materialRequest, materialRequests } from '../material-requests';
import { numberOr, orDash, useMaterialText } from './common';
import { readTree, subtreeIds, type CategoryRow } from './categoryTree';
import { readableOn } from '../../shell/theme';

const LIST_NAME = 'material-categories';
const treeRequest = materialRequest('categoryTree');

/** The chip is filled with the category's own colour: white text where it reads, else the nearest that does. */
function chipText(color: string): string | undefined {
  try {
    return readableOn('#ffffff', [color]);
  } catch {
    return undefined; // a colour name: the chip's own text colour
  }
}

function ColorChip({ color }: { color?: string }) {
  if (!color) return <>-</>;
  return (
    <Tag color={color} variant="solid" style={{ color: chipText(color) }}>
      {color}
    </Tag>
  );
}

export default function CategoriesPage() {
  const text = useMaterialText();
  const api = useBlocksApi();
  // The register's own list (same cache entry): the parent select offers its rows.
  const tree = useQuery({
    queryKey: [LIST_NAME, treeRequest],
    queryFn: () => sendRequest(api, treeRequest),
    retry: false,
  });
  const rows = tree.data === undefined ? [] : readTree(tree.data);

  const columns: TableColumn<CategoryRow>[] = [
    {
      key: 'name',
      label: text('category.col.name', 'Category Name'),
      render: (r) => (
        <span style={{ paddingLeft: r.depth * 20 }}>
          {r.depth > 0 ? '└ ' : ''}
          {r.name}
        </span>
      ),
    },
    { key: 'categoryCode', label: text('category.col.code', 'Code'), render: (r) => orDash(r.categoryCode) },
    {
      key: 'color',
      label: text('category.col.color', 'Color'),
      render: (r) => <ColorChip color={r.color} />,
    },
    { key: 'sortOrder', label: text('category.col.sortOrder', 'Sort Order'), width: 100 },
    { key: 'remark', label: text('category.col.remark', 'Remark'), render: (r) => orDash(r.remark) },
  ];

  const fields: FieldSpec[] = [
    { key: 'name', label: text('category.form.name', 'Category Name'), required: true },
    {
      key: 'parentId',
      label: text('category.form.parent', 'Parent Category'),
      kind: 'custom',
      render: ({ value, onChange, values, id, disabled }) => {
        // Neither the category itself nor anything below it: that would make a cycle.
        const blocked = values.id ? subtreeIds(rows, String(values.id)) : new Set<string>();
        return (
          <Select
            id={id}
            allowClear
            showSearch={{ optionFilterProp: 'label' }}
            style={{ width: '100%' }}
            disabled={disabled}
            placeholder={text('category.form.parentPlaceholder', 'Top-level category (leave empty)')}
            value={value ? String(value) : undefined}
            options={rows
              .filter((r) => !blocked.has(r.id))
              .map((r) => ({ value: r.id, label: `${'\u00a0\u00a0'.repeat(r.depth)}${r.name}` }))}
            onChange={(v) => onChange(v ?? '')}
          />
        );
      },
    },
    { key: 'categoryCode', label: text('category.form.code', 'Category Code') },
    { key: 'color', label: text('category.form.color', 'Color (hex)'), placeholder: '#3b82f6' },
    { key: 'sortOrder', label: text('category.form.sortOrder', 'Sort Order'), kind: 'number', default: '0' },
    { key: 'remark', label: text('category.form.remark', 'Remark') },
  ];

  return (
    <CrudPage<CategoryRow>
      title={text('category.title', 'Material Category Management')}
      name={LIST_NAME}
      texts={{
        create: text('category.create', 'New Category'),
        newTitle: text('category.create', 'New Category'),
        editTitle: text('category.edit', 'Edit Category'),
        created: text('common.created', 'Created successfully'),
        updated: text('common.updated', 'Updated successfully'),
        deleted: text('common.deleted', 'Deleted'),
        deleteFailed: text('common.deleteFailed', 'Delete failed'),
        saveFailed: text('common.saveFailed', 'Save failed: {{status}} {{body}}'),
        loadFailed: text('common.loadFailedCap', 'Load failed: {{status}} {{body}}'),
        empty: text('category.empty', 'No categories'),
      }}
      list={treeRequest}
      read={readTree}
      paging={{ mode: 'none' }}
      collection={materialRequests.categoryCreate.path}
      itemPath={(r) => materialItemPath('categoryItem', r.id)}
      columns={columns}
      fields={fields}
      toForm={(r): FormValues => ({
        id: r.id,
        name: r.name,
        parentId: r.parentId ?? '',
        categoryCode: r.categoryCode,
        color: r.color,
        remark: r.remark,
        sortOrder: String(r.sortOrder ?? 0),
      })}
      toBody={(values, editing) => {
        const body = buildBody(fields, values, { trim: true, clearedAsNull: editing !== null });
        body.sortOrder = numberOr(values.sortOrder, 0);
        // No parent: a top-level category (on an edit, moved to the top).
        if (!values.parentId) {
          if (editing) body.parentId = null;
          else delete body.parentId;
        }
        return body;
      }}
      requiredMessage={() => text('category.nameRequired', 'Category name is required')}
      rowActions={(r, ctx) => (
        <Button
          size="small"
          type="text"
          icon={<PlusSquareOutlined />}
          aria-label={text('category.addChild', 'New Subcategory')}
          title={text('category.addChild', 'New Subcategory')}
          onClick={() => ctx.createWith({ parentId: r.id })}
        />
      )}
      refuseDelete={(r) =>
        r.childCount > 0
          ? text('category.hasChildren', 'This category has subcategories, please delete them first')
          : null
      }
      deleteConfirm={(r) => ({
        title: text('category.confirmDeleteTitle', '删除分类?'),
        message: text('category.confirmDelete', 'Confirm delete category {{name}}?', { name: r.name }),
      })}
    />
  );
}
