// Share one record with colleagues: who has it (with revoke) and a form to grant read, write or admin
// access, optionally until a date.
import { DeleteOutlined } from '@ant-design/icons';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Button, Flex, Input, List, Modal, Select, Spin, Tag, Typography } from 'antd';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { confirm, toast, useSharedText } from '../../shell/blocks';
import { SHARE_USERS_KEY, lineRecordRequests, sharesKey, type ShareGrant } from '../requests';
import { localDate, type Colleague, type Permission, type Share } from './model';

const EMPTY_FORM = {
  target: undefined as string | undefined,
  permission: 'read' as Permission,
  expiresAt: '',
};

export function ShareDialog({
  resourceType,
  resourceId,
  label,
  onClose,
}: {
  resourceType: string;
  resourceId: string;
  label: string;
  onClose: () => void;
}) {
  const { t } = useTranslation('vezade-purchase');
  const shared = useSharedText();
  const queryClient = useQueryClient();
  const key = sharesKey(resourceType, resourceId);
  const shares = useQuery({
    queryKey: key,
    queryFn: () => lineRecordRequests.shares(resourceType, resourceId) as Promise<Share[]>,
  });
  const users = useQuery({
    queryKey: SHARE_USERS_KEY,
    queryFn: () => lineRecordRequests.teamUsers() as Promise<Colleague[]>,
  });
  const [form, setForm] = useState(EMPTY_FORM);
  const [saving, setSaving] = useState(false);
  const [revoking, setRevoking] = useState<string | null>(null);

  const permissionLabel: Record<Permission, string> = {
    read: t('share.permission.read', '只读'),
    write: t('share.permission.write', '编辑'),
    admin: t('share.permission.admin', '管理'),
  };
  const userOf = (id: string) => users.data?.find((u) => u.id === id);
  const unknown = t('share.unknownError', '未知错误');
  const reason = (e: unknown) => errorMessage(e) || unknown;
  const refresh = () => queryClient.invalidateQueries({ queryKey: key });

  const close = () => {
    setForm(EMPTY_FORM);
    onClose();
  };

  const revoke = async (share: Share) => {
    const name = userOf(share.targetId)?.name ?? share.targetId;
    const ok = await confirm({
      kind: 'danger',
      title: t('share.revokeConfirm', '撤销对 {{name}} 的分享?', { name }),
      confirmText: t('share.revoke', '撤销'),
    });
    if (!ok) return;
    setRevoking(share.id);
    try {
      await lineRecordRequests.revokeShare(share.id);
      toast.success(t('share.toast.revoked', '已撤销'));
    } catch (e) {
      toast.error(t('share.toast.revokeFail', '撤销失败: ') + reason(e));
    } finally {
      setRevoking(null);
      void refresh();
    }
  };

  const submit = async () => {
    if (!form.target) return;
    const grant: ShareGrant = {
      resourceType,
      resourceId,
      targetUserId: form.target,
      permission: form.permission,
      expiresAt: form.expiresAt || null,
    };
    setSaving(true);
    try {
      await lineRecordRequests.share(grant);
      toast.success(t('share.toast.shared', '分享成功'));
      setForm(EMPTY_FORM);
      void refresh();
    } catch (e) {
      toast.error(t('share.toast.shareFail', '分享失败: ') + reason(e));
    } finally {
      setSaving(false);
    }
  };

  const sharedWith = new Set((shares.data ?? []).map((s) => s.targetId));
  const offered = (users.data ?? []).filter((u) => !sharedWith.has(u.id));

  const shareList = () => {
    if (shares.isError && !shares.data) {
      return (
        <Flex gap={8} align="center">
          <Typography.Text type="danger">
            {t('share.loadFail', '加载失败: ') + reason(shares.error)}
          </Typography.Text>
          <Button size="small" onClick={() => void shares.refetch()}>
            {shared('actions.retry', 'Retry')}
          </Button>
        </Flex>
      );
    }
    if (shares.isLoading) return <Spin />;
    if (!shares.data?.length)
      return <Typography.Text type="secondary">{t('share.none', '尚未分享给任何人')}</Typography.Text>;
    return (
      <List
        size="small"
        dataSource={shares.data}
        renderItem={(s) => {
          const user = userOf(s.targetId);
          return (
            <List.Item
              data-testid="share-row"
              actions={[
                <Button
                  key="revoke"
                  type="text"
                  danger
                  icon={<DeleteOutlined />}
                  loading={revoking === s.id}
                  aria-label={t('share.revoke', '撤销')}
                  onClick={() => void revoke(s)}
                />,
              ]}
            >
              <Flex gap={8} align="center" wrap>
                <strong>{user?.name ?? s.targetId}</strong>
                {user?.email && <Typography.Text type="secondary">{user.email}</Typography.Text>}
                <Tag>{permissionLabel[s.permission] ?? s.permission}</Tag>
                {s.expiresAt && <span>{t('share.expires', '过期: ') + localDate(s.expiresAt)}</span>}
              </Flex>
            </List.Item>
          );
        }}
      />
    );
  };

  return (
    <Modal
      open
      width={640}
      title={t('share.title', '分享 ') + label}
      onCancel={close}
      footer={[
        <Button key="close" onClick={close}>
          {t('share.close', '关闭')}
        </Button>,
        <Button
          key="share"
          type="primary"
          disabled={!form.target}
          loading={saving}
          onClick={() => void submit()}
        >
          {t('share.submit', '分享')}
        </Button>,
      ]}
    >
      <Flex vertical gap={12}>
        <Typography.Text type="secondary">
          {t('share.hint', '分享后,被分享的同事即使没有数据权限也能在自己列表里看到此资源。')}
        </Typography.Text>
        <strong>{t('share.sharedWith', '已分享给:')}</strong>
        {shareList()}
        <strong>{t('share.add', '添加分享:')}</strong>
        <label>
          <div>{t('share.colleague', '选择同事')}</div>
          <Select
            aria-label={t('share.colleague', '选择同事')}
            style={{ width: '100%' }}
            placeholder={users.isLoading ? t('share.loadingUsers', '加载中…') : t('share.pickUser', '请选择')}
            disabled={!users.isLoading && offered.length === 0}
            value={form.target}
            onChange={(v: string) => setForm((f) => ({ ...f, target: v }))}
            options={offered.map((u) => ({
              value: u.id,
              label: (
                <span>
                  {u.name} {u.email && <Typography.Text type="secondary">{u.email}</Typography.Text>}
                </span>
              ),
            }))}
          />
        </label>
        <label>
          <div>{t('share.permissionLabel', '权限')}</div>
          <Select
            aria-label={t('share.permissionLabel', '权限')}
            style={{ width: '100%' }}
            value={form.permission}
            onChange={(v: Permission) => setForm((f) => ({ ...f, permission: v }))}
            options={[
              { value: 'read', label: t('share.permissionOption.read', '只读 (只能查看)') },
              { value: 'write', label: t('share.permissionOption.write', '编辑 (可修改)') },
              { value: 'admin', label: t('share.permissionOption.admin', '管理 (可分享给他人 / 撤销)') },
            ]}
          />
        </label>
        <label>
          <div>{t('share.expiresLabel', '过期时间 (可选)')}</div>
          <Input
            type="date"
            aria-label={t('share.expiresLabel', '过期时间 (可选)')}
            value={form.expiresAt}
            onChange={(e) => setForm((f) => ({ ...f, expiresAt: e.target.value }))}
          />
          <Typography.Text type="secondary">{t('share.expiresHint', '留空则永久')}</Typography.Text>
        </label>
      </Flex>
    </Modal>
  );
}
