// Redraws the page's icons, icon-192.png and icon-512.png, from icon.svg in
// headless Chromium (Debian's):   node web/icons.mjs
import fs from 'node:fs';
import { chromium } from 'playwright-core';

const here = new URL('.', import.meta.url);
const root = typeof process.getuid === 'function' && process.getuid() === 0;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium', headless: true, chromiumSandbox: !root,
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const svg = fs.readFileSync(new URL('icon.svg', here), 'utf8');
for (const size of [192, 512]) {
  const page = await browser.newPage({ viewport: { width: size, height: size } });
  await page.setContent('<body style="margin:0">' +
                        svg.replace('<svg ', `<svg width="${size}" height="${size}" `) + '</body>');
  await page.screenshot({ path: new URL(`icon-${size}.png`, here).pathname, omitBackground: true });
}
await browser.close();
