// Host names that mean this computer; plain HTTP is allowed only to them.
const LOOPBACK = new Set(['localhost', '127.0.0.1', '::1', '[::1]']);

export function isLoopbackHostname(host: string): boolean {
  return LOOPBACK.has(host.toLowerCase());
}
