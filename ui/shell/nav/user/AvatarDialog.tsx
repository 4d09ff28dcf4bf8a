import { Alert, Button, Modal, theme } from 'antd';
import { useRef, useState } from 'react';
import { errorMessage, uploadFile, userApiClient } from '../../api';
import { toast } from '../../blocks';
import { useNavText } from '../navText';

export const MAX_AVATAR_BYTES = 2 * 1024 * 1024;
const AVATAR_SERVICE = 'https://api.dicebear.com/9.x';
const SEEDS = [
  'Aster',
  'Birch',
  'Cedar',
  'Dune',
  'Ember',
  'Fern',
  'Grove',
  'Harbor',
  'Iris',
  'Juniper',
  'Kestrel',
  'Lumen',
  'Maple',
  'Nova',
  'Orchid',
];

/** 30 preset pictures from the outside avatar service: 15 people, 15 abstract. */
export const PRESET_AVATARS = {
  people: SEEDS.map((seed) => `${AVATAR_SERVICE}/personas/svg?seed=${seed}`),
  abstract: SEEDS.map((seed) => `${AVATAR_SERVICE}/shapes/svg?seed=${seed}`),
};

/** Why a picture can't be uploaded, or null: PNG or JPEG, at most 2 MB. */
export function avatarFileProblem(file: File): 'type' | 'size' | null {
  if (file.type !== 'image/png' && file.type !== 'image/jpeg') return 'type';
  if (file.size > MAX_AVATAR_BYTES) return 'size';
  return null;
}

export interface AvatarDialogProps {
  open: boolean;
  current?: string;
  onClose: () => void;
  onSaved: (avatarUrl: string) => void;
}

type Choice = { kind: 'preset'; url: string } | { kind: 'file'; file: File; preview: string };

export function AvatarDialog({ open, current, onClose, onSaved }: AvatarDialogProps) {
  const text = useNavText();
  const { token } = theme.useToken();
  const [choice, setChoice] = useState<Choice | null>(null);
  const [problem, setProblem] = useState('');
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState<string | undefined>();
  const fileInput = useRef<HTMLInputElement>(null);

  const pickFile = (file: File | undefined) => {
    if (!file) return;
    const issue = avatarFileProblem(file);
    if (issue) {
      setProblem(
        issue === 'type'
          ? text('avatar.badType', '请选择 PNG 或 JPEG 图片')
          : text('avatar.tooLarge', '图片不能超过 2 MB'),
      );
      return;
    }
    setProblem('');
    setChoice({ kind: 'file', file, preview: URL.createObjectURL(file) });
  };

  const save = async () => {
    if (!choice) return;
    setSaving(true);
    setProblem('');
    try {
      const answer = (
        choice.kind === 'preset'
          ? await userApiClient.post('/users/me/avatar/preset', { presetUrl: choice.url })
          : await uploadFile('/users/me/avatar', choice.file, {
              client: userApiClient,
              fileName: 'avatar.png',
            })
      ) as { avatarUrl?: unknown } | undefined;
      const url = typeof answer?.avatarUrl === 'string' ? answer.avatarUrl : undefined;
      if (url) {
        setSaved(url);
        onSaved(url);
      }
      toast.success(text('avatar.saved', '头像已更新'));
    } catch (error) {
      // The dialog stays open with the choice, so the user can try again.
      setProblem(`${text('avatar.saveFailed', '头像保存失败')}: ${errorMessage(error)}`);
    } finally {
      setSaving(false);
    }
  };

  const shown = saved ?? current;
  const selectedUrl = choice?.kind === 'preset' ? choice.url : undefined;
  const gallery = (title: string, urls: string[]) => (
    <section>
      <div style={{ fontWeight: 600, margin: '8px 0' }}>{title}</div>
      <div style={{ display: 'grid', gridTemplateColumns: 'repeat(8, 1fr)', gap: 8 }}>
        {urls.map((url) => (
          <button
            key={url}
            type="button"
            aria-pressed={selectedUrl === url}
            onClick={() => setChoice({ kind: 'preset', url })}
            style={{
              padding: 2,
              borderRadius: 8,
              cursor: 'pointer',
              background: token.colorBgContainer,
              border: `2px solid ${selectedUrl === url ? token.colorPrimary : token.colorBorderSecondary}`,
            }}
          >
            <img src={url} alt="" width={44} height={44} loading="lazy" style={{ display: 'block' }} />
          </button>
        ))}
      </div>
    </section>
  );

  return (
    <Modal
      open={open}
      title={text('avatar.change', '更换头像')}
      onCancel={onClose}
      width={520}
      okText={text('avatar.save', '保存')}
      cancelText={text('avatar.cancel', '取消')}
      okButtonProps={{ disabled: !choice, loading: saving }}
      onOk={() => void save()}
    >
      <div style={{ display: 'flex', alignItems: 'center', gap: 16 }}>
        {(choice?.kind === 'file' ? choice.preview : (selectedUrl ?? shown)) && (
          <img
            src={choice?.kind === 'file' ? choice.preview : (selectedUrl ?? shown)}
            alt=""
            width={64}
            height={64}
            data-testid="avatar-preview"
            style={{ borderRadius: 32, objectFit: 'cover' }}
          />
        )}
        <Button onClick={() => fileInput.current?.click()}>{text('avatar.upload', '上传图片')}</Button>
        <span style={{ color: token.colorTextTertiary, fontSize: 12 }}>PNG / JPEG ≤ 2 MB</span>
        <input
          ref={fileInput}
          type="file"
          accept="image/png,image/jpeg"
          hidden
          data-testid="avatar-file"
          onChange={(event) => {
            pickFile(event.target.files?.[0]);
            event.target.value = '';
          }}
        />
      </div>
      {problem && <Alert type="error" showIcon title={problem} style={{ marginTop: 12 }} />}
      {gallery(text('avatar.people', '人物'), PRESET_AVATARS.people)}
      {gallery(text('avatar.abstract', '抽象'), PRESET_AVATARS.abstract)}
    </Modal>
  );
}
