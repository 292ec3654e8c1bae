// The file key of a planning file (PBKDF2-HMAC-SHA1) derived by the browser's Web Crypto, which
// runs at native speed, instead of by the core's own code in WebAssembly. The core asks
// synchronously (Module.kestaDeriveKey); Web Crypto answers asynchronously. So the core worker
// hands the question to the page and waits on shared memory until the page has written the key.
// Without shared memory (a page that is not cross-origin isolated) the core derives it itself.

import type { DeriveRequest } from './protocol';

// Layout of the shared channel: [0] state (0 waiting, 1 key written, 2 failed), then the key.
const STATE = 0;
const KEY_OFFSET = 8;
export const KEY_CHANNEL_BYTES = KEY_OFFSET + 64;
const WAIT_MS = 10_000;

// In the core worker: the function the module calls; undefined lets the core derive the key.
export function keyDeriver(
  channel: SharedArrayBuffer,
  ask: (request: DeriveRequest) => void,
): (password: Uint8Array, salt: Uint8Array, iterations: number, keyBytes: number) => Uint8Array | undefined {
  const state = new Int32Array(channel, 0, 1);
  const key = new Uint8Array(channel, KEY_OFFSET);
  return (password, salt, iterations, keyBytes) => {
    if (keyBytes > key.length) return undefined;
    Atomics.store(state, STATE, 0);
    ask({ derive: { password: password.slice(), salt: salt.slice(), iterations, keyBytes } });
    Atomics.wait(state, STATE, 0, WAIT_MS);
    return Atomics.load(state, STATE) === 1 ? key.slice(0, keyBytes) : undefined;
  };
}

// On the page: derives the key and wakes the waiting core worker.
export async function answerDerive(channel: SharedArrayBuffer, request: DeriveRequest['derive']): Promise<void> {
  const state = new Int32Array(channel, 0, 1);
  try {
    const base = await crypto.subtle.importKey('raw', request.password as BufferSource, 'PBKDF2', false, ['deriveBits']);
    const bits = await crypto.subtle.deriveBits(
      { name: 'PBKDF2', hash: 'SHA-1', salt: request.salt as BufferSource, iterations: request.iterations },
      base,
      request.keyBytes * 8,
    );
    new Uint8Array(channel, KEY_OFFSET).set(new Uint8Array(bits));
    Atomics.store(state, STATE, 1);
  } catch {
    Atomics.store(state, STATE, 2);
  }
  Atomics.notify(state, STATE);
}
