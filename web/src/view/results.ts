import type { StateView, MessageGroup, ScopeItem } from '../core/types';

const GROUPS: MessageGroup[] = ['B', 'S', 'I'];

// Fills a list with one li per text, touching it only when its texts changed.
export function fillList(ul: HTMLUListElement, texts: string[]): void {
  const now = Array.from(ul.children, (li) => li.textContent ?? '');
  if (now.length === texts.length && now.every((t, i) => t === texts[i])) return;
  ul.replaceChildren(
    ...texts.map((t) => {
      const li = document.createElement('li');
      li.textContent = t;
      return li;
    }),
  );
}

// The result panel: heading, the three lists, the error count and the check-scope box.
export class ResultsView {
  private readonly lists = new Map<MessageGroup, HTMLUListElement>();
  private scopeItems = '';

  constructor(
    root: HTMLElement,
    private readonly heading: HTMLElement,
    private readonly errors: HTMLElement,
    private readonly scope: HTMLSelectElement,
  ) {
    for (const g of GROUPS) this.lists.set(g, root.querySelector(`ul[data-group="${g}"]`) as HTMLUListElement);
  }

  render(check: StateView): void {
    if (this.heading.textContent !== check.heading) this.heading.textContent = check.heading;
    for (const g of GROUPS) fillList(this.lists.get(g)!, check.lists[g]);
    const count = String(check.errors);
    if (this.errors.dataset.errors !== count) {
      this.errors.dataset.errors = count;
      this.errors.textContent = count;
    }
    this.setScopeItems(check.scopeChoices);
    // A value the box does not hold leaves it without selection, as in the window.
    this.scope.value = check.scope;
    if (this.scope.value !== check.scope) this.scope.selectedIndex = -1;
  }

  private setScopeItems(items: ScopeItem[]): void {
    const key = items.map((i) => `${i.value}=${i.text}`).join('|');
    if (key === this.scopeItems) return;
    this.scopeItems = key;
    this.scope.replaceChildren(...items.map((i) => new Option(i.text, i.value)));
  }
}
