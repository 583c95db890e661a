// What the address of a Markdown image points at. Remote images are never
// fetched; asset paths are read through the native side.
export type ImageSource =
  | { kind: 'data'; url: string }
  | { kind: 'remote'; url: string; host: string }
  | { kind: 'asset'; path: string }
  | { kind: 'none' };

export const DATA_IMAGE = /^data:image\/(?:png|jpeg|gif);base64,[A-Za-z0-9+/]+={0,2}$/;
const SCHEME = /^([A-Za-z][A-Za-z0-9+.-]*):/;

export function schemeOf(address: string): string | null {
  const m = SCHEME.exec(address);
  return m ? m[1].toLowerCase() : null;
}

// Decodes a relative address into folder segments; null when it leaves the
// folder or cannot be decoded.
export function relativeSegments(address: string): string[] | null {
  const cut = address.search(/[?#]/);
  let decoded: string;
  try {
    decoded = decodeURIComponent(cut < 0 ? address : address.slice(0, cut));
  } catch {
    return null;
  }
  const segments: string[] = [];
  for (const s of decoded.split('/')) {
    if (s === '' || s === '.') continue;
    if (s === '..' || s.includes('\\') || s.includes('\0')) return null;
    segments.push(s);
  }
  return segments;
}

export function classifyImageSource(address: string): ImageSource {
  const trimmed = address.trim();
  if (DATA_IMAGE.test(trimmed)) return { kind: 'data', url: trimmed };
  const scheme = schemeOf(trimmed);
  if (scheme === 'http' || scheme === 'https') {
    try {
      const url = new URL(trimmed);
      return { kind: 'remote', url: trimmed, host: url.host };
    } catch {
      return { kind: 'none' };
    }
  }
  if (trimmed === '' || scheme !== null || trimmed.startsWith('/') || trimmed.startsWith('\\')) {
    return { kind: 'none' };
  }
  const segments = relativeSegments(trimmed);
  if (!segments || segments.length === 0) return { kind: 'none' };
  return { kind: 'asset', path: segments.join('/') };
}
