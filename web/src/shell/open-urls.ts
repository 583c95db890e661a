/*
 * mossquill:// links that ask to open a document of the current folder.
 *
 * Exported API
 *   parseOpenLink(text)    the "path" value of an acceptable link, else null
 *   listenForOpenUrls()    once: "mossquill:open-url-available" drains the queue; drains now
 *   drainOpenUrls()        one step of the draining chain (take_open_urls); each link is
 *                          handled on its own, a failing one shows why in the status line
 */
import { activePane, appState } from '../state/app-state';
import { showStatus } from '../foundation/status';
import { call, listen } from '../native/api';
import { reasonOf } from '../native/failure';
import { pageActions } from '../services/page-actions';
import { waitForRestore } from './restore-record';

const IGNORED = 'mossquill ignored a link it does not understand.';
const FOLDER_CHANGED = 'Writing folder changed; link ignored.';
const FAILED = 'Could not handle a mossquill link';
const ONLY_HERE = 'mossquill can only open Markdown files in the current writing folder.';

let listening = false;
let chain: Promise<void> = Promise.resolve();

export function parseOpenLink(text: string): string | null {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.protocol !== 'mossquill:' && url.protocol !== 'mossquill-uitest:') return null;
  if (url.host !== 'open' || url.username !== '' || url.password !== '' || url.port !== '') return null;
  if (url.pathname !== '' && url.pathname !== '/') return null;
  if (url.hash !== '' || text.includes('#')) return null;
  const keys = [...url.searchParams.keys()];
  if (keys.length !== 1 || keys[0] !== 'path') return null;
  const path = url.searchParams.get('path') ?? '';
  return path.startsWith('/') ? path : null;
}

async function openLink(text: string): Promise<void> {
  const path = parseOpenLink(text);
  if (path === null) {
    showStatus(IGNORED);
    return;
  }
  const dir = appState.workspaceDir;
  const generation = appState.workspaceGeneration;
  if (!(await waitForRestore(generation)) || appState.workspaceDir !== dir) {
    showStatus(FOLDER_CHANGED);
    return;
  }
  const pane = activePane();
  if (!pane) {
    showStatus(ONLY_HERE);
    return;
  }
  const stillHere = () =>
    appState.workspaceDir === dir &&
    appState.workspaceGeneration === generation &&
    activePane() === pane &&
    !pane.closing &&
    !pane.disposed;
  const name = await call('resolve_workspace_file', { workspace: dir, path });
  if (!stillHere()) return showStatus(FOLDER_CHANGED);
  if (name === null) return showStatus(ONLY_HERE);
  await pageActions.refreshDocumentList();
  if (!stillHere()) return showStatus(FOLDER_CHANGED);
  if (!appState.documentList.includes(name)) return showStatus(ONLY_HERE);
  const opened = await pageActions.openDocumentInPane(name, pane, stillHere);
  if (opened === true && stillHere()) await call('focus_main_window');
}

export function drainOpenUrls(): Promise<void> {
  chain = chain.then(async () => {
    if (appState.workspaceDir === '') return;
    let links: string[];
    try {
      links = await call('take_open_urls');
    } catch {
      console.warn('Could not handle a mossquill link');
      return;
    }
    // The queue is taken whole, so a link that fails must not cost the ones after it.
    for (const link of links) {
      try {
        await openLink(link);
      } catch (error) {
        console.warn('Could not handle a mossquill link');
        showStatus(`${FAILED}: ${reasonOf(error)}`);
      }
    }
  });
  return chain;
}

export async function listenForOpenUrls(): Promise<void> {
  if (listening) return;
  listening = true;
  await listen('mossquill:open-url-available', () => void drainOpenUrls());
  await drainOpenUrls();
}
