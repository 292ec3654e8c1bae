// The messages between the page (client.ts) and the core worker (worker.ts).

import type { CoreSession } from './core';
import type { AbiturEdit, Action, Answer } from './types';

export type Request = { id: number } & (
  | { method: 'init'; stopFlag: SharedArrayBuffer | null; keyChannel: SharedArrayBuffer | null }
  | { method: 'open'; bytes: Uint8Array; name: string; student?: number; answers?: Answer[] }
  | { method: 'chooseStudent'; student: number; answers: Answer[] }
  | { method: 'grid' }
  | { method: 'state' }
  | { method: 'act'; action: Action }
  | { method: 'suggest'; seconds: number }
  | { method: 'acceptSuggestion' }
  | { method: 'discardSuggestion' }
  | { method: 'abitur' }
  | { method: 'abiturEdit'; edit: AbiturEdit }
  | { method: 'choiceForm'; chosenOnly: boolean }
  | { method: 'save' }
  | { method: 'pack'; compress: boolean }
  | { method: 'warmUp'; bytes: Uint8Array }
);

// Distributes Omit over a union, so each request keeps its own fields.
type DistributiveOmit<T, K extends PropertyKey> = T extends unknown ? Omit<T, K> : never;
export type Call = DistributiveOmit<Request, 'id'>;

// What the worker answers to a call: what the session method of the same name returns, so the
// answer types are written once, in core.ts. Calls without one ('init', 'warmUp') answer nothing
// the page reads.
export type AnswerTo<M extends Call['method']> = M extends keyof CoreSession
  ? CoreSession[M] extends (...args: never[]) => infer R
    ? R
    : never
  : unknown;

// The core asks the page to derive a file key with the browser's own crypto (see keys.ts).
export interface DeriveRequest {
  derive: { password: Uint8Array; salt: Uint8Array; iterations: number; keyBytes: number };
}

export type Reply =
  | { id: number; ok: true; value: unknown; ms: number }
  | { id: number; ok: false; error: string; core: boolean }
  | { id: number; progress: number };
