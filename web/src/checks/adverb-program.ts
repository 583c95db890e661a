/*
 * The adverb finder as the program runs it (src/adverbs): a plain script,
 * built with the page (web/tools/adverb-program.ts), evaluated in a script
 * engine of the program's own once the program has put the parsed model
 * where the library's model module takes it (MODEL_GLOBAL). It leaves one
 * function in the global, which the program calls with the texts of a
 * request and whose answer it sends to the page as it is.
 *
 * Exported API
 *   FIND_GLOBAL    name of the global function: texts -> one list of [start, end) ranges per text
 */
import { findAdverbs } from './adverb-finder';
import { FIND_GLOBAL } from './adverb-model-data';

(globalThis as Record<string, unknown>)[FIND_GLOBAL] = (texts: string[]): [number, number][][] => texts.map(findAdverbs);
