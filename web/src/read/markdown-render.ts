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

// The same HTML as renderMarkdown in 'anchor' mode, cut into runs of whole
// top-level blocks of about `sliceChars` characters of source each, so that a
// long document can be put on the page a run at a time. Every run is a
// sequence of closed elements, so parsing the runs one by one builds the same
// nodes as parsing their whole. Raw HTML may leave an element open across
// blocks (a <div> before a paragraph, an unclosed <b> the parser carries on),
// so a document with any is one run.
export function renderMarkdownSlices(markdown: string, sliceChars: number): string[] {
  const md = renderers.anchor;
  const env = {};
  const tokens = md.parse(markdown, env);
  const rawHtml = tokens.some((t) => t.type === 'html_block'
    || (t.type === 'inline' && (t.children ?? []).some((c) => c.type === 'html_inline')));
  // Line offsets, to weigh each block by its source.
  const lineStarts = [0];
  for (let i = markdown.indexOf('\n'); i !== -1; i = markdown.indexOf('\n', i + 1)) lineStarts.push(i + 1);
  const offsetOfLine = (line: number) => (line < lineStarts.length ? lineStarts[line] : markdown.length);
  const slices: string[] = [];
  const renderer = md.renderer;
  const rules = renderer.rules;
  let html = '';
  let sliceStart = 0;
  let openLines: [number, number] | null = null;
  for (let i = 0; i < tokens.length; i++) {
    // As Renderer.render, token by token, with the whole list for the
    // look-around some tokens do.
    const token = tokens[i];
    if (token.type === 'inline') html += renderer.renderInline(token.children ?? [], md.options, env);
    else if (rules[token.type] !== undefined) html += rules[token.type]!(tokens, i, md.options, env, renderer);
    else html += renderer.renderToken(tokens, i, md.options);
    if (rawHtml || token.level !== 0) continue;
    // A closing token has no source lines of its own: its opening one has.
    if (token.nesting === 1) {
      openLines = token.map;
      continue;
    }
    const lines = token.nesting === -1 ? openLines : token.map;
    const end = lines ? offsetOfLine(lines[1]) : -1;
    if (end >= 0 && end - sliceStart >= sliceChars && i + 1 < tokens.length) {
      slices.push(html);
      html = '';
      sliceStart = end;
    }
  }
  if (html !== '' || slices.length === 0) slices.push(html);
  return slices;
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
