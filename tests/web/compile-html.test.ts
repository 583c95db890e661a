import { describe, expect, it, vi } from 'vitest';
import { buildStandaloneHtml, EXPORT_POLICY, EXPORT_STYLE, sanitizeExportHtml } from '../../web/src/compile/html-export';
import { embedManuscriptImages, EXPORT_IMAGE_LIMIT } from '../../web/src/services/compile';
import type { ImageRead } from '../../web/src/read/editor-images';

const MiB = 1024 * 1024;
const PNG = 'data:image/png;base64,iVBORw0KGgo=';

// A stand-in whose size is all that counts; it turns into an empty base64 text.
function sized(length: number, mime = 'image/png'): ImageRead {
  const bytes = { length, subarray: () => new Uint8Array(0) } as unknown as Uint8Array;
  return { mime, width: 1, height: 1, frames: 1, bytes };
}

const real = (bytes: number[], mime = 'image/png'): ImageRead => ({ mime, width: 1, height: 1, frames: 1, bytes: new Uint8Array(bytes) });

function parse(html: string): Document {
  return new DOMParser().parseFromString(html, 'text/html');
}

describe('images of the HTML export', () => {
  it('loads each path once, in order, skips what cannot load and gives data URLs', async () => {
    const load = vi.fn(async (path: string) => {
      if (path === 'broken.png') throw new Error('The image file was not found');
      return real([1, 2, 3], path.endsWith('.gif') ? 'image/gif' : 'image/png');
    });
    const images = await embedManuscriptImages(['a.png', 'broken.png', 'b.gif', 'a.png'], load);
    expect(load.mock.calls.map((c) => c[0])).toEqual(['a.png', 'broken.png', 'b.gif']);
    expect([...images]).toEqual([['a.png', 'data:image/png;base64,AQID'], ['b.gif', 'data:image/gif;base64,AQID']]);
  });

  it.each<[string, number[], string | null]>([
    ['two images of 100 MiB', [100 * MiB, 100 * MiB], "The manuscript's images total 200.0 MiB, over the 128.0 MiB export limit"],
    ['exactly the limit', [EXPORT_IMAGE_LIMIT - 1, 1], null],
    ['one byte over, rounded up to the next tenth', [EXPORT_IMAGE_LIMIT, 1], "The manuscript's images total 128.1 MiB, over the 128.0 MiB export limit"],
  ])('%s', async (_, sizes, message) => {
    const load = vi.fn(async (path: string) => sized(sizes[Number(path)]));
    const run = embedManuscriptImages(sizes.map((_, i) => String(i)), load);
    if (message === null) expect([...(await run).keys()]).toEqual(sizes.map((_, i) => String(i)));
    else await expect(run).rejects.toThrow(message);
    expect(load).toHaveBeenCalledTimes(sizes.length);
  });
});

describe('the standalone page', () => {
  it('is three lines around the body with the policy, the escaped title only in the title element, and the style', () => {
    const title = `<b>Tom & "Jerry"</b> 'n'`;
    const html = buildStandaloneHtml(title, '# One\n\nText.');
    const lines = html.split('\n');
    // The body keeps the renderer's own line breaks.
    lines.splice(2, lines.length - 2, lines.slice(2).join('\n'));
    expect(lines[0]).toBe('<!doctype html>');
    expect(lines[1]).toBe(
      `<html lang="en"><head><meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="${EXPORT_POLICY}">` +
        '<meta name="viewport" content="width=device-width, initial-scale=1">' +
        '<title>&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt; &#39;n&#39;</title>',
    );
    expect(lines[2]).toBe(`<style>${EXPORT_STYLE}</style></head><body><main><h1>One</h1>\n<p>Text.</p>\n</main></body></html>`);
    const doc = parse(html);
    expect(doc.title).toBe(title);
    expect(doc.querySelector('main b')).toBeNull();
    expect(doc.querySelector('meta[http-equiv]')!.getAttribute('content')).toBe(EXPORT_POLICY);
  });

  it('inlines folder images, keeps embedded ones and turns every other image into its placeholder', () => {
    const md = [
      '![Map](maps/map.png) ![Again](maps/map.png)',
      `![Inline](${PNG})`,
      '![Far](https://example.invalid/far.png) ![  ](http://example.invalid/x.png)',
      '![Missing](missing.png)',
    ].join('\n\n');
    const doc = parse(buildStandaloneHtml('T', md, sanitizeExportHtml, new Map([['maps/map.png', PNG]])));
    const images = [...doc.querySelectorAll('main img')].map((img) => [img.getAttribute('alt'), img.getAttribute('src')]);
    expect(images).toEqual([['Map', PNG], ['Again', PNG], ['Inline', PNG]]);
    const text = doc.querySelector('main')!.textContent!;
    expect(text).toContain('[Image: Far]');
    expect(text).toContain('[Image]');
    expect(text).toContain('[Image: Missing]');
    expect(doc.querySelectorAll('[src^="http"], [href^="http"] img').length).toBe(0);
  });

  it('keeps footnotes and wiki link labels', () => {
    const doc = parse(buildStandaloneHtml('T', 'See [[Chapter Two|the second]] and a note.[^1]\n\n[^1]: The note.'));
    const main = doc.querySelector('main')!;
    expect(main.textContent).toContain('See the second and a note.');
    const ref = main.querySelector('sup.footnote-ref a')!;
    expect(ref.getAttribute('href')).toBe('#fn1');
    expect(main.querySelector('section.footnotes li#fn1')!.textContent).toContain('The note.');
  });
});

describe('the export sanitizer', () => {
  it.each<[string, string, string]>([
    ['an event attribute', '<p onclick="steal()">Hi</p>', '<p>Hi</p>'],
    ['a style attribute', '<p style="color:red">Hi</p>', '<p>Hi</p>'],
    ['a script', '<p>a</p><script>steal()</script>', '<p>a</p>'],
    ['a remote image source, keeping its alt', '<img src="https://example.invalid/x.png" alt="Far">', '<img alt="Far">'],
    ['an SVG data image', '<img src="data:image/svg+xml;base64,PHN2Zz4=" alt="v">', '<img alt="v">'],
    ['a src outside an image', `<p src="${PNG}">x</p>`, '<p>x</p>'],
    ['a javascript link', '<a href="javascript:steal()">x</a>', '<a>x</a>'],
    ['an input of a task list', '<ul><li><input type="checkbox" checked> Done</li></ul>', '<ul><li> Done</li></ul>'],
    ['other data and aria attributes', '<p data-x="1" aria-hidden="true" aria-label="L">x</p>', '<p aria-label="L">x</p>'],
    ['an iframe', '<iframe src="https://example.invalid"></iframe><p>x</p>', '<p>x</p>'],
  ])('drops %s', (_, dirty, clean) => {
    expect(sanitizeExportHtml(dirty)).toBe(clean);
  });

  it('keeps an embeddable data image and the footnote attributes', () => {
    const html = `<img src="${PNG}" alt="a"><sup class="footnote-ref" data-footnote-ref=""><a href="#fn1" id="fnref1" aria-describedby="n">1</a></sup>`;
    expect(sanitizeExportHtml(html)).toBe(html);
  });
});
