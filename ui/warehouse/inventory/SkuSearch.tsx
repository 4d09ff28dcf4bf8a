import { Input, Typography } from 'antd';

/** The client-side search box of the alert and restock lists, with the shown count beside it. */
export function SkuSearch(props: {
  value: string;
  onChange: (v: string) => void;
  placeholder: string;
  count: string;
}) {
  return (
    <>
      <Input
        allowClear
        aria-label={props.placeholder}
        placeholder={props.placeholder}
        value={props.value}
        onChange={(e) => props.onChange(e.target.value)}
        style={{ width: 240 }}
      />
      <Typography.Text type="secondary">{props.count}</Typography.Text>
    </>
  );
}
