// Hands the proposal inbox to the shell (polling from boot) and the editors (the outcome listener).
import { registerPageActions } from '../shell/page-actions';
import { registerEditorSeams } from '../editor/seams';
import { inboxOutcomeListener, startInboxPolling } from './sondrel-inbox';

registerPageActions({ startInboxPolling });
registerEditorSeams({ inboxOutcomeListener });
