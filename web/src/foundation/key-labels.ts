/*
 * Key names as this platform's keyboard shows them. Texts are written with the
 * Apple names (Cmd, Option); elsewhere the same keys are Ctrl and Alt.
 *
 * Exported API
 *   isApplePlatform(nav = navigator)
 *   keyCombo(combo, nav?)        "Cmd+Option+." -> "Ctrl+Alt+." ("Cmd K" -> "Ctrl K")
 *   withKeyLabels(text, nav?)    every combination inside a sentence, such as "(Cmd+N)"
 */

type PlatformSource = Pick<Navigator, 'platform' | 'userAgent'>;

export function isApplePlatform(nav: PlatformSource = navigator): boolean {
  return /Mac|iPhone|iPad/.test(nav.platform || nav.userAgent);
}

const NAMES: Record<string, string> = { Cmd: 'Ctrl', Option: 'Alt' };

export function keyCombo(combo: string, nav?: PlatformSource): string {
  if (isApplePlatform(nav)) return combo;
  return combo.replace(/\b(Cmd|Option)\b/g, (name) => NAMES[name]);
}

// A combination starts with a modifier name joined to the next key by "+".
const COMBINATION = /\b(?:Cmd|Option)\+[^\s)]+/g;

export function withKeyLabels(text: string, nav?: PlatformSource): string {
  if (isApplePlatform(nav)) return text;
  return text.replace(COMBINATION, (combo) => keyCombo(combo, nav));
}
