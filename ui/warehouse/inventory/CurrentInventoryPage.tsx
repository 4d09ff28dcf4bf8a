import { CurrentInventoryView } from './CurrentInventoryView';

export default function CurrentInventoryPage() {
  return <CurrentInventoryView />;
}
