// The core worker: one API session of the WebAssembly core, driven by messages from the page.
// The page stays responsive while the core opens a file or searches a Vorschlag.

import { CoreError, CoreSession, warmUp, type CoreFactory, type CoreModule } from './core';
import { keyDeriver } from './keys';
import type { DeriveRequest, Request, Reply } from './protocol';

let session: CoreSession | null = null;
let stopFlag: Int32Array | null = null;
let keyChannel: SharedArrayBuffer | null = null;
let loading: Promise<CoreSession> | null = null;
let loaded: CoreModule | null = null;

declare function importScripts(...urls: string[]): void;

// The module (a classic script defining createKestaCore) lies beside the site's index.html in
// core/; the worker itself lies in assets/.
async function load(): Promise<CoreSession> {
  const base = new URL('../', self.location.href);
  const url = new URL('core/kesta-core.js', base).href;
  let module: CoreModule;
  try {
    importScripts(url);
    const factory = (self as unknown as { createKestaCore?: CoreFactory }).createKestaCore;
    if (!factory) throw new Error('createKestaCore fehlt');
    module = await factory({
      locateFile: (file: string) => new URL(`core/${file}`, base).href,
      kestaDeriveKey: keyChannel ? keyDeriver(keyChannel, (request) => post(request)) : undefined,
    });
  } catch (e) {
    throw new CoreError(`Der Programmkern (${url}) konnte nicht geladen werden: ${e instanceof Error ? e.message : e}`);
  }
  loaded = module;
  return new CoreSession(module);
}

function core(): Promise<CoreSession> {
  loading ??= load().then((s) => (session = s));
  return loading;
}

function post(reply: Reply | DeriveRequest, transfer: Transferable[] = []): void {
  (self as unknown as Worker).postMessage(reply, transfer);
}

async function handle(req: Request): Promise<void> {
  const started = performance.now();
  // The channels come with the first message, before the module is loaded.
  if (req.method === 'init') {
    stopFlag = req.stopFlag ? new Int32Array(req.stopFlag) : stopFlag;
    keyChannel = req.keyChannel ?? keyChannel;
  }
  try {
    const s = session ?? (await core());
    let value: unknown;
    const transfer: Transferable[] = [];
    switch (req.method) {
      case 'init':
        value = { ready: true };
        break;
      case 'open':
        value = s.open(req.bytes, req.name, req.student, req.answers);
        break;
      case 'chooseStudent':
        value = s.chooseStudent(req.student, req.answers);
        break;
      case 'grid':
        value = s.grid();
        break;
      case 'state':
        value = s.state();
        break;
      case 'act':
        value = s.act(req.action);
        break;
      case 'suggest': {
        if (stopFlag) Atomics.store(stopFlag, 0, 0);
        let last = 0;
        value = s.suggest(req.seconds, (share) => {
          const now = performance.now();
          if (now - last > 50) {
            last = now;
            post({ id: req.id, progress: share });
          }
          return stopFlag !== null && Atomics.load(stopFlag, 0) !== 0;
        });
        break;
      }
      case 'acceptSuggestion':
        value = s.acceptSuggestion();
        break;
      case 'discardSuggestion':
        value = s.discardSuggestion();
        break;
      case 'abitur':
        value = s.abitur();
        break;
      case 'abiturEdit':
        value = s.abiturEdit(req.edit);
        break;
      case 'choiceForm':
        value = s.choiceForm(req.chosenOnly);
        break;
      case 'save': {
        const saved = s.save();
        transfer.push(saved.bytes.buffer);
        value = saved;
        break;
      }
      case 'warmUp':
        // Without the page's key derivation the engine's own would cost more than it saves.
        if (keyChannel && loaded) warmUp(loaded, req.bytes);
        value = { warm: true };
        break;
      case 'pack': {
        const packed = s.pack(req.compress);
        transfer.push(packed.bytes.buffer);
        value = packed;
        break;
      }
    }
    post({ id: req.id, ok: true, value, ms: performance.now() - started }, transfer);
  } catch (e) {
    const message = e instanceof Error ? e.message : String(e);
    post({ id: req.id, ok: false, error: message, core: e instanceof CoreError });
  }
}

self.addEventListener('message', (e: MessageEvent<Request>) => void handle(e.data));
