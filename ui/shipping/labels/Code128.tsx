// A Code 128 symbol drawn as SVG; the barcode library loads with the first label.
import { useEffect, useRef } from 'react';

type Render = (element: SVGSVGElement, code: string, options: Record<string, unknown>) => void;
let library: Promise<Render> | null = null;
const loadLibrary = () => (library ??= import('jsbarcode').then((m) => m.default as unknown as Render));

export function Code128({ value, height = 40 }: { value: string; height?: number }) {
  const ref = useRef<SVGSVGElement>(null);
  useEffect(() => {
    let live = true;
    void loadLibrary().then((render) => {
      if (!live || !ref.current) return;
      try {
        render(ref.current, value, { format: 'CODE128', width: 2, height, margin: 0, displayValue: false });
      } catch {
        // A text Code 128 cannot carry (not Latin-1) stays as the printed text only.
      }
    });
    return () => {
      live = false;
    };
  }, [value, height]);
  return (
    <svg
      ref={ref}
      role="img"
      aria-label={value}
      data-code={value}
      style={{ width: '100%', height: 'auto', maxHeight: height }}
    />
  );
}
