import {
  HALF_YEARS,
  HALF_YEAR_TITLES,
  isCellColumn,
  type CellColumn,
  type ColumnKey,
  type GridCell,
  type GridRow,
  type GridView,
  type HalfYear,
} from '../core/types';

// What the grid asks of the page; each call is one user action.
export interface GridHandlers {
  // Settles once the step is shown.
  step(fach: string, column: CellColumn, event?: Event): Promise<unknown>;
  del(fach: string, column: HalfYear | 'SF' | 'JG' | 'AF'): void;
  pick(fach: string, column: 'SF' | 'JG'): void;
  remove(fach: string): void;
  details(fach: string): void;
  explain(text: string): void;
}

export const WIDE_COLUMNS: ColumnKey[] = ['FachBez', 'FachKrz', 'SF', 'JG', ...HALF_YEARS, 'AF', 'Reset'];
export const PHONE_COLUMNS: ColumnKey[] = ['FachKrz', ...HALF_YEARS, 'AF'];

const LONG_PRESS_MS = 550;

// The title a column shows when the core gives none (the window's titles).
const FALLBACK_TITLES: Record<ColumnKey, string> = {
  FachBez: 'Fach',
  FachKrz: 'Kürzel',
  SF: 'Spr.-\nFolge',
  JG: 'ab Jg.',
  E1: 'EF.1\n(M,S)',
  E2: 'EF.2\n(M,S)',
  Q1: 'Q1.1\n(M,S,LK)',
  Q2: 'Q1.2\n(M,S,LK)',
  Q3: 'Q2.1\n(M,S,LK)',
  Q4: 'Q2.2\n(M,S,LK)',
  AF: 'Abitur-\nfach',
  Reset: ' ',
};

// Names a column for a screen reader's cell label.
export function columnName(key: ColumnKey): string {
  if (key === 'AF') return 'Abiturfach';
  if (key === 'SF') return 'Sprachenfolge';
  if (key === 'JG') return 'ab Jahrgang';
  if (key === 'FachKrz') return 'Kürzel';
  if (key === 'FachBez') return 'Fach';
  if (key === 'Reset') return 'Kursbelegungen entfernen';
  return HALF_YEAR_TITLES[key];
}

function colClass(key: ColumnKey): string {
  return (HALF_YEARS as readonly string[]).includes(key) ? 'c-half' : `c-${key}`;
}

// The cell's look as one string, so an unchanged cell costs one comparison.
function signature(cell: GridCell): string {
  return [
    cell.text,
    cell.tip,
    cell.background,
    cell.ink,
    cell.bold,
    cell.pointsMark,
    cell.writable,
    cell.proposed,
    cell.locked,
  ].join('\u0001');
}

interface Place {
  row: number;
  col: number;
}

// The course-plan grid as an ARIA grid: one tab stop (roving tabindex), arrows move, Space or
// Enter acts on the cell, Delete clears; a click or tap steps, a long press or hover explains.
export class CoursePlanGrid {
  private columns: ColumnKey[] = [];
  private rows: GridRow[] = [];
  private cells: HTMLElement[][] = [];
  private signatures: string[][] = [];
  private focus: Place = { row: 0, col: 0 };
  // Place of each column's cell in a row's cells, as the core orders them.
  private cellIndex = new Map<ColumnKey, number>();
  private pressTimer = 0;
  private pressExplained = false;

  constructor(
    private readonly table: HTMLTableElement,
    private readonly handlers: GridHandlers,
  ) {
    table.addEventListener('click', (e) => this.onClick(e));
    // A cell takes the focus with the answer to its click (onClick), not on the press: the new
    // value and the focus ring are then painted in one frame.
    table.addEventListener('mousedown', (e) => {
      if (this.placeOf(e.target)) e.preventDefault();
    });
    table.addEventListener('contextmenu', (e) => this.onContextMenu(e));
    table.addEventListener('keydown', (e) => this.onKey(e));
    table.addEventListener('pointerdown', (e) => this.onPointerDown(e));
    for (const type of ['pointerup', 'pointercancel', 'pointerleave'] as const)
      table.addEventListener(type, () => window.clearTimeout(this.pressTimer));
    table.addEventListener('focusin', (e) => {
      const place = this.placeOf(e.target);
      if (place) this.moveFocus(place, false);
    });
  }

  // Shows the view; only cells whose look changed are touched while the rows stay the same.
  // changedRows names the only rows that may differ from the last view (all when not given).
  render(view: GridView, columns: ColumnKey[], changedRows?: number[]): void {
    const sameShape =
      columns.join() === this.columns.join() &&
      view.rows.length === this.rows.length &&
      view.rows.every((r, i) => r.fach === this.rows[i].fach);
    if (!sameShape) {
      this.cellIndex = new Map(view.columns.map((c, i) => [c.key, i]));
      this.build(view, columns, new Map(view.columns.map((c) => [c.key, c])));
    }
    this.rows = view.rows;
    const rows = sameShape && changedRows ? changedRows : view.rows.keys();
    for (const r of rows) {
      for (let c = 0; c < columns.length; c++) {
        const key = columns[c];
        const cell = this.cellOf(view.rows[r], key);
        if (!cell) continue;
        const sig = signature(cell);
        if (this.signatures[r][c] === sig) continue;
        this.signatures[r][c] = sig;
        this.paint(this.cells[r][c], view.rows[r], key, cell);
      }
    }
  }

  // The subject and column of the focused cell, to restore focus after a rebuild.
  focused(): { fach: string; column: ColumnKey } | null {
    const row = this.rows[this.focus.row];
    return row ? { fach: row.fach, column: this.columns[this.focus.col] } : null;
  }

  focusCell(fach: string, column: ColumnKey, takeFocus: boolean): void {
    const row = this.rows.findIndex((r) => r.fach === fach);
    const col = this.columns.indexOf(column);
    if (row >= 0 && col >= 0) this.moveFocus({ row, col }, takeFocus);
  }

  private build(view: GridView, columns: ColumnKey[], looks: Map<ColumnKey, GridView['columns'][number]>): void {
    const before = this.focused();
    this.columns = columns;
    this.table.replaceChildren();
    const colgroup = document.createElement('colgroup');
    for (const key of columns) {
      const col = document.createElement('col');
      col.className = colClass(key);
      colgroup.append(col);
    }
    const thead = document.createElement('thead');
    const groups = document.createElement('tr');
    groups.className = 'groups';
    let last = '\u0000';
    for (const key of columns) {
      const group = looks.get(key)?.group ?? '';
      if (group === last && groups.lastElementChild) {
        const th = groups.lastElementChild as HTMLTableCellElement;
        th.colSpan += 1;
      } else {
        const th = document.createElement('th');
        th.scope = 'colgroup';
        th.textContent = group;
        groups.append(th);
      }
      last = group;
    }
    const heads = document.createElement('tr');
    for (const key of columns) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = key === 'Reset' ? '' : (looks.get(key)?.title ?? FALLBACK_TITLES[key]);
      if (key === 'Reset') th.setAttribute('aria-label', 'Entfernen');
      if (looks.get(key)?.rightLine) th.classList.add('right-line');
      heads.append(th);
    }
    thead.append(groups, heads);
    const tbody = document.createElement('tbody');
    this.cells = [];
    this.signatures = [];
    view.rows.forEach((row, r) => {
      const tr = document.createElement('tr');
      tr.dataset.fach = row.fach;
      const line: HTMLElement[] = [];
      columns.forEach((key, c) => {
        const header = key === 'FachBez' || (key === 'FachKrz' && !columns.includes('FachBez'));
        const el = document.createElement(header ? 'th' : 'td');
        if (header) {
          el.setAttribute('scope', 'row');
          el.setAttribute('role', 'rowheader');
        } else {
          el.setAttribute('role', 'gridcell');
        }
        el.dataset.fach = row.fach;
        el.dataset.col = key;
        el.dataset.r = String(r);
        el.dataset.c = String(c);
        el.tabIndex = -1;
        if (looks.get(key)?.rightLine) el.classList.add('right-line');
        if (key === 'FachKrz') el.classList.add('code');
        if (key === 'Reset') el.classList.add('reset');
        tr.append(el);
        line.push(el);
      });
      tbody.append(tr);
      this.cells.push(line);
      this.signatures.push(columns.map(() => ''));
    });
    this.table.append(colgroup, thead, tbody);
    this.table.setAttribute('aria-rowcount', String(view.rows.length + 2));
    this.table.setAttribute('aria-colcount', String(columns.length));
    this.rows = view.rows;
    const keep = before ? this.placeFor(before.fach, before.column) : null;
    this.focus = keep ?? { row: 0, col: Math.max(0, columns.indexOf('E1')) };
    this.moveFocus(this.focus, false);
  }

  private cellOf(row: GridRow | undefined, key: ColumnKey): GridCell | undefined {
    const i = this.cellIndex.get(key);
    return row && i !== undefined ? row.cells[i] : undefined;
  }

  private placeFor(fach: string, column: ColumnKey): Place | null {
    const row = this.rows.findIndex((r) => r.fach === fach);
    const col = this.columns.indexOf(column);
    return row >= 0 && col >= 0 ? { row, col } : null;
  }

  private paint(el: HTMLElement, row: GridRow, key: ColumnKey, cell: GridCell): void {
    el.textContent = key === 'Reset' ? '✖' : cell.text;
    el.style.background = cell.background;
    el.classList.toggle('ink-white', cell.ink === 'white');
    el.classList.toggle('ink-red', cell.ink === 'red');
    el.classList.toggle('bold', cell.bold);
    el.classList.toggle('points-mark', cell.pointsMark);
    el.classList.toggle('proposed', cell.proposed);
    const actionable = isCellColumn(key) || key === 'SF' || key === 'JG' || key === 'Reset';
    if (actionable) el.setAttribute('aria-readonly', String(!cell.writable && key !== 'Reset'));
    const value = cell.text.trim() === '' ? 'leer' : cell.text;
    let label: string;
    if (key === 'Reset') label = `Kursbelegungen für ${row.name} entfernen`;
    else if (key === 'FachBez' || key === 'FachKrz') label = `${row.name} (${row.fach})`;
    else label = `${row.name}, ${columnName(key)}: ${value}`;
    if (cell.locked) label += ', gesperrt';
    if (cell.proposed) label += ', vorgeschlagen';
    el.setAttribute('aria-label', label);
    const tip = key === 'Reset' ? 'Kursbelegungen entfernen' : cell.tip;
    if (tip) {
      el.title = tip;
      el.setAttribute('aria-description', tip);
    } else {
      el.removeAttribute('title');
      el.removeAttribute('aria-description');
    }
  }

  private placeOf(target: EventTarget | null): Place | null {
    const el = (target as HTMLElement | null)?.closest?.('[data-r]') as HTMLElement | null;
    if (!el || !this.table.contains(el)) return null;
    return { row: Number(el.dataset.r), col: Number(el.dataset.c) };
  }

  private moveFocus(place: Place, takeFocus: boolean): void {
    const row = Math.min(Math.max(place.row, 0), this.cells.length - 1);
    if (row < 0) return;
    const col = Math.min(Math.max(place.col, 0), this.columns.length - 1);
    const old = this.cells[this.focus.row]?.[this.focus.col];
    if (old) old.tabIndex = -1;
    this.cells[this.focus.row]?.[0]?.parentElement?.classList.remove('current');
    this.focus = { row, col };
    const el = this.cells[row][col];
    el.tabIndex = 0;
    el.parentElement?.classList.add('current');
    if (takeFocus) el.focus();
  }

  // Acts on the cell; a step moves the focus there once it is shown, anything else at once.
  private act(place: Place, event?: Event): void {
    const key = this.columns[place.col];
    const row = this.rows[place.row];
    if (!row) return;
    const focus = event?.type === 'click' || event?.type === 'contextmenu';
    if (isCellColumn(key)) {
      const shown = this.handlers.step(row.fach, key, event);
      if (focus) void shown.finally(() => this.focusCell(row.fach, key, true));
      return;
    }
    if (focus) this.moveFocus(place, true);
    if (key === 'SF' || key === 'JG') {
      const cell = this.cellOf(row, key);
      if (cell?.writable) this.handlers.pick(row.fach, key);
      else this.handlers.explain(cell?.tip || `${row.name}: nicht änderbar`);
    } else if (key === 'Reset') this.handlers.remove(row.fach);
    else this.handlers.details(row.fach);
  }

  private onClick(e: MouseEvent): void {
    const place = this.placeOf(e.target);
    if (!place) return;
    if (this.pressExplained) {
      this.pressExplained = false;
      this.moveFocus(place, true);
      return;
    }
    this.act(place, e);
  }

  // The desktop steps with the right mouse button; the page keeps that habit.
  private onContextMenu(e: MouseEvent): void {
    const place = this.placeOf(e.target);
    if (!place) return;
    e.preventDefault();
    if (this.pressExplained) {
      this.pressExplained = false;
      return;
    }
    if (isCellColumn(this.columns[place.col])) this.act(place, e);
    else this.moveFocus(place, true);
  }

  // Touch: holding a cell explains it instead of stepping it.
  private onPointerDown(e: PointerEvent): void {
    this.pressExplained = false;
    if (e.pointerType === 'mouse') return;
    const place = this.placeOf(e.target);
    if (!place) return;
    window.clearTimeout(this.pressTimer);
    this.pressTimer = window.setTimeout(() => {
      const row = this.rows[place.row];
      const key = this.columns[place.col];
      const cell = this.cellOf(row, key);
      this.pressExplained = true;
      this.handlers.explain(cell?.tip || `${row.name}, ${columnName(key)}`);
    }, LONG_PRESS_MS);
  }

  private onKey(e: KeyboardEvent): void {
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    const { row, col } = this.focus;
    const pageRows = 10;
    let next: Place | null = null;
    switch (e.key) {
      case 'ArrowUp':
        next = { row: row - 1, col };
        break;
      case 'ArrowDown':
        next = { row: row + 1, col };
        break;
      case 'ArrowLeft':
        next = { row, col: col - 1 };
        break;
      case 'ArrowRight':
        next = { row, col: col + 1 };
        break;
      case 'PageUp':
        next = { row: row - pageRows, col };
        break;
      case 'PageDown':
        next = { row: row + pageRows, col };
        break;
      case 'Home':
        next = { row, col: 0 };
        break;
      case 'End':
        next = { row, col: this.columns.length - 1 };
        break;
      case ' ':
      case 'Enter':
        e.preventDefault();
        this.act(this.focus, e);
        return;
      case 'Delete':
      case 'Backspace': {
        e.preventDefault();
        const key = this.columns[col];
        const r = this.rows[row];
        if (r && (isCellColumn(key) || key === 'SF' || key === 'JG')) this.handlers.del(r.fach, key);
        return;
      }
      default:
        return;
    }
    e.preventDefault();
    this.moveFocus(next, true);
  }
}
