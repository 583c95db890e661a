/*
 * The AI tab of Preferences: saving the destination (the native side asks its own
 * confirmation for a new one), Save & Test, removing the saved key, and the search for
 * AI servers on this computer with one button per model.
 *
 * Exported API
 *   applyAiSettings(session, wanted, key, declined, ui) -> boolean   (the dialog's Save)
 *   refreshKeyField(session), saveAndTestAi, removeSavedKey, findLocalModels (session, ui)
 *   useLocalModel(server, model), prepareLocalServer(server)
 */
import type { AiDestination, LocalAiServer } from '../native/commands';
import type { AiSessionView, SettingsMessenger } from '../services/ai';
import { runAiSettingsAction } from '../prefs/preferences';
import { chatCompletion, clearApiKey, detectLocalAi, saveAiConfig } from './client';

const KEY_PLACEHOLDER = 'sk-...';

function field<T extends HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

export function refreshKeyField(session: AiSessionView): void {
  const input = (session.elements.get('ai-apikey') as HTMLInputElement | undefined) ?? field<HTMLInputElement>('ai-apikey');
  const forget = field<HTMLButtonElement>('ai-forget-key');
  const stored = session.snapshot?.hasKey === true;
  if (input) {
    input.value = '';
    input.placeholder = stored ? 'Saved' : KEY_PLACEHOLDER;
  }
  if (forget) forget.hidden = !stored;
}

export async function applyAiSettings(
  session: AiSessionView,
  wanted: AiDestination,
  key: string,
  declined: string,
  ui: SettingsMessenger,
): Promise<boolean> {
  const result = await saveAiConfig({ ...wanted, hasKey: false }, key);
  if (!result.applied) {
    ui.setMessage(declined, 'error');
    return false;
  }
  const hadKey = session.snapshot?.hasKey === true;
  session.snapshot = { ...wanted, hasKey: result.hasKey };
  refreshKeyField(session);
  ui.updateControls();
  if (result.missingKey) {
    ui.setMessage(hadKey
      ? 'AI settings were saved. The saved API key only works with the endpoint it was entered for. Enter the key for this endpoint, then Save.'
      : 'AI settings were saved. This endpoint needs an API key. Enter it, then Save.', 'error');
    return false;
  }
  return true;
}

function fieldsOf(): AiDestination {
  return {
    provider: field<HTMLSelectElement>('ai-provider')?.value ?? 'disabled',
    baseUrl: field<HTMLInputElement>('ai-baseurl')?.value ?? '',
    model: field<HTMLInputElement>('ai-model')?.value ?? '',
  };
}

export async function saveAndTestAi(session: AiSessionView, ui: SettingsMessenger): Promise<void> {
  const wanted = fieldsOf();
  if (wanted.provider === 'disabled') {
    ui.setMessage('AI is off. Choose a provider before testing.', 'error');
    return;
  }
  const key = field<HTMLInputElement>('ai-apikey')?.value.trim() ?? '';
  let applied = false;
  try {
    applied = await applyAiSettings(session, wanted, key, 'The new AI destination was not confirmed, so AI settings were not saved or tested.', ui);
    if (!applied || !ui.isCurrent()) return;
    await chatCompletion('This is a connection test. Reply with OK only.', 'OK');
    ui.setMessage('Connection successful. AI settings were saved.', 'success');
  } catch {
    ui.setMessage(applied
      ? 'AI settings were saved, but the connection test failed. Check the endpoint, model and credentials, then retry.'
      : 'AI settings were not saved. Check the provider, model, base URL and secure storage, then retry.', 'error');
  }
}

export async function removeSavedKey(session: AiSessionView, ui: SettingsMessenger): Promise<void> {
  if (session.snapshot?.hasKey !== true) return;
  try {
    await clearApiKey();
    if (session.snapshot) session.snapshot = { ...session.snapshot, hasKey: false };
    refreshKeyField(session);
    ui.setMessage('The saved API key was removed.', 'success');
  } catch {
    ui.setMessage('The saved API key could not be removed. Check secure storage, then retry.', 'error');
  }
}

function setFields(provider: string, baseUrl: string, model: string): void {
  const p = field<HTMLSelectElement>('ai-provider');
  const b = field<HTMLInputElement>('ai-baseurl');
  const m = field<HTMLInputElement>('ai-model');
  if (p) p.value = provider;
  if (b) b.value = baseUrl;
  if (m) m.value = model;
}

export function prepareLocalServer(server: LocalAiServer, ui: SettingsMessenger): void {
  setFields(server.provider, server.baseUrl, '');
  ui.updateControls();
  if (server.needsKey) {
    ui.setMessage(`${server.name} needs an API key. Enter the key and a model name, then Save.`, 'error');
    field<HTMLInputElement>('ai-apikey')?.focus();
  } else {
    ui.setMessage(`${server.name} has no models loaded. Load one, enter its name, then Save.`, 'error');
    field<HTMLInputElement>('ai-model')?.focus();
  }
}

export function useLocalModel(server: LocalAiServer, model: string): void {
  runAiSettingsAction('save', async (session, ui) => {
    setFields(server.provider, server.baseUrl, model);
    ui.setMessage('', 'error');
    try {
      const wanted = { provider: server.provider, baseUrl: server.baseUrl, model };
      if (await applyAiSettings(session, wanted, '', `${server.name} was not selected. AI settings were not changed.`, ui)) {
        ui.setMessage(`Now using ${model} on ${server.name}.`, 'success');
      }
    } catch {
      ui.setMessage('AI settings were not saved. Check secure storage, then retry.', 'error');
    }
  });
}

function localButton(label: string, onClick: () => void): HTMLButtonElement {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'ai-local-model';
  button.textContent = label;
  button.addEventListener('click', onClick);
  return button;
}

function isServer(value: unknown): value is LocalAiServer {
  const s = value as LocalAiServer;
  return !!s && typeof s === 'object' && typeof s.name === 'string' && typeof s.baseUrl === 'string'
    && typeof s.provider === 'string' && Array.isArray(s.models);
}

export async function findLocalModels(session: AiSessionView, ui: SettingsMessenger): Promise<void> {
  if (!session.snapshot) return;
  const box = field<HTMLElement>('ai-local-results');
  ui.setMessage('', 'error');
  box?.replaceChildren();
  let servers: LocalAiServer[];
  try {
    servers = (await detectLocalAi()).filter(isServer);
  } catch {
    ui.setMessage('Local models could not be checked. Try again.', 'error');
    return;
  }
  if (!ui.isCurrent()) return;
  const buttons: HTMLButtonElement[] = [];
  for (const server of servers) {
    const models = server.models.filter((m): m is string => typeof m === 'string');
    if (server.needsKey === true || models.length === 0) {
      const note = server.needsKey === true ? ' (needs an API key)' : ' (no models loaded)';
      buttons.push(localButton(server.name + note, () => prepareLocalServer(server, ui)));
    } else {
      for (const model of models) buttons.push(localButton(`${model} · ${server.name}`, () => useLocalModel(server, model)));
    }
  }
  box?.replaceChildren(...buttons);
  if (servers.length > 0) ui.setMessage('Choose a model to use it. mossquill asks you to confirm the local server first.', 'success');
  else ui.setMessage('No local AI server was found. Start Ollama, LM Studio, oMLX or a llama.cpp server, then try again.', 'error');
}
