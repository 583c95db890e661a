/*
 * What the shell uses of workspace intelligence: wiki-link navigation. The intelligence
 * area adds its panels (Backlinks, Entity Rolodex) and provides wikiLinkResolvedSlot.
 *
 * Exported API
 *   installWikiLinkNavigation()   once: "mossquill:open-wiki-link" {target} resolves the
 *                                 target against the document list and dispatches
 *                                 "mossquill:navigate-file" {file}; otherwise the status
 *                                 'Wiki link "…" is missing or ambiguous.'
 *   wikiLinkResolvedSlot          lets the area close its own panel before the navigation
 */
import { appState } from '../state/app-state';
import { showStatus } from '../foundation/status';
import { resolveWikiTarget } from '../aids/wiki-links';
import { slot, use } from '../foundation/registry';

let installed = false;
export const wikiLinkResolvedSlot = slot<() => void>('intelligence.wikiLinkResolved');

export function installWikiLinkNavigation(target: Pick<Window, 'addEventListener' | 'dispatchEvent'> = window): void {
  if (installed) return;
  installed = true;
  target.addEventListener('mossquill:open-wiki-link', (event: Event) => {
    const wanted = (event as CustomEvent<{ target?: unknown }>).detail?.target;
    if (typeof wanted !== 'string') return;
    const file = resolveWikiTarget(wanted, appState.documentList);
    if (file === null) {
      showStatus(`Wiki link "${wanted}" is missing or ambiguous.`);
      return;
    }
    use(wikiLinkResolvedSlot)();
    target.dispatchEvent(new CustomEvent('mossquill:navigate-file', { detail: { file } }));
  });
}
