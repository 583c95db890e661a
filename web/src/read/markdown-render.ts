// web/src/read: read mode and images: rendering, sanitising, image sources and their cache.

import markdownIt, { type MarkdownIt, type StateInline, type Token } from 'markdown-it';
import footnote from 'markdown-it-footnote';
import type { Config } from 'dompurify';
import { escapeHtml } from '../state/app-state';
import { classifyImageSource } from './image-source';

export type RenderMode = 'anchor' | 'text';


// "[[target]]" or "[[target|label]]"; target without "[", "]", "|" and line
// breaks, label without "[", "]" and line breaks.
const WIKI = /^\[\[([^[\]\n|]+)(?:\|([^[\]\n]*))?\]\]/;

function wikiLinkRule(mode: RenderMode) {
  return (state: StateInline, silent: boolean): boolean => {
    if (state.src.charCodeAt(state.pos) !== 0x5b || state.src.charCodeAt(state.pos + 1) !== 0x5b) return false;
    const m = WIKI.exec(state.src.slice(state.pos));
    if (!m) return false;
    const target = m[1].trim();
    if (target === '') return false;
    const label = (m[2] ?? '').trim() || target;
    if (!silent) {
      const token = state.push('wiki_link', '', 0);
      token.meta = { target, label, mode };
    }
    state.pos += m[0].length;
    return true;
  };
}

function placeholder(alt: string): string {
  const text = alt.trim();
  return escapeHtml(text === '' ? '[Image]' : `[Image: ${text}]`);
}

let assetAddresses: ReadonlyMap<string, string> = new Map();

function makeRenderer(mode: RenderMode): MarkdownIt {
  const md = markdownIt({ html: true, linkify: true });
  md.use(footnote as unknown as (md: MarkdownIt) => void);
  md.inline.ruler.before('link', 'wikiLink', wikiLinkRule(mode));
  md.renderer.rules.wiki_link = (tokens, idx) => {
    const { target, label } = tokens[idx].meta as { target: string; label: string };
    if (mode === 'text') return escapeHtml(label);
    return `<a data-wiki-target="${escapeHtml(target)}">${escapeHtml(label)}</a>`;
  };
  md.renderer.rules.image = (tokens, idx, options, _env, self) => {
    const token = tokens[idx];
    const alt = self.renderInlineAsText(token.children ?? [], options, _env);
    const source = classifyImageSource(String(token.attrGet('src') ?? ''));
    if (mode === 'text') {
      let address: string | undefined;
      if (source.kind === 'data') address = source.url;
      else if (source.kind === 'asset') address = assetAddresses.get(source.path);
      return address === undefined
        ? placeholder(alt)
        : `<img src="${escapeHtml(address)}" alt="${escapeHtml(alt)}">`;
    }
    switch (source.kind) {
      case 'asset':
        return `<img class="asset-image" data-asset-src="${escapeHtml(source.path)}" alt="${escapeHtml(alt)}">`;
      case 'data':
        return `<img class="asset-image" data-inline-src="${escapeHtml(source.url)}" alt="${escapeHtml(alt)}">`;
      case 'remote':
        return `<a class="remote-image" href="${escapeHtml(source.url)}">${escapeHtml('Remote image: ' + source.host)}</a>`;
      default:
        return placeholder(alt);
    }
  };
  return md;
}

// Built once at page start.
const renderers: Record<RenderMode, MarkdownIt> = {
  anchor: makeRenderer('anchor'),
  text: makeRenderer('text'),
};

export function renderMarkdown(
  markdown: string,
  mode: RenderMode = 'anchor',
  assets: ReadonlyMap<string, string> = new Map(),
): string {
  assetAddresses = assets;
  try {
    return renderers[mode].render(markdown);
  } finally {
    assetAddresses = new Map();
  }
}

export function assetPathsIn(markdown: string): string[] {
  const seen = new Set<string>();
  const walk = (tokens: Token[]) => {
    for (const t of tokens) {
      if (t.type === 'image') {
        const source = classifyImageSource(String(t.attrGet('src') ?? ''));
        if (source.kind === 'asset') seen.add(source.path);
      }
      if (t.children) walk(t.children);
    }
  };
  walk(renderers.text.parse(markdown, {}));
  return [...seen];
}

// The sanitizer's defaults plus our three data attributes. Nothing in the
// rendered view may load by itself (no src/srcset), and nothing may submit or
// navigate on its own: forms and their controls, image maps, frames, base and
// meta elements go; link clicks are routed by the link policy.
export const readModeSanitizerConfig: Config = {
  ADD_ATTR: ['data-wiki-target', 'data-asset-src', 'data-inline-src'],
  FORBID_ATTR: ['src', 'srcset', 'action', 'formaction', 'ping', 'poster', 'background', 'target'],
  FORBID_TAGS: [
    'form', 'input', 'button', 'select', 'option', 'optgroup', 'textarea', 'datalist', 'fieldset',
    'area', 'map', 'base', 'meta', 'link', 'style', 'iframe', 'frame', 'frameset', 'object', 'embed',
    'use', 'image',
  ],
};
