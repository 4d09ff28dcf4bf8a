// A side panel over the page: a title, optional reload, the body and a footer whose last button
// closes it. Panels opened from a panel stack above it and leave it open.
import { ReloadOutlined } from '@ant-design/icons';
import { Button, Drawer, Flex } from 'antd';
import type { ReactNode } from 'react';

export interface SidePanelProps {
  title: ReactNode;
  onClose: () => void;
  /** Label of the footer's close button. */
  closeLabel: string;
  /** Shown beside the title: a button that loads the panel's data again. */
  reload?: { label: string; run: () => void; busy?: boolean };
  /** Footer buttons left of the close button. */
  actions?: ReactNode;
  width?: number;
  children: ReactNode;
  testId?: string;
}

export function SidePanel({
  title,
  onClose,
  closeLabel,
  reload,
  actions,
  width = 720,
  children,
  testId,
}: SidePanelProps) {
  return (
    <Drawer
      open
      title={title}
      size={width}
      onClose={onClose}
      keyboard
      destroyOnHidden
      data-testid={testId}
      rootClassName={testId}
      extra={
        reload ? (
          <Button icon={<ReloadOutlined />} loading={reload.busy} onClick={reload.run}>
            {reload.label}
          </Button>
        ) : undefined
      }
      footer={
        <Flex justify="end" gap={8}>
          {actions}
          <Button onClick={onClose}>{closeLabel}</Button>
        </Flex>
      }
    >
      {children}
    </Drawer>
  );
}
