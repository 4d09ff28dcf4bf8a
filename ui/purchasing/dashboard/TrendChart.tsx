import { Card, Spin, Typography, theme } from 'antd';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useThemePreference } from '../../shell/theme';
import { hasTrendData } from './figures';
import type { TrendPoint } from './overview';
import { trendOption, type ChartColors, type TrendStyle } from './trendOption';

const HEIGHT = 200;

export interface TrendChartProps {
  title: string;
  points: TrendPoint[] | undefined;
  style: TrendStyle;
}

/** One 30-day series; "No data" instead of a chart when every value is zero. */
export function TrendChart({ title, points, style }: TrendChartProps) {
  const { t } = useTranslation('vezade-dashboard');
  const filled = hasTrendData(points);
  return (
    <Card size="small" title={title} data-testid="trend-chart">
      {filled ? (
        <ChartCanvas points={points ?? []} style={style} label={title} />
      ) : (
        <div style={{ height: HEIGHT, display: 'grid', placeItems: 'center' }}>
          <Typography.Text type="secondary">{t('trends.empty', 'No data')}</Typography.Text>
        </div>
      )}
    </Card>
  );
}

function ChartCanvas({ points, style, label }: { points: TrendPoint[]; style: TrendStyle; label: string }) {
  const host = useRef<HTMLDivElement>(null);
  const chart = useRef<import('./echarts').EChartsType | null>(null);
  const [ready, setReady] = useState(false);
  const { mode } = useThemePreference();
  const { token } = theme.useToken();
  const colors: ChartColors = useMemo(
    () => ({
      text: token.colorTextSecondary,
      grid: mode === 'dark' ? token.colorBorderSecondary : '#e5e7eb',
      tooltipBg: token.colorBgElevated,
      tooltipText: token.colorText,
    }),
    [mode, token.colorTextSecondary, token.colorBorderSecondary, token.colorBgElevated, token.colorText],
  );

  useEffect(() => {
    let live = true;
    let observer: ResizeObserver | undefined;
    // The chart code loads after the frame that shows the page's figures, which need none of it.
    const afterFrame = new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    afterFrame
      .then(() => import('./echarts'))
      .then(
        ({ init }) => {
          if (!live || !host.current) return;
          chart.current = init(host.current, undefined, { renderer: 'canvas' });
          if (typeof ResizeObserver !== 'undefined') {
            observer = new ResizeObserver(() => chart.current?.resize());
            observer.observe(host.current);
          }
          setReady(true);
        },
        (err: unknown) => console.warn('chart code not loaded:', err),
      );
    return () => {
      live = false;
      observer?.disconnect();
      chart.current?.dispose();
      chart.current = null;
    };
  }, []);

  useEffect(() => {
    if (ready) chart.current?.setOption(trendOption(points, style, colors), true);
  }, [ready, points, style, colors]);

  return (
    <div style={{ position: 'relative', height: HEIGHT }}>
      <div ref={host} role="img" aria-label={label} style={{ height: HEIGHT, width: '100%' }} />
      {!ready && (
        <div style={{ position: 'absolute', inset: 0, display: 'grid', placeItems: 'center' }}>
          <Spin size="small" />
        </div>
      )}
    </div>
  );
}
