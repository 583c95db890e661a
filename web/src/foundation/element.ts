/*
 * One element built in one call, for the panels and dialogs the page draws from code:
 *
 *   el('button', { class: 'primary-action', attrs: { type: 'button', id: 'replace-apply' },
 *     text: 'Replace', on: { click: apply } });
 *   el('label', { class: 'settings-field' }, el('span', { text: 'Find' }), input);
 *
 * Text and string children are placed as text, never parsed as markup, so a document's
 * name or a reply's words stay text. An attribute of `true` is set empty (`hidden`,
 * `disabled`), `false`, null or undefined leaves it off. Live state that is no attribute
 * (an input's value, a checkbox's checkedness) is set on the element afterwards.
 *
 * Exported API
 *   el(tag, {class, attrs, text, on}, ...children)   children: nodes, strings (as text);
 *                                                    null, undefined and false are skipped
 *   historyEntry(title, detail, ...actions)          an entry of the history-style lists
 */

export type AttributeValue = string | number | boolean | null | undefined;

export interface ElementOptions {
  class?: string;
  attrs?: Readonly<Record<string, AttributeValue>>;
  text?: string;
  on?: { [K in keyof HTMLElementEventMap]?: (event: HTMLElementEventMap[K]) => void };
}

export type Child = Node | string | null | undefined | false;

export function el<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  options: ElementOptions = {},
  ...children: Child[]
): HTMLElementTagNameMap[K] {
  const made = document.createElement(tag);
  if (options.class !== undefined && options.class !== '') made.className = options.class;
  for (const [name, value] of Object.entries(options.attrs ?? {})) {
    if (value === false || value === null || value === undefined) continue;
    made.setAttribute(name, value === true ? '' : String(value));
  }
  if (options.text !== undefined) made.textContent = options.text;
  for (const [type, listener] of Object.entries(options.on ?? {}))
    if (listener) made.addEventListener(type, listener as EventListener);
  for (const child of children) {
    if (child === null || child === undefined || child === false) continue;
    made.append(child);
  }
  return made;
}

// One entry of the history-style lists (Version History, Recently Deleted): a title and
// a line under it, and the entry's buttons.
export function historyEntry(title: string, detail: string, ...actions: Child[]): HTMLElement {
  return el(
    'article',
    { class: 'history-entry' },
    el('div', { class: 'history-entry-details' }, el('strong', { text: title }), el('span', { text: detail })),
    el('div', { class: 'history-entry-actions' }, ...actions),
  );
}
