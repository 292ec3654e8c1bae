// The page's side of the core: typed calls that the core worker answers. Calls run one after
// another in the worker, in the order they were made.

import { CoreError } from './core';
import { answerDerive, KEY_CHANNEL_BYTES } from './keys';
import type { AnswerTo, Call, DeriveRequest, Reply } from './protocol';
import type { AbiturEdit, Action, Answer } from './types';

interface Pending {
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
  progress?: (share: number) => void;
}

export class CoreClient {
  private worker: Worker;
  private next = 1;
  private readonly pending = new Map<number, Pending>();
  // Shared with the worker where the page is cross-origin isolated: a stop request the search
  // reads between tries. Elsewhere stopping ends the worker.
  private readonly stopFlag: Int32Array | null;
  // Shared likewise: the core worker waits here for file keys the page derives (keys.ts).
  private readonly keyChannel: SharedArrayBuffer | null;
  // Milliseconds the core itself took for the last call (for the performance figures).
  lastCoreMs = 0;

  constructor() {
    const shared = globalThis.crossOriginIsolated;
    this.stopFlag = shared ? new Int32Array(new SharedArrayBuffer(4)) : null;
    this.keyChannel = shared ? new SharedArrayBuffer(KEY_CHANNEL_BYTES) : null;
    this.worker = this.spawn();
  }

  // True when a running search can be stopped with its best plan kept.
  get gentleStop(): boolean {
    return this.stopFlag !== null;
  }

  private spawn(): Worker {
    const worker = new Worker(new URL('./worker.ts', import.meta.url), { name: 'kesta-core' });
    worker.addEventListener('message', (e: MessageEvent<Reply | DeriveRequest>) => {
      if ('derive' in e.data) {
        if (this.keyChannel) void answerDerive(this.keyChannel, e.data.derive);
      } else this.receive(e.data);
    });
    worker.addEventListener('error', (e) => {
      const error = new CoreError(`Der Programmkern konnte nicht geladen werden: ${e.message || 'unbekannter Fehler'}`);
      for (const p of this.pending.values()) p.reject(error);
      this.pending.clear();
    });
    worker.postMessage({ id: 0, method: 'init', ...this.channels() });
    return worker;
  }

  private channels() {
    return { stopFlag: (this.stopFlag?.buffer as SharedArrayBuffer | undefined) ?? null, keyChannel: this.keyChannel };
  }

  private receive(reply: Reply): void {
    const p = this.pending.get(reply.id);
    if (!p) return;
    if ('progress' in reply) {
      p.progress?.(reply.progress);
      return;
    }
    this.pending.delete(reply.id);
    if (reply.ok) {
      this.lastCoreMs = reply.ms;
      p.resolve(reply.value);
    } else p.reject(reply.core ? new CoreError(reply.error) : new Error(reply.error));
  }

  // The answer's type follows from the call's method (AnswerTo).
  private call<C extends Call>(
    call: C,
    transfer: Transferable[] = [],
    progress?: (share: number) => void,
  ): Promise<AnswerTo<C['method']>> {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve: resolve as (v: unknown) => void, reject, progress });
      this.worker.postMessage({ ...call, id }, transfer);
    });
  }

  // Loads the module without a file, so the first opening does not wait for it.
  ready(): Promise<unknown> {
    return this.call({ method: 'init', ...this.channels() });
  }

  // Opens the site's sample file once in a session of its own, so that the core's code is
  // compiled before the student's file comes (core.ts, warmUp). A failure only skips it.
  async warmUp(): Promise<void> {
    const response = await fetch('core/warm.kst').catch(() => null);
    if (!response?.ok) return;
    const bytes = new Uint8Array(await response.arrayBuffer());
    await this.call({ method: 'warmUp', bytes }, [bytes.buffer]).catch(() => undefined);
  }

  open(bytes: Uint8Array, name: string, student?: number, answers?: Answer[]) {
    const copy = bytes.slice();
    return this.call({ method: 'open', bytes: copy, name, student, answers }, [copy.buffer]);
  }

  chooseStudent(student: number, answers: Answer[] = ['yes']) {
    return this.call({ method: 'chooseStudent', student, answers });
  }

  grid() {
    return this.call({ method: 'grid' });
  }

  state() {
    return this.call({ method: 'state' });
  }

  act(action: Action) {
    return this.call({ method: 'act', action });
  }

  suggest(seconds: number, progress: (share: number) => void) {
    return this.call({ method: 'suggest', seconds }, [], progress);
  }

  // Asks a running search to stop. Without shared memory the worker is ended and a new one
  // started; the caller then opens the file again. Answers whether the worker was replaced.
  stopSearch(): boolean {
    if (this.stopFlag) {
      Atomics.store(this.stopFlag, 0, 1);
      return false;
    }
    this.worker.terminate();
    const stopped = new CoreError('Die Suche wurde angehalten.');
    for (const p of this.pending.values()) p.reject(stopped);
    this.pending.clear();
    this.worker = this.spawn();
    return true;
  }

  acceptSuggestion() {
    return this.call({ method: 'acceptSuggestion' });
  }

  discardSuggestion() {
    return this.call({ method: 'discardSuggestion' });
  }

  abitur() {
    return this.call({ method: 'abitur' });
  }

  abiturEdit(edit: AbiturEdit) {
    return this.call({ method: 'abiturEdit', edit });
  }

  choiceForm(chosenOnly: boolean) {
    return this.call({ method: 'choiceForm', chosenOnly });
  }

  save() {
    return this.call({ method: 'save' });
  }

  pack(compress: boolean) {
    return this.call({ method: 'pack', compress });
  }
}
