import type { AbiturEdit, AbiturView } from '../core/types';

// The Abitur page: points of the qualification phase per subject, averages and sums of the
// marked courses. A points cell is typed into; Enter (or leaving the row) stores the row.
export class AbiturPageView {
  private showIntermediate = true;
  private view: AbiturView | null = null;
  private editedFach = '';

  constructor(
    private readonly table: HTMLTableElement,
    private readonly student: HTMLElement,
    toggle: HTMLButtonElement,
    private readonly edit: (edit: AbiturEdit) => void,
  ) {
    toggle.addEventListener('click', () => {
      this.showIntermediate = !this.showIntermediate;
      toggle.textContent = this.showIntermediate ? 'Zwischenergebnisse ausblenden' : 'Zwischenergebnisse einblenden';
      if (this.view) this.render(this.view);
    });
    table.addEventListener('change', (e) => {
      const input = e.target as HTMLInputElement;
      if (!input.dataset.fach || !input.dataset.column) return;
      this.editedFach = input.dataset.fach;
      this.edit({ edit: 'set', fach: input.dataset.fach, column: input.dataset.column, text: input.value });
    });
    table.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && (e.target as HTMLElement).tagName === 'INPUT') {
        e.preventDefault();
        (e.target as HTMLInputElement).dispatchEvent(new Event('change', { bubbles: true }));
        this.edit({ edit: 'submit' });
      } else if (e.key === 'Escape') this.edit({ edit: 'revert' });
    });
    table.addEventListener('focusin', (e) => {
      const fach = (e.target as HTMLElement).dataset.fach ?? '';
      if (this.editedFach && fach !== this.editedFach) {
        this.editedFach = '';
        this.edit({ edit: 'submit' });
      }
    });
  }

  render(view: AbiturView): void {
    this.view = view;
    this.student.textContent = view.student;
    const visible = view.columns
      .map((c, i) => ({ c, i }))
      .filter(({ c }) => this.showIntermediate || !c.intermediate);
    const head = document.createElement('tr');
    for (const { c } of visible) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = c.title;
      head.append(th);
    }
    const thead = document.createElement('thead');
    thead.append(head);
    const tbody = document.createElement('tbody');
    const focused = document.activeElement as HTMLElement | null;
    const keep = focused && this.table.contains(focused) ? `${focused.dataset.fach}|${focused.dataset.column}` : '';
    let refocus: HTMLElement | null = null;
    for (const row of view.rows) {
      const tr = document.createElement('tr');
      for (const { c, i } of visible) {
        const cell = row.cells[i];
        const td = document.createElement('td');
        td.style.background = cell.background;
        td.classList.toggle('marked', cell.circle);
        td.classList.toggle('weak', cell.red);
        if (cell.bold) td.style.fontWeight = 'bold';
        if (cell.editable) {
          const input = document.createElement('input');
          input.value = cell.text;
          input.dataset.fach = row.fach;
          input.dataset.column = c.key;
          input.setAttribute('aria-label', `${row.fach}, ${c.title.replace('\n', ' ')}`);
          input.inputMode = 'numeric';
          input.maxLength = 2;
          td.append(input);
          if (`${row.fach}|${c.key}` === keep) refocus = input;
        } else {
          td.textContent = cell.text;
          if (cell.locked) td.title = 'Die Punkte sind gesperrt.';
        }
        tr.append(td);
      }
      tbody.append(tr);
    }
    this.table.replaceChildren(thead, tbody);
    (refocus as HTMLElement | null)?.focus();
  }
}
