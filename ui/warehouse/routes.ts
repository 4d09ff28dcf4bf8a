import type { PageRoute } from '../shell/nav/pageRoute';

// Pages of warehouses and inventory, one line each.
export const warehouseRoutes: PageRoute[] = [
  { path: '/warehouse/list', page: () => import('./list/WarehouseListPage') },
  { path: '/warehouse/addresses', page: () => import('./addresses/WarehouseAddressesPage') },
  { path: '/warehouse/types', page: () => import('./types/WarehouseTypesPage') },
  { path: '/shelves', page: () => import('./shelves/ShelvesPage') },
  { path: '/shelves/inventory', page: () => import('./shelves/ShelfInventoryPage') },
  { path: '/warehouse/inbound', page: () => import('./movements/MovementsPage') },
  { path: '/warehouse/outbound', page: () => import('./movements/MovementsPage') },
  { path: '/warehouse/transfer', page: () => import('./movements/MovementsPage') },
  { path: '/warehouse/dispatch', page: () => import('./movements/MovementsPage') },
  { path: '/warehouse/exchange', page: () => import('./movements/MovementsPage') },
  { path: '/inventory/current', page: () => import('./inventory/CurrentInventoryPage') },
  { path: '/inventory/age', page: () => import('./inventory/StockAgePage') },
  { path: '/inventory/replenish-dashboard', page: () => import('./inventory/ReplenishDashboardPage') },
  { path: '/inventory/ops', page: () => import('./inventory/InventoryOpsPage') },
  { path: '/inventory/compare', page: () => import('./inventory/ComparePage') },
  { path: '/inventory/daily', page: () => import('./inventory/DailyInventoryPage') },
  { path: '/inventory/record', page: () => import('./inventory/InventoryRecordPage') },
  { path: '/inventory/alerts', page: () => import('./inventory/AlertsPage') },
  { path: '/inventory/restock', page: () => import('./inventory/RestockPage') },
  { path: '/thirdparty', page: () => import('./thirdparty/ThirdpartyPage') },
  { path: '/thirdparty/stock', page: () => import('./thirdparty/ThirdpartyStockPage') },
];
