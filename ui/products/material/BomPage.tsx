import { useState } from 'react';
import { Alert, Button, Flex, Input, Spin, Tag, Typography } from 'antd';
import { useQuery } from '@tanstack/react-query';
import { apiClient } from '../../shell/api';
import { PageFrame, PageHeader, errorText } from '../../shell/blocks';
import { operationPath, materialRequests } from '../material-requests';
import { MONO, useMaterialText } from './common';

export interface BomNode {
  skuId: string;
  skuCode?: string;
  kind?: string;
  quantity?: number;
  wastePct?: number;
  children?: BomNode[];
}

/** Trees are cached per product id: expanding the same id again shows it at once. */
export const bomQuery = (skuId: string) => ({
  queryKey: ['bom-tree', skuId] as const,
  queryFn: () => apiClient.get<BomNode>(operationPath(materialRequests.bomTree, { parentSkuId: skuId })),
  enabled: skuId !== '',
  staleTime: Infinity,
  retry: false,
});

function BomRow({ node, depth }: { node: BomNode; depth: number }) {
  const text = useMaterialText();
  return (
    <>
      <Flex
        gap={8}
        align="center"
        style={{ paddingLeft: depth * 24, paddingBlock: 4 }}
        data-testid="bom-node"
        data-depth={depth}
      >
        <span style={MONO}>{node.skuId}</span>
        {node.skuCode && <Typography.Text type="secondary">{node.skuCode}</Typography.Text>}
        {node.kind && <Tag color={node.kind === 'assembly' ? 'blue' : 'warning'}>{node.kind}</Tag>}
        <span>{`x ${node.quantity ?? 1}`}</span>
        {(node.wastePct ?? 0) > 0 && (
          <Typography.Text type="warning">{`${text('bom.waste', 'Waste')} ${node.wastePct}%`}</Typography.Text>
        )}
      </Flex>
      {(node.children ?? []).map((child, i) => (
        <BomRow key={`${child.skuId}-${i}`} node={child} depth={depth + 1} />
      ))}
    </>
  );
}

export default function BomPage() {
  const text = useMaterialText();
  const [typed, setTyped] = useState('');
  const [asked, setAsked] = useState('');
  const tree = useQuery(bomQuery(asked));
  const expand = () => setAsked(typed.trim());
  return (
    <PageFrame>
      <PageHeader title={text('bom.title', 'BOM List')} />
      <Flex gap={8} wrap align="center" style={{ marginBottom: 8 }}>
        <Input
          style={{ width: 280 }}
          aria-label={text('bom.parentId', 'Parent SKU ID')}
          placeholder={text('bom.parentId', 'Parent SKU ID')}
          value={typed}
          onChange={(e) => setTyped(e.target.value)}
          onPressEnter={expand}
        />
        <Button type="primary" onClick={expand} disabled={typed.trim() === ''}>
          {text('bom.expand', 'Expand BOM')}
        </Button>
      </Flex>
      <Typography.Paragraph type="secondary">
        {text(
          'bom.hint',
          'BOM has two kinds of relations — assembly (parent-child) + consumable (loss/waste); expanded recursively',
        )}
      </Typography.Paragraph>
      {tree.isError && (
        <Alert
          type="error"
          showIcon
          role="alert"
          title={errorText(tree.error)}
          action={
            <Button size="small" onClick={() => void tree.refetch()}>
              {text('bom.retry', 'Retry')}
            </Button>
          }
        />
      )}
      {tree.isFetching && !tree.data && <Spin />}
      {tree.data && (
        <div data-testid="bom-tree">
          <BomRow node={tree.data} depth={0} />
        </div>
      )}
    </PageFrame>
  );
}
