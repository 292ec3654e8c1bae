// The web app in Debian's Chromium (headless), against the native command-line program: what the
// page shows after planning by clicks must be what `kesta-cli check --json` reads from the saved
// file. Needs KESTA_CLI (native kesta-cli) and KESTA_SITE (the built site).

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { openBrowser, type Layout, type Opened } from '../tools/browser.js';
import {
  answerNameQuestion,
  cell,
  cellText,
  counts,
  coreReady,
  dialog,
  errors,
  idle,
  lists,
  messageLine,
  openFile,
  planByClicks,
  press,
  saveAsDownload,
  step,
  type Lists,
} from '../tools/page.js';
import { serve, type Served } from '../tools/serve.js';

const CLI = process.env.KESTA_CLI ?? 'build/src/kesta-cli';
const SITE = process.env.KESTA_SITE ?? 'build-web/site';
const work = mkdtempSync(join(tmpdir(), 'kesta-web-test-'));
let served: Served;

before(async () => {
  served = await serve(SITE);
});
after(async () => {
  await served.close();
  rmSync(work, { recursive: true, force: true });
});

function cli(args: string[]): { status: number; stdout: string; stderr: string } {
  const r = spawnSync(CLI, args, { encoding: 'utf8' });
  return { status: r.status ?? -1, stdout: r.stdout, stderr: r.stderr };
}

function makeFile(name: string, description: object): string {
  const json = join(work, `${name}.json`);
  const file = join(work, `${name}.kst`);
  writeFileSync(json, JSON.stringify(description));
  const r = cli(['make-file', json, file]);
  assert.equal(r.status, 0, r.stderr);
  return file;
}

interface CheckJson {
  heading: string;
  messages: { group: string | null; text: string }[];
  courses: number[];
  errors: number;
}

function nativeCheck(file: string): CheckJson {
  const r = cli(['check', file, '--json']);
  assert.equal(r.status, 0, r.stderr);
  const parsed = JSON.parse(r.stdout) as CheckJson | { check: CheckJson };
  return 'check' in parsed ? parsed.check : parsed;
}

function listsOf(check: CheckJson): Lists {
  const out: Lists = { B: [], S: [], I: [] };
  for (const m of check.messages) if (m.group === 'B' || m.group === 'S' || m.group === 'I') out[m.group].push(m.text);
  return out;
}

// The plan of a student who meets every obligation of the sample grammar school (G9).
const VALID_PLAN: Record<string, string> = {
  D: 'S S S S S S 3',
  E: 'S S LK LK LK LK 1',
  M: 'S S LK LK LK LK 2',
  SW: 'S S S S S M 4',
  F: 'S S S S S M',
  KU: 'M M M M M M',
  GE: 'M M - - ZK ZK',
  BI: 'S S S S S M',
  CH: 'M M M M M M',
  KR: 'M M M M M M',
  SP: 'M M M M M M',
};

const STUDENT = {
  Name: 'Berger',
  Vorname: 'Lena',
  Klasse: 'EF',
  Geschlecht: 4,
  PruefOrdnung: 'APO-GOSt(C)10/G9',
  BLL_Art: 'K',
  rows: { E: { Sprachenfolge: '1', FS_BeginnJg: '5' }, F: { Sprachenfolge: '2', FS_BeginnJg: '7' } },
};

function emptyPlanFile(name: string): string {
  return makeFile(name, { base: 'gy-g9', students: [{ ...STUDENT, plan: { D: 'S - - - - -', M: 'S - - - - -' } }] });
}

// The page's lists, counts and error count against the native check of the saved file.
async function assertSameAsNative(page: Opened['page'], saved: string): Promise<void> {
  const native = nativeCheck(saved);
  assert.deepEqual(await lists(page), listsOf(native));
  assert.deepEqual(await counts(page), native.courses.map(String));
  assert.equal(await errors(page), native.errors);
  assert.equal((await page.locator('#heading').textContent())?.trim(), native.heading);
}

async function withBrowser(layout: Layout, run: (b: Opened) => Promise<void>): Promise<void> {
  const b = await openBrowser(layout);
  // Saving goes the download way, which every browser has.
  await b.context.addInitScript(() => {
    for (const name of ['showSaveFilePicker', 'showOpenFilePicker'])
      Object.defineProperty(window, name, { value: undefined, configurable: true });
  });
  try {
    await b.page.goto(served.url);
    await run(b);
  } finally {
    await b.close();
  }
}

for (const layout of ['desktop', 'phone'] as const) {
  describe(`Planen am ${layout === 'desktop' ? 'Desktop' : 'Telefon'}`, () => {
    test('ein vollständiger gültiger Plan durch Klicks, Rückgängig, Wiederholen, Speichern', async () => {
      const file = emptyPlanFile(`plan-${layout}`);
      await withBrowser(layout, async ({ page }) => {
        await openFile(page, file);
        const tap = layout === 'phone';
        if (tap) {
          // The phone shows the code instead of the name, and the eight columns fit the width.
          assert.equal(await page.locator('#grid [data-col="FachBez"]').count(), 0);
          assert.ok((await page.locator('#grid [data-col="FachKrz"]').count()) > 5);
          const fits = await page.evaluate(
            () =>
              document.documentElement.scrollWidth <= window.innerWidth &&
              document.getElementById('grid')!.getBoundingClientRect().right <= window.innerWidth,
          );
          assert.ok(fits, 'das Raster ist breiter als das Telefon');
        }
        const before = await lists(page);
        assert.ok(before.B.length > 0, 'ein leerer Plan hat offene Belegungsverpflichtungen');

        await planByClicks(page, VALID_PLAN, tap);
        // The check still covers EF.1 only, as the file was opened; the student asks for the
        // whole course.
        await page.getByLabel('Prüfung durchführen für').selectOption('G');
        await idle(page);
        assert.match((await page.locator('#heading').textContent()) ?? '', /Gesamtlaufbahn/);
        assert.deepEqual(await lists(page), { B: [], S: [], I: [] });
        assert.equal(await errors(page), 0);

        // Undo takes the last click back (the Abitur number of social sciences), redo does it again.
        await page.getByRole('button', { name: 'Rückgängig' }).click();
        await idle(page);
        assert.equal(await cellText(page, 'SW', 'AF'), '');
        await page.getByRole('button', { name: 'Wiederholen' }).click();
        await idle(page);
        assert.equal(await cellText(page, 'SW', 'AF'), '4');
        if (!tap) {
          await cell(page, 'SW', 'AF').focus();
          await page.keyboard.press('Control+z');
          await idle(page);
          assert.equal(await cellText(page, 'SW', 'AF'), '');
          await page.keyboard.press('Control+y');
          await idle(page);
          assert.equal(await cellText(page, 'SW', 'AF'), '4');
        }

        const saved = join(work, `saved-${layout}.kst`);
        await saveAsDownload(page, saved);
        await assertSameAsNative(page, saved);
      });
    });
  });
}

describe('Meldungen und Vorschlag', () => {
  test('ein abgelehnter Klick sagt, warum – wie das Programm auf dem Desktop', async () => {
    const native = cli(['act', emptyPlanFile('refused-cli'), 'click:AF:PH']);
    // "kesta-cli act: click:AF:PH: nichts geändert (<reason>)"
    const reason = /\((.*)\)\s*$/.exec(native.stderr)?.[1] ?? '';
    assert.ok(reason.length > 0, native.stderr);
    // The native run changed its own copy only: the page opens a fresh one.
    const fresh = emptyPlanFile('refused-page');
    await withBrowser('desktop', async ({ page }) => {
      await openFile(page, fresh);
      await step(page, 'PH', 'AF');
      assert.equal(await messageLine(page), reason);
      assert.equal(await cellText(page, 'PH', 'AF'), '');
    });
  });

  test('Tastatur: Pfeile bewegen, Leertaste schaltet weiter, Tab verlässt das Raster', async () => {
    const file = emptyPlanFile('keys');
    await withBrowser('desktop', async ({ page }) => {
      await openFile(page, file);
      await cell(page, 'D', 'E1').focus();
      await page.keyboard.press('ArrowDown');
      const focused = await page.evaluate(() => [
        (document.activeElement as HTMLElement).dataset.fach,
        (document.activeElement as HTMLElement).dataset.col,
      ]);
      const second = await page.locator('#grid tbody tr').nth(1).getAttribute('data-fach');
      assert.deepEqual(focused, [second, 'E1']);
      await page.keyboard.press('ArrowRight');
      const before = await cellText(page, second!, 'E2');
      await page.keyboard.press('Space');
      await idle(page);
      assert.notEqual(await cellText(page, second!, 'E2'), before);
      await page.keyboard.press('Tab');
      const inGrid = await page.evaluate(() => document.getElementById('grid')!.contains(document.activeElement));
      assert.equal(inGrid, false);
      const label = await cell(page, 'D', 'Q1').getAttribute('aria-label');
      assert.match(label ?? '', /^Deutsch, Q1\.1: /);
      // A desktop window of 1280 × 860 at 200 % zoom: nothing sticks out to the right.
      await page.setViewportSize({ width: 640, height: 430 });
      const fits = await page.evaluate(
        () =>
          document.documentElement.scrollWidth <= window.innerWidth &&
          document.getElementById('grid')!.getBoundingClientRect().right <= window.innerWidth,
      );
      assert.ok(fits, 'bei 200 % Zoom ragt die Seite über den Rand');
    });
  });

  test('Vorschlag mit Übernehmen behebt die Fehler', async () => {
    const plan = { ...VALID_PLAN, BI: 'S S - - - -', CH: 'M M - - - -' }; // no science through Q2.2
    const file = makeFile('suggest', { base: 'gy-g9', students: [{ ...STUDENT, plan }] });
    await withBrowser('desktop', async ({ page }) => {
      await openFile(page, file);
      assert.ok((await errors(page)) > 0);
      await page.getByRole('button', { name: 'Vorschlag' }).click();
      await page.getByRole('button', { name: 'Übernehmen' }).waitFor({ timeout: 60_000 });
      const changes = await page.locator('#suggest-changes li').count();
      assert.ok(changes > 0);
      assert.ok((await page.locator('#grid td.proposed').count()) > 0);
      await page.getByRole('button', { name: 'Übernehmen' }).click();
      await idle(page);
      assert.equal(await errors(page), 0);
      const saved = join(work, 'suggest-saved.kst');
      await saveAsDownload(page, saved);
      await assertSameAsNative(page, saved);
    });
  });
});

describe('Abiturseite und Wahlbogen', () => {
  test('nach Hochschreiben EF.1 bis Q2.2 die Abiturseite, und der Wahlbogen zum Drucken', async () => {
    const file = makeFile('abitur', { base: 'gy-g9', students: [{ ...STUDENT, plan: VALID_PLAN }] });
    await withBrowser('desktop', async ({ page }) => {
      await openFile(page, file);
      assert.equal(await page.getByRole('button', { name: 'Abiturberechnung' }).isHidden(), true);
      await page.getByRole('button', { name: 'Hochschreiben' }).click();
      await idle(page);
      await page.getByRole('button', { name: 'Abiturberechnung' }).click();
      await idle(page);
      const points = page.getByLabel('D, Q1.1');
      await points.fill('12');
      await points.press('Enter');
      await idle(page);
      assert.equal(await page.getByLabel('D, Q1.1').inputValue(), '12');
      await page.getByRole('button', { name: 'Zurück zur Laufbahnplanung' }).click();
      await idle(page);
      await page.evaluate(() => (window.print = () => undefined));
      await page.getByRole('button', { name: 'Wahlbogen drucken' }).click();
      await idle(page);
      const form = page.locator('#print-root');
      assert.match((await form.locator('.form-name').textContent()) ?? '', /Berger, Lena/);
      assert.ok((await form.locator('.form-subject').count()) >= Object.keys(VALID_PLAN).length);
    });
  });
});

describe('Dateien', () => {
  test('eine Klassendatei fragt zuerst nach dem eigenen Namen', async () => {
    const file = makeFile('Klasse_EF', {
      base: 'gy-g9',
      students: [
        { Name: 'Yilmaz', Vorname: 'Deniz', Klasse: 'EF', plan: { D: 'S S - - - -' } },
        { ...STUDENT, plan: { D: 'S - - - - -' } },
      ],
    });
    await withBrowser('desktop', async ({ page }) => {
      await openFile(page, file, { wait: false });
      await answerNameQuestion(page, 0); // "Berger" comes first by name
      const saved = join(work, 'class-saved.kst');
      const download = await saveAsDownload(page, saved);
      assert.equal(download.suggestedFilename(), 'Berger_Lena_EF.kst');
      const native = cli(['check', saved, '--json']);
      assert.equal(native.status, 0, native.stderr);
      await assertSameAsNative(page, saved);
    });
  });

  test('Zurücksenden: ein Paket, das kesta-cli unpack öffnet, und eine vorbereitete E-Mail', async () => {
    const file = makeFile('send', {
      base: 'gy-g9',
      tables: { ABP_Schuldaten: [{ BeratungslehrerEMail: 'beratung@schule.example', Beratungslehrer: 'Frau Sommer' }] },
      students: [{ ...STUDENT, plan: VALID_PLAN }],
    });
    await withBrowser('desktop', async ({ page }) => {
      await openFile(page, file);
      const expected = listsOf(nativeCheck(file));
      assert.deepEqual(await lists(page), expected);
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.getByRole('button', { name: 'An Beratungslehrer senden und beenden' }).click(),
      ]);
      const packed = join(work, 'sent', download.suggestedFilename());
      await download.saveAs(packed);
      assert.equal(download.suggestedFilename(), 'send.kst');
      const href = await dialog(page).locator('#mail-link').getAttribute('href');
      assert.match(href ?? '', /^mailto:beratung@schule\.example\?subject=F%C3%A4cherbelegung%20von%20Lena%20Berger%2C%20EF/);
      await press(page, 'Schließen');
      assert.equal(readFileSync(packed).subarray(0, 2).toString('latin1'), 'PK');
      const unpack = cli(['unpack', packed]);
      assert.equal(unpack.status, 0, unpack.stderr);
      assert.deepEqual(listsOf(nativeCheck(packed)), expected);
    });
  });

  test('Speichern schreibt in die einmal gewählte Datei zurück, wo der Browser es erlaubt', async () => {
    const file = emptyPlanFile('inplace');
    const b = await openBrowser('desktop');
    const writes: Buffer[] = [];
    try {
      await b.context.exposeBinding('kestaWrite', (_source, base64: string) => void writes.push(Buffer.from(base64, 'base64')));
      // A save picker that hands out one file handle and counts how often it was asked.
      await b.context.addInitScript(() => {
        const w = window as unknown as { kestaPicks: number; kestaWrite(b64: string): Promise<void> };
        w.kestaPicks = 0;
        Object.defineProperty(window, 'showSaveFilePicker', {
          configurable: true,
          value: async () => {
            w.kestaPicks++;
            return {
              createWritable: async () => {
                let data = new Uint8Array(0);
                return {
                  write: async (chunk: Uint8Array) => void (data = chunk.slice()),
                  close: async () => {
                    let text = '';
                    for (const byte of data) text += String.fromCharCode(byte);
                    await w.kestaWrite(btoa(text));
                  },
                };
              },
            };
          },
        });
      });
      await b.page.goto(served.url);
      await openFile(b.page, file);
      await step(b.page, 'SP', 'E1');
      await b.page.getByRole('button', { name: 'Speichern' }).click();
      await idle(b.page);
      await step(b.page, 'KR', 'E1');
      await b.page.getByRole('button', { name: 'Speichern' }).click();
      await idle(b.page);
      await b.page.waitForFunction(() => document.getElementById('message-line')!.textContent!.includes('gespeichert'));
      assert.equal(await b.page.evaluate(() => (window as unknown as { kestaPicks: number }).kestaPicks), 1);
      assert.equal(writes.length, 2);
      const saved = join(work, 'inplace-saved.kst');
      writeFileSync(saved, writes[1]);
      await assertSameAsNative(b.page, saved);
    } finally {
      await b.close();
    }
  });

  test('nach dem ersten Besuch öffnet die Seite auch ohne Netz', async () => {
    await withBrowser('desktop', async ({ page, context }) => {
      await coreReady(page);
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      await page.reload();
      await coreReady(page);
      await context.setOffline(true);
      await page.reload();
      await coreReady(page);
      const file = emptyPlanFile('offline');
      await openFile(page, file);
      assert.ok((await lists(page)).B.length > 0);
    });
  });
});
