import { DialogHost } from './dialogs';
import { ToastHost } from './toast';

/** The dialog host and the notice area; the navigation shell mounts this once. */
export function BlocksHost() {
  return (
    <>
      <DialogHost />
      <ToastHost />
    </>
  );
}
