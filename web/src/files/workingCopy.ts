// The working copy in the origin-private file system: the planning file as it is after the last
// change, so a closed tab loses nothing. It lives until the student saves or discards it.

export interface WorkingCopyInfo {
  name: string; // the planning file's name
  student: string;
  changedAt: string; // ISO time of the last change
}

const DATA = 'arbeitskopie.kst';
const INFO = 'arbeitskopie.json';

async function folder(): Promise<FileSystemDirectoryHandle | null> {
  try {
    return (await navigator.storage?.getDirectory?.()) ?? null;
  } catch {
    return null;
  }
}

async function writeFile(dir: FileSystemDirectoryHandle, name: string, data: BlobPart): Promise<void> {
  const handle = await dir.getFileHandle(name, { create: true });
  const writable = await handle.createWritable();
  await writable.write(data as FileSystemWriteChunkType);
  await writable.close();
}

// False where the browser has no origin-private file system to write to.
export async function storeWorkingCopy(bytes: Uint8Array, info: WorkingCopyInfo): Promise<boolean> {
  const dir = await folder();
  if (!dir) return false;
  try {
    await writeFile(dir, DATA, bytes as BlobPart);
    await writeFile(dir, INFO, JSON.stringify(info));
    return true;
  } catch {
    return false;
  }
}

export async function readWorkingCopy(): Promise<{ bytes: Uint8Array; info: WorkingCopyInfo } | null> {
  const dir = await folder();
  if (!dir) return null;
  try {
    const info = JSON.parse(await (await (await dir.getFileHandle(INFO)).getFile()).text()) as WorkingCopyInfo;
    const bytes = new Uint8Array(await (await (await dir.getFileHandle(DATA)).getFile()).arrayBuffer());
    return bytes.length > 0 ? { bytes, info } : null;
  } catch {
    return null;
  }
}

export async function discardWorkingCopy(): Promise<void> {
  const dir = await folder();
  if (!dir) return;
  for (const name of [INFO, DATA]) await dir.removeEntry(name).catch(() => undefined);
}
