// The typed wrapper around the core's C API (src/api/KestaApi.h, docs/API.md): JSON texts in
// and out, bytes through the module's heap. It runs inside the core worker (worker.ts); the page
// talks to it through CoreClient (client.ts).

import type {
  AbiturEdit,
  AbiturEditResult,
  AbiturView,
  Action,
  ActResult,
  Answer,
  ChoiceForm,
  GridView,
  Loaded,
  OpenResult,
  PackResult,
  SaveResult,
  StateView,
  SuggestResult,
} from './types';

// The part of the emscripten module the wrapper uses.
export interface CoreModule {
  ccall(name: string, ret: 'number' | null, types: string[], args: unknown[]): number;
  UTF8ToString(ptr: number): string;
  getValue(ptr: number, type: 'i32' | '*'): number;
  addFunction(fn: (...args: number[]) => number, signature: string): number;
  removeFunction(ptr: number): void;
  HEAPU8: Uint8Array;
  _malloc(size: number): number;
  _free(ptr: number): void;
}

export type CoreFactory = (options?: Record<string, unknown>) => Promise<CoreModule>;

// An error the core answered ({"error": "<German sentence>"}); the page shows the sentence.
export class CoreError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'CoreError';
  }
}

export class CoreSession {
  private readonly session: number;

  constructor(private readonly m: CoreModule) {
    this.session = m.ccall('kesta_session_new', 'number', [], []);
    if (!this.session) throw new CoreError('Der Programmkern konnte nicht gestartet werden.');
  }

  free(): void {
    this.m.ccall('kesta_session_free', null, ['number'], [this.session]);
  }

  // Opens a planning file or a send-back package given as bytes.
  open(bytes: Uint8Array, name: string, student?: number, answers?: Answer[]): OpenResult {
    const request: Record<string, unknown> = { name };
    if (student !== undefined) request.student = student;
    if (answers) request.answers = answers;
    return this.withBytes(bytes, (ptr) =>
      this.json<OpenResult>('kesta_open_bytes', ['number', 'number', 'number', 'string'], [
        this.session,
        ptr,
        bytes.length,
        JSON.stringify(request),
      ]),
    );
  }

  // The own name in a class file: reduces the file to that student and loads the student.
  chooseStudent(id: number, answers: Answer[] = ['yes']): OpenResult {
    return this.request<OpenResult>('kesta_choose_student', { id, answers });
  }

  grid(): GridView {
    return this.json<GridView>('kesta_grid', ['number'], [this.session]);
  }

  state(): StateView {
    return this.json<StateView>('kesta_state', ['number'], [this.session]);
  }

  act(action: Action): ActResult {
    return this.request<ActResult>('kesta_act', action);
  }

  // The Vorschlag search; progress gets the share 0..1 and returns true to stop the search
  // (which then answers the best plan found so far).
  suggest(seconds: number, progress: (share: number) => boolean): SuggestResult {
    const callback = this.m.addFunction((share: number) => (progress(share) ? 1 : 0), 'idi');
    try {
      return this.json<SuggestResult>('kesta_suggest', ['number', 'string', 'number', 'number', 'number'], [
        this.session,
        JSON.stringify({ seconds }),
        callback,
        0,
        0,
      ]);
    } finally {
      this.m.removeFunction(callback);
    }
  }

  acceptSuggestion(): Loaded & { outcome: ActResult['outcome'] } {
    return this.json('kesta_suggestion_accept', ['number'], [this.session]);
  }

  discardSuggestion(): { grid: GridView } {
    return this.json('kesta_suggestion_discard', ['number'], [this.session]);
  }

  abitur(): AbiturView {
    return this.json<AbiturView>('kesta_abitur', ['number'], [this.session]);
  }

  abiturEdit(edit: AbiturEdit): AbiturEditResult {
    return this.request<AbiturEditResult>('kesta_abitur_edit', edit);
  }

  choiceForm(chosenOnly: boolean): ChoiceForm {
    return this.request<ChoiceForm>('kesta_choice_form', { chosenOnly });
  }

  save(): SaveResult {
    return this.withOutBytes<Omit<SaveResult, 'bytes'>>((bytesPtr, sizePtr) =>
      this.json('kesta_save', ['number', 'number', 'number'], [this.session, bytesPtr, sizePtr]),
    );
  }

  // The send-back package; the session's file is closed afterwards.
  pack(compress: boolean): PackResult {
    return this.withOutBytes<Omit<PackResult, 'bytes'>>((bytesPtr, sizePtr) =>
      this.json('kesta_pack', ['number', 'string', 'number', 'number'], [
        this.session,
        JSON.stringify({ pack: compress }),
        bytesPtr,
        sizePtr,
      ]),
    );
  }

  private request<T>(fn: string, body: unknown): T {
    return this.json<T>(fn, ['number', 'string'], [this.session, JSON.stringify(body)]);
  }

  // Calls a function that answers a JSON text the caller frees.
  private json<T>(fn: string, types: string[], args: unknown[]): T {
    const ptr = this.m.ccall(fn, 'number', types, args);
    if (!ptr) throw new CoreError('Dem Programmkern fehlt der Speicher für diese Aktion.');
    let text: string;
    try {
      text = this.m.UTF8ToString(ptr);
    } finally {
      this.m.ccall('kesta_free', null, ['number'], [ptr]);
    }
    const value = JSON.parse(text) as T & { error?: string };
    if (typeof value.error === 'string') throw new CoreError(value.error);
    return value;
  }

  private withBytes<T>(bytes: Uint8Array, run: (ptr: number) => T): T {
    const ptr = this.m._malloc(Math.max(bytes.length, 1));
    try {
      this.m.HEAPU8.set(bytes, ptr);
      return run(ptr);
    } finally {
      this.m._free(ptr);
    }
  }

  // Runs a call with the out-parameters (unsigned char** bytes, size_t* size) and copies the block.
  private withOutBytes<T>(run: (bytesPtr: number, sizePtr: number) => T): T & { bytes: Uint8Array } {
    const out = this.m._malloc(8);
    try {
      this.m.HEAPU8.fill(0, out, out + 8);
      const result = run(out, out + 4);
      const block = this.m.getValue(out, '*');
      const size = this.m.getValue(out + 4, 'i32') >>> 0;
      const bytes = this.m.HEAPU8.slice(block, block + size);
      if (block) this.m.ccall('kesta_free', null, ['number'], [block]);
      return { ...result, bytes };
    } finally {
      this.m._free(out);
    }
  }
}
