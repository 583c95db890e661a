import { isAlwaysOnTop, setAlwaysOnTop } from '../native/api';
import { registerPaletteHooks } from '../palette/command-hooks';

// The window's own settings the catalogue reaches through the shell.
registerPaletteHooks({ isAlwaysOnTop, setAlwaysOnTop });
