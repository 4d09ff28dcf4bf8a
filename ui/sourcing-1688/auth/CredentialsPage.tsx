import { Button } from 'antd';
import { SyncOutlined } from '@ant-design/icons';
import { ListBlock, toast } from '../../shell/blocks';
import { errorMessage, useInvalidateList } from '../../shell/api';
import { CREDENTIALS_LIST, syncCounts, useAlibabaText, useSend, type Credential } from '../common';
import { alibabaRequest } from '../requests';
import { credentialColumns } from './columns';
import { useAuthorize } from './useAuthorize';

/** The overview of authorised 1688 accounts: authorise one, sync one's orders. */
export default function CredentialsPage() {
  const text = useAlibabaText();
  const send = useSend();
  const invalidate = useInvalidateList();
  const authorize = useAuthorize({ showState: false });

  const sync = async (c: Credential) => {
    try {
      await toast.promise(() => send(alibabaRequest('credentialSync', { id: c.id })), {
        loading: text('page.syncLoading', 'Syncing...'),
        success: (answer: unknown) =>
          text(
            'orders.toast.syncDone',
            '{{mode}}: fetched {{fetched}} / inserted {{inserted}}',
            syncCounts(answer),
          ),
        error: (e: unknown) => text('page.callbackFail', 'Failed: {{msg}}', { msg: errorMessage(e) }),
      });
      await invalidate(CREDENTIALS_LIST);
    } catch {
      // The notice above tells the failure.
    }
  };

  return (
    <>
      <ListBlock<Credential>
        title={text('page.title', '1688 Bulk Sourcing')}
        name={CREDENTIALS_LIST}
        request={alibabaRequest('credentialList')}
        paging={{ mode: 'none' }}
        columns={credentialColumns(text, { rawStatus: true })}
        texts={{
          refresh: text('common.refresh', 'Refresh'),
          loadFailed: 'load failed: {{status}} {{body}}',
          empty: text('auth.empty2', 'No 1688 credentials — click "Authorize 1688" to start OAuth'),
        }}
        headerActions={() => (
          <Button type="primary" loading={authorize.starting} onClick={() => void authorize.start()}>
            {text('auth.authorizeBtn', 'Authorize 1688')}
          </Button>
        )}
        rowActions={(c) => (
          <Button size="small" icon={<SyncOutlined />} onClick={() => void sync(c)}>
            {text('page.syncBtn', 'Sync')}
          </Button>
        )}
      />
      {authorize.dialog}
    </>
  );
}
