// Third-party warehouse integration: credentials per provider system, and the provider's
// warehouses with their binds to local warehouses.
import { Tabs } from 'antd';
import { useQuery } from '@tanstack/react-query';
import { PAGE_MARGIN, sendRequest, useBlocksApi } from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { CredentialsTab } from './CredentialsTab';
import { WarehousesTab } from './WarehousesTab';
import { CREDENTIALS, credentialsRequest } from './thirdparty';

export default function ThirdpartyPage() {
  const text = useWarehouseText();
  const api = useBlocksApi();
  // The same cache entry as the credentials list, for the count in the tab.
  const credentials = useQuery({
    queryKey: [CREDENTIALS, credentialsRequest],
    queryFn: () => sendRequest(api, credentialsRequest),
    retry: false,
  });
  const count = Array.isArray(credentials.data) ? credentials.data.length : 0;
  const title = text('thirdparty.title', '第三方仓集成(K5/OPS/XL/YC)');
  return (
    <Tabs
      destroyOnHidden
      tabBarStyle={{ paddingInline: PAGE_MARGIN, marginBottom: 0 }}
      items={[
        {
          key: 'credentials',
          label: text('thirdparty.tabCredentials', '凭证管理 ({{n}})', { n: count }),
          children: <CredentialsTab title={title} />,
        },
        {
          key: 'warehouses',
          label: text('thirdparty.tabWarehouses', '仓库与绑定'),
          children: <WarehousesTab title={title} />,
        },
      ]}
    />
  );
}
