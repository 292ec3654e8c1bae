// Getting a planning file into the page: the file input, the open picker (which keeps a handle
// for saving in place) and drag and drop anywhere on the page.

export interface ChosenFile {
  name: string;
  bytes: Uint8Array;
  handle: FileSystemFileHandle | null;
}

export const KST_TYPES: FilePickerAcceptType[] = [
  { description: 'Kesta-Dateien (*.kst)', accept: { 'application/octet-stream': ['.kst'] } },
];

async function read(file: File, handle: FileSystemFileHandle | null): Promise<ChosenFile> {
  return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), handle };
}

// The input reports every chosen file; where the browser has the open picker, the button uses
// it instead so that "Speichern" can write back into the same file.
export function watchFileInput(
  input: HTMLInputElement,
  button: HTMLElement,
  onFile: (file: ChosenFile) => void,
  onError: (text: string) => void,
): void {
  input.addEventListener('change', () => {
    const file = input.files?.[0];
    input.value = '';
    if (file) read(file, null).then(onFile, () => onError(`Die Datei "${file.name}" kann nicht gelesen werden.`));
  });
  const picker = window.showOpenFilePicker;
  if (!picker) return;
  button.addEventListener('click', (e) => {
    e.preventDefault();
    picker({ types: KST_TYPES })
      .then(async ([handle]) => onFile(await read(await handle.getFile(), handle)))
      .catch((err: unknown) => {
        if (err instanceof DOMException && err.name === 'AbortError') return;
        input.click();
      });
  });
}

// Dropping a file anywhere on the page opens it; the hint shows while a file is dragged over.
export function watchDrops(
  target: HTMLElement,
  hint: HTMLElement,
  onFile: (file: ChosenFile) => void,
  onError: (text: string) => void,
): void {
  let depth = 0;
  const carriesFiles = (e: DragEvent) => Array.from(e.dataTransfer?.types ?? []).includes('Files');
  target.addEventListener('dragenter', (e) => {
    if (!carriesFiles(e)) return;
    depth++;
    hint.hidden = false;
  });
  target.addEventListener('dragleave', () => {
    depth = Math.max(0, depth - 1);
    if (depth === 0) hint.hidden = true;
  });
  target.addEventListener('dragover', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
  });
  target.addEventListener('drop', (e) => {
    depth = 0;
    hint.hidden = true;
    if (!carriesFiles(e)) return;
    e.preventDefault();
    const item = Array.from(e.dataTransfer?.items ?? []).find((i) => i.kind === 'file');
    const withHandle = item as (DataTransferItem & { getAsFileSystemHandle?: () => Promise<FileSystemHandle | null> }) | undefined;
    const file = e.dataTransfer?.files[0];
    if (!file) return;
    const handlePromise = withHandle?.getAsFileSystemHandle?.() ?? Promise.resolve(null);
    handlePromise
      .catch(() => null)
      .then((h) => read(file, h && h.kind === 'file' ? (h as FileSystemFileHandle) : null))
      .then(onFile, () => onError(`Die Datei "${file.name}" kann nicht gelesen werden.`));
  });
}
