/*
 * Where the part-of-speech model's unpacked parts are: the page's file the
 * build writes (web/tools/adverb-model.ts), and the global the page puts
 * them in, parsed, for the library's model module to take when it loads.
 *
 * Exported API
 *   MODEL_DATA      path of the file on the page's origin
 *   MODEL_GLOBAL    name of the global holding the parsed parts until the library takes them
 */
export const MODEL_DATA = '/models/adverb-model.json';
export const MODEL_GLOBAL = '__mossquillAdverbModel';
