import { Tag } from 'antd';
import { useEffect, useState } from 'react';
import { version as buildVersion } from '../../../package.json';
import { userApiClient } from '../../api';
import { HOST_COMMANDS, hostVersion, invokeHost, isInHost } from '../../host';
import { toast } from '../../blocks';
import { useNavText } from '../navText';
import { LAUNCHER_UPGRADE_URL, productComponent, updateTier, type UpdateTier } from './version';

export const UPDATE_CHECK_MS = 6 * 60 * 60 * 1000;

interface Notice {
  tier: Exclude<UpdateTier, 'none'>;
  version: string;
}

/** Compares this build with the "stable" release train; any failure means no notice. */
export async function checkForUpdate(): Promise<Notice | null> {
  const current = (await hostVersion().catch(() => undefined)) ?? buildVersion;
  const train = await userApiClient.get('/platform/release-train/current?channel=stable');
  const released = productComponent(train);
  if (!released) return null;
  const tier = updateTier(current, released);
  return tier === 'none' ? null : { tier, version: String(released.version) };
}

/**
 * Asks the launcher to upgrade this product. Inside the desktop host the fixed launcher address goes
 * to the system's link handler; in a plain browser the window follows the link itself.
 */
export async function openLauncherUpgrade(): Promise<void> {
  if (isInHost()) await invokeHost(HOST_COMMANDS.openExternal, { url: LAUNCHER_UPGRADE_URL });
  else window.location.assign(LAUNCHER_UPGRADE_URL);
}

/** The update pill: "升级必需" (red) when forced, else "可升级", with the released version. */
export function UpdatePill({ signedIn }: { signedIn: boolean }) {
  const text = useNavText();
  const [notice, setNotice] = useState<Notice | null>(null);

  useEffect(() => {
    if (!signedIn) return;
    let live = true;
    const run = () =>
      checkForUpdate().then(
        (found) => live && setNotice(found),
        (error: unknown) => {
          console.warn('update check failed:', error);
          if (live) setNotice(null);
        },
      );
    void run();
    const timer = setInterval(() => void run(), UPDATE_CHECK_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [signedIn]);

  if (!notice) return null;
  const forced = notice.tier === 'forced';
  const upgrade = () =>
    void openLauncherUpgrade().catch((error: unknown) =>
      toast.error(String((error as Error)?.message ?? error)),
    );
  return (
    <Tag
      role="button"
      tabIndex={0}
      data-testid="update-pill"
      data-tier={notice.tier}
      color={forced ? 'red' : 'green'}
      style={{ borderRadius: 999, cursor: 'pointer', margin: 0 }}
      onClick={upgrade}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          upgrade();
        }
      }}
    >
      {forced ? text('update.forced', '升级必需') : text('update.available', '可升级')} {notice.version}
    </Tag>
  );
}
