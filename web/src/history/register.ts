// Hands Version History to the shell (menu item, Mod+Shift+Y, Escape) and the palette.
import { registerPageActions } from '../shell/page-actions';
import { registerPaletteHooks } from '../palette/command-hooks';
import { closeVersionHistory, diffWithLastSave, initVersionHistory, openVersionHistory } from './version-history';

registerPageActions({ initVersionHistory, openVersionHistory, closeVersionHistory });
registerPaletteHooks({ openVersionHistory, diffWithLastSave: () => void diffWithLastSave() });
