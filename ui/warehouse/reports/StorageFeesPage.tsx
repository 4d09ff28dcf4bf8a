// Storage fees: the stock value per SKU and warehouse shown as the fee amount.
import { InventoryValueScreen } from './InventoryValuePage';

export default function StorageFeesPage() {
  return <InventoryValueScreen fees />;
}
