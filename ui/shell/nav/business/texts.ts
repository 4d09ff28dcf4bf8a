// The business page's fixed texts (shown in both languages).
import type { BusinessParam } from './link';

export const BUSINESS_TEXTS = {
  note: '来自经营看板 · 请核对当前业务范围',
  inventoryNote:
    '当前展示 Amazon 最近同步库存快照，已按店铺权限和所选店铺筛选；站点、ASIN、SKU 在返回结果内匹配。历史日期、日期口径、时区及币种不用于库存快照计算。',
  replenishmentNote:
    '当前为企业补货计划；以下来源条件仅供核对，尚未用于筛选或生成补货单。请核对计划明细后操作。',
  snapshotTab: 'Amazon 库存快照',
  warehouseTab: '企业仓库库存',
  warehouseWarning:
    '企业仓库库存与 Amazon 快照分别管理；来源店铺、站点和商品条件未用于此仓库页筛选，请核对仓库与商品。',
  refresh: '刷新快照',
  forbidden: '没有此店铺的库存查看权限',
  failed: (status: number) => `Amazon 库存加载失败 (${status})`,
  loading: '正在加载 Amazon 库存…',
  explanation:
    '店铺由服务器校验权限并筛选；站点、ASIN 和 SKU 在已返回快照中精确匹配。快照反映最近同步库存，不使用历史订单日期、时区或币种计算；未知数量显示 —。',
  unknown: '未知',
  truncated: (count: string) =>
    `结果已截断：最多返回 100 条，来源共 ${count} 条。商品或站点筛选仅覆盖已返回部分；无匹配不代表没有库存。请先缩小到具体店铺。`,
  ambiguous: (count: number) => `存在 ${count} 个共享库存池，避免跨站点直接相加。`,
  unavailable: '该来源暂不可用，请核对权限或稍后重试。',
  noMatch: '当前返回的快照中没有匹配记录',
  notComplete: '（结果未完整返回）',
  columns: {
    product: '商品',
    shop: '店铺 / 站点',
    available: '可售',
    reserved: '预留',
    inbound: '在途',
    updatedAt: '来源时间',
  },
} as const;

export const PARAM_LABELS: Record<BusinessParam, string> = {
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
