// The one table of host command and event names the interface uses. The host answers an unknown
// command with a "Command {name} not found" rejection, so a misspelt name here shows up at once.
export const HOST_COMMANDS = {
  readSessionCredential: 'read_session_credential',
  writeSessionCredential: 'write_session_credential',
  clearSessionCredential: 'clear_session_credential',
  takePendingSsoResults: 'take_pending_sso_results',
  takePendingLauncherHandoffs: 'take_pending_launcher_handoffs',
  saveCliConfig: 'save_cli_config',
  appVersion: 'app_version',
  windowShow: 'window_show',
  windowUnminimize: 'window_unminimize',
  windowSetFocus: 'window_set_focus',
  deepLinkCurrent: 'deep_link_current',
  openExternal: 'open_external',
} as const;

export type HostCommand = (typeof HOST_COMMANDS)[keyof typeof HOST_COMMANDS];

export const HOST_EVENTS = {
  sessionChanged: 'velmor-session-changed',
  identityChanged: 'velmor-identity-changed',
  ssoResult: 'sso-result',
  launcherHandoff: 'launcher-handoff',
  deepLinkNewUrl: 'deep-link://new-url',
} as const;

export type HostEvent = (typeof HOST_EVENTS)[keyof typeof HOST_EVENTS];
