import type { ReactNode } from 'react';
import { Button, Checkbox, Popover } from 'antd';
import { SettingOutlined } from '@ant-design/icons';
import { useCommonText } from './texts';

export interface ColumnChooserProps {
  columns: readonly { key: string; label: ReactNode }[];
  hidden: readonly string[];
  onChange: (hidden: string[]) => void;
}

/** Lists every column with a check for the visible ones. */
export function ColumnChooser({ columns, hidden, onChange }: ColumnChooserProps) {
  const text = useCommonText();
  const content = (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 6, maxHeight: 360, overflowY: 'auto' }}>
      {columns.map((c) => (
        <Checkbox
          key={c.key}
          checked={!hidden.includes(c.key)}
          onChange={(e) =>
            onChange(
              e.target.checked
                ? hidden.filter((k) => k !== c.key)
                : [...hidden.filter((k) => k !== c.key), c.key],
            )
          }
        >
          {c.label}
        </Checkbox>
      ))}
    </div>
  );
  return (
    <Popover
      trigger="click"
      placement="bottomRight"
      title={text('resourceList.columnSettings')}
      content={content}
    >
      <Button icon={<SettingOutlined />}>{text('resourceList.columns')}</Button>
    </Popover>
  );
}
