/*
 * web/src/native: the page's way to the native side: the typed commands and the channel
 * under them.
 *
 * The page's calls to the native side, typed by ./commands.ts. Page code calls
 * native commands only through here; ./transport.ts is the channel underneath
 * (tests install a fake backend there and push events with deliverEvent).
 *
 *   call(command, args?, options?)   the command's typed reply, checked by its guard;
 *                                    rejects with the native rejection (a sentence or a
 *                                    record such as AssetError) or the guard's Error
 *   listen(event, handler)           handler gets the payload; -> Promise<unlisten>
 *   emitTo(label, event, payload?)   an event to another window
 *   nativeAvailable()                whether the page runs in the app (or a test installed a backend)
 *   (the plain sentence of a rejection is reasonOf in ./failure.ts)
 *   and one function for each platform call of the desktop shell below.
 */
import { replyGuards, type ArgsOf, type CommandName, type FileFilter, type MessageKind, type ReplyOf } from './commands';
import * as transport from './transport';

export type Unlisten = () => void;

// Commands without arguments may leave them out.
type CallArgs<K extends CommandName> = Record<string, never> extends ArgsOf<K>
  ? [args?: ArgsOf<K>, options?: transport.InvokeOptions]
  : [args: ArgsOf<K>, options?: transport.InvokeOptions];

// The commands that reach the system keyring, whose own prompt can keep them
// waiting for the writer; `watchKeyring` tells whether one is under way.
const KEYRING_COMMANDS: ReadonlySet<string> = new Set(['has_ai_credentials', 'set_ai_credentials']);
let keyringCalls = 0;
const keyringWatchers = new Set<(waiting: boolean) => void>();

function keyringCallsChanged(delta: number): void {
  keyringCalls += delta;
  for (const watcher of [...keyringWatchers]) watcher(keyringCalls > 0);
}

export function watchKeyring(watcher: (waiting: boolean) => void): () => void {
  keyringWatchers.add(watcher);
  return () => keyringWatchers.delete(watcher);
}

export async function call<K extends CommandName>(command: K, ...[args, options]: CallArgs<K>): Promise<ReplyOf<K>> {
  const keyring = KEYRING_COMMANDS.has(command);
  if (keyring) keyringCallsChanged(1);
  try {
    const reply = await transport.invoke(command, (args ?? {}) as transport.InvokeArgs, options);
    return replyGuards[command](reply) as ReplyOf<K>;
  } finally {
    if (keyring) keyringCallsChanged(-1);
  }
}

export function nativeAvailable(): boolean {
  return transport.bridgeAvailable();
}

export function listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten> {
  return transport.listen(event, (e) => handler(e.payload));
}

/** Sends `event` with `payload` (any JSON value) to the window `windowLabel`. */
export async function emitTo(windowLabel: string, event: string, payload: unknown = null): Promise<void> {
  await call('plugin:event|emit_to', { target: windowLabel, event, payload: payload ?? null });
}

/** The folder dialog: a path, or null when cancelled. */
export async function pickFolder(): Promise<string | null> {
  const answer = await call('plugin:dialog|open', { directory: true, multiple: false, title: null });
  return answer !== null && answer !== '' ? answer : null;
}

/** The save dialog: the chosen path, or null when cancelled. */
export async function saveFileDialog(
  options: { title?: string; defaultPath?: string; filters?: FileFilter[] } = {},
): Promise<string | null> {
  return call('plugin:dialog|save', {
    title: options.title ?? null,
    defaultPath: options.defaultPath ?? null,
    filters: options.filters ?? [],
  });
}

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
  buttons?: string[];
}

/** A blocking message box: the index of the chosen button, or null when dismissed. */
export async function messageDialog(message: string, options: MessageOptions = {}): Promise<number | null> {
  return call('plugin:dialog|message', {
    message,
    title: options.title ?? null,
    kind: options.kind ?? 'info',
    buttons: options.buttons ?? [],
  });
}

/** Drags the window from its title strip. */
export function startWindowDrag(): void {
  call('plugin:window|start_dragging').catch(() => undefined);
}

/** Ends the main window at once (the process ends with it). */
export async function destroyMainWindow(): Promise<void> {
  await call('plugin:window|destroy');
}

/** The close request of this window; the handler closes the window itself when ready. */
export function onCloseRequested(handler: () => void): Promise<Unlisten> {
  return transport.onCloseRequested((event) => {
    event.preventDefault();
    handler();
  });
}

/** Whether the calling window stays above other windows. */
export function isAlwaysOnTop(): Promise<boolean> {
  return call('plugin:window|is_always_on_top');
}

/** Keeps the calling window above other windows, or lets it go behind them again. */
export async function setAlwaysOnTop(on: boolean): Promise<void> {
  await call('plugin:window|set_always_on_top', { value: on });
}

export interface PlatformUpdate {
  version: string;
  body: string;
  /** The running version as the updater saw it, when it said. */
  currentVersion?: string;
  download(): Promise<void>;
  install(): Promise<void>;
  close(): Promise<void>;
}

/** Null, or the offered release; its download verifies the signed release before install. */
export async function checkForUpdate(): Promise<PlatformUpdate | null> {
  const offer = await call('plugin:updater|check');
  if (offer === null) return null;
  const rid = offer.rid;
  return {
    version: offer.version,
    body: offer.body,
    currentVersion: offer.currentVersion,
    download: async () => {
      await call('plugin:updater|download', { rid });
    },
    install: async () => {
      await call('plugin:updater|install', { rid });
    },
    close: async () => {
      await call('plugin:resources|close', { rid });
    },
  };
}

/** Restarts the program (after an update was installed). */
export async function restartApp(): Promise<void> {
  await call('plugin:process|restart');
}

/** Opens an http(s) or mailto address with the system's handler. */
export async function openExternalUrl(url: string): Promise<void> {
  await call('plugin:opener|open_url', { url });
}
