// The four FBA extension record kinds and what a new record of each sends.
export const EXTENSION_KINDS = ['removals', 'awd', 'vc', 'sta'] as const;
export type ExtensionKind = (typeof EXTENSION_KINDS)[number];

export interface ExtensionRecord {
  id: string;
  status?: string;
  [field: string]: unknown;
}

/**
 * The create body: the first input names the record; a removal order takes a SKU and an STA task its
 * type ("transfer" when left empty) from the second. AWD and VC records have no second input.
 */
export function extensionBody(kind: ExtensionKind, first: string, second: string): Record<string, string> {
  const name = first.trim();
  const extra = second.trim();
  switch (kind) {
    case 'removals':
      return extra ? { orderNo: name, skuCode: extra } : { orderNo: name };
    case 'awd':
      return { shipmentNo: name };
    case 'vc':
      return { orderNo: name };
    case 'sta':
      return { title: name, taskType: extra || 'transfer' };
  }
}
