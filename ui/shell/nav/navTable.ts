// The rail's groups and their pages, in display order. Labels come from the "nav" catalogue.

export interface NavItem {
  /** Route with an optional query, e.g. "/purchase/plans". */
  route: string;
  /** Key in the "nav" catalogue. */
  labelKey: string;
}

export interface NavGroup {
  id: 'products' | 'purchase' | 'warehouse' | 'shipping';
  labelKey: string;
  items: readonly NavItem[];
}

export const NAV_GROUPS: readonly NavGroup[] = [
  {
    id: 'products',
    labelKey: 'groups.products',
    items: [
      { route: '/material/local-products', labelKey: 'items.localProduct' },
      { route: '/material/packages', labelKey: 'items.packages' },
      { route: '/material/labels', labelKey: 'items.productLabels' },
      { route: '/material/brands', labelKey: 'items.brand' },
      { route: '/material/categories', labelKey: 'items.materialCategories' },
      { route: '/material/consumables', labelKey: 'items.consumables' },
      { route: '/material/sku-pairing', labelKey: 'items.skuPairing' },
      { route: '/material/assembly-templates', labelKey: 'items.assemblyTemplates' },
      { route: '/material/assembly-exec', labelKey: 'items.assemblyExec' },
      { route: '/material/stock-cycle', labelKey: 'items.stockCycle' },
      { route: '/material/quotes', labelKey: 'items.quotes' },
      { route: '/material/customs', labelKey: 'items.customs' },
      { route: '/material/deep-subs', labelKey: 'items.materialDeepSubs' },
      { route: '/suppliers', labelKey: 'items.suppliers' },
      { route: '/customers', labelKey: 'items.customers' },
      { route: '/bom', labelKey: 'items.bom' },
      { route: '/invoices', labelKey: 'items.invoices' },
    ],
  },
  {
    id: 'purchase',
    labelKey: 'groups.purchase',
    items: [
      { route: '/purchase/plans', labelKey: 'items.purchasePlans' },
      { route: '/purchase-orders', labelKey: 'items.purchaseOrders' },
      { route: '/purchase/preprocess', labelKey: 'items.preprocess' },
      { route: '/purchase/changes', labelKey: 'items.purchaseChanges' },
      { route: '/purchase/consumable', labelKey: 'items.consumablePurchase' },
      { route: '/purchase/finance', labelKey: 'items.purchaseFinance' },
      { route: '/replenishment', labelKey: 'items.replenishment' },
      { route: '/order-plan', labelKey: 'items.orderPlan' },
      { route: '/order-plan/forms', labelKey: 'items.orderPlanForms' },
      { route: '/order-plan/shipcycle', labelKey: 'items.shipcycle' },
      { route: '/purchase/templates', labelKey: 'items.purchaseTemplates' },
      { route: '/download-center', labelKey: 'items.downloadCenter' },
      { route: '/alibaba/orders', labelKey: 'items.alibabaOrders' },
      { route: '/alibaba/import', labelKey: 'items.alibabaImport' },
      { route: '/alibaba/bind', labelKey: 'items.alibabaBind' },
      { route: '/alibaba/products', labelKey: 'items.alibabaProducts' },
      { route: '/alibaba/auth', labelKey: 'items.alibabaAuth' },
      { route: '/alibaba/payments', labelKey: 'items.alibabaPayments' },
      { route: '/alibaba/addresses', labelKey: 'items.alibabaAddresses' },
      { route: '/alibaba/settlements', labelKey: 'items.alibabaSettlements' },
      { route: '/purchase/report/detail', labelKey: 'items.purchaseReportDetail' },
      { route: '/purchase/report/payment', labelKey: 'items.purchaseReportPayment' },
      { route: '/purchase/report/receive', labelKey: 'items.purchaseReportReceive' },
      { route: '/purchase/report/summary', labelKey: 'items.purchaseReportSummary' },
    ],
  },
  {
    id: 'warehouse',
    labelKey: 'groups.warehouse',
    items: [
      { route: '/warehouse/list', labelKey: 'items.warehouseList' },
      { route: '/warehouse/addresses', labelKey: 'items.warehouseAddresses' },
      { route: '/warehouse/types', labelKey: 'items.warehouseTypes' },
      { route: '/warehouse/inbound', labelKey: 'items.inbound' },
      { route: '/warehouse/outbound', labelKey: 'items.outbound' },
      { route: '/warehouse/transfer', labelKey: 'items.transfer' },
      { route: '/warehouse/dispatch', labelKey: 'items.dispatch' },
      { route: '/warehouse/exchange', labelKey: 'items.exchange' },
      { route: '/warehouse/wave', labelKey: 'items.waveManagement' },
      { route: '/stock-takings', labelKey: 'items.stockTakings' },
      { route: '/shelves', labelKey: 'items.shelves' },
      { route: '/shelves/inventory', labelKey: 'items.shelvesInventory' },
      { route: '/inventory/current', labelKey: 'items.inventoryCurrent' },
      { route: '/inventory/fba', labelKey: 'items.inventoryFba' },
      { route: '/inventory/age', labelKey: 'items.inventoryAge' },
      { route: '/inventory/replenish-dashboard', labelKey: 'items.inventoryReplenishDashboard' },
      { route: '/inventory/ops', labelKey: 'items.inventoryOps' },
      { route: '/inventory/compare', labelKey: 'items.inventoryCompare' },
      { route: '/inventory/daily', labelKey: 'items.inventoryDaily' },
      { route: '/inventory/record', labelKey: 'items.inventoryRecord' },
      { route: '/inventory/alerts', labelKey: 'items.inventoryAlerts' },
      { route: '/inventory/restock', labelKey: 'items.restockSuggestions' },
      { route: '/inventory/report/base', labelKey: 'items.inventoryReportBase' },
      { route: '/inventory/report/unsalable', labelKey: 'items.inventoryReportUnsalable' },
      { route: '/inventory/report/turnover', labelKey: 'items.inventoryReportTurnover' },
      { route: '/warehouse/fees', labelKey: 'items.warehouseFees' },
      { route: '/dispatch-oversea/forms', labelKey: 'items.dispatchOverseaForms' },
      { route: '/dispatch-oversea/report', labelKey: 'items.dispatchOverseaReport' },
      { route: '/thirdparty', labelKey: 'items.thirdparty' },
      { route: '/thirdparty/stock', labelKey: 'items.thirdpartyStock' },
    ],
  },
  {
    id: 'shipping',
    labelKey: 'groups.shipping',
    items: [
      { route: '/ship/plans', labelKey: 'items.shipPlans' },
      { route: '/ship/picks', labelKey: 'items.shipPicks' },
      { route: '/fba-inbound', labelKey: 'items.fbaInbound' },
      { route: '/fba-inbound/dashboard', labelKey: 'items.fbaInboundDashboard' },
      { route: '/fba-inbound/landed-cost', labelKey: 'items.landedCost' },
      { route: '/freight', labelKey: 'items.freight' },
      { route: '/fba-extended', labelKey: 'items.fbaExtended' },
      { route: '/ship/forms', labelKey: 'items.shipForms' },
      { route: '/ship/handling', labelKey: 'items.shipHandling' },
      { route: '/ship/barcode-print', labelKey: 'items.barcodePrint' },
      { route: '/ship/addresses', labelKey: 'items.shipAddresses' },
      { route: '/ship/customs', labelKey: 'items.shipCustoms' },
      { route: '/transportation/companies', labelKey: 'items.transCompanies' },
      { route: '/transportation/channels', labelKey: 'items.transChannels' },
      { route: '/transportation/rates', labelKey: 'items.transRates' },
      { route: '/transportation/types', labelKey: 'items.transTypes' },
      { route: '/transportation/services', labelKey: 'items.transServices' },
      { route: '/carriers', labelKey: 'items.carriers' },
      { route: '/shipv2/quotes', labelKey: 'items.shipv2Quotes' },
      { route: '/shipv2/prices', labelKey: 'items.shipv2Prices' },
      { route: '/shipv2/suppliers', labelKey: 'items.shipv2Suppliers' },
      { route: '/shipv2/orders', labelKey: 'items.shipv2Orders' },
      { route: '/shipv2/overview', labelKey: 'items.shipv2Overview' },
      { route: '/shipv2/purchase-quote', labelKey: 'items.shipv2PurchaseQuote' },
      { route: '/shipv2/supplier-trans', labelKey: 'items.shipv2SupplierTrans' },
      { route: '/order-plan/inbound-runtime', labelKey: 'items.inboundRuntime' },
    ],
  },
];

/** Every item with its group, in rail order. */
export const NAV_ENTRIES: readonly { group: NavGroup; item: NavItem }[] = NAV_GROUPS.flatMap((group) =>
  group.items.map((item) => ({ group, item })),
);
