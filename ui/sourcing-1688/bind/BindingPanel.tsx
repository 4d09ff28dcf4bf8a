// Right card of the binding page: the active line's binding, or the form to bind it.
import { Alert, Button, Card, Flex, Input, Spin, Tag, Typography } from 'antd';
import { FieldFrame, formatDate, formatDateTime } from '../../shell/blocks';
import { AccountSelect, useAlibabaText, type Credential } from '../common';
import {
  eventText,
  eventTime,
  isBound,
  lineLabel,
  type BindingInfo,
  type LogisticsEvent,
  type PurchaseLine,
} from './model';

export type InfoState =
  { kind: 'loading' } | { kind: 'loaded'; info: BindingInfo | null } | { kind: 'failed'; message: string };

export interface BindingActions {
  bind: () => void;
  unbind: () => void;
  pull: () => void;
  refund: () => void;
  payDate: () => void;
  retry: () => void;
}

export function BindingPanel(props: {
  line: PurchaseLine | null;
  state: InfoState;
  orderId: string;
  onOrderId: (v: string) => void;
  credentialId: string;
  onCredential: (v: string) => void;
  credentials: readonly Credential[];
  events: readonly LogisticsEvent[];
  busy: string | null;
  actions: BindingActions;
}) {
  const text = useAlibabaText();
  const { line, state, busy, actions } = props;
  const body = () => {
    if (!line)
      return (
        <Typography.Text type="secondary">
          {text('bind.pickItemHint', 'Please select a PO line on the left')}
        </Typography.Text>
      );
    if (state.kind === 'loading') return <Spin />;
    // Without the binding the page cannot tell bound from unbound: no binding action until it loads.
    if (state.kind === 'failed')
      return (
        <Alert
          type="error"
          showIcon
          role="alert"
          title={text('bind.toast.loadInfoFail', 'Load binding failed: {{msg}}', { msg: state.message })}
          action={
            <Button size="small" onClick={actions.retry}>
              {text('common.retry', 'Retry')}
            </Button>
          }
        />
      );
    const info = state.info;
    if (isBound(info))
      return (
        <Flex vertical gap={8}>
          <div>
            <Tag color="success">{text('bind.boundChip', 'Bound')}</Tag>
            <Typography.Text code data-testid="bound-order">
              {info?.alibabaOrderid}
            </Typography.Text>
          </div>
          <Typography.Text type="secondary">
            {text('bind.logisticsRefreshed', 'Logistics refreshed')}:{' '}
            {formatDateTime(info?.logisticsRefreshTime, { missing: text('auth.never', 'Never') })}
            {info?.paydate
              ? ` · ${text('bind.payDate', 'Settlement pay date')}: ${formatDate(info.paydate)}`
              : ''}
          </Typography.Text>
          <Flex gap={8} wrap>
            <Button loading={busy === 'pull'} disabled={busy !== null} onClick={actions.pull}>
              {text('bind.btn.catchLogistics', 'Pull logistics')}
            </Button>
            <Button loading={busy === 'refund'} disabled={busy !== null} onClick={actions.refund}>
              {text('bind.btn.refund', 'Initiate refund')}
            </Button>
            <Button loading={busy === 'payDate'} disabled={busy !== null} onClick={actions.payDate}>
              {text('bind.btn.fillPayDate', 'Fill pay date')}
            </Button>
            <Button danger loading={busy === 'unbind'} disabled={busy !== null} onClick={actions.unbind}>
              {text('bind.btn.unbind', 'Unbind')}
            </Button>
          </Flex>
        </Flex>
      );
    return (
      <Flex vertical gap={12}>
        <FieldFrame label={text('bind.form.orderId', '1688 order ID')} required htmlFor="bind-order-id">
          <Input id="bind-order-id" value={props.orderId} onChange={(e) => props.onOrderId(e.target.value)} />
        </FieldFrame>
        <FieldFrame
          label={text('bind.form.accountOptional', '1688 account (optional)')}
          htmlFor="bind-account"
        >
          <AccountSelect
            id="bind-account"
            width="100%"
            value={props.credentialId}
            onChange={props.onCredential}
            credentials={props.credentials}
            placeholder={text('bind.form.accountOptional', '1688 account (optional)')}
          />
        </FieldFrame>
        <div>
          <Button type="primary" loading={busy === 'bind'} disabled={busy !== null} onClick={actions.bind}>
            {text('bind.btn.bindTo', 'Bind to 1688 order')}
          </Button>
        </div>
      </Flex>
    );
  };
  return (
    <Card size="small" style={{ flex: 1, minWidth: 360 }} data-testid="binding-card">
      {line && (
        <Typography.Paragraph>
          {text('bind.activeItem', 'Active line')}:{' '}
          <Typography.Text strong>{lineLabel(line)}</Typography.Text>
        </Typography.Paragraph>
      )}
      {body()}
      {props.events.length > 0 && (
        <div style={{ marginTop: 16 }}>
          <Typography.Title level={5}>{text('bind.logisticsTrack', 'Logistics track')}</Typography.Title>
          <ul
            style={{ maxHeight: 240, overflowY: 'auto', paddingLeft: 18, margin: 0 }}
            tabIndex={0}
            data-testid="logistics-events"
          >
            {props.events.map((e, i) => (
              <li key={i}>
                <Typography.Text type="secondary">{eventTime(e)}</Typography.Text> {eventText(e)}
              </li>
            ))}
          </ul>
        </div>
      )}
    </Card>
  );
}
