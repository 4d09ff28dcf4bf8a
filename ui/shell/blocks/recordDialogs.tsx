import { useState, type ReactNode } from 'react';
import { Button, Modal } from 'antd';
import { DeleteOutlined, EditOutlined } from '@ant-design/icons';
import { failureText } from '../api';
import { sendRequest, useBlocksApi, type RequestSpec } from './api';
import { confirm, type ConfirmRequest } from './dialogs';
import { useShared } from './texts';
import { toast } from './toast';

/** A row's icon button: edit and delete carry their icon and name; others pass both. */
export function RowIconButton({
  kind,
  icon,
  label,
  onClick,
  disabled,
}: {
  kind?: 'edit' | 'delete';
  icon?: ReactNode;
  label?: string;
  onClick: () => void;
  disabled?: boolean;
}) {
  const shared = useShared();
  const name = label ?? (kind === 'delete' ? shared('actions.delete') : shared('actions.edit'));
  return (
    <Button
      size="small"
      type="text"
      danger={kind === 'delete'}
      icon={icon ?? (kind === 'delete' ? <DeleteOutlined /> : <EditOutlined />)}
      aria-label={name}
      title={name}
      disabled={disabled}
      onClick={onClick}
    />
  );
}

export interface DeleteRecordTexts {
  /** Success notice ("Deleted"); the shared one when left out. */
  deleted?: string;
  /** Failure prefix, followed by the status and the service's reason. */
  deleteFailed?: string;
}

/**
 * Asks the danger question, sends the delete and reports it; resolves true when the record went.
 * The service's refusal is shown with its reason (a record still in use says why).
 */
export function useDeleteRecord() {
  const api = useBlocksApi();
  const shared = useShared();
  return async (question: ConfirmRequest, request: RequestSpec, texts: DeleteRecordTexts = {}) => {
    const ok = await confirm({ kind: 'danger', confirmText: shared('actions.delete'), ...question });
    if (!ok) return false;
    try {
      await sendRequest(api, request);
      toast.success(texts.deleted ?? shared('messages.deleteSuccess'));
      return true;
    } catch (e) {
      toast.error(failureText(texts.deleteFailed ?? shared('messages.deleteFailed'), e));
      return false;
    }
  };
}

export interface SaveDialogProps {
  open: boolean;
  title: ReactNode;
  width?: number;
  /** Runs the save; a thrown failure keeps the dialog and what was typed, and shows `failed`. */
  onSave: () => Promise<unknown>;
  /** Checked before saving; a text refuses the save and is shown. */
  check?: () => string | null | undefined;
  onClose: () => void;
  /** Called after a save that went through, before the dialog closes. */
  onSaved?: () => void;
  /** Success notice; none when left out. */
  saved?: string;
  /**
   * Failure prefix ("Save failed"), followed by the status and the service's reason; `false` when
   * `onSave` tells the user itself.
   */
  failed?: string | false;
  okText?: string;
  cancelText?: string;
  /** Keeps the content (and what was typed) while closed, for a dialog reopened for the next entry. */
  keepMounted?: boolean;
  children: ReactNode;
}

/** A dialog with Cancel and a primary save button that spins while saving. */
export function SaveDialog({
  open,
  title,
  width,
  onSave,
  check,
  onClose,
  onSaved,
  saved,
  failed,
  okText,
  cancelText,
  keepMounted,
  children,
}: SaveDialogProps) {
  const shared = useShared();
  const [saving, setSaving] = useState(false);
  const save = async () => {
    const refused = check?.();
    if (refused) {
      toast.error(refused);
      return;
    }
    setSaving(true);
    try {
      await onSave();
      if (saved) toast.success(saved);
      onSaved?.();
      onClose();
    } catch (e) {
      if (failed !== false) toast.error(failureText(failed ?? shared('messages.saveFailed'), e));
    } finally {
      setSaving(false);
    }
  };
  return (
    <Modal
      open={open}
      width={width}
      title={title}
      onCancel={onClose}
      destroyOnHidden={!keepMounted}
      footer={[
        <Button key="cancel" onClick={onClose}>
          {cancelText ?? shared('actions.cancel')}
        </Button>,
        <Button key="save" type="primary" loading={saving} onClick={() => void save()}>
          {okText ?? shared('actions.confirm')}
        </Button>,
      ]}
    >
      {children}
    </Modal>
  );
}
