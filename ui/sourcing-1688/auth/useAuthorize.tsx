// Authorising a 1688 account: start OAuth, open 1688's consent page outside, take the pasted code
// back with the anti-forgery state of the start answer. Shared by the overview and the auth page.
import { useState } from 'react';
import { Button, Input, Modal, Typography } from 'antd';
import { failureParts, toast } from '../../shell/blocks';
import { errorMessage, useInvalidateList } from '../../shell/api';
import { CREDENTIALS_LIST, openOutside, useAlibabaText, useSend } from '../common';
import { alibabaRequest } from '../requests';

interface StartAnswer {
  url?: string;
  state?: string;
  message?: string;
}

/** `showState`: the auth page shows the remembered state in the dialog; the overview keeps it hidden. */
export function useAuthorize({ showState }: { showState: boolean }) {
  const text = useAlibabaText();
  const send = useSend();
  const invalidate = useInvalidateList();
  const [starting, setStarting] = useState(false);
  const [open, setOpen] = useState(false);
  const [code, setCode] = useState('');
  const [state, setState] = useState('');
  const [submitting, setSubmitting] = useState(false);

  const start = async () => {
    setStarting(true);
    try {
      const answer = ((await send(alibabaRequest('oauthInitiate', undefined, {}))) ?? {}) as StartAnswer;
      if (!answer.url) {
        toast.error(answer.message || text('auth.toast.noUrl', 'No authorization URL returned'));
        return;
      }
      const refused = text('auth.toast.badUrl', 'Refused to open a non-https address: {{url}}', {
        url: answer.url,
      });
      if (!openOutside(answer.url, refused)) return;
      setState(answer.state ?? '');
      setCode('');
      toast.success(
        text('auth.toast.opened', '1688 authorization page opened — fill the code after granting'),
      );
      setOpen(true);
    } catch (e) {
      toast.error(`initiate failed: ${failureParts(e).status}`);
    } finally {
      setStarting(false);
    }
  };

  const close = () => {
    setOpen(false);
    setCode('');
    setState('');
  };

  const submit = async () => {
    const trimmed = code.trim();
    if (!trimmed) {
      toast.error(text('auth.toast.requireCode', 'Please enter auth code'));
      return;
    }
    const body = { code: trimmed, ...(state.trim() ? { state: state.trim() } : {}) };
    const call = () => send(alibabaRequest('oauthCallback', undefined, body));
    const done = (answer: unknown) => {
      const a = (answer ?? {}) as { mode?: string; accountId?: string };
      const head =
        a.mode === 'mock'
          ? text('auth.toast.modeMockSaved', 'Saved (mock mode)')
          : text('auth.toast.modeActivated', 'Activated');
      return `${head}: ${a.accountId ?? ''}`;
    };
    setSubmitting(true);
    try {
      if (showState) {
        toast.success(done(await call()));
      } else {
        await toast.promise(call, {
          loading: text('page.tokenLoading', 'Exchanging token...'),
          success: done,
          error: (e: unknown) => text('page.callbackFail', 'Failed: {{msg}}', { msg: errorMessage(e) }),
        });
      }
      close();
      await invalidate(CREDENTIALS_LIST);
    } catch (e) {
      // The dialog stays with what was typed.
      if (showState) {
        const { status, body: msg } = failureParts(e);
        toast.error(
          text('auth.toast.callbackFail', 'Callback failed: {{code}} {{msg}}', { code: status, msg }),
        );
      }
    } finally {
      setSubmitting(false);
    }
  };

  const dialog = (
    <Modal
      open={open}
      title={text('auth.modal.fillCode', 'Enter auth code')}
      onCancel={close}
      destroyOnHidden
      footer={[
        <Button key="cancel" onClick={close}>
          {text('common.cancel', 'Cancel')}
        </Button>,
        <Button key="submit" type="primary" loading={submitting} onClick={() => void submit()}>
          {text('common.submit', 'Submit')}
        </Button>,
      ]}
    >
      <Typography.Paragraph>
        {text(
          'auth.modal.codeHint',
          'After authorization 1688 redirects to redirect_uri with ?code=xxx — paste the code here:',
        )}
      </Typography.Paragraph>
      <label htmlFor="alibaba-auth-code">{text('auth.modal.codeLabel', 'Auth code')} *</label>
      <Input id="alibaba-auth-code" value={code} onChange={(e) => setCode(e.target.value)} />
      {showState && (
        <div style={{ marginTop: 12 }}>
          <label htmlFor="alibaba-auth-state">
            {text('auth.modal.stateLabel', 'state (optional, auto-filled)')}
          </label>
          <Input id="alibaba-auth-state" value={state} onChange={(e) => setState(e.target.value)} />
        </div>
      )}
    </Modal>
  );

  return { start, starting, dialog };
}
