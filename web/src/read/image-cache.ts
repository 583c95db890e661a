// Decoded images of the writing folder as data addresses, least recently used
// first out. Bounded by the decoded size, since that is what the web view
// holds in memory once an image is shown.

export interface ImageCacheEntry {
  url: string;
  decodedSize: number;
}

export const CACHE_LIMIT_BYTES = 64 * 1024 * 1024;
export const ENTRY_LIMIT_BYTES = 16 * 1024 * 1024;

export interface ImageCache {
  get(key: string): ImageCacheEntry | undefined;
  put(key: string, entry: ImageCacheEntry): void;
  clear(): void;
  readonly totalBytes: number;
  keys(): string[];
}

export function createImageCache(limit = CACHE_LIMIT_BYTES, entryLimit = ENTRY_LIMIT_BYTES): ImageCache {
  // A Map keeps insertion order: re-inserting on use makes it the order of use.
  const entries = new Map<string, ImageCacheEntry>();
  let total = 0;
  return {
    get(key) {
      const entry = entries.get(key);
      if (entry) {
        entries.delete(key);
        entries.set(key, entry);
      }
      return entry;
    },
    put(key, entry) {
      if (entry.decodedSize > entryLimit) return;
      const previous = entries.get(key);
      if (previous) {
        entries.delete(key);
        total -= previous.decodedSize;
      }
      entries.set(key, entry);
      total += entry.decodedSize;
      for (const [oldest, value] of entries) {
        if (total <= limit) break;
        entries.delete(oldest);
        total -= value.decodedSize;
      }
    },
    clear() {
      entries.clear();
      total = 0;
    },
    get totalBytes() {
      return total;
    },
    keys() {
      return [...entries.keys()];
    },
  };
}

export function decodedSizeOf(width: number, height: number, frames: number): number {
  return width * height * 4 * Math.max(1, frames);
}
