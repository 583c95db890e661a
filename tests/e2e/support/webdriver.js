// A small WebDriver client over HTTP (the W3C protocol as WebKitWebDriver
// speaks it): just what the end-to-end tests use.

export class WebDriverError extends Error {
  constructor(status, value) {
    super(`${value?.error ?? status}: ${value?.message ?? ''}`);
    this.status = status;
    this.value = value;
  }
}

export async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let parsed = null;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new WebDriverError(response.status, { error: 'bad reply', message: text });
  }
  if (!response.ok) throw new WebDriverError(response.status, parsed?.value);
  return parsed?.value;
}

export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  command(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  execute(script, ...args) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  executeAsync(script, ...args) {
    return this.command('POST', '/execute/async', { script, args });
  }

  url() {
    return this.command('GET', '/url');
  }

  navigate(url) {
    return this.command('POST', '/url', { url });
  }

  windowHandle() {
    return this.command('GET', '/window');
  }

  windowHandles() {
    return this.command('GET', '/window/handles');
  }

  switchToWindow(handle) {
    return this.command('POST', '/window', { handle });
  }

  setTimeouts(timeouts) {
    return this.command('POST', '/timeouts', timeouts);
  }

  delete() {
    return request(this.base, 'DELETE', `/session/${this.id}`);
  }
}

export async function newSession(base, capabilities) {
  const value = await request(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
  return new Session(base, value.sessionId);
}
