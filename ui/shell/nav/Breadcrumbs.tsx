import { Breadcrumb } from 'antd';
import { matchNav } from './navMatch';
import { NAV_GROUPS } from './navTable';
import { useNavText } from './navText';

/** Group and item of the active tab; the first group's label (or "首页") when nothing matches. */
export function Breadcrumbs({ path }: { path: string | undefined }) {
  const text = useNavText();
  const match = matchNav(path);
  const items = match
    ? [{ title: text(match.group.labelKey) }, { title: text(match.item.labelKey) }]
    : [{ title: NAV_GROUPS[0] ? text(NAV_GROUPS[0].labelKey) : text('home', '首页') }];
  return <Breadcrumb data-testid="breadcrumbs" items={items} />;
}
