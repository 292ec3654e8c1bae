// What the browser tests and the screenshot run do on the page, through its stable hooks:
// data-fach/data-col cells, data-count boxes, data-errors, data-group lists and the buttons'
// German names.

import type { Download, Locator, Page } from 'playwright-core';

export const COLUMNS = ['E1', 'E2', 'Q1', 'Q2', 'Q3', 'Q4'] as const;
export type Lists = { B: string[]; S: string[]; I: string[] };

// The page has no core call in flight.
export async function idle(page: Page): Promise<void> {
  await page.waitForFunction(() => document.body.dataset.pending === '0');
}

export async function coreReady(page: Page): Promise<void> {
  await page.waitForFunction(() => document.documentElement.dataset.core === 'ready', undefined, { timeout: 30_000 });
}

// The core has run its sample file (the page does that while the student chooses a file).
export async function coreWarm(page: Page): Promise<void> {
  await page.waitForFunction(() => document.documentElement.dataset.warm === 'done', undefined, { timeout: 30_000 });
}

export async function openFile(page: Page, path: string, opts: { wait: boolean } = { wait: true }): Promise<void> {
  await coreReady(page);
  await page.locator('#file-input').setInputFiles(path);
  if (opts.wait) await fileOpen(page);
}

export async function fileOpen(page: Page): Promise<void> {
  await page.waitForFunction(() => document.documentElement.dataset.file === 'open');
  await idle(page);
}

export function dialog(page: Page): Locator {
  return page.locator('dialog[open]').last();
}

export async function press(page: Page, button: string): Promise<void> {
  await dialog(page).getByRole('button', { name: button, exact: true }).click();
}

// A class file: the information box, the list of names (row index in name order), "Ja".
export async function answerNameQuestion(page: Page, row: number): Promise<void> {
  await dialog(page).getByText('Bitte suchen Sie in der anschließend dargestellten Liste Ihren Namen aus').waitFor();
  await press(page, 'OK');
  await dialog(page).getByText('Schüler-Auswahl').waitFor();
  await dialog(page).locator('tbody tr').nth(row).click();
  await press(page, 'OK');
  await dialog(page).getByText('Alle anderen Daten werden gelöscht!').waitFor();
  await press(page, 'Ja');
  await fileOpen(page);
}

export function cell(page: Page, fach: string, column: string): Locator {
  return page.locator(`#grid [data-fach="${fach}"][data-col="${column}"]`);
}

export async function cellText(page: Page, fach: string, column: string): Promise<string> {
  return ((await cell(page, fach, column).textContent()) ?? '').trim();
}

export async function step(page: Page, fach: string, column: string, tap = false): Promise<void> {
  const target = cell(page, fach, column);
  if (tap) await target.tap();
  else await target.click();
  await idle(page);
}

// Clicks each cell of the plan until it shows the wanted course type (a plan value lists EF.1 ..
// Q2.2 and an optional Abitur number, "-" for none). Half-years go first, the Abitur column last,
// since the numbers on offer depend on the courses.
export async function planByClicks(page: Page, plan: Record<string, string>, tap = false): Promise<number> {
  let clicks = 0;
  const reach = async (fach: string, column: string, want: string) => {
    for (let i = 0; i < 6 && (await cellText(page, fach, column)) !== want; i++) {
      await step(page, fach, column, tap);
      clicks++;
    }
    const got = await cellText(page, fach, column);
    if (got !== want) throw new Error(`${fach} ${column}: "${got}" statt "${want}"`);
  };
  for (const [fach, value] of Object.entries(plan)) {
    const parts = value.split(/\s+/);
    for (let i = 0; i < 6; i++) await reach(fach, COLUMNS[i], parts[i] === '-' ? '' : parts[i]);
  }
  for (const [fach, value] of Object.entries(plan)) {
    const abitur = value.split(/\s+/)[6];
    if (abitur) await reach(fach, 'AF', abitur);
  }
  return clicks;
}

export async function lists(page: Page): Promise<Lists> {
  const read = (g: string) => page.locator(`ul[data-group="${g}"] li`).allTextContents();
  return { B: await read('B'), S: await read('S'), I: await read('I') };
}

export async function counts(page: Page): Promise<string[]> {
  const out: string[] = [];
  for (const h of COLUMNS) out.push(((await page.locator(`[data-count="${h}"]`).textContent()) ?? '').trim());
  return out;
}

export async function errors(page: Page): Promise<number> {
  return Number(await page.locator('[data-errors]').getAttribute('data-errors'));
}

export async function messageLine(page: Page): Promise<string> {
  return ((await page.locator('#message-line').textContent()) ?? '').trim();
}

// "Speichern" where the browser offers no save picker: the download's file.
export async function saveAsDownload(page: Page, path: string): Promise<Download> {
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Speichern' }).click()]);
  await download.saveAs(path);
  await idle(page);
  return download;
}
