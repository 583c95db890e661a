/*
 * What the shell, keys and Preferences use of the AI assistance area. The AI area
 * provides its implementation through aiServiceSlots; a build without it runs on
 * `withoutAi`, what the shell needs on its own: loading and saving the destination through the
 * native commands, the key field, the provider presets, and the controller of the
 * detached Sounding Board window used by the close flow.
 *
 * Exported API
 *   AiConfig {provider, model, baseUrl, hasKey}; DEFAULT_AI_CONFIG
 *   loadAiConfig()                         get_ai_destination + has_ai_credentials; rejects on failure
 *   saveAiSettings(session, wanted, key, notConfirmedMessage) -> Promise<boolean>
 *   refreshAiKeyField(session)             key field placeholder and #ai-forget-key
 *   testAiSettings(session) / findLocalAi(session) / forgetAiKey(session)
 *   applyProviderPreset(provider)          fills #ai-baseurl and #ai-model
 *   soundingBoardController                {initialize, closeForShutdown, cancelShutdown, dispose}
 *   showEmbeddedSoundingBoard()            the closed handler of the detached window
 *   toggleSoundingBoard(), toggleStructuralReview(pane), closeStructuralReview(pane),
 *   runStructuralReview(pane), refreshReviewScope(pane), closeFocusedReviewPanel(),
 *   resetStructuralReview()
 *   aiServiceSlots                         the AI area's implementation, every member provided together
 *   isAiAvailable()                        whether it is there; without it the commands say they are unavailable
 *
 * `AiSessionView` is the part of a Preferences dialog session the AI tab uses.
 */
import type { Pane } from '../state/app-state';
import { call, listen } from '../native/api';
import type { AiDestination } from '../native/commands';
import { showUnavailable } from '../foundation/status';
import { groupView, isWired, slotGroup } from '../foundation/registry';

export interface AiConfig {
  provider: string;
  model: string;
  baseUrl: string;
  hasKey: boolean;
}

export const DEFAULT_AI_CONFIG: AiConfig = { provider: 'disabled', model: '', baseUrl: '', hasKey: false };

export type { AiDestination };

export interface AiSessionView {
  elements: Map<string, HTMLElement>;
  snapshot: AiConfig | null;
  busy: null | 'save' | 'test' | 'find';
}

export interface SettingsMessenger {
  setMessage(text: string, kind: 'error' | 'success'): void;
  isCurrent(): boolean;
  updateControls(): void;
}

export interface SoundingBoardController {
  initialize(onClosed: () => void): Promise<void>;
  closeForShutdown(): Promise<boolean>;
  cancelShutdown(): void;
  dispose(): void;
}

export interface AiServices {
  loadAiConfig(): Promise<AiConfig>;
  saveAiSettings(session: AiSessionView, wanted: AiDestination, key: string, notConfirmed: string, ui: SettingsMessenger): Promise<boolean>;
  refreshAiKeyField(session: AiSessionView): void;
  testAiSettings(session: AiSessionView, ui: SettingsMessenger): Promise<void>;
  findLocalAi(session: AiSessionView, ui: SettingsMessenger): Promise<void>;
  forgetAiKey(session: AiSessionView, ui: SettingsMessenger): Promise<void>;
  soundingBoardController: SoundingBoardController;
  toggleSoundingBoard(): void;
  showEmbeddedSoundingBoard(): void;
  toggleStructuralReview(pane: Pane): void;
  closeStructuralReview(pane: Pane): void;
  runStructuralReview(pane: Pane): void;
  refreshReviewScope(pane: Pane): void;
  closeFocusedReviewPanel(): boolean;
  resetStructuralReview(): void;
}

const PRESETS: Record<string, [string, string]> = {
  anthropic: ['https://api.anthropic.com', 'claude-sonnet-5'],
  openai: ['https://api.openai.com/v1', 'gpt-4o'],
  gemini: ['https://generativelanguage.googleapis.com/v1beta', 'gemini-1.5-flash'],
  ollama: ['http://localhost:11434', 'llama3.1'],
  custom: ['', ''],
};

const KEY_PLACEHOLDER = 'sk-...';

function createSoundingBoardController(): SoundingBoardController {
  let started: Promise<void> | null = null;
  let unlisten: (() => void) | null = null;
  let suppressed = false;
  let closedByShutdown = false;
  let handler: (() => void) | null = null;
  return {
    initialize(onClosed) {
      if (started) return started;
      handler = onClosed;
      started = listen('mossquill:sounding-board:closed', () => {
        if (!suppressed) handler?.();
      }).then((stop) => {
        unlisten = stop;
      });
      return started;
    },
    async closeForShutdown() {
      suppressed = true;
      try {
        closedByShutdown = await call('close_sounding_board_window');
        return closedByShutdown;
      } catch (error) {
        suppressed = false;
        throw error;
      }
    },
    cancelShutdown() {
      suppressed = false;
      if (closedByShutdown) {
        closedByShutdown = false;
        handler?.();
      }
    },
    dispose() {
      unlisten?.();
      unlisten = null;
      started = null;
    },
  };
}

// A build without AI assistance: the destination and key through the native
// commands, and the commands saying they are unavailable.
const withoutAi: AiServices = {
  async loadAiConfig() {
    const destination = await call('get_ai_destination');
    const hasKey = await call('has_ai_credentials');
    if (!destination || destination.provider === 'disabled') return { ...DEFAULT_AI_CONFIG };
    return { provider: destination.provider, baseUrl: destination.baseUrl, model: destination.model, hasKey };
  },
  async saveAiSettings(session, wanted, key, notConfirmed, ui) {
    const disabled = wanted.provider === 'disabled';
    const applied = await call('set_ai_destination', {
      provider: wanted.provider,
      baseUrl: disabled ? '' : wanted.baseUrl,
      model: disabled ? '' : wanted.model,
    });
    if (!applied) {
      ui.setMessage(notConfirmed, 'error');
      return false;
    }
    if (!disabled && key !== '') await call('set_ai_credentials', { apiKey: key });
    const hasKey = await call('has_ai_credentials');
    session.snapshot = disabled ? { ...DEFAULT_AI_CONFIG } : { ...wanted, hasKey };
    return true;
  },
  refreshAiKeyField(session) {
    const input = session.elements.get('ai-apikey') as HTMLInputElement | undefined;
    const forget = document.getElementById('ai-forget-key');
    const stored = session.snapshot?.hasKey === true;
    if (input) {
      input.value = '';
      input.placeholder = stored ? 'Saved' : KEY_PLACEHOLDER;
    }
    if (forget) forget.hidden = !stored;
  },
  async testAiSettings(_session, ui) {
    ui.setMessage('Testing AI settings is not available in this version.', 'error');
  },
  async findLocalAi(_session, ui) {
    ui.setMessage('Finding local models is not available in this version.', 'error');
  },
  async forgetAiKey(_session, ui) {
    ui.setMessage('Removing the saved key is not available in this version.', 'error');
  },
  soundingBoardController: createSoundingBoardController(),
  toggleSoundingBoard: showUnavailable,
  showEmbeddedSoundingBoard() {},
  toggleStructuralReview: showUnavailable,
  closeStructuralReview() {},
  runStructuralReview() {},
  refreshReviewScope() {},
  closeFocusedReviewPanel() {
    return false;
  },
  resetStructuralReview() {},
};

export const aiServiceSlots = slotGroup<AiServices>('ai', {
  loadAiConfig: true,
  saveAiSettings: true,
  refreshAiKeyField: true,
  testAiSettings: true,
  findLocalAi: true,
  forgetAiKey: true,
  soundingBoardController: true,
  toggleSoundingBoard: true,
  showEmbeddedSoundingBoard: true,
  toggleStructuralReview: true,
  closeStructuralReview: true,
  runStructuralReview: true,
  refreshReviewScope: true,
  closeFocusedReviewPanel: true,
  resetStructuralReview: true,
});
const provided = groupView(aiServiceSlots);

export function isAiAvailable(): boolean {
  return isWired(aiServiceSlots.toggleStructuralReview);
}

// Once the area is there, a member it left out throws with its name.
const services = (): Readonly<AiServices> => (isAiAvailable() ? provided : withoutAi);

export function applyProviderPreset(provider: string): void {
  if (provider === 'disabled' || !Object.hasOwn(PRESETS, provider)) return;
  const [baseUrl, model] = PRESETS[provider];
  const base = document.getElementById('ai-baseurl') as HTMLInputElement | null;
  const mdl = document.getElementById('ai-model') as HTMLInputElement | null;
  if (base) base.value = baseUrl;
  if (mdl) mdl.value = model;
}

export const loadAiConfig = (): Promise<AiConfig> => services().loadAiConfig();
export const saveAiSettings: AiServices['saveAiSettings'] = (...args) => services().saveAiSettings(...args);
export const refreshAiKeyField = (session: AiSessionView): void => services().refreshAiKeyField(session);
export const testAiSettings: AiServices['testAiSettings'] = (...args) => services().testAiSettings(...args);
export const findLocalAi: AiServices['findLocalAi'] = (...args) => services().findLocalAi(...args);
export const forgetAiKey: AiServices['forgetAiKey'] = (...args) => services().forgetAiKey(...args);
export const soundingBoardController: SoundingBoardController = {
  initialize: (onClosed) => services().soundingBoardController.initialize(onClosed),
  closeForShutdown: () => services().soundingBoardController.closeForShutdown(),
  cancelShutdown: () => services().soundingBoardController.cancelShutdown(),
  dispose: () => services().soundingBoardController.dispose(),
};
export const toggleSoundingBoard = (): void => services().toggleSoundingBoard();
export const showEmbeddedSoundingBoard = (): void => services().showEmbeddedSoundingBoard();
export const toggleStructuralReview = (pane: Pane): void => services().toggleStructuralReview(pane);
export const closeStructuralReview = (pane: Pane): void => services().closeStructuralReview(pane);
export const runStructuralReview = (pane: Pane): void => services().runStructuralReview(pane);
export const refreshReviewScope = (pane: Pane): void => services().refreshReviewScope(pane);
export const closeFocusedReviewPanel = (): boolean => services().closeFocusedReviewPanel();
export const resetStructuralReview = (): void => services().resetStructuralReview();
