/*
 * Where the part-of-speech model's unpacked parts are: the page's file the
 * build writes (web/tools/adverb-model.ts), and the global the page puts
 * them in, parsed, for the library's model module to take when it loads.
 * And where the program finds its own adverb finder (adverb-program.ts):
 * the script's file and the global function the script leaves. The program
 * (src/adverbs/adverb_finder.cpp) names the same four.
 *
 * Exported API
 *   MODEL_DATA      path of the file on the page's origin
 *   MODEL_GLOBAL    name of the global holding the parsed parts until the library takes them
 *   FINDER_SCRIPT   path of the program's finder script among the page's files
 *   FIND_GLOBAL     name of the global function that script leaves
 */
export const MODEL_DATA = '/models/adverb-model.json';
export const MODEL_GLOBAL = '__mossquillAdverbModel';
export const FINDER_SCRIPT = '/adverbs/finder.js';
export const FIND_GLOBAL = '__mossquillFindAdverbs';
