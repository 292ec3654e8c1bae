import type { MessageGroup, Proposal } from '../core/types';
import { fillList } from './results';

const GROUP_TITLES: Record<MessageGroup, string> = {
  B: 'Belegungsverpflichtungen',
  S: 'Klausurverpflichtungen',
  I: 'Informationen',
};

// The Vorschlag panel: progress and stop while the search runs, then the changes in words, the
// messages that would remain, "Übernehmen" and "Verwerfen".
export class SuggestionView {
  private readonly root = document.getElementById('suggestion') as HTMLElement;
  private readonly progress = document.getElementById('suggest-progress') as HTMLElement;
  private readonly bar = document.getElementById('suggest-bar') as HTMLProgressElement;
  private readonly summary = document.getElementById('suggest-summary') as HTMLElement;
  private readonly changes = document.getElementById('suggest-changes') as HTMLUListElement;
  private readonly remaining = document.getElementById('suggest-remaining') as HTMLElement;
  private readonly actions = document.getElementById('suggest-actions') as HTMLElement;

  searching(): void {
    this.root.hidden = false;
    this.progress.hidden = false;
    this.actions.hidden = true;
    this.bar.value = 0;
    this.summary.textContent = 'Ein Vorschlag wird gesucht …';
    this.changes.replaceChildren();
    this.remaining.replaceChildren();
    (document.getElementById('suggest-stop') as HTMLButtonElement).focus();
  }

  setProgress(share: number): void {
    this.bar.value = Math.min(1, Math.max(0, share));
  }

  show(p: Proposal): void {
    this.progress.hidden = true;
    this.summary.textContent = p.summary;
    fillList(
      this.changes,
      p.changes.map((c) => c.text),
    );
    const parts: HTMLElement[] = [];
    for (const g of ['B', 'S', 'I'] as MessageGroup[]) {
      const texts = p.remaining[g];
      if (texts.length === 0) continue;
      const h = document.createElement('h4');
      h.textContent = `Danach noch: ${GROUP_TITLES[g]}`;
      const ul = document.createElement('ul');
      ul.dataset.remaining = g;
      fillList(ul, texts);
      parts.push(h, ul);
    }
    this.remaining.replaceChildren(...parts);
    this.actions.hidden = p.changes.length === 0;
    if (p.changes.length > 0) (document.getElementById('suggest-apply') as HTMLButtonElement).focus();
  }

  stopped(text: string): void {
    this.progress.hidden = true;
    this.actions.hidden = true;
    this.summary.textContent = text;
  }

  hide(): void {
    this.root.hidden = true;
  }
}
