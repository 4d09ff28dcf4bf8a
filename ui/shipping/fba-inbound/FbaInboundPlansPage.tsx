// FBA inbound plans: the list by status, a new plan, and a plan's detail with its shipments.
import { useState } from 'react';
import { Button, Typography } from 'antd';
import { CrudPage, formatDateTime, type FieldSpec, type TableColumn } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { PLANS_CACHE, PLAN_STATUSES, PlanStatusChip, planStatusLabel, type FbaPlan } from './plans';
import { PlanDetailDialog } from './PlanDetailDialog';

export default function FbaInboundPlansPage() {
  const text = useShipText();
  const [detailId, setDetailId] = useState<string | null>(null);
  const orDash = (v: unknown) => (v == null || v === '' ? '-' : String(v));

  const columns: TableColumn<FbaPlan>[] = [
    {
      key: 'planName',
      label: text('fbaInbound.col.planName', 'Plan name'),
      render: (p) => <Typography.Text strong>{p.planName}</Typography.Text>,
    },
    {
      key: 'planStatus',
      label: text('fbaInbound.col.status', 'Status'),
      width: 120,
      render: (p) => <PlanStatusChip status={p.planStatus} text={text} />,
    },
    {
      key: 'destinationWarehouseCode',
      label: text('fbaInbound.col.destination', 'Destination WH'),
      render: (p) => orDash(p.destinationWarehouseCode),
    },
    {
      key: 'amazonPlanId',
      label: text('fbaInbound.col.amazonPlanId', 'Amazon Plan ID'),
      render: (p) => orDash(p.amazonPlanId),
    },
    {
      key: 'createdAt',
      label: text('fbaInbound.col.created', 'Created'),
      width: 170,
      render: (p) => formatDateTime(p.createdAt, { missing: '-' }),
    },
  ];

  const fields: FieldSpec[] = [
    { key: 'planName', label: text('fbaInbound.form.planName', 'Plan name'), required: true, full: true },
    {
      key: 'destinationWarehouseCode',
      label: text('fbaInbound.form.destination', 'Destination FBA warehouse code (e.g. FBA15D1N1)'),
      full: true,
    },
    { key: 'notes', label: text('fbaInbound.form.notes', 'Notes'), kind: 'textarea', full: true },
  ];

  return (
    <>
      <CrudPage<FbaPlan>
        title={text('fbaInbound.title', 'FBA Inbound')}
        name={PLANS_CACHE}
        texts={{
          create: text('fbaInbound.create', 'New Plan'),
          newTitle: text('fbaInbound.newTitle', 'New FBA Inbound Plan'),
          submitCreate: text('fbaInbound.submit', 'Create'),
          cancel: text('fbaInbound.cancel', 'Cancel'),
          creating: text('fbaInbound.creating', 'Creating...'),
          created: text('fbaInbound.created', 'Created'),
          createFailed: text('fbaInbound.failed', 'Failed: {{message}}'),
          empty: text('fbaInbound.empty', 'No FBA inbound plans'),
        }}
        list={(filters) => shipRequest('fbaPlanList', undefined, filters)}
        paging={{ mode: 'client', pageSize: 20 }}
        collection={shipRequests.fbaPlanCreate.path}
        filters={[
          {
            key: 'status',
            kind: 'select',
            placeholder: text('fbaInbound.filter.status', 'Status'),
            options: [
              { value: '', label: text('fbaInbound.filter.all', 'All') },
              ...PLAN_STATUSES.map(([v]) => ({ value: v, label: planStatusLabel(text, v) })),
            ],
          },
        ]}
        columns={columns}
        fields={fields}
        canEdit={false}
        requiredMessage={() => text('fbaInbound.nameRequired', 'Please enter plan name')}
        idPrefix="fba-plan"
        rowActions={(p) => (
          <Button size="small" onClick={() => setDetailId(p.id)}>
            {text('fbaInbound.detail', 'Detail')}
          </Button>
        )}
      />
      <PlanDetailDialog id={detailId} onClose={() => setDetailId(null)} />
    </>
  );
}
