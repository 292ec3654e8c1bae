// make run-web: serves build-web/site on 127.0.0.1 and prints the address. Without a display it
// also opens the demo file in headless Chromium and saves screenshots of both layouts.

import { join } from 'node:path';
import { openBrowser, type Layout } from './browser.js';
import { serve } from './serve.js';
import { openFile, answerNameQuestion } from './page.js';

const [siteDir, demoFile, shotDir] = process.argv.slice(2);
const port = Number(process.env.KESTA_WEB_PORT ?? 8026);

async function screenshot(url: string, layout: Layout): Promise<string> {
  const browser = await openBrowser(layout);
  try {
    await browser.page.goto(url);
    await openFile(browser.page, demoFile, { wait: false });
    await answerNameQuestion(browser.page, 0);
    const path = join(shotDir, `screenshot-${layout}.png`);
    await browser.page.screenshot({ path, fullPage: true });
    return path;
  } finally {
    await browser.close();
  }
}

const served = await serve(siteDir, port).catch(() => serve(siteDir, 0));
console.log(`Kesta im Browser: ${served.url}`);
if (!process.env.DISPLAY) {
  for (const layout of ['desktop', 'phone'] as const) {
    const path = await screenshot(served.url, layout);
    console.log(`Kein Bildschirm gefunden: Bildschirmfoto (${layout === 'desktop' ? 'Desktop' : 'Telefon'}): ${path}`);
  }
  if (!process.stdin.isTTY) {
    await served.close();
    process.exit(0);
  }
}
console.log('Beenden mit Strg+C.');
