import { Button } from 'antd';
import { useState } from 'react';
import { useAuthText, useSession } from './context';

/** What a signed-in user sees until the navigation shell takes this place. */
export function SignedInPlaceholder() {
  const session = useSession();
  const text = useAuthText();
  const [error, setError] = useState('');
  const user = session.user();
  const name = session.displayName() ?? (typeof user?.name === 'string' ? user.name : '');
  return (
    <main data-testid="signed-in" style={{ padding: 24 }}>
      <h1>Velmor Vezade</h1>
      <p data-testid="display-name">{name}</p>
      <Button
        onClick={() =>
          session
            .signOut('/login')
            .catch((failure: unknown) => setError(String((failure as Error)?.message ?? failure)))
        }
      >
        {text('signOut', '退出登录')}
      </Button>
      {error && <p role="alert">{error}</p>}
    </main>
  );
}
