// Hands Quick Capture to the shell (the boot-time listener) and the palette.
import { registerPageActions } from '../shell/page-actions';
import { registerPaletteHooks } from '../palette/command-hooks';
import { listenForQuickCapture, openQuickCapture, showQuickCaptureStatus } from './quick-capture';

registerPageActions({ listenForQuickCapture });
registerPaletteHooks({ openQuickCapture, showQuickCaptureStatus: () => void showQuickCaptureStatus() });
