import type { PickEntry, StudentEntry } from '../core/types';

// The page's message boxes and questions, on one modal <dialog>. Each resolves with the
// button pressed (or null when the dialog was closed with Escape).

function el<K extends keyof HTMLElementTagNameMap>(tag: K, text = ''): HTMLElementTagNameMap[K] {
  const e = document.createElement(tag);
  if (text) e.textContent = text;
  return e;
}

const TITLES: Record<string, string> = {
  error: 'Fehler',
  warning: 'Warnung',
  information: 'Information',
  confirm: 'Bestätigung',
};

interface Open {
  title: string;
  text: string;
  body?: HTMLElement[];
  buttons: string[];
  // Called on a button; false keeps the dialog open.
  accept?: (button: string) => boolean;
  focus?: HTMLElement;
  // Receives a function that closes the dialog (for actions inside its body).
  onOpen?: (close: () => void) => void;
}

let serial = 0;

// A fresh dialog per question, so a box may open over another one (the range dialog's error).
function open(spec: Open): Promise<string | null> {
  const id = `dialog-${++serial}`;
  const d = el('dialog');
  d.className = 'dialog';
  d.setAttribute('aria-labelledby', `${id}-title`);
  const title = el('h2', spec.title);
  title.id = `${id}-title`;
  const text = el('p', spec.text);
  if (spec.text) {
    text.id = `${id}-text`;
    d.setAttribute('aria-describedby', text.id);
  }
  const bar = el('div');
  bar.className = 'dialog-buttons';
  d.append(title, text, ...(spec.body ?? []), bar);
  if (spec.onOpen) spec.onOpen(() => d.close());
  document.body.append(d);
  return new Promise((resolve) => {
    let answer: string | null = null;
    const back = document.activeElement as HTMLElement | null;
    // Every way of closing ends here: a button, Escape, or an action that closes the dialog.
    d.addEventListener(
      'close',
      () => {
        d.remove();
        resolve(answer);
        back?.focus?.();
      },
      { once: true },
    );
    bar.replaceChildren(
      ...spec.buttons.map((label) => {
        const b = el('button', label);
        b.type = 'button';
        b.addEventListener('click', () => {
          if (spec.accept && !spec.accept(label)) return;
          answer = label;
          d.close();
        });
        return b;
      }),
    );
    d.showModal();
    (spec.focus ?? (bar.firstElementChild as HTMLElement | null))?.focus();
  });
}

export async function message(kind: 'error' | 'warning' | 'information', text: string): Promise<void> {
  await open({ title: TITLES[kind], text, buttons: ['OK'] });
}

export async function confirmYesNo(text: string): Promise<boolean> {
  return (await open({ title: TITLES.confirm, text, buttons: ['Ja', 'Nein'] })) === 'Ja';
}

export async function confirmYesNoCancel(text: string): Promise<'yes' | 'no' | 'cancel'> {
  const a = await open({ title: TITLES.confirm, text, buttons: ['Ja', 'Nein', 'Abbrechen'] });
  return a === 'Ja' ? 'yes' : a === 'Nein' ? 'no' : 'cancel';
}

// "Schüler-Auswahl": the students by name and first name; null when cancelled or none chosen.
export async function chooseStudent(students: StudentEntry[]): Promise<number | null> {
  const sorted = [...students].sort(
    (a, b) => a.name.localeCompare(b.name, 'de') || a.firstName.localeCompare(b.firstName, 'de'),
  );
  const table = el('table');
  table.setAttribute('role', 'grid');
  table.setAttribute('aria-label', 'Schülerinnen und Schüler');
  const head = el('tr');
  for (const t of ['Name', 'Vorname', 'Klasse']) head.append(el('th', t));
  table.append(el('thead'), el('tbody'));
  table.tHead!.append(head);
  let chosen: number | null = null;
  const rows = sorted.map((s) => {
    const tr = el('tr');
    tr.setAttribute('aria-selected', 'false');
    tr.dataset.id = String(s.id);
    tr.tabIndex = -1;
    for (const t of [s.name, s.firstName, s.className]) {
      const td = el('td', t);
      td.setAttribute('role', 'gridcell');
      tr.append(td);
    }
    return tr;
  });
  const select = (i: number) => {
    rows.forEach((r, j) => r.setAttribute('aria-selected', String(i === j)));
    rows.forEach((r, j) => (r.tabIndex = i === j ? 0 : -1));
    rows[i]?.focus();
    chosen = sorted[i]?.id ?? null;
  };
  rows.forEach((tr, i) => {
    tr.addEventListener('click', () => select(i));
    tr.addEventListener('keydown', (e) => {
      if (e.key === 'ArrowDown') select(Math.min(i + 1, rows.length - 1));
      else if (e.key === 'ArrowUp') select(Math.max(i - 1, 0));
      else return;
      e.preventDefault();
    });
  });
  if (rows[0]) rows[0].tabIndex = 0;
  table.tBodies[0].append(...rows);
  const wrap = el('div');
  wrap.className = 'student-list';
  wrap.append(table);
  const a = await open({ title: 'Schüler-Auswahl', text: '', body: [wrap], buttons: ['OK', 'Abbrechen'], focus: rows[0] });
  return a === 'OK' ? chosen : null;
}

function selectOf(label: string, entries: PickEntry[], current: string): [HTMLLabelElement, HTMLSelectElement] {
  const l = el('label', label);
  const s = el('select');
  s.replaceChildren(...entries.map((e) => new Option(e.text, e.code)));
  s.value = current;
  l.append(' ', s);
  return [l, s];
}

// One value from a list (language sequence, begin grade); null when cancelled.
export async function pick(title: string, label: string, entries: PickEntry[], current: string): Promise<string | null> {
  const [l, s] = selectOf(label, entries, current);
  const a = await open({ title, text: '', body: [l], buttons: ['OK', 'Abbrechen'], focus: s });
  return a === 'OK' ? s.value : null;
}

// "Wahlen hochschreiben von...bis": refuses an end that does not lie after the start.
export async function chooseRange(
  von: PickEntry[],
  bis: PickEntry[],
  startVon: string,
  startBis: string,
): Promise<{ von: string; bis: string } | null> {
  const [lv, sv] = selectOf('Von', von, startVon);
  const [lb, sb] = selectOf('Bis', bis, startBis);
  const a = await open({
    title: 'Wahlen hochschreiben von...bis',
    text: '',
    body: [lv, lb],
    buttons: ['OK', 'Abbrechen'],
    focus: sv,
    accept: (button) => {
      if (button !== 'OK' || sb.selectedIndex >= sv.selectedIndex) return true;
      void message('error', 'Falsche Angaben').then(() => sv.focus());
      return false;
    },
  });
  return a === 'OK' ? { von: sv.value, bis: sb.value } : null;
}

// A row's details on a narrow screen: the name, and the actions of the columns it hides.
export async function rowDetails(
  name: string,
  fach: string,
  actions: { label: string; enabled: boolean; run: () => void }[],
  explanation: string,
): Promise<void> {
  const body: HTMLElement[] = [];
  if (explanation) body.push(el('p', explanation));
  let close = () => {};
  const buttons = actions.map((a) => {
    const b = el('button', a.label);
    b.type = 'button';
    b.disabled = !a.enabled;
    b.addEventListener('click', () => {
      close();
      a.run();
    });
    return b;
  });
  const wrap = el('div');
  wrap.className = 'dialog-buttons';
  wrap.append(...buttons);
  body.push(wrap);
  await open({ title: `${name} (${fach})`, text: '', body, buttons: ['Schließen'], onOpen: (c) => (close = c) });
}

export function isOpen(): boolean {
  return document.querySelector('dialog[open]') !== null;
}

// After packing: the package was downloaded; the prepared e-mail opens from a link, since a
// page may not attach a file to an e-mail itself.
export async function sendBack(fileName: string, mailto: string): Promise<void> {
  const link = el('a', 'E-Mail an die Beratung vorbereiten');
  link.href = mailto;
  link.id = 'mail-link';
  link.className = 'button';
  const note = el(
    'p',
    `Die Datei "${fileName}" wurde als kennwortgeschütztes Paket in den Download-Ordner gespeichert. ` +
      'Öffnen Sie die vorbereitete E-Mail und hängen Sie diese Datei an.',
  );
  await open({ title: 'An Beratungslehrer senden', text: '', body: [note, link], buttons: ['Schließen'], focus: link });
}
