// A failed load of the product: its message with a retry (never the empty form passed off as the
// product).
import { Alert, Button } from 'antd';
import type { MaterialText } from '../material/common';

export function LoadFailure({
  text,
  message,
  onRetry,
}: {
  text: MaterialText;
  message: string;
  onRetry: () => void;
}) {
  return (
    <Alert
      type="error"
      showIcon
      role="alert"
      title={message}
      style={{ marginBottom: 12 }}
      action={
        <Button size="small" onClick={onRetry}>
          {text('editor.retry', 'Retry')}
        </Button>
      }
    />
  );
}
