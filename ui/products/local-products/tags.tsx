// Product tags: chips, the tree selector with three-state groups, and the row's tag dialog.
import { useEffect, useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Button, Checkbox, Flex, Modal, Popover, Tag, theme, Typography } from 'antd';
import { DownOutlined, RightOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { toast } from '../../shell/blocks';
import { readableOn } from '../../shell/theme';
import { useProductRequest } from '../requests';
import { groupState, isLeafTag, leafTags, tagIdsOf, toggleGroup, toggleTag } from './rules';
import type { Material, TagNode } from './types';

export interface TagInfo {
  id: string;
  tagName: string;
  tagColor?: string;
}

const COLOUR = /^#[0-9a-fA-F]{6}$/;

/** A tag in its own colour: the colour draws the border, the text takes it as far as it stays legible. */
export function TagChip({ tag }: { tag: TagInfo }) {
  const { token } = theme.useToken();
  const colour = tag.tagColor && COLOUR.test(tag.tagColor) ? tag.tagColor : undefined;
  const background = token.colorBgContainer;
  return (
    <Tag
      style={
        colour
          ? { color: readableOn(colour, [background]), background, borderColor: colour, marginInlineEnd: 4 }
          : { marginInlineEnd: 4 }
      }
    >
      {tag.tagName}
    </Tag>
  );
}

function GroupRow({
  group,
  selected,
  onChange,
}: {
  group: TagNode;
  selected: string[];
  onChange: (next: string[]) => void;
}) {
  const [expanded, setExpanded] = useState(false);
  const state = groupState(group, selected);
  const empty = leafTags(group).length === 0;
  const children = group.children ?? [];
  return (
    <div>
      <Flex align="center" gap={6} style={{ padding: '3px 0' }}>
        <Button
          type="text"
          size="small"
          aria-label={group.tagName}
          aria-expanded={expanded}
          icon={expanded ? <DownOutlined /> : <RightOutlined />}
          disabled={children.length === 0}
          onClick={() => setExpanded((e) => !e)}
        />
        <Checkbox
          checked={state === 'all'}
          indeterminate={state === 'some'}
          disabled={empty}
          onChange={() => onChange(toggleGroup(group, selected))}
        >
          {group.tagName}
        </Checkbox>
      </Flex>
      {expanded && (
        <div style={{ paddingInlineStart: 34 }}>
          {children.map((child) =>
            isLeafTag(child) ? (
              <div key={child.id} style={{ padding: '2px 0' }}>
                <Checkbox
                  checked={selected.includes(child.id)}
                  onChange={() => onChange(toggleTag(child.id, selected))}
                >
                  <span
                    style={{
                      color: child.tagColor && COLOUR.test(child.tagColor) ? child.tagColor : undefined,
                    }}
                  >
                    {child.tagName}
                  </span>
                </Checkbox>
              </div>
            ) : (
              <GroupRow key={child.id} group={child} selected={selected} onChange={onChange} />
            ),
          )}
        </div>
      )}
    </div>
  );
}

/** A button showing the chosen tags that opens the tree; only leaf tags are values. */
export function TagTreeSelect({
  tree,
  value,
  onChange,
  placeholder,
}: {
  tree: TagNode[];
  value: string[];
  onChange: (next: string[]) => void;
  placeholder: string;
}) {
  const leaves = new Map(tree.flatMap(leafTags).map((l) => [l.id, l]));
  const chosen = value.map((id) => leaves.get(id)).filter((l): l is TagNode => l !== undefined);
  return (
    <Popover
      trigger="click"
      placement="bottomLeft"
      content={
        <div style={{ maxHeight: 360, overflowY: 'auto', minWidth: 260 }} role="tree">
          {tree.map((group) => (
            <GroupRow key={group.id} group={group} selected={value} onChange={onChange} />
          ))}
        </div>
      }
    >
      <Button
        style={{
          width: '100%',
          height: 'auto',
          minHeight: 32,
          justifyContent: 'flex-start',
          flexWrap: 'wrap',
        }}
      >
        {chosen.length > 0 ? (
          chosen.map((tag) => <TagChip key={tag.id} tag={tag} />)
        ) : (
          <Typography.Text type="secondary">{placeholder}</Typography.Text>
        )}
      </Button>
    </Popover>
  );
}

/** "Edit Tags — {code}": saves the chosen tags and hands the stored set back. */
export function TagDialog({
  row,
  tree,
  current,
  onClose,
  onSaved,
}: {
  row: Material;
  tree: TagNode[];
  current: string[];
  onClose: () => void;
  onSaved: (ids: string[]) => void;
}) {
  const { t } = useTranslation('vezade-material');
  const [value, setValue] = useState<string[]>(current);
  const [saving, setSaving] = useState(false);
  const send = useProductRequest();
  const save = async () => {
    setSaving(true);
    try {
      const answer = await send<{ tags?: { tagId?: unknown }[] } | null>('materialSaveTags', {
        query: { mid: row.id, ids: value.join(',') },
      });
      const ids = (answer?.tags ?? []).map((tag) => String(tag.tagId ?? '')).filter(Boolean);
      onSaved(ids);
      toast.success(t('localProduct.tags.saved', 'Tags saved'));
      onClose();
    } catch (error) {
      toast.error(errorMessage(error));
    } finally {
      setSaving(false);
    }
  };
  return (
    <Modal
      open
      title={t('localProduct.tags.title', { defaultValue: 'Edit Tags — {{code}}', code: row.skuCode })}
      onCancel={onClose}
      onOk={() => void save()}
      okText={t('localProduct.tags.save', 'Save')}
      cancelText={t('localProduct.cancel', 'Cancel')}
      confirmLoading={saving}
    >
      <div style={{ marginBottom: 6 }}>{t('localProduct.tags.label', 'Tags')}</div>
      {tree.length === 0 ? (
        <Typography.Text type="secondary">{t('localProduct.tags.none', 'No tags available')}</Typography.Text>
      ) : (
        <TagTreeSelect
          tree={tree}
          value={value}
          onChange={setValue}
          placeholder={t('localProduct.tags.placeholder', 'Select tags')}
        />
      )}
    </Modal>
  );
}

function flattenTags(nodes: TagNode[], out = new Map<string, TagInfo>()): Map<string, TagInfo> {
  for (const n of nodes) {
    out.set(n.id, { id: n.id, tagName: n.tagName, tagColor: n.tagColor });
    if (n.children) flattenTags(n.children, out);
  }
  return out;
}

/** Shows a failed load once as a notice (the tags are an extra; the list stays usable). */
function useFailureNotice(error: unknown) {
  useEffect(() => {
    if (error) toast.error(errorMessage(error));
  }, [error]);
}

/** The tag dictionary and tree, loaded once when the list opens. */
export function useTagCatalogue(): { dict: Map<string, TagInfo>; tree: TagNode[] } {
  const send = useProductRequest();
  const dict = useQuery({
    queryKey: ['material/tags/dict'],
    queryFn: () => send<unknown>('materialTagDict'),
    retry: false,
  });
  const tree = useQuery({
    queryKey: ['material/tags/tree'],
    queryFn: () => send<unknown>('materialTagTree'),
    retry: false,
  });
  useFailureNotice(dict.error);
  useFailureNotice(tree.error);
  const nodes = Array.isArray(tree.data) ? (tree.data as TagNode[]) : [];
  const flat = Array.isArray(dict.data) ? (dict.data as TagInfo[]) : [];
  return { dict: new Map([...flat.map((d) => [d.id, d] as const), ...flattenTags(nodes)]), tree: nodes };
}

/**
 * The tags of the rows shown, asked once per list load (`load` counts the loads); a failure leaves
 * every row without tags. `saved` puts a dialog's answer in place.
 */
export function useRowTags(skus: readonly string[], load: number) {
  const send = useProductRequest();
  const client = useQueryClient();
  const key = ['material/tag-links', load, skus];
  const links = useQuery({
    queryKey: key,
    queryFn: async () => {
      const answer = await send<unknown>('materialTagIds', { body: skus });
      return Object.fromEntries(skus.map((sku) => [sku, tagIdsOf(answer, sku)]));
    },
    enabled: skus.length > 0,
    retry: false,
  });
  useFailureNotice(links.error);
  return {
    tagsOf: (sku: string): string[] => links.data?.[sku] ?? [],
    saved: (sku: string, ids: string[]) =>
      client.setQueryData<Record<string, string[]>>(key, (old) => ({ ...old, [sku]: ids })),
  };
}
