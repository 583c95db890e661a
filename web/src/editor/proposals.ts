import { type EditorState, type Extension, Prec, StateEffect, StateField } from '@codemirror/state';
import { isolateHistory } from '@codemirror/commands';
import {
  Decoration, type DecorationSet, EditorView, type KeyBinding, keymap, showTooltip, type Tooltip, WidgetType,
} from '@codemirror/view';

export interface Proposal {
  id: string;
  from: number;
  to: number;
  originalText: string;
  newText: string;
  activeVersion: 'A' | 'B';
  status: 'loading' | 'done';
}

export const addProposal = StateEffect.define<Proposal>();
export const removeProposal = StateEffect.define<string>();
export const toggleProposal = StateEffect.define<string>();
export const updateProposal = StateEffect.define<Partial<Proposal> & { id: string }>();

export const proposalField = StateField.define<readonly Proposal[]>({
  create: () => [],
  update(list, tr) {
    let next = list;
    if (tr.docChanged) {
      next = next.filter((p) => {
        let touched = false;
        tr.changes.iterChangedRanges((fromA, toA) => {
          if (fromA < p.to && toA > p.from) touched = true;
          if (fromA === toA && (fromA === p.from || fromA === p.to)) touched = true;
        });
        return !touched;
      }).map((p) => ({ ...p, from: tr.changes.mapPos(p.from, 1), to: tr.changes.mapPos(p.to, -1) }));
    }
    for (const e of tr.effects) {
      if (e.is(addProposal)) next = [...next, e.value];
      else if (e.is(removeProposal)) next = next.filter((p) => p.id !== e.value);
      else if (e.is(toggleProposal)) {
        next = next.map((p) => (p.id === e.value && p.status === 'done'
          ? { ...p, activeVersion: p.activeVersion === 'A' ? 'B' : 'A' } : p));
      } else if (e.is(updateProposal)) {
        next = next.map((p) => (p.id === e.value.id ? { ...p, ...e.value } : p));
      }
    }
    const length = tr.state.doc.length;
    const kept = next.filter((p) => p.from >= 0 && p.from < p.to && p.to <= length
      && tr.state.sliceDoc(p.from, p.to) === p.originalText);
    return kept.length === list.length && kept.every((p, i) => p === list[i]) ? list : kept;
  },
  provide: (field) => EditorView.decorations.from(field, (list) => proposalDecorations(list)),
});

function transformationType(): 'shimmer' | 'jumble' | 'blank' {
  try {
    const v = localStorage.getItem('mossquill_transformation_type');
    return v === 'jumble' || v === 'blank' ? v : 'shimmer';
  } catch {
    return 'shimmer';
  }
}

const SHIMMER_KEYFRAMES = 'mossquill-proposal-shimmer';

function ensureShimmerKeyframes(): void {
  if (document.getElementById(SHIMMER_KEYFRAMES)) return;
  const style = document.createElement('style');
  style.id = SHIMMER_KEYFRAMES;
  style.textContent = `@keyframes ${SHIMMER_KEYFRAMES} {`
    + '0% { background-position: 100% 0; filter: blur(1px); opacity: 0.8; }'
    + '50% { filter: blur(2px); opacity: 0.5; }'
    + '100% { background-position: -100% 0; filter: blur(1px); opacity: 0.8; } }';
  document.head.appendChild(style);
}

const timers = new WeakMap<HTMLElement, Array<ReturnType<typeof setInterval>>>();

function jumbled(text: string): string {
  return text.replace(/[^ \n]/g, () => String.fromCharCode(97 + Math.floor(Math.random() * 26)));
}

export class ProposalWidget extends WidgetType {
  constructor(readonly proposal: Proposal) {
    super();
  }
  eq(other: ProposalWidget): boolean {
    const a = this.proposal;
    const b = other.proposal;
    return a.id === b.id && a.activeVersion === b.activeVersion && a.status === b.status && a.newText === b.newText;
  }
  toDOM(): HTMLElement {
    const p = this.proposal;
    const container = document.createElement('span');
    container.className = 'swap-block-container';
    Object.assign(container.style, {
      display: 'inline', position: 'relative', verticalAlign: 'baseline', whiteSpace: 'pre-wrap',
      lineHeight: 'inherit', transition: 'all 0.3s cubic-bezier(0.4, 0, 0.2, 1)',
    });
    const text = document.createElement('span');
    text.className = 'swap-block-text';
    container.appendChild(text);
    const own: Array<ReturnType<typeof setInterval>> = [];
    timers.set(container, own);
    if (p.status === 'done') {
      Object.assign(container.style, {
        background: 'rgba(255, 255, 255, 0.05)', borderRadius: '2px', padding: '0 2px', margin: '0 2px',
      });
      if (p.activeVersion === 'A') {
        text.textContent = p.originalText;
        Object.assign(text.style, {
          color: 'var(--text-muted)', textDecorationLine: 'line-through', textDecorationColor: 'rgba(255, 255, 255, 0.3)',
        });
      } else {
        text.textContent = p.newText;
        text.style.color = 'var(--text)';
      }
      return container;
    }
    const kind = transformationType();
    if (kind === 'jumble') {
      text.style.color = 'rgba(255, 255, 255, 0.08)';
      text.textContent = jumbled(p.originalText);
      own.push(setInterval(() => { text.textContent = jumbled(p.originalText); }, 50));
    } else if (kind === 'blank') {
      text.textContent = p.originalText;
      Object.assign(text.style, {
        color: 'transparent', webkitTextFillColor: 'transparent', userSelect: 'none',
        background: 'rgba(255, 255, 255, 0.08)', borderRadius: '2px', transition: 'opacity 0.6s ease-in-out',
      });
      let bright = false;
      const first = setTimeout(() => {
        text.style.opacity = '0.5';
        own.push(setInterval(() => {
          bright = !bright;
          text.style.opacity = bright ? '1' : '0.5';
        }, 600));
      }, 50);
      own.push(first as unknown as ReturnType<typeof setInterval>);
    } else {
      ensureShimmerKeyframes();
      text.textContent = p.originalText;
      Object.assign(container.style, {
        backgroundImage: 'linear-gradient(90deg, #b0b0ff, #ffb0ff, #b0ffff, #b0b0ff)',
        backgroundSize: '200% 100%', backgroundClip: 'text', webkitBackgroundClip: 'text', color: 'transparent',
        filter: 'blur(1px)', opacity: '0.8', animation: `${SHIMMER_KEYFRAMES} 2s linear infinite`,
      });
    }
    return container;
  }
  destroy(dom: HTMLElement): void {
    for (const t of timers.get(dom) ?? []) {
      clearInterval(t);
      clearTimeout(t);
    }
    timers.delete(dom);
  }
  ignoreEvent(): boolean {
    return false;
  }
}

function proposalDecorations(list: readonly Proposal[]): DecorationSet {
  const sorted = [...list].sort((a, b) => a.from - b.from);
  return Decoration.set(sorted.map((p) => Decoration.replace({ widget: new ProposalWidget(p) }).range(p.from, p.to)));
}

export function acceptProposal(view: EditorView, id: string): boolean {
  const p = view.state.field(proposalField, false)?.find((x) => x.id === id);
  if (!p || p.status !== 'done') return false;
  view.dispatch({
    changes: { from: p.from, to: p.to, insert: p.activeVersion === 'A' ? p.originalText : p.newText },
    effects: removeProposal.of(p.id),
    annotations: isolateHistory.of('full'),
    userEvent: 'input.proposal',
  });
  return true;
}

function first(state: EditorState): Proposal | undefined {
  return state.field(proposalField, false)?.[0];
}

const bindings: KeyBinding[] = [
  { key: 'Tab', run: (view) => { const p = first(view.state); return p ? acceptProposal(view, p.id) : false; } },
  {
    key: 'Shift-Tab',
    run: (view) => {
      const p = first(view.state);
      if (!p || p.status !== 'done') return false;
      view.dispatch({ effects: toggleProposal.of(p.id) });
      return true;
    },
  },
  {
    key: 'Escape',
    run: (view) => {
      const p = first(view.state);
      if (!p) return false;
      view.dispatch({ effects: removeProposal.of(p.id) });
      return true;
    },
  },
];

export const proposalKeymap: Extension = Prec.high(keymap.of(bindings));

function tooltipItem(label: string, onClick: () => void): HTMLElement {
  const item = document.createElement('span');
  item.textContent = label;
  Object.assign(item.style, {
    cursor: 'pointer', padding: '2px 4px', borderRadius: '2px', transition: 'all 0.2s ease',
    background: 'transparent', color: 'var(--text-muted)',
  });
  item.addEventListener('mouseenter', () => {
    item.style.background = 'var(--bg-hover)';
    item.style.color = 'var(--text)';
  });
  item.addEventListener('mouseleave', () => {
    item.style.background = 'transparent';
    item.style.color = 'var(--text-muted)';
  });
  item.addEventListener('mousedown', (event) => {
    event.preventDefault();
    onClick();
  });
  return item;
}

function proposalTooltip(p: Proposal): Tooltip {
  return {
    pos: p.from,
    above: true,
    arrow: true,
    create: (view) => {
      const dom = document.createElement('div');
      dom.className = 'swap-block-tooltip';
      Object.assign(dom.style, {
        display: 'flex', flexDirection: 'row', gap: '8px', padding: '4px 8px', fontSize: '10px',
        fontFamily: 'var(--font-family)', color: 'var(--text-muted)', background: 'var(--palette-bg)',
        borderRadius: '4px', border: '1px solid var(--palette-border)', boxShadow: '0 4px 12px rgba(0,0,0,0.15)',
        whiteSpace: 'nowrap', width: 'max-content', pointerEvents: 'auto',
      });
      dom.append(
        tooltipItem('✓ ⇥', () => {
          acceptProposal(view, p.id);
          view.focus();
        }),
        tooltipItem(p.activeVersion === 'A' ? 'AI ⇧⇥' : 'Orig ⇧⇥', () => {
          const current = view.state.field(proposalField, false)?.find((x) => x.id === p.id);
          if (current?.status === 'done') view.dispatch({ effects: toggleProposal.of(p.id) });
        }),
        tooltipItem('✕ Esc', () => {
          view.dispatch({ effects: removeProposal.of(p.id) });
          view.focus();
        }),
      );
      return {
        dom,
        // Keep the tooltip clear of a proposal that spans several lines.
        getCoords: (pos: number) => {
          const start = view.coordsAtPos(pos) ?? { left: 0, right: 0, top: 0, bottom: 0 };
          const endCoords = view.coordsAtPos(p.to, -1);
          const endBottom = endCoords
            ? endCoords.bottom
            : view.lineBlockAt(p.to).bottom + view.documentTop;
          return { left: start.left, right: start.right, top: start.top, bottom: Math.max(start.bottom, endBottom) };
        },
      };
    },
  };
}

export const proposalTooltips: Extension = showTooltip.computeN(
  [proposalField],
  (state) => (state.field(proposalField, false) ?? []).filter((p) => p.status === 'done').map(proposalTooltip),
);
