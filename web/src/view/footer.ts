import { HALF_YEARS, HALF_YEAR_TITLES, type StateView, type ColumnKey, type CountBox } from '../core/types';

function output(box: CountBox | undefined, label: string): HTMLOutputElement {
  const out = document.createElement('output');
  out.setAttribute('aria-label', label);
  if (box) show(out, box);
  return out;
}

function show(out: HTMLOutputElement, box: CountBox): void {
  if (out.textContent !== box.text) out.textContent = box.text;
  if (out.dataset.colour !== box.colour) out.dataset.colour = box.colour;
}

// The counts and hours under the half-year columns: a table with the grid's own columns, so each
// box stands exactly under its half-year in both layouts.
export class FooterView {
  private columns = '';
  private courses: HTMLOutputElement[] = [];
  private hours: HTMLOutputElement[] = [];
  private totals: HTMLOutputElement[] = [];
  private averages: HTMLOutputElement[] = [];

  constructor(
    private readonly table: HTMLTableElement,
    private readonly info: (text: string) => void,
  ) {}

  render(check: StateView, columns: ColumnKey[]): void {
    if (columns.join() !== this.columns) this.build(columns);
    check.courses.forEach((b, i) => show(this.courses[i], b));
    check.hours.forEach((b, i) => show(this.hours[i], b));
    show(this.totals[0], check.totalCourses);
    show(this.totals[1], check.totalHours);
    show(this.averages[0], check.averageE);
    show(this.averages[1], check.averageQ);
  }

  private build(columns: ColumnKey[]): void {
    this.columns = columns.join();
    const lead = columns.indexOf('E1');
    const rest = columns.length - columns.indexOf('Q4') - 1;
    this.table.replaceChildren();
    const colgroup = document.createElement('colgroup');
    for (const key of columns) {
      const col = document.createElement('col');
      col.className = (HALF_YEARS as readonly string[]).includes(key) ? 'c-half' : `c-${key}`;
      colgroup.append(col);
    }
    const row = (label: string): HTMLTableRowElement => {
      const tr = document.createElement('tr');
      const th = document.createElement('th');
      th.scope = 'row';
      th.className = 'label-cell';
      th.colSpan = lead;
      th.textContent = label;
      tr.append(th);
      return tr;
    };
    const tbody = document.createElement('tbody');
    const kurse = row('Kurse');
    const stunden = row('Wochenstd.');
    this.courses = [];
    this.hours = [];
    for (const h of HALF_YEARS) {
      const k = output(undefined, `Kurse ${HALF_YEAR_TITLES[h]}`);
      k.dataset.count = h;
      const s = output(undefined, `Wochenstunden ${HALF_YEAR_TITLES[h]}`);
      s.dataset.hours = h;
      const tk = document.createElement('td');
      tk.append(k);
      const ts = document.createElement('td');
      ts.append(s);
      kurse.append(tk);
      stunden.append(ts);
      this.courses.push(k);
      this.hours.push(s);
    }
    const total = (label: string, infoText: string, hook: string): HTMLTableCellElement => {
      const td = document.createElement('td');
      td.colSpan = Math.max(rest, 1);
      const wrap = document.createElement('div');
      wrap.className = 'totals';
      const out = output(undefined, label);
      out.dataset.total = hook;
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'info';
      button.textContent = '?';
      button.title = 'Info anzeigen';
      button.setAttribute('aria-label', `Info anzeigen: ${label}`);
      button.addEventListener('click', () => this.info(infoText));
      out.addEventListener('click', () => this.info(infoText));
      wrap.append(out, button);
      td.append(wrap);
      this.totals.push(out);
      return td;
    };
    this.totals = [];
    kurse.append(total('Anrechenbare Kurse', 'Dies ist die Anzahl der anrechenbaren Kurse aus der Qualifikationsphase', 'courses'));
    stunden.append(total('Summe der Jahresstunden', 'Dies ist die Summe der durchschnittlichen Jahresstunden', 'hours'));
    const avg = row('Durchschnitt');
    const e = document.createElement('td');
    e.colSpan = 2;
    const q = document.createElement('td');
    q.colSpan = 4;
    const oe = output(undefined, 'Durchschnitt Einführungsphase');
    const oq = output(undefined, 'Durchschnitt Qualifikationsphase');
    e.append(oe);
    q.append(oq);
    avg.append(e, q);
    if (rest > 0) {
      const pad = document.createElement('td');
      pad.colSpan = rest;
      avg.append(pad);
    }
    this.averages = [oe, oq];
    tbody.append(kurse, stunden, avg);
    this.table.append(colgroup, tbody);
  }
}
