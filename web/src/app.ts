import { CoreClient } from './core/client';
import { CoreError } from './core/core';
import { withGrid } from './core/gridChanges';
import type { Action, ActResult, Answer, GridView, Loaded, OpenResult, ShownBox, StateView } from './core/types';
import { type ChosenFile, watchDrops, watchFileInput } from './files/open';
import { download, saveFile } from './files/save';
import { discardWorkingCopy, readWorkingCopy, storeWorkingCopy } from './files/workingCopy';
import { Perf } from './perf';
import { AbiturPageView } from './view/abitur';
import * as dialogs from './view/dialogs';
import { FooterView } from './view/footer';
import { CoursePlanGrid, PHONE_COLUMNS, WIDE_COLUMNS } from './view/grid';
import { renderChoiceForm } from './view/printForm';
import { ResultsView } from './view/results';
import { SuggestionView } from './view/suggestion';
import { describeTime } from './format';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

// Writing a text, even the same one, replaces the element's text and lays it out again.
function setText(el: HTMLElement, text: string): void {
  if (el.textContent !== text) el.textContent = text;
}

// The Vorschlag's time budget: the desktop's two seconds, doubled because the WebAssembly core
// tries plans two to four times slower.
const SUGGEST_SECONDS = 4;
// A working copy is written this long after the last change, so a run of clicks writes once.
const WORKING_COPY_DELAY_MS = 400;
// Narrow screens show the subject code instead of the name and move three columns into the
// row's details.
const PHONE_QUERY = '(max-width: 700px)';

const RANGE_VON = [
  { code: 'E1', text: 'EF.1' },
  { code: 'E2', text: 'EF.2' },
  { code: 'Q1', text: 'Q1.1' },
  { code: 'Q2', text: 'Q1.2' },
  { code: 'Q3', text: 'Q2.1' },
];
const RANGE_BIS = [
  { code: 'E2', text: 'EF.2' },
  { code: 'Q1', text: 'Q1.1' },
  { code: 'Q2', text: 'Q1.2' },
  { code: 'Q3', text: 'Q2.1' },
  { code: 'Q4', text: 'Q2.2' },
];

// The open planning file as the page knows it besides what the core holds.
interface OpenFile {
  name: string;
  handle: FileSystemFileHandle | null;
  studentId: number;
  dirty: boolean;
}

// The page: wires the views to the core worker. Every user action goes to the core as one call
// and the answer (outcome, state, grid) is shown as a whole.
export class App {
  private readonly core = new CoreClient();
  private readonly perf = new Perf();
  private readonly grid: CoursePlanGrid;
  private readonly footer: FooterView;
  private readonly results: ResultsView;
  private readonly suggestion = new SuggestionView();
  private readonly abitur: AbiturPageView;
  private readonly phone = window.matchMedia(PHONE_QUERY);
  private file: OpenFile | null = null;
  private gridView: GridView | null = null;
  private state: StateView | null = null;
  private previewing = false;
  private pending = 0;
  private copyTimer = 0;
  private rangeVon = 'E1';
  private rangeBis = 'Q4';

  constructor() {
    this.grid = new CoursePlanGrid($('grid'), {
      step: (fach, column, event) => this.act({ action: 'click', column, fach }, event),
      del: (fach, column) => void this.act({ action: 'delete', column, fach }),
      pick: (fach, column) => void this.pick(fach, column),
      remove: (fach) => void this.remove(fach),
      details: (fach) => void this.details(fach),
      explain: (text) => this.say(text),
    });
    this.footer = new FooterView($('footer'), (text) => void dialogs.message('information', text));
    this.results = new ResultsView($('work'), $('heading'), $('errors'), $<HTMLSelectElement>('scope'));
    this.abitur = new AbiturPageView($('abitur-grid'), $('abitur-student'), $('abitur-intermediate'), (edit) =>
      void this.run(async () => {
        const r = await this.core.abiturEdit(edit);
        await this.showBoxes(r.shown);
        this.abitur.render(r.abitur);
        if (edit.edit === 'submit' || edit.edit === 'set') this.touched();
      }),
    );
    this.wire();
  }

  async start(): Promise<void> {
    this.setPending(0);
    try {
      await this.core.ready();
      $('core-state').textContent = 'Bereit: Öffnen Sie eine Beratungsdatei.';
      this.perf.ready();
      document.documentElement.dataset.core = 'ready';
      void this.core.warmUp().then(() => {
        this.perf.warm();
        document.documentElement.dataset.warm = 'done';
      });
    } catch (e) {
      $('core-state').textContent = this.errorText(e);
      document.documentElement.dataset.core = 'failed';
    }
    await this.offerWorkingCopy();
  }

  private wire(): void {
    const input = $<HTMLInputElement>('file-input');
    const onError = (text: string) => void dialogs.message('error', text);
    watchFileInput(input, document.querySelector('label[for="file-input"]') as HTMLElement, (f) => void this.open(f), onError);
    watchDrops(document.body, $('drop-hint'), (f) => void this.open(f), onError);
    $('save').addEventListener('click', () => void this.save());
    $('undo').addEventListener('click', (e) => void this.act({ action: 'undo' }, e));
    $('redo').addEventListener('click', (e) => void this.act({ action: 'redo' }, e));
    $('print').addEventListener('click', () => void this.print());
    $('send').addEventListener('click', () => void this.send());
    $('abitur-tab').addEventListener('click', () => void this.showAbitur(true));
    $('abitur-back').addEventListener('click', () => void this.showAbitur(false));
    $<HTMLSelectElement>('scope').addEventListener('change', (e) =>
      void this.act({ action: 'scope', value: (e.target as HTMLSelectElement).value }),
    );
    $<HTMLInputElement>('only-chosen').addEventListener('change', (e) =>
      void this.act({ action: 'filter', on: (e.target as HTMLInputElement).checked }),
    );
    $('copy-forward').addEventListener('click', () => void this.copyForward());
    $('reset').addEventListener('click', () => void this.reset());
    $('suggest').addEventListener('click', () => void this.suggest());
    $('suggest-stop').addEventListener('click', () => void this.stopSuggest());
    $('suggest-apply').addEventListener('click', () => void this.acceptSuggestion());
    $('suggest-discard').addEventListener('click', () => void this.discardSuggestion());
    $('working-copy-resume').addEventListener('click', () => void this.resumeWorkingCopy());
    $('working-copy-discard').addEventListener('click', () => void this.dropWorkingCopy());
    this.phone.addEventListener('change', () => this.renderAll());
    document.addEventListener('keydown', (e) => this.shortcut(e));
  }

  // Ctrl+Z takes back, Ctrl+Y and Ctrl+Shift+Z do again; not while typing into a field.
  private shortcut(e: KeyboardEvent): void {
    if (!this.state || !(e.ctrlKey || e.metaKey) || dialogs.isOpen()) return;
    const target = e.target as HTMLElement;
    if (target.tagName === 'INPUT' && (target as HTMLInputElement).type !== 'checkbox') return;
    const key = e.key.toLowerCase();
    if (key === 'z' && !e.shiftKey) {
      e.preventDefault();
      void this.act({ action: 'undo' }, e);
    } else if (key === 'y' || (key === 'z' && e.shiftKey)) {
      e.preventDefault();
      void this.act({ action: 'redo' }, e);
    }
  }

  // Runs page work that waits for the core; the counter is the tests' sign that the page is still.
  private async run(work: () => Promise<void>): Promise<void> {
    this.setPending(this.pending + 1);
    try {
      await work();
    } catch (e) {
      await dialogs.message('error', this.errorText(e));
    } finally {
      this.setPending(this.pending - 1);
    }
  }

  private setPending(n: number): void {
    this.pending = n;
    document.body.dataset.pending = String(n);
  }

  private errorText(e: unknown): string {
    if (e instanceof CoreError) return e.message;
    return `Ein unerwarteter Fehler ist aufgetreten: ${e instanceof Error ? e.message : String(e)}`;
  }

  private say(text: string): void {
    const line = $('message-line');
    line.textContent = text ? `${text} ` : '';
  }

  // Shows the boxes the core showed while it acted. Its questions were asked by the page before
  // the call (the answers went in with it), so only messages are shown here.
  private async showBoxes(boxes: ShownBox[]): Promise<void> {
    for (const b of boxes)
      if (b.kind === 'error' || b.kind === 'warning' || b.kind === 'information') await dialogs.message(b.kind, b.text);
  }

  // ---- opening ----

  private async open(chosen: ChosenFile, resumed = false): Promise<void> {
    if (this.file?.dirty && !resumed) {
      const ok = await dialogs.confirmYesNo(
        `Die Änderungen an "${this.file.name}" sind noch nicht gespeichert. Trotzdem eine andere Datei öffnen?`,
      );
      if (!ok) return;
    }
    await this.run(async () => {
      this.say('');
      const started = performance.now();
      let result: OpenResult = await this.core.open(chosen.bytes, chosen.name);
      let handle = chosen.handle;
      // A class file: the core's own name question was cancelled; the page asks it below.
      if (!result.loaded && result.needsStudent && result.students) {
        await this.showBoxes(result.shown.filter((b) => b.kind !== 'information'));
        const chosenStudent = await this.selectOwnName(result);
        if (!chosenStudent) {
          this.closeWork();
          return;
        }
        result = chosenStudent;
        handle = null; // the reduced file is a new file beside the class file
      } else await this.showBoxes(result.shown);
      if (!result.loaded) {
        this.closeWork();
        return;
      }
      this.apply(result);
      $('start').hidden = true;
      $('work').hidden = false;
      $('abitur').hidden = true;
      this.perf.opened(started);
      // The file's own name (a reduced class file has a new one) is the name it is saved under.
      const saved = await this.core.save();
      this.file = { name: saved.name, handle, studentId: result.state.student.id, dirty: resumed };
      if (resumed) this.touched();
      else await discardWorkingCopy();
      this.grid.focusCell(result.grid.rows[0]?.fach ?? '', 'E1', false);
      document.documentElement.dataset.file = 'open';
    });
  }

  // A class file: the student finds the own name and confirms it; the file is then reduced.
  private async selectOwnName(result: OpenResult & { loaded: false }): Promise<(OpenResult & { loaded: true }) | null> {
    await dialogs.message('information', 'Bitte suchen Sie in der anschließend dargestellten Liste Ihren Namen aus');
    for (;;) {
      const id = await dialogs.chooseStudent(result.students ?? []);
      if (id === null) return null;
      const s = result.students!.find((x) => x.id === id)!;
      const answer = await dialogs.confirmYesNoCancel(
        `Sind Sie wirklich "${s.firstName} ${s.name}, Klasse ${s.className}"? Alle anderen Daten werden gelöscht!`,
      );
      if (answer === 'cancel') return null;
      if (answer === 'no') continue;
      const loaded = await this.core.chooseStudent(id, ['yes']);
      // The core's own run of the name question repeats the page's information box.
      await this.showBoxes(loaded.shown.filter((b) => b.kind !== 'information'));
      return loaded.loaded ? loaded : null;
    }
  }

  private closeWork(): void {
    this.file = null;
    this.state = null;
    this.gridView = null;
    $('work').hidden = true;
    $('abitur').hidden = true;
    $('start').hidden = false;
    $('caption').textContent = 'Kesta';
    document.title = 'Kesta';
    for (const id of ['save', 'undo', 'redo', 'print', 'send']) $<HTMLButtonElement>(id).disabled = true;
    $('abitur-tab').hidden = true;
    document.documentElement.dataset.file = 'closed';
  }

  // ---- showing ----

  // changedRows: the only rows that may look different (all when not given).
  private apply(loaded: Loaded, changedRows?: number[]): void {
    this.gridView = loaded.grid;
    this.state = loaded.state;
    this.renderAll(changedRows);
  }

  private columns() {
    return this.phone.matches ? PHONE_COLUMNS : WIDE_COLUMNS;
  }

  private renderAll(changedRows?: number[]): void {
    const s = this.state;
    if (!s || !this.gridView) return;
    const columns = this.columns();
    this.grid.render(this.gridView, columns, changedRows);
    this.footer.render(s, columns);
    this.results.render(s);
    setText($('caption'), s.caption);
    if (document.title !== s.caption) document.title = s.caption;
    const undo = $<HTMLButtonElement>('undo');
    const redo = $<HTMLButtonElement>('redo');
    undo.disabled = !s.undo.enabled;
    undo.title = s.undo.text;
    redo.disabled = !s.redo.enabled;
    redo.title = s.redo.text;
    $<HTMLButtonElement>('save').disabled = false;
    $<HTMLButtonElement>('print').disabled = false;
    const send = $<HTMLButtonElement>('send');
    send.disabled = false;
    setText(send, s.sendEnabled ? 'An Beratungslehrer senden und beenden' : 'Beenden');
    $('abitur-tab').hidden = !s.abiturTabVisible;
    $<HTMLButtonElement>('suggest').disabled = !s.suggestEnabled || this.previewing;
    const reset = $<HTMLButtonElement>('reset');
    reset.disabled = !s.resetEnabled;
    reset.title = s.resetEnabled ? '' : s.resetReason;
    $<HTMLInputElement>('only-chosen').checked = this.gridView.showOnlyChosen;
    this.fillRanges(s);
  }

  private fillRanges(s: StateView): void {
    const fill = (select: HTMLSelectElement, items: string[]) => {
      if (select.options.length === items.length) return;
      select.replaceChildren(...items.map((t, i) => new Option(t, String(i))));
    };
    fill($<HTMLSelectElement>('copy-range'), s.copyRanges);
    fill($<HTMLSelectElement>('reset-range'), s.resetRanges);
  }

  // ---- actions ----

  private async act(action: Action, event?: Event): Promise<ActResult | null> {
    if (!this.state) return null;
    if (this.previewing || this.searching) {
      this.say('Ein Vorschlag wird gezeigt: Bitte ihn erst übernehmen oder verwerfen.');
      return null;
    }
    const inputAt = event?.timeStamp ?? performance.now();
    let result: ActResult | null = null;
    await this.run(async () => {
      const answer = await this.core.act(action);
      const coreMs = this.core.lastCoreMs;
      const patched = withGrid(this.gridView!, answer);
      result = patched.result;
      this.apply(result, patched.changedRows);
      this.say(result.reason || result.state.detail);
      if (action.action === 'click') this.perf.clicked(inputAt, coreMs);
      if (result.outcome === 'done' && action.action !== 'filter') this.touched();
      await this.showBoxes(result.shown);
    });
    return result;
  }

  private async pick(fach: string, column: 'SF' | 'JG'): Promise<void> {
    const row = this.gridView?.rows.find((r) => r.fach === fach);
    if (!row || !this.gridView) return;
    const sequence = column === 'SF';
    const list = sequence ? this.gridView.sequenceList : this.gridView.beginGradeList;
    const current = (sequence ? row.sequence : row.beginGrade) || '-';
    const code = await dialogs.pick(
      sequence ? `Sprachenfolge: ${row.name}` : `Beginn der Fremdsprache: ${row.name}`,
      sequence ? 'Spr.-Folge' : 'ab Jg.',
      list,
      current,
    );
    if (code !== null) await this.act({ action: 'pick', column, fach, code });
  }

  private async remove(fach: string): Promise<void> {
    const row = this.gridView?.rows.find((r) => r.fach === fach);
    if (!row) return;
    const yes = await dialogs.confirmYesNo(`Kursbelegungen für "${row.name}" entfernen?`);
    if (yes) await this.act({ action: 'remove', fach, answers: ['yes'] });
  }

  // A row's name or code: on a phone the place of the sequence, begin grade and remove columns.
  private async details(fach: string): Promise<void> {
    const row = this.gridView?.rows.find((r) => r.fach === fach);
    const columns = this.gridView?.columns.map((c) => c.key) ?? [];
    if (!row) return;
    const cell = (key: string) => row.cells[columns.indexOf(key as never)];
    const sf = cell('SF');
    const jg = cell('JG');
    const facts = row.language
      ? `Sprachenfolge: ${sf?.text || '–'}, ab Jahrgang: ${jg?.text || '–'}`
      : 'Keine Fremdsprache.';
    await dialogs.rowDetails(
      row.name,
      row.fach,
      [
        { label: 'Sprachenfolge wählen', enabled: !!sf?.writable, run: () => void this.pick(fach, 'SF') },
        { label: 'Beginn (ab Jg.) wählen', enabled: !!jg?.writable, run: () => void this.pick(fach, 'JG') },
        { label: 'Kursbelegungen entfernen', enabled: true, run: () => void this.remove(fach) },
      ],
      facts,
    );
  }

  private async copyForward(): Promise<void> {
    const index = Number($<HTMLSelectElement>('copy-range').value || 0);
    if (index === 0) await this.act({ action: 'copy', from: 'E1', to: 'Q4' });
    else if (index === 1) await this.act({ action: 'copy', from: 'E2', to: 'Q4' });
    else {
      const range = await dialogs.chooseRange(RANGE_VON, RANGE_BIS, this.rangeVon, this.rangeBis);
      if (!range) return;
      this.rangeVon = range.von;
      this.rangeBis = range.bis;
      await this.act({ action: 'copy', from: range.von, to: range.bis });
    }
  }

  private async reset(): Promise<void> {
    const all = $<HTMLSelectElement>('reset-range').value !== '1';
    const yes = await dialogs.confirmYesNo(
      all ? 'Wirklich alle Belegungen von EF.1 bis Q2.2 zurücksetzen?' : 'Wirklich alle Belegungen von Q1.1 bis Q2.2 zurücksetzen?',
    );
    const answers: Answer[] = [yes ? 'yes' : 'no'];
    if (yes) await this.act({ action: 'reset', range: all ? 'all' : 'q', answers });
  }

  // ---- Vorschlag ----

  private stopBytes: Uint8Array | null = null;
  private searching = false;

  private async suggest(): Promise<void> {
    if (!this.state || !this.file) return;
    this.suggestion.searching();
    $<HTMLButtonElement>('suggest').disabled = true;
    this.searching = true;
    await this.run(async () => {
      // Without shared memory a stop ends the worker: keep the file to open it again.
      this.stopBytes = this.core.gentleStop ? null : (await this.core.save()).bytes;
      try {
        const r = await this.core.suggest(SUGGEST_SECONDS, (share) => this.suggestion.setProgress(share));
        this.gridView = r.grid;
        this.previewing = r.proposal.changes.length > 0;
        this.suggestion.show(r.proposal);
        if (!this.previewing) await this.core.discardSuggestion();
        this.renderAll();
      } catch (e) {
        if (!(e instanceof CoreError && e.message === 'Die Suche wurde angehalten.')) throw e;
        this.suggestion.stopped(e.message);
        this.renderAll();
      }
    });
    this.searching = false;
  }

  private async stopSuggest(): Promise<void> {
    if (!this.core.stopSearch() || !this.file || !this.stopBytes) return;
    const bytes = this.stopBytes;
    this.stopBytes = null;
    await this.run(async () => {
      const r = await this.core.open(bytes, this.file!.name, this.file!.studentId);
      if (r.loaded) this.apply(r);
    });
  }

  private async acceptSuggestion(): Promise<void> {
    await this.run(async () => {
      const r = await this.core.acceptSuggestion();
      this.previewing = false;
      this.suggestion.hide();
      this.apply(r);
      this.say(r.state.detail);
      if (r.outcome === 'done') this.touched();
      await this.showBoxes(r.shown);
    });
  }

  private async discardSuggestion(): Promise<void> {
    await this.run(async () => {
      const r = await this.core.discardSuggestion();
      this.previewing = false;
      this.suggestion.hide();
      this.gridView = r.grid;
      this.renderAll();
    });
  }

  // ---- the file ----

  // After a change: the working copy follows shortly, so a closed tab loses nothing.
  private touched(): void {
    if (!this.file) return;
    this.file.dirty = true;
    window.clearTimeout(this.copyTimer);
    this.copyTimer = window.setTimeout(() => void this.storeCopy(), WORKING_COPY_DELAY_MS);
  }

  private async storeCopy(): Promise<void> {
    const file = this.file;
    const state = this.state;
    if (!file?.dirty || !state) return;
    const saved = await this.core.save().catch(() => null);
    if (!saved || this.file !== file || !file.dirty) return;
    await storeWorkingCopy(saved.bytes, {
      name: file.name,
      student: `${state.student.firstName} ${state.student.name}`.trim(),
      changedAt: new Date().toISOString(),
    });
  }

  private async offerWorkingCopy(): Promise<void> {
    const copy = await readWorkingCopy();
    if (!copy) return;
    $('working-copy-text').textContent =
      `Es gibt eine nicht gespeicherte Arbeitskopie von "${copy.info.name}" (${copy.info.student}), ` +
      `zuletzt geändert ${describeTime(copy.info.changedAt)}.`;
    $('working-copy').hidden = false;
  }

  private async resumeWorkingCopy(): Promise<void> {
    const copy = await readWorkingCopy();
    $('working-copy').hidden = true;
    if (copy) await this.open({ name: copy.info.name, bytes: copy.bytes, handle: null }, true);
  }

  private async dropWorkingCopy(): Promise<void> {
    await discardWorkingCopy();
    $('working-copy').hidden = true;
  }

  private async save(): Promise<boolean> {
    let ok = false;
    await this.run(async () => {
      const file = this.file;
      if (!file) return;
      window.clearTimeout(this.copyTimer);
      const saved = await this.core.save();
      const { way, handle } = await saveFile(saved.bytes, file.name, file.handle);
      if (way === 'cancelled') return;
      file.handle = handle;
      file.dirty = false;
      await discardWorkingCopy();
      this.say(
        way === 'download'
          ? `Die Datei "${file.name}" wurde in den Download-Ordner gespeichert.`
          : `Die Datei "${file.name}" wurde gespeichert.`,
      );
      ok = true;
    });
    return ok;
  }

  private async print(): Promise<void> {
    await this.run(async () => {
      const form = await this.core.choiceForm(this.gridView?.showOnlyChosen ?? false);
      renderChoiceForm($('print-root'), form);
      document.documentElement.dataset.form = 'ready';
    });
    window.print();
  }

  // "An Beratungslehrer senden und beenden": the package as a download and a prepared e-mail;
  // "Beenden" without a counsellor's address. Either way the file is closed afterwards.
  private async send(): Promise<void> {
    const state = this.state;
    const file = this.file;
    if (!state || !file) return;
    if (!state.sendEnabled) {
      if (file.dirty) {
        const answer = await dialogs.confirmYesNoCancel(
          `Die Änderungen an "${file.name}" sind noch nicht gespeichert. Vor dem Beenden speichern?`,
        );
        if (answer === 'cancel' || (answer === 'yes' && !(await this.save()))) return;
      }
      await discardWorkingCopy();
      this.closeWork();
      return;
    }
    await this.run(async () => {
      window.clearTimeout(this.copyTimer);
      const packed = await this.core.pack(true);
      download(packed.bytes, packed.name);
      await this.showBoxes(packed.shown);
      await discardWorkingCopy();
      this.closeWork();
      const to = packed.mail.to.map((r) => r.address.replace(/^SMTP:/i, '')).join(',');
      const body = `${packed.mail.text}\n\n`;
      const href = `mailto:${to}?subject=${encodeURIComponent(packed.mail.subject)}&body=${encodeURIComponent(body)}`;
      await dialogs.sendBack(packed.name, href);
    });
  }

  private async showAbitur(show: boolean): Promise<void> {
    if (!show) {
      await this.run(async () => {
        await this.core.abiturEdit({ edit: 'submit' });
        const [state, grid] = await Promise.all([this.core.state(), this.core.grid()]);
        this.apply({ state, grid, shown: [] });
      });
      $('abitur').hidden = true;
      $('work').hidden = false;
      return;
    }
    await this.run(async () => {
      this.abitur.render(await this.core.abitur());
      $('work').hidden = true;
      $('abitur').hidden = false;
      $('abitur-title').focus();
    });
  }
}
