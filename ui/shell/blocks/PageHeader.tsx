import type { ReactNode } from 'react';
import { Flex, Typography } from 'antd';

export interface PageHeaderProps {
  title: ReactNode;
  /** Shown beside the title (a status chip, a count). */
  extra?: ReactNode;
  description?: ReactNode;
  /** Buttons on the right. */
  actions?: ReactNode;
}

/** The heading row of a page; wraps on narrow windows. */
export function PageHeader({ title, extra, description, actions }: PageHeaderProps) {
  return (
    <Flex wrap justify="space-between" align="flex-start" gap={12} style={{ marginBottom: 16 }}>
      <div style={{ minWidth: 0 }}>
        <Flex align="center" gap={10} wrap>
          <Typography.Title level={3} style={{ margin: 0, fontWeight: 700 }}>
            {title}
          </Typography.Title>
          {extra}
        </Flex>
        {description != null && (
          <Typography.Text type="secondary" style={{ display: 'block', marginTop: 4 }}>
            {description}
          </Typography.Text>
        )}
      </div>
      {actions != null && (
        <Flex wrap gap={8} align="center">
          {actions}
        </Flex>
      )}
    </Flex>
  );
}
