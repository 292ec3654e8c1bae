// Timing of what the student waits for, kept in the page so that the browser tests can read it
// (window.kestaPerf): opening a file and each click, both up to the next animation frame.

export interface ClickTiming {
  ms: number; // input event to the animation frame after the repaint was prepared
  coreMs: number; // of which the core worker spent this long
}

export class Perf {
  readonly clicks: ClickTiming[] = [];
  openMs: number[] = [];
  readyMs = 0; // since navigation start, when a file could first be opened
  warmMs = 0; // since navigation start, when the core had run its sample file (client.ts, warmUp)

  constructor() {
    (window as unknown as { kestaPerf: Perf }).kestaPerf = this;
  }

  ready(): void {
    this.readyMs = performance.now();
  }

  warm(): void {
    this.warmMs = performance.now();
  }

  // Called once the opened file is in the DOM, like clicked.
  opened(startedAt: number): void {
    requestAnimationFrame(() => this.openMs.push(performance.now() - startedAt));
  }

  // Called once the new state is in the DOM; the frame that paints it follows.
  clicked(inputAt: number, coreMs: number): void {
    requestAnimationFrame(() => {
      this.clicks.push({ ms: performance.now() - inputAt, coreMs });
      if (this.clicks.length > 500) this.clicks.shift();
    });
  }
}
