// The typed wrapper around the core's C API (src/api/KestaApi.h, docs/API.md): JSON texts in
// and out, bytes through the module's heap. It runs inside the core worker (worker.ts); the page
// talks to it through CoreClient (client.ts).

import type {
  AbiturEdit,
  AbiturEditResult,
  AbiturView,
  Action,
  ActAnswer,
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

type Ptr = number;

// The part of the emscripten module the wrapper uses: the exported kesta_* functions (called
// directly, with texts and bytes passed through the module's heap) and a few runtime helpers.
export interface CoreModule {
  _malloc(size: number): Ptr;
  _free(ptr: Ptr): void;
  _kesta_session_new(): Ptr;
  _kesta_session_free(session: Ptr): void;
  _kesta_free(block: Ptr): void;
  _kesta_open_bytes(session: Ptr, bytes: Ptr, size: number, request: Ptr): Ptr;
  _kesta_choose_student(session: Ptr, request: Ptr): Ptr;
  _kesta_grid(session: Ptr): Ptr;
  _kesta_state(session: Ptr): Ptr;
  _kesta_act(session: Ptr, request: Ptr): Ptr;
  _kesta_suggest(session: Ptr, request: Ptr, progress: Ptr, user: Ptr, cancel: Ptr): Ptr;
  _kesta_suggestion_accept(session: Ptr): Ptr;
  _kesta_suggestion_discard(session: Ptr): Ptr;
  _kesta_abitur(session: Ptr): Ptr;
  _kesta_abitur_edit(session: Ptr, request: Ptr): Ptr;
  _kesta_choice_form(session: Ptr, request: Ptr): Ptr;
  _kesta_save(session: Ptr, bytes: Ptr, size: Ptr): Ptr;
  _kesta_pack(session: Ptr, request: Ptr, bytes: Ptr, size: Ptr): Ptr;
  UTF8ToString(ptr: Ptr): string;
  stringToUTF8(text: string, ptr: Ptr, max: number): void;
  lengthBytesUTF8(text: string): number;
  getValue(ptr: Ptr, type: 'i8' | 'i32' | '*'): number;
  setValue(ptr: Ptr, value: number, type: 'i8' | 'i32' | '*'): void;
  addFunction(fn: (...args: number[]) => number, signature: string): Ptr;
  removeFunction(ptr: Ptr): void;
  HEAPU8?: Uint8Array;
}

export type CoreFactory = (options?: Record<string, unknown>) => Promise<CoreModule>;

// An error the core answered ({"error": "<German sentence>"}); the page shows the sentence.
export class CoreError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'CoreError';
  }
}

// The browser compiles the core's functions when they first run, which made the first opening
// several times slower than the next. A sample file opened, clicked and saved once in a session
// of its own runs most of that code while the student chooses a file.
export function warmUp(m: CoreModule, bytes: Uint8Array): void {
  const session = new CoreSession(m);
  try {
    const opened = session.open(bytes, 'Probe_Kern_EF.kst');
    if (opened.loaded) {
      session.act({ action: 'click', fach: 'BI', column: 'Q1' });
      session.save();
    }
  } catch {
    // Only a preparation: the student's own opening reports its errors.
  } finally {
    session.free();
  }
}

export class CoreSession {
  private readonly session: Ptr;

  constructor(private readonly m: CoreModule) {
    this.session = m._kesta_session_new();
    if (!this.session) throw new CoreError('Der Programmkern konnte nicht gestartet werden.');
  }

  free(): void {
    this.m._kesta_session_free(this.session);
  }

  // Opens a planning file or a send-back package given as bytes.
  open(bytes: Uint8Array, name: string, student?: number, answers?: Answer[]): OpenResult {
    const request: Record<string, unknown> = { name };
    if (student !== undefined) request.student = student;
    if (answers) request.answers = answers;
    return this.withBytes(bytes, (ptr) =>
      this.withText(JSON.stringify(request), (req) =>
        this.answer<OpenResult>(this.m._kesta_open_bytes(this.session, ptr, bytes.length, req)),
      ),
    );
  }

  // The own name in a class file: reduces the file to that student and loads the student.
  chooseStudent(id: number, answers: Answer[] = ['yes']): OpenResult {
    return this.request<OpenResult>((s, r) => this.m._kesta_choose_student(s, r), { id, answers });
  }

  grid(): GridView {
    return this.answer<GridView>(this.m._kesta_grid(this.session));
  }

  state(): StateView {
    return this.answer<StateView>(this.m._kesta_state(this.session));
  }

  // The page keeps the grid, so an action answers only the rows it changed.
  act(action: Action): ActAnswer {
    return this.request<ActAnswer>((s, r) => this.m._kesta_act(s, r), { ...action, changes: true });
  }

  // The Vorschlag search; progress gets the share 0..1 and returns true to stop the search
  // (which then answers the best plan found so far).
  suggest(seconds: number, progress: (share: number) => boolean): SuggestResult {
    const callback = this.m.addFunction((share: number) => (progress(share) ? 1 : 0), 'idi');
    try {
      return this.request<SuggestResult>((s, r) => this.m._kesta_suggest(s, r, callback, 0, 0), { seconds });
    } finally {
      this.m.removeFunction(callback);
    }
  }

  acceptSuggestion(): Loaded & { outcome: ActResult['outcome'] } {
    return this.answer(this.m._kesta_suggestion_accept(this.session));
  }

  discardSuggestion(): { grid: GridView } {
    return this.answer(this.m._kesta_suggestion_discard(this.session));
  }

  abitur(): AbiturView {
    return this.answer<AbiturView>(this.m._kesta_abitur(this.session));
  }

  abiturEdit(edit: AbiturEdit): AbiturEditResult {
    return this.request<AbiturEditResult>((s, r) => this.m._kesta_abitur_edit(s, r), edit);
  }

  choiceForm(chosenOnly: boolean): ChoiceForm {
    return this.request<ChoiceForm>((s, r) => this.m._kesta_choice_form(s, r), { chosenOnly });
  }

  save(): SaveResult {
    return this.withOutBytes<Omit<SaveResult, 'bytes'>>((bytes, size) => this.m._kesta_save(this.session, bytes, size));
  }

  // The send-back package; the session's file is closed afterwards.
  pack(compress: boolean): PackResult {
    return this.withText(JSON.stringify({ pack: compress }), (req) =>
      this.withOutBytes<Omit<PackResult, 'bytes'>>((bytes, size) => this.m._kesta_pack(this.session, req, bytes, size)),
    );
  }

  private request<T>(call: (session: Ptr, request: Ptr) => Ptr, body: unknown): T {
    return this.withText(JSON.stringify(body), (req) => this.answer<T>(call(this.session, req)));
  }

  // Reads and frees a JSON answer; an {"error"} answer becomes a CoreError.
  private answer<T>(ptr: Ptr): T {
    if (!ptr) throw new CoreError('Dem Programmkern fehlt der Speicher für diese Aktion.');
    let text: string;
    try {
      text = this.m.UTF8ToString(ptr);
    } finally {
      this.m._kesta_free(ptr);
    }
    const value = JSON.parse(text) as T & { error?: string };
    if (typeof value.error === 'string') throw new CoreError(value.error);
    return value;
  }

  private withText<T>(text: string, run: (ptr: Ptr) => T): T {
    const size = this.m.lengthBytesUTF8(text) + 1;
    const ptr = this.m._malloc(size);
    try {
      this.m.stringToUTF8(text, ptr, size);
      return run(ptr);
    } finally {
      this.m._free(ptr);
    }
  }

  private withBytes<T>(bytes: Uint8Array, run: (ptr: Ptr) => T): T {
    const ptr = this.m._malloc(Math.max(bytes.length, 1));
    try {
      if (this.m.HEAPU8) this.m.HEAPU8.set(bytes, ptr);
      else for (let i = 0; i < bytes.length; i++) this.m.setValue(ptr + i, bytes[i], 'i8');
      return run(ptr);
    } finally {
      this.m._free(ptr);
    }
  }

  // Runs a call with the out-parameters (unsigned char** bytes, size_t* size) and copies the block.
  private withOutBytes<T>(run: (bytesPtr: Ptr, sizePtr: Ptr) => Ptr): T & { bytes: Uint8Array } {
    const out = this.m._malloc(8);
    try {
      this.m.setValue(out, 0, 'i32');
      this.m.setValue(out + 4, 0, 'i32');
      const result = this.answer<T>(run(out, out + 4));
      const block = this.m.getValue(out, '*');
      const size = this.m.getValue(out + 4, 'i32') >>> 0;
      let bytes: Uint8Array;
      if (this.m.HEAPU8) bytes = this.m.HEAPU8.slice(block, block + size);
      else {
        bytes = new Uint8Array(size);
        for (let i = 0; i < size; i++) bytes[i] = this.m.getValue(block + i, 'i8') & 0xff;
      }
      if (block) this.m._kesta_free(block);
      return { ...result, bytes };
    } finally {
      this.m._free(out);
    }
  }
}
