// The one record view open over the detail panel, by kind.
import { ArrivalView } from './ArrivalView';
import { AssemblyView } from './AssemblyView';
import { ChangeView } from './ChangeView';
import { LogisticsView } from './LogisticsView';
import type { RecordTarget } from './RecordPanel';

const VIEWS = { arrival: ArrivalView, logistics: LogisticsView, change: ChangeView, assembly: AssemblyView };

export function LineRecordView({ target, onClose }: { target: RecordTarget; onClose: () => void }) {
  const View = VIEWS[target.kind];
  // Keyed by line and kind: another line or kind starts the view afresh.
  return <View key={`${target.kind}:${target.lineId}`} target={target} onClose={onClose} />;
}
