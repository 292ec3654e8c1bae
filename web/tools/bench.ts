// Figures of the web app in headless Chromium on this machine, written into docs/PERFORMANCE.md
// between the web markers: page ready from a cold cache, opening a planning file beside the
// native opening measured in the same run, and a click to the next animation frame.
// Arguments: site folder, planning file, native kesta-cli, docs/PERFORMANCE.md.

import { spawnSync } from 'node:child_process';
import { cpus, loadavg } from 'node:os';
import { readFileSync, writeFileSync } from 'node:fs';
import { openBrowser } from './browser.js';
import { cell, coreReady, coreWarm, openFile } from './page.js';
import { serve } from './serve.js';

const [siteDir, file, cli, doc] = process.argv.slice(2);
const RUNS = 7;
const CLICKS = 100;

const median = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x: number) => `${x.toFixed(1).replace('.', ',')} ms`;

interface PagePerf {
  readyMs: number;
  warmMs: number;
  openMs: number[];
  clicks: { ms: number; coreMs: number }[];
}
const perf = (page: import('playwright-core').Page) =>
  page.evaluate(() => {
    const p = (window as unknown as { kestaPerf: PagePerf }).kestaPerf;
    return { readyMs: p.readyMs, warmMs: p.warmMs, openMs: [...p.openMs], clicks: [...p.clicks] };
  });

// The native opening: the whole `kesta-cli check` process (open, load, check, store) for the
// same file.
function nativeOpen(): number {
  const t = process.hrtime.bigint();
  const r = spawnSync(cli, ['check', file, '--json'], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(r.stderr);
  return Number(process.hrtime.bigint() - t) / 1e6;
}

// The machine may be shared: its load average goes into the page beside the figures.
const loadBefore = loadavg()[0];
const served = await serve(siteDir);
const ready: number[] = [];
const warm: number[] = [];
const pageOpen: number[] = [];
const native: number[] = [];
for (let i = 0; i < RUNS; i++) {
  // A fresh profile each time: nothing cached, no service worker yet.
  const b = await openBrowser('desktop');
  try {
    await b.page.goto(served.url);
    await coreReady(b.page);
    // A student takes longer to choose a file than the page takes to run its sample file.
    await coreWarm(b.page);
    const started = await perf(b.page);
    ready.push(started.readyMs);
    warm.push(started.warmMs - started.readyMs);
    await openFile(b.page, file);
    await b.page.waitForFunction(() => (window as unknown as { kestaPerf: PagePerf }).kestaPerf.openMs.length > 0);
    pageOpen.push((await perf(b.page)).openMs[0]);
    native.push(nativeOpen());
  } finally {
    await b.close();
  }
}

const b = await openBrowser('desktop');
let clicks: { ms: number; coreMs: number }[] = [];
try {
  await b.page.goto(served.url);
  await coreWarm(b.page);
  await openFile(b.page, file);
  // Clicked as a student clicks: a press at the cell's centre, then a pause. The page is watched
  // on a timer: waiting on animation frames (as the browser tests' locator clicks do) keeps the
  // page producing frames, so that each answer waits behind one the student would not cause.
  const targets = [];
  for (const fach of ['BI', 'CH', 'PH', 'KU', 'GE'])
    for (const column of ['E1', 'E2']) {
      const box = await cell(b.page, fach, column).boundingBox();
      if (!box) throw new Error(`Zelle ${fach} ${column} nicht sichtbar`);
      targets.push({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
    }
  for (let i = 0; i < CLICKS; i++) {
    const at = targets[i % targets.length];
    await b.page.mouse.click(at.x, at.y);
    await b.page.waitForFunction(() => document.body.dataset.pending === '0', undefined, { polling: 25 });
    await b.page.waitForTimeout(40 + ((i * 17) % 41));
  }
  clicks = (await perf(b.page)).clicks.slice(-CLICKS);
} finally {
  await b.close();
  await served.close();
}

const load = `load average ${loadBefore.toFixed(1).replace('.', ',')} at the start, ${loadavg()[0].toFixed(1).replace('.', ',')} at the end`;
const chromium = spawnSync('/usr/bin/chromium', ['--version'], { encoding: 'utf8' }).stdout.trim();
const openRatio = median(pageOpen) / median(native);
const clickMs = median(clicks.map((c) => c.ms));
const rows = [
  ['page ready to open a file, cold cache (loopback server)', ms(median(ready)), '≤ 1500 ms', median(ready) <= 1500],
  [
    'after that: the core runs its sample file, while the student chooses a file',
    ms(median(warm)),
    '',
    null,
  ],
  [
    'opening the planning file (page: open, load, check, data in the page, next animation frame)',
    `${ms(median(pageOpen))} = ${openRatio.toFixed(2).replace('.', ',')} × native ${ms(median(native))}`,
    '≤ 2 × native',
    openRatio <= 2,
  ],
  [
    `click to the next animation frame, median of ${clicks.length} clicks`,
    `${ms(clickMs)} (of which the core worker ${ms(median(clicks.map((c) => c.coreMs)))})`,
    '≤ 16 ms',
    clickMs <= 16,
  ],
] as const;
const section = [
  '<!-- web:begin -->',
  '## Im Browser',
  '',
  `Measured by \`scripts/bench-web-page.sh\` on ${cpus().length} cores, ${new Date().toISOString()}, in ${chromium} ` +
    `(headless, Debian's package) through playwright-core, ${load}; medians of ${RUNS} runs. "Native" is the ` +
    `whole \`kesta-cli check FILE --json\` process on the same file, alternated with the page's opening.`,
  'Click times run from the input event\'s time stamp to the next animation frame after the page took the core\'s answer in; ' +
    'the cells are clicked with the mouse at their centres, 40 to 80 ms apart, and the page is watched on a timer, not on ' +
    'animation frames.',
  'The browser compiles the core\'s WebAssembly functions when they first run; once ready, the page opens a small sample ' +
    'file in a session of its own so that this happens before the student\'s file comes. The opening is measured after ' +
    'that (a file chosen sooner waits for it), from the chosen file\'s bytes to the next animation frame after the grid ' +
    'and lists are in the page.',
  '',
  '| figure | median | target | verdict |',
  '|---|---|---|---|',
  ...rows.map(([what, value, target, met]) => `| ${what} | ${value} | ${target} | ${met === null ? '' : met ? 'met' : 'missed'} |`),
  '<!-- web:end -->',
].join('\n');

const text = readFileSync(doc, 'utf8');
const begin = text.indexOf('<!-- web:begin -->');
const end = text.indexOf('<!-- web:end -->');
const next =
  begin >= 0 && end > begin
    ? text.slice(0, begin) + section + text.slice(end + '<!-- web:end -->'.length)
    : `${text.trimEnd()}\n\n${section}\n`;
writeFileSync(doc, next);
console.log(section);
