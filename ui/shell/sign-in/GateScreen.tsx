import { Button, Space } from 'antd';
import type { ReactNode } from 'react';
import { CENTRED_MESSAGE } from './fullWindow';

/** The centred screens of the access gate: waiting (busy), and refusal with its two ways out. */
export function GateScreen({
  title,
  text,
  actions,
}: {
  title?: string;
  text: ReactNode;
  actions?: ReactNode;
}) {
  return (
    <main style={CENTRED_MESSAGE} data-testid="gate-screen" aria-busy={actions ? undefined : true}>
      <div style={{ maxWidth: 420 }}>
        {title && <h2 style={{ marginBottom: 12 }}>{title}</h2>}
        <p role="status" style={{ marginBottom: 20 }}>
          {text}
        </p>
        {actions && <Space>{actions}</Space>}
      </div>
    </main>
  );
}

export { Button as GateButton };
