// The editor component alone, for the page benchmark's third side: a
// CodeMirror view with Markdown and wrapped lines and nothing of the app's
// (no checks, listeners, fields or plugins of ours). Bundled by run.mjs and
// run in a fresh page of the same web view.
import { EditorState, EditorSelection } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { syntaxHighlighting, defaultHighlightStyle } from '@codemirror/language';
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';

window.__bareEditor = (parent, doc, caret, withMarkdown) => {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc,
      selection: EditorSelection.cursor(caret),
      extensions: [
        withMarkdown ? markdown({ base: markdownLanguage }) : [],
        syntaxHighlighting(defaultHighlightStyle, { fallback: true }),
        EditorView.lineWrapping,
      ],
    }),
  });
  view.dispatch({ effects: EditorView.scrollIntoView(caret, { y: 'center' }) });
  view.focus();
  return view;
};
