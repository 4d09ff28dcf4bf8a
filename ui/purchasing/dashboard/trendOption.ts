import type { TrendPoint } from './overview';

export interface TrendStyle {
  color: string;
  area: boolean;
  /** Whole numbers on the value axis. */
  integer?: boolean;
}

export interface ChartColors {
  text: string;
  grid: string;
  tooltipBg: string;
  tooltipText: string;
}

/** The chart options of one 30-day series, as sent and in the order received. */
export function trendOption(points: readonly TrendPoint[], style: TrendStyle, colors: ChartColors) {
  return {
    animation: false,
    grid: { left: 44, right: 8, top: 8, bottom: 24 },
    tooltip: {
      trigger: 'axis',
      backgroundColor: colors.tooltipBg,
      borderColor: colors.grid,
      textStyle: { color: colors.tooltipText, fontSize: 12 },
    },
    xAxis: {
      type: 'category',
      boundaryGap: false,
      data: points.map((p) => String(p.date ?? '').slice(5)),
      axisLabel: { interval: 6, fontSize: 10, color: colors.text },
      axisLine: { lineStyle: { color: colors.grid } },
      axisTick: { show: false },
    },
    yAxis: {
      type: 'value',
      minInterval: style.integer ? 1 : undefined,
      axisLabel: { fontSize: 10, color: colors.text, width: 40, overflow: 'truncate' },
      splitLine: { lineStyle: { type: [3, 3], color: colors.grid } },
    },
    series: [
      {
        type: 'line',
        data: points.map((p) => Number(p.value)),
        smooth: true,
        smoothMonotone: 'x',
        showSymbol: false,
        lineStyle: { width: 2, color: style.color },
        itemStyle: { color: style.color },
        areaStyle: style.area
          ? {
              color: {
                type: 'linear',
                x: 0,
                y: 0,
                x2: 0,
                y2: 1,
                colorStops: [
                  { offset: 0, color: withAlpha(style.color, 0.25) },
                  { offset: 1, color: withAlpha(style.color, 0) },
                ],
              },
            }
          : undefined,
      },
    ],
  };
}

function withAlpha(hex: string, alpha: number): string {
  const n = parseInt(hex.slice(1), 16);
  return `rgba(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255}, ${alpha})`;
}
