// The business page's texts, from the "nav" catalogues; the defaults are the page's Chinese texts.
import { useMemo } from 'react';
import { useNavText } from '../navText';
import type { BusinessParam } from './link';

const PARAM_DEFAULTS: Record<BusinessParam, string> = {
  shopId: '店铺',
  marketplace: '站点',
  marketplaceId: '站点 ID',
  asin: 'ASIN',
  sku: 'SKU',
  from: '开始',
  to: '结束',
  timezone: '时区',
  dateBasis: '日期口径',
  currency: '来源币种',
};

export function useBusinessTexts() {
  const text = useNavText();
  return useMemo(() => {
    return {
      note: text('business.note', '来自经营看板 · 请核对当前业务范围'),
      inventoryNote: text(
        'business.inventoryNote',
        '当前展示 Amazon 最近同步库存快照，已按店铺权限和所选店铺筛选；站点、ASIN、SKU 在返回结果内匹配。历史日期、日期口径、时区及币种不用于库存快照计算。',
      ),
      replenishmentNote: text(
        'business.replenishmentNote',
        '当前为企业补货计划；以下来源条件仅供核对，尚未用于筛选或生成补货单。请核对计划明细后操作。',
      ),
      snapshotTab: text('business.snapshotTab', 'Amazon 库存快照'),
      warehouseTab: text('business.warehouseTab', '企业仓库库存'),
      warehouseWarning: text(
        'business.warehouseWarning',
        '企业仓库库存与 Amazon 快照分别管理；来源店铺、站点和商品条件未用于此仓库页筛选，请核对仓库与商品。',
      ),
      refresh: text('business.refresh', '刷新快照'),
      forbidden: text('business.forbidden', '没有此店铺的库存查看权限'),
      failed: (status: number) => text('business.failed', 'Amazon 库存加载失败 ({{status}})', { status }),
      loading: text('business.loading', '正在加载 Amazon 库存…'),
      explanation: text(
        'business.explanation',
        '店铺由服务器校验权限并筛选；站点、ASIN 和 SKU 在已返回快照中精确匹配。快照反映最近同步库存，不使用历史订单日期、时区或币种计算；未知数量显示 —。',
      ),
      summary: (values: { message: string; updatedAt: string; shown: number; returned: number }) =>
        text(
          'business.summary',
          '{{message}} · 最新来源时间：{{updatedAt}} · 当前显示 {{shown}} / 已返回 {{returned}} 条',
          values,
        ),
      unknown: text('business.unknown', '未知'),
      truncated: (count: string) =>
        text(
          'business.truncated',
          '结果已截断：最多返回 100 条，来源共 {{count}} 条。商品或站点筛选仅覆盖已返回部分；无匹配不代表没有库存。请先缩小到具体店铺。',
          { count },
        ),
      ambiguous: (count: number) =>
        text('business.ambiguous', '存在 {{count}} 个共享库存池，避免跨站点直接相加。', { count }),
      unavailable: text('business.unavailable', '该来源暂不可用，请核对权限或稍后重试。'),
      noMatch: text('business.noMatch', '当前返回的快照中没有匹配记录。'),
      noMatchIncomplete: text(
        'business.noMatchIncomplete',
        '当前返回的快照中没有匹配记录（结果未完整返回）。',
      ),
      columns: {
        product: text('business.columns.product', '商品'),
        shop: text('business.columns.shop', '店铺 / 站点'),
        available: text('business.columns.available', '可售'),
        reserved: text('business.columns.reserved', '预留'),
        inbound: text('business.columns.inbound', '在途'),
        updatedAt: text('business.columns.updatedAt', '来源时间'),
      },
      param: (key: BusinessParam) => text(`business.params.${key}`, PARAM_DEFAULTS[key]),
    };
  }, [text]);
}
