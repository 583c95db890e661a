/// <reference types="vite/client" />
/*
 * web/src: the page, one folder per area; main.ts starts the main window,
 * sounding-board.ts the second window, and wiring.ts joins the areas.
 *
 * The main window's page script. Runs top to bottom once: the wiring (every area's
 * actions and editor parts handed to the areas that use them), the error listeners, the
 * menu and key listeners, the start calls, then the empty state or the shell.
 */
import { installErrorListeners } from './foundation/diagnostics';
import { installTabTrap } from './foundation/overlays';
import { installWikiLinkNavigation } from './services/intelligence';
import { showEmbeddedSoundingBoard, soundingBoardController } from './services/ai';
import { scheduleAutoUpdateCheck } from './help/updates';
import { listenForMenu, listenForPrintFailures } from './shell/menu-actions';
import { installGlobalKeys } from './shell/keys';
import { installWindowEvents } from './shell/window-events';
import { installCloseHandler } from './shell/close-flow';
import { startRepresentedFile } from './shell/represented-file';
import { listenForOpenUrls } from './shell/open-urls';
import { pageActions } from './services/page-actions';
import { bootPage } from './shell/boot';
import { loadFirstFrameFonts } from './prefs/first-frame-fonts';
import { wirePage } from './wiring';

wirePage();
installErrorListeners();
void listenForMenu().catch(() => console.warn('Could not listen for menu items'));
void listenForPrintFailures().catch(() => console.warn('Could not listen for print failures'));
installGlobalKeys();
installWindowEvents();
installWikiLinkNavigation();
installTabTrap();
installCloseHandler();

Promise.resolve()
  .then(() => pageActions.listenForQuickCapture())
  .catch(() => console.warn('Could not listen for Quick Capture shortcut'));
soundingBoardController
  .initialize(() => showEmbeddedSoundingBoard())
  .catch(() => console.warn('Could not initialize detached Sounding Board'));
startRepresentedFile();
try {
  pageActions.startInboxPolling();
} catch {
  console.warn('Could not start the proposal inbox');
}
try {
  pageActions.restoreSprint();
} catch {
  console.warn('Could not restore the writing sprint');
}
scheduleAutoUpdateCheck();
listenForOpenUrls().catch(() => console.warn('Could not listen for mossquill links'));

// The shell's first frame is laid out in the faces it keeps.
void loadFirstFrameFonts().then(bootPage);
