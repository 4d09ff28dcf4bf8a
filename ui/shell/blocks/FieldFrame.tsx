import type { ReactNode } from 'react';
import { theme } from 'antd';

export interface FieldFrameProps {
  label?: ReactNode | false;
  required?: boolean;
  /** Shown under the control in the error colour. */
  error?: ReactNode;
  htmlFor?: string;
  children: ReactNode;
  style?: React.CSSProperties;
}

/** A label above a control and an error line under it. */
export function FieldFrame({ label, required, error, htmlFor, children, style }: FieldFrameProps) {
  const { token } = theme.useToken();
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 4, minWidth: 0, ...style }}>
      {label !== false && label != null && (
        <label htmlFor={htmlFor} style={{ color: token.colorTextSecondary, fontSize: token.fontSizeSM }}>
          {label}
          {required ? ' *' : ''}
        </label>
      )}
      {children}
      {error != null && error !== false && (
        <div role="alert" style={{ color: token.colorError, fontSize: token.fontSizeSM }}>
          {error}
        </div>
      )}
    </div>
  );
}
