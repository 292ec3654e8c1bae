import { KST_TYPES } from './open';

export type SaveWay = 'in-place' | 'picked' | 'download' | 'cancelled';

// Offers bytes as a download under the given name.
export function download(bytes: Uint8Array, name: string): void {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.hidden = true;
  document.body.append(a);
  a.click();
  a.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

async function write(handle: FileSystemFileHandle, bytes: Uint8Array): Promise<void> {
  const writable = await handle.createWritable();
  await writable.write(bytes as FileSystemWriteChunkType);
  await writable.close();
}

async function mayWrite(handle: FileSystemFileHandle): Promise<boolean> {
  const mode = { mode: 'readwrite' as const };
  if (!handle.queryPermission || (await handle.queryPermission(mode)) === 'granted') return true;
  return (await handle.requestPermission?.(mode)) === 'granted';
}

// Saves the planning file: back into the file it came from where the browser allows it, into a
// file the student picks where the browser has the save picker, else as a download. Answers the
// way it took and the handle to write to next time.
export async function saveFile(
  bytes: Uint8Array,
  name: string,
  handle: FileSystemFileHandle | null,
): Promise<{ way: SaveWay; handle: FileSystemFileHandle | null }> {
  if (handle && (await mayWrite(handle))) {
    await write(handle, bytes);
    return { way: 'in-place', handle };
  }
  if (window.showSaveFilePicker) {
    try {
      const picked = await window.showSaveFilePicker({ suggestedName: name, types: KST_TYPES });
      await write(picked, bytes);
      return { way: 'picked', handle: picked };
    } catch (e) {
      if (e instanceof DOMException && e.name === 'AbortError') return { way: 'cancelled', handle };
      throw e;
    }
  }
  download(bytes, name);
  return { way: 'download', handle: null };
}
