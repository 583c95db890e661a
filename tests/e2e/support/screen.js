// What the writer sees: screenshots of the web view as pixels, the colours
// of the theme as the page computes them, and WCAG contrast.
import { mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { decodePng } from './png.js';

export const THEMES = ['dark', 'light', 'sepia'];

/** Switches the theme as Preferences does: one body class. */
export async function setTheme(app, theme) {
  await app.session.execute(`
    document.body.classList.remove('theme-dark', 'theme-light', 'theme-sepia');
    document.body.classList.add('theme-' + arguments[0]);
    return true;`, theme);
  await settle(app);
}

/**
 * Waits for the transitions and animations under way to end (those that do
 * end: a blinking caret never does), then two frames, so that what the page
 * shows is painted.
 */
export async function settle(app) {
  await app.session.executeAsync(`const done = arguments[0];
    const ending = document.getAnimations().filter((a) => a.playState === 'running'
      && Number.isFinite(a.effect?.getComputedTiming().endTime));
    Promise.all(ending.map((a) => a.finished.catch(() => null)))
      .then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));`);
}

/**
 * The web view as pixels, with the factor from CSS pixels to image pixels.
 * The image can lag a frame or two behind the page, so it is taken again
 * until two in a row agree.
 */
export async function screenshot(app) {
  const take = async () => Buffer.from(await app.session.command('GET', '/screenshot'), 'base64');
  let png = await take();
  for (let attempt = 0; attempt < 10; attempt++) {
    await sleep(100);
    const next = await take();
    if (next.equals(png)) break;
    png = next;
  }
  const image = decodePng(png);
  const width = await app.session.execute('return window.innerWidth;');
  return { ...image, png, scale: image.width / width };
}

export function pixel(image, x, y) {
  const i = (y * image.width + x) * 4;
  return [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
}

/** "rgb(…)" or "rgba(…)" as [r, g, b, a]. */
export function parseColour(text) {
  const m = /^rgba?\(([^)]+)\)$/.exec(text.trim());
  if (!m) throw new Error(`not a colour: ${text}`);
  const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
  return [r, g, b, a];
}

/** Colour `top` (with alpha) laid over the opaque `under`. */
export function over(top, under) {
  const a = top[3] ?? 1;
  return [0, 1, 2].map((i) => top[i] * a + under[i] * (1 - a));
}

function luminance(rgb) {
  const [r, g, b] = rgb.map((v) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

/** Whether two client rectangles share any area. */
export function overlaps(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

/** Writes a screenshot to MOSSQUILL_SCREENSHOT_DIR (or the temporary folder) for a person to look at; gives its path. */
export function keepScreenshot(image, name) {
  const dir = process.env.MOSSQUILL_SCREENSHOT_DIR ?? tmpdir();
  mkdirSync(dir, { recursive: true });
  const file = join(dir, `mossquill-${name}.png`);
  writeFileSync(file, image.png);
  return file;
}

/** The colour a CSS colour expression (a theme variable) computes to in the page. */
export async function themeColour(app, expression) {
  return app.session.execute(`const probe = document.createElement('span');
    probe.style.color = arguments[0]; document.body.append(probe);
    const colour = getComputedStyle(probe).color; probe.remove(); return colour;`, expression);
}
