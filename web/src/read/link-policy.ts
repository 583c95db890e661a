import { schemeOf } from './image-source';

export type LinkAction =
  | { kind: 'wiki'; target: string }
  | { kind: 'document'; file: string }
  | { kind: 'external'; url: string }
  | { kind: 'anchor'; id: string }
  | { kind: 'ignore'; reason?: string };

export interface ReadModeHooks {
  currentDocument: () => string | null;
  documentList: () => readonly string[];
  openWikiTarget: (target: string) => void;
  openExternal: (address: string) => void;
  notify: (text: string) => void;
}

function resolveDocumentLink(href: string, current: string | null, list: readonly string[]): string | null {
  const cut = href.search(/[?#]/);
  let decoded: string;
  try {
    decoded = decodeURIComponent(cut < 0 ? href : href.slice(0, cut));
  } catch {
    return null;
  }
  if (!/\.md$/i.test(decoded) || decoded.startsWith('/') || decoded.includes('\\')) return null;
  const folder = (current ?? '').split('/').slice(0, -1);
  for (const segment of decoded.split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') {
      if (folder.length === 0) return null;
      folder.pop();
    } else {
      folder.push(segment);
    }
  }
  const name = folder.join('/');
  return list.includes(name) ? name : null;
}

export function classifyLink(anchor: Element, current: string | null, list: readonly string[]): LinkAction {
  const wiki = anchor.getAttribute('data-wiki-target');
  if (wiki !== null) return wiki.trim() !== '' ? { kind: 'wiki', target: wiki } : { kind: 'ignore' };
  const href = (anchor.getAttribute('href') ?? '').trim();
  if (href === '') return { kind: 'ignore' };
  if (href.startsWith('#')) {
    try {
      const id = decodeURIComponent(href.slice(1));
      return id === '' ? { kind: 'ignore' } : { kind: 'anchor', id };
    } catch {
      return { kind: 'ignore' };
    }
  }
  const scheme = schemeOf(href);
  if (scheme === 'https' || scheme === 'http' || scheme === 'mailto') return { kind: 'external', url: href };
  if (scheme !== null) return { kind: 'ignore', reason: 'Only web and email links open from Read Mode.' };
  if (href.startsWith('//')) return { kind: 'ignore' };
  const file = resolveDocumentLink(href, current, list);
  if (file !== null) return { kind: 'document', file };
  if (/\.md(?:[?#]|$)/i.test(href)) {
    return { kind: 'ignore', reason: `Linked document "${href}" is not in this writing folder.` };
  }
  return { kind: 'ignore' };
}

export function handleReadModeClick(event: MouseEvent, view: HTMLElement, hooks: ReadModeHooks): void {
  const target = event.target instanceof Element ? event.target : null;
  const anchor = target?.closest('a') ?? null;
  if (!anchor || !view.contains(anchor)) return;
  event.preventDefault();
  const action = classifyLink(anchor, hooks.currentDocument(), hooks.documentList());
  switch (action.kind) {
    case 'wiki':
      hooks.openWikiTarget(action.target);
      break;
    case 'document':
      hooks.openWikiTarget(action.file);
      break;
    case 'external':
      hooks.openExternal(action.url);
      break;
    case 'anchor': {
      const el = Array.from(view.querySelectorAll('[id]')).find((e) => e.id === action.id);
      if (el instanceof HTMLElement) view.scrollTop += el.getBoundingClientRect().top - view.getBoundingClientRect().top;
      break;
    }
    case 'ignore':
      if (action.reason) hooks.notify(action.reason);
      break;
  }
}
