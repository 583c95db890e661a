// Hands Recently Deleted to the shell (menu item, Close button, Escape) and the palette.
import { registerPageActions } from '../shell/page-actions';
import { registerPaletteHooks } from '../palette/command-hooks';
import { closeRecentlyDeleted, moveActiveToRecentlyDeleted, openRecentlyDeleted } from './recently-deleted';

registerPageActions({ openRecentlyDeleted, closeRecentlyDeleted });
registerPaletteHooks({
  openRecentlyDeleted,
  moveActiveToRecentlyDeleted: () => void moveActiveToRecentlyDeleted(),
});
