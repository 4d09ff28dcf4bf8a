import { Button } from 'antd';
import { DeleteOutlined } from '@ant-design/icons';
import { ListBlock, confirm, failureParts, toast, useShared } from '../../shell/blocks';
import { useInvalidateList } from '../../shell/api';
import { CREDENTIALS_LIST, useAlibabaText, useSend, type Credential } from '../common';
import { alibabaRequest } from '../requests';
import { credentialColumns } from './columns';
import { useAuthorize } from './useAuthorize';

/** Authorised 1688 accounts: authorise (OAuth with a pasted code) and revoke. */
export default function AuthPage() {
  const text = useAlibabaText();
  const shared = useShared();
  const send = useSend();
  const invalidate = useInvalidateList();
  const authorize = useAuthorize({ showState: true });

  const revoke = async (c: Credential) => {
    const ok = await confirm({
      kind: 'danger',
      title: text('auth.toast.confirmRevokeTitle', '撤销授权?'),
      message: text('auth.toast.confirmRevoke2', 'Revoke 1688 credential {{id}}?', {
        id: c.accountId || c.id,
      }),
      confirmText: shared('actions.confirm'),
    });
    if (!ok) return;
    try {
      await send(alibabaRequest('credentialRevoke', { id: c.id }));
      toast.success(text('auth.toast.revoked', 'Credential revoked'));
      await invalidate(CREDENTIALS_LIST);
    } catch (e) {
      toast.error(text('auth.toast.revokeFail', 'Revoke failed: {{code}}', { code: failureParts(e).status }));
    }
  };

  return (
    <>
      <ListBlock<Credential>
        title={text('auth.title', '1688 Account Authorization')}
        name={CREDENTIALS_LIST}
        request={alibabaRequest('credentialList')}
        paging={{ mode: 'none' }}
        columns={credentialColumns(text, { rawStatus: false })}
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
          <Button
            size="small"
            type="text"
            danger
            icon={<DeleteOutlined />}
            aria-label={text('auth.revoke', 'Revoke')}
            title={text('auth.revoke', 'Revoke')}
            onClick={() => void revoke(c)}
          />
        )}
      />
      {authorize.dialog}
    </>
  );
}
