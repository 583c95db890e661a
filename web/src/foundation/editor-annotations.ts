import { Annotation } from '@codemirror/state';

// Marks text inserted by ghost text or removed by the unblocker, so the update
// handler does not clear the ghost text it just placed.
export const aiInsertion = Annotation.define<true>();

// Makes Clean mode marks and image previews recompute at once.
export const cleanModeRefresh = Annotation.define<true>();
