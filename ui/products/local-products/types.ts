/** A product (material) as the list answers it. */
export interface Material {
  id: string;
  skuCode: string;
  skuName?: string;
  sellerSku?: string;
  upc?: string;
  brand?: string;
  specification?: string;
  materialKind: string;
  categoryId?: string | null;
  pkgQty?: number;
  purchaseUrl?: string;
  remark?: string;
  isSmallLight?: boolean;
  assemblyTimeMinutes?: number;
  costPrice?: number | string | null;
  createdAt?: string;
  deletedAt?: string | null;
}

export type MaterialKind = 'single' | 'assembly' | 'semi_finished';
export const MATERIAL_KINDS: readonly MaterialKind[] = ['single', 'assembly', 'semi_finished'];

export interface InventoryEntry {
  warehouseName?: string;
  name?: string;
  quantity?: number | string;
  warehouseType?: string;
  ftype?: string;
}

export interface SupplierEntry {
  supplierName?: string;
  shortName?: string;
  fullName?: string;
  deliveryCycle?: number | string | null;
  leadTimeDays?: number | string | null;
  isDefault?: boolean;
}

export interface ItemDim {
  weightKg?: number | string | null;
  lengthCm?: number | string | null;
  widthCm?: number | string | null;
  heightCm?: number | string | null;
}

export interface InventoryInfo {
  inventoryList?: InventoryEntry[];
  inventory?: InventoryEntry[];
  supplierList?: SupplierEntry[];
  itemDim?: ItemDim;
}

export interface StepPrice {
  id?: string;
  minQty?: number | string;
  unitPrice?: number | string;
}

export interface TagNode {
  id: string;
  tagName: string;
  tagColor?: string;
  level?: number;
  children?: TagNode[];
}
