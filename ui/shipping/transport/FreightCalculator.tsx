import { useState } from 'react';
import { Alert, Button, Card, Flex, Input, Select, Typography } from 'antd';
import {
  FieldFrame,
  failureParts,
  formatAmount,
  listItems,
  sendRequest,
  useBlocksApi,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import { tierFor, typedInput, type RateTier } from './tiers';
import type { ChannelChoice } from './useCompanies';

interface Freight {
  freight?: number;
  currency?: string;
  chargeableWeight?: number;
  breakdown?: string;
}

/**
 * The freight of a weight and volume on a channel: the tier whose ranges contain them is looked up
 * among all the channel's tiers (not the list as filtered), then the service computes from it.
 */
export function FreightCalculator({ channels }: { channels: readonly ChannelChoice[] }) {
  const text = useShipText();
  const api = useBlocksApi();
  const [channelId, setChannelId] = useState<string>();
  const [weight, setWeight] = useState('');
  const [volume, setVolume] = useState('');
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<Freight | null>(null);
  const [error, setError] = useState<string | null>(null);

  const calculate = async () => {
    setResult(null);
    setError(null);
    if (!channelId) return setError(text('transRate.calc.selectChannel', 'Please select a channel'));
    const w = typedInput(weight);
    const v = typedInput(volume);
    if (w === null || v === null)
      return setError(text('transRate.calc.badNumber', 'Weight and volume must be numbers ≥ 0'));
    if (w === 0 && v === 0)
      return setError(text('transRate.calc.needInput', 'Please enter at least weight or volume'));
    setBusy(true);
    try {
      const tiers = listItems<RateTier>(
        await sendRequest(api, shipRequest('rateList', undefined, { channelId })),
      );
      const tier = tierFor(tiers, channelId, w, v);
      if (!tier) {
        setError(
          text(
            'transRate.calc.noTier',
            'No freight tier of this channel covers {{weight}} kg / {{volume}} m³',
            {
              weight: w,
              volume: v,
            },
          ),
        );
        return;
      }
      const query = {
        transdetailId: tier.id,
        weightKg: weight.trim() || '0',
        volumeM3: volume.trim() || '0',
      };
      setResult((await sendRequest(api, shipRequest('calcFreight', undefined, query))) as Freight);
    } catch (e) {
      const { status, body } = failureParts(e);
      setError(`${text('transRate.calc.failed', 'Calculation failed')}: ${status} ${body}`.trim());
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card
      size="small"
      title={text('transRate.calc.title', 'Freight Calculator')}
      data-testid="freight-calculator"
    >
      <Flex gap={12} wrap align="flex-end">
        <div style={{ width: 240 }}>
          <FieldFrame label={text('transRate.calc.channel', 'Channel')} htmlFor="calc-channel">
            <Select
              id="calc-channel"
              allowClear
              showSearch={{ optionFilterProp: 'label' }}
              style={{ width: '100%' }}
              value={channelId}
              onChange={(v) => setChannelId(v ?? undefined)}
              options={channels.map((c) => ({ value: c.id, label: c.channelName || c.id }))}
            />
          </FieldFrame>
        </div>
        <div style={{ width: 140 }}>
          <FieldFrame label={text('transRate.calc.weight', 'Weight (kg)')} htmlFor="calc-weight">
            <Input
              id="calc-weight"
              inputMode="decimal"
              value={weight}
              onChange={(e) => setWeight(e.target.value)}
            />
          </FieldFrame>
        </div>
        <div style={{ width: 140 }}>
          <FieldFrame label={text('transRate.calc.volume', 'Volume (m³)')} htmlFor="calc-volume">
            <Input
              id="calc-volume"
              inputMode="decimal"
              value={volume}
              onChange={(e) => setVolume(e.target.value)}
            />
          </FieldFrame>
        </div>
        <Button type="primary" loading={busy} onClick={() => void calculate()}>
          {text('transRate.calc.submit', 'Calculate Freight')}
        </Button>
      </Flex>
      {error && (
        <Alert style={{ marginTop: 12 }} type="error" showIcon message={error} data-testid="calc-error" />
      )}
      {result && (
        <Alert
          style={{ marginTop: 12 }}
          type="success"
          data-testid="calc-result"
          message={
            <Typography.Title level={4} style={{ margin: 0 }}>
              {text('transRate.calc.freight', 'Freight: {{freight}} {{currency}}', {
                freight: formatAmount(result.freight ?? 0),
                currency: result.currency ?? '',
              })}
            </Typography.Title>
          }
          description={
            <>
              {result.chargeableWeight != null && (
                <div>
                  {text('transRate.calc.chargeable', 'Chargeable weight: {{weight}} kg', {
                    weight: result.chargeableWeight,
                  })}
                </div>
              )}
              {result.breakdown && <div>{result.breakdown}</div>}
            </>
          }
        />
      )}
    </Card>
  );
}
