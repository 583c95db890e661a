/*
 * The shell's calls as this area uses them, over the page bridge (tests install a fake
 * backend with the bridge's installBackend and push events with deliverEvent).
 *
 * Exported API
 *   native.invoke(command, args?)      -> Promise<unknown>
 *   native.listen(event, handler)      handler gets the payload; -> Promise<unlisten>
 *   native.emitTo(label, event, payload)
 *   Platform calls of the desktop shell's plug-ins, one function each:
 *   pickFolder()                 the folder dialog: a path, or null when cancelled
 *   startWindowDrag()            drag the window from its title strip
 *   destroyMainWindow()          ends the main window (the process ends with it)
 *   onCloseRequested(handler)    the main window's close request (default prevented)
 *   checkForUpdate()             null or a PlatformUpdate {version, body, download, install, close}
 *       over the updater plug-in: "plugin:updater|check" {} replies null (no update) or
 *       {rid, version, currentVersion, body}; "plugin:updater|download" {rid} fetches and
 *       verifies the signed release; "plugin:updater|install" {rid} installs what was
 *       verified; "plugin:resources|close" {rid} releases the offer.
 *   restartApp()                 the process plug-in's restart
 *   openExternalUrl(url)         the URL opener (http, https and mailto only)
 *   errorMessage(error)          the plain sentence of a rejection (native rejections are
 *                                strings; page errors carry .message)
 */
import * as bridge from '../bridge';

export type Unlisten = () => void;

export interface NativeDoor {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
  emitTo(windowLabel: string, event: string, payload?: unknown): Promise<void>;
}

export const native: NativeDoor = {
  invoke: (command, args) => bridge.invoke(command, args ?? {}),
  listen: (event, handler) => bridge.listen(event, (e) => handler(e.payload)),
  emitTo: (label, event, payload) => bridge.emitTo(label, event, payload ?? null),
};

export function errorMessage(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object') {
    const message = (error as { message?: unknown }).message;
    if (typeof message === 'string') return message;
  }
  return String(error);
}

export async function pickFolder(): Promise<string | null> {
  const answer = await bridge.openFolderDialog();
  return typeof answer === 'string' && answer !== '' ? answer : null;
}

export function startWindowDrag(): void {
  bridge.startDragging().catch(() => undefined);
}

export async function destroyMainWindow(): Promise<void> {
  await bridge.destroyCurrentWindow();
}

/** The close request of this window; the handler closes the window itself when ready. */
export function onCloseRequested(handler: () => void): Promise<Unlisten> {
  return bridge.onCloseRequested((event) => {
    event.preventDefault();
    handler();
  });
}

export interface PlatformUpdate {
  version: string;
  body: string;
  download(): Promise<void>;
  install(): Promise<void>;
  close(): Promise<void>;
}

interface UpdateMetadata {
  rid?: unknown;
  version?: unknown;
  currentVersion?: unknown;
  body?: unknown;
}

export async function checkForUpdate(): Promise<PlatformUpdate | null> {
  const reply = (await native.invoke('plugin:updater|check', {})) as UpdateMetadata | null;
  if (reply === null || reply === undefined) return null;
  if (typeof reply !== 'object' || typeof reply.version !== 'string') {
    throw new Error('The update feed gave an unreadable answer');
  }
  const rid = reply.rid;
  return {
    version: reply.version,
    body: typeof reply.body === 'string' ? reply.body : '',
    currentVersion: typeof reply.currentVersion === 'string' ? reply.currentVersion : undefined,
    download: async () => {
      await native.invoke('plugin:updater|download', { rid });
    },
    install: async () => {
      await native.invoke('plugin:updater|install', { rid });
    },
    close: async () => {
      await native.invoke('plugin:resources|close', { rid });
    },
  } as PlatformUpdate & { currentVersion?: string };
}

export async function restartApp(): Promise<void> {
  await bridge.restartApp();
}

export async function openExternalUrl(url: string): Promise<void> {
  await bridge.openUrl(url);
}
