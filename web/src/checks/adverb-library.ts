/*
 * Loads the adverb finder and, in the built page, the part-of-speech model's
 * parts it reads at load (adverb-model-data.ts): fetched and parsed here, so
 * that the engine keeps no text of them. Used by the page where it finds
 * adverbs itself (the program's finder is given the model by the program). Outside the built page the library
 * builds its own model.
 *
 * Exported API
 *   loadAdverbFinder()   the finder module, its model loaded
 */
import { MODEL_DATA, MODEL_GLOBAL } from './adverb-model-data';

type FinderModule = typeof import('./adverb-finder');

export async function loadAdverbFinder(): Promise<FinderModule> {
  // Vite's: true in the built page, false in tests and the dev server.
  if (import.meta.env.PROD) {
    const response = await fetch(MODEL_DATA);
    if (!response.ok) throw new Error(`the part-of-speech model could not load (${response.status})`);
    (globalThis as Record<string, unknown>)[MODEL_GLOBAL] = await response.json();
  }
  return import('./adverb-finder');
}
