/*
 * Publishes the open document's full path to the native window (set_represented_file).
 *
 * Exported API
 *   representedPath()          null without folder or document, else folder + "/" + name
 *   startRepresentedFile()     once: on "mossquill:context-changed", every 1000 ms and now
 *   publishRepresentedFile()   one step of the publishing chain
 */
import { activePane, appState } from '../state/app-state';
import { call } from '../native/api';

const INTERVAL_MS = 1000;
let started = false;
let chain: Promise<void> = Promise.resolve();
let lastPublished: string | null | undefined; // undefined: nothing published yet
let failureLogged = false;

export function representedPath(): string | null {
  if (appState.workspaceDir === '') return null;
  const pane = activePane();
  if (!pane || pane.disposed || !pane.file) return null;
  return `${appState.workspaceDir.replace(/\/+$/, '')}/${pane.file}`;
}

export function publishRepresentedFile(): Promise<void> {
  chain = chain.then(async () => {
    const path = representedPath();
    if (lastPublished !== undefined && path === lastPublished) return;
    try {
      await call('set_represented_file', { path });
      lastPublished = path;
      failureLogged = false;
    } catch {
      if (!failureLogged) console.warn('Could not publish the open document');
      failureLogged = true;
    }
  });
  return chain;
}

export function startRepresentedFile(): void {
  if (started) return;
  started = true;
  window.addEventListener('mossquill:context-changed', () => void publishRepresentedFile());
  setInterval(() => void publishRepresentedFile(), INTERVAL_MS);
  void publishRepresentedFile();
}
