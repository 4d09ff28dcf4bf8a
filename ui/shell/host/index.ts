export { HOST_COMMANDS, HOST_EVENTS, type HostCommand, type HostEvent } from './commands';
export {
  hostApi,
  isInHost,
  invokeHost,
  listenHost,
  emitHost,
  hostVersion,
  hostServiceOrigin,
  raiseWindow,
  currentDeepLinks,
  openExternal,
  type VelmorHostApi,
  type Unlisten,
  type HostEventHandler,
} from './bridge';
