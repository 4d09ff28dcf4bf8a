// The components of a new assembly template, from the lines typed in its dialog.
export interface TemplateLine {
  key?: string;
  childSkuId: string;
  quantity: string;
  wastePct: string;
}

export interface Component {
  childSkuId: string;
  quantity: number;
  wastePct: number;
}

const parsed = (v: string) => {
  const n = Number(String(v ?? '').trim());
  return String(v ?? '').trim() !== '' && Number.isFinite(n) ? n : null;
};

/**
 * The lines that name a child become components: quantity 1 when empty, 0 or not a number, waste 0
 * when empty or not a number. Answers the components or which rule stopped them.
 */
export function templateComponents(
  lines: readonly TemplateLine[],
): { components: Component[] } | { problem: 'none' | 'duplicate' } {
  const components = lines
    .filter((l) => l.childSkuId)
    .map((l) => {
      const quantity = parsed(l.quantity);
      return {
        childSkuId: l.childSkuId,
        quantity: quantity && quantity > 0 ? quantity : 1,
        wastePct: parsed(l.wastePct) ?? 0,
      };
    });
  if (components.length === 0) return { problem: 'none' };
  if (new Set(components.map((c) => c.childSkuId)).size !== components.length)
    return { problem: 'duplicate' };
  return { components };
}
