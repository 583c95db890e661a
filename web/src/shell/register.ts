import { isAlwaysOnTop, setAlwaysOnTop } from '../bridge';
import { registerPaletteHooks } from '../palette/command-hooks';

// The window's own settings the catalogue reaches through the shell.
registerPaletteHooks({ isAlwaysOnTop, setAlwaysOnTop });
