/**
 * The channel under the page's native calls (page code calls through ./api.ts).
 *
 * `invoke(command, args)` calls a native command and resolves with its reply
 * value (binary replies as a Uint8Array) or rejects with the rejection value
 * (a plain sentence, or a record such as AssetError). A Uint8Array or
 * ArrayBuffer given as `args` travels as the raw body of the call, with
 * `options.headers` as its request headers (`save_asset`); no base64.
 *
 * JSON calls go through WebKit's script message handler; bytes (raw bodies
 * and binary replies) through the app's own scheme under /__ipc/, since
 * typed arrays do not survive the message channel.
 *
 * `listen(event, handler)` receives events sent by the native side or by the
 * other window.
 *
 * In the app the backend is WebKit's script message handler "mossquill"
 * (replies come back as the handler's answer). Under Vitest/jsdom there is
 * none: tests install their own with `installBackend` and push events with
 * `deliverEvent`.
 */

export type InvokeArgs = Record<string, unknown> | Uint8Array | ArrayBuffer;

export interface InvokeOptions {
  headers?: Record<string, string>;
}

export interface BridgeEvent<T = unknown> {
  event: string;
  payload: T;
}

export type EventHandler<T = unknown> = (event: BridgeEvent<T>) => void;
export type UnlistenFn = () => void;

export interface BridgeBackend {
  invoke(command: string, args: InvokeArgs | undefined, options?: InvokeOptions): Promise<unknown>;
  /** The label of the window this page runs in; "main" when absent. */
  windowLabel?: string;
}

interface ScriptMessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

interface NativeWindow {
  webkit?: { messageHandlers?: Record<string, ScriptMessageHandler | undefined> };
  __mossquillWindowLabel?: string;
  __mossquillReceive?: (event: string, payloadJson: string) => void;
}

/** Sent to the main window when its close button (or Quit) is used. */
export const CLOSE_REQUESTED_EVENT = 'mossquill:close-requested';

const HANDLER_NAME = 'mossquill';
const UNAVAILABLE = 'The native bridge is unavailable';

let installed: BridgeBackend | null = null;
const listeners = new Map<string, Set<EventHandler<any>>>();

function nativeWindow(): NativeWindow | undefined {
  return typeof window === 'undefined' ? undefined : (window as unknown as NativeWindow);
}

function isBinary(value: unknown): value is Uint8Array | ArrayBuffer {
  return value instanceof Uint8Array || value instanceof ArrayBuffer;
}

interface Envelope {
  ok: boolean;
  value?: unknown;
  error?: unknown;
  /** A binary reply: the id to fetch its bytes with. */
  binary?: string;
}

/** The byte side of the bridge on the app's own scheme (typed arrays do not survive the message channel). */
const IPC_PATH = '/__ipc/';

async function settle(envelope: Envelope): Promise<unknown> {
  if (!envelope.ok) throw envelope.error;
  if (typeof envelope.binary === 'string') {
    const response = await fetch(`${IPC_PATH}reply/${encodeURIComponent(envelope.binary)}`);
    if (!response.ok) throw 'The reply could not be fetched';
    return new Uint8Array(await response.arrayBuffer());
  }
  return envelope.value ?? null;
}

async function postBytes(command: string, body: Uint8Array, headers: Record<string, string>): Promise<unknown> {
  // TypeScript admits shared buffers in Uint8Array; the page's bodies are plain ArrayBuffers.
  const response = await fetch(IPC_PATH + encodeURIComponent(command), { method: 'POST', body: body as BodyInit, headers });
  const kind = response.headers.get('x-mossquill-reply');
  if (kind === 'binary') return new Uint8Array(await response.arrayBuffer());
  if (kind !== 'json') throw 'The native side sent an unreadable reply';
  return settle((await response.json()) as Envelope);
}

/** WebKit's script message handler, present only inside the app's web views. */
const nativeBackend: BridgeBackend = {
  async invoke(command, args, options) {
    const handler = nativeWindow()?.webkit?.messageHandlers?.[HANDLER_NAME];
    if (!handler) throw UNAVAILABLE;
    if (isBinary(args)) {
      const body = args instanceof Uint8Array ? args : new Uint8Array(args);
      return postBytes(command, body, { ...(options?.headers ?? {}) });
    }
    const reply = await handler.postMessage({ cmd: command, args: JSON.stringify(args ?? {}) });
    if (typeof reply !== 'string') throw 'The native side sent an unreadable reply';
    return settle(JSON.parse(reply) as Envelope);
  },
};

function backend(): BridgeBackend | null {
  if (installed) return installed;
  if (nativeWindow()?.webkit?.messageHandlers?.[HANDLER_NAME]) return nativeBackend;
  return null;
}

/** Replaces the backend (tests); `null` goes back to the native one. */
export function installBackend(replacement: BridgeBackend | null): void {
  installed = replacement;
}

/** Forgets every listener (tests). */
export function resetListeners(): void {
  listeners.clear();
}

/** Whether a native or installed backend is present. */
export function bridgeAvailable(): boolean {
  return backend() !== null;
}

export async function invoke<T = unknown>(
  command: string,
  args?: InvokeArgs,
  options?: InvokeOptions,
): Promise<T> {
  const target = backend();
  if (!target) throw UNAVAILABLE;
  return (await target.invoke(command, args, options)) as T;
}

/** The label of the window this page runs in: "main" or "sounding-board". */
export function currentWindowLabel(): string {
  return installed?.windowLabel ?? nativeWindow()?.__mossquillWindowLabel ?? 'main';
}

/**
 * Hands one event to the listeners of its name. The native side calls this
 * with the payload as JSON text; tests may call it with a parsed value.
 */
export function deliverEvent(event: string, payload: unknown): void {
  const handlers = listeners.get(event);
  if (!handlers) return;
  for (const handler of [...handlers]) {
    try {
      handler({ event, payload });
    } catch (error) {
      console.error(`A listener of ${event} failed`, error);
    }
  }
}

function receiveFromNative(event: string, payloadJson: string): void {
  let payload: unknown = null;
  try {
    payload = JSON.parse(payloadJson);
  } catch {
    console.error(`The payload of ${event} was not JSON`);
    return;
  }
  deliverEvent(event, payload);
}

const receiverHost = nativeWindow();
if (receiverHost) receiverHost.__mossquillReceive = receiveFromNative;

export async function listen<T = unknown>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  let handlers = listeners.get(event);
  const first = !handlers;
  if (!handlers) {
    handlers = new Set();
    listeners.set(event, handlers);
  }
  handlers.add(handler as EventHandler<any>);
  // The native side learns which events this page handles (the main
  // window's close request is only held back while someone listens).
  if (first && backend()) await invoke('plugin:event|listen', { event }).catch(() => undefined);
  return () => {
    const current = listeners.get(event);
    if (!current || !current.delete(handler as EventHandler<any>)) return;
    if (current.size === 0) {
      listeners.delete(event);
      if (backend()) void invoke('plugin:event|unlisten', { event }).catch(() => undefined);
    }
  };
}

export interface CloseRequestedEvent {
  preventDefault(): void;
}

/**
 * Runs `handler` when the main window is asked to close. Unless the handler
 * calls `preventDefault`, the window is destroyed once it has finished; a
 * handler that prevents it destroys the window itself when it is ready.
 */
export async function onCloseRequested(
  handler: (event: CloseRequestedEvent) => void | Promise<void>,
): Promise<UnlistenFn> {
  return listen(CLOSE_REQUESTED_EVENT, () => {
    void (async () => {
      let prevented = false;
      await handler({
        preventDefault() {
          prevented = true;
        },
      });
      if (!prevented) await destroyCurrentWindow();
    })().catch((error) => console.error('The close request failed', error));
  });
}

/** Destroys the calling window at once (no close request). */
export async function destroyCurrentWindow(): Promise<void> {
  await invoke('plugin:window|destroy', {});
}
