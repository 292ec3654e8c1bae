import type { ActAnswer, ActResult, GridView } from './types';

// An action's answer with the grid whole again: the changed rows patched into the grid the page
// kept. Also names the rows that may look different now (all of them for a whole new grid).
export function withGrid(kept: GridView, answer: ActAnswer): { result: ActResult; changedRows?: number[] } {
  if ('grid' in answer) return { result: answer };
  const { gridChanges: changes, ...rest } = answer;
  const rows = kept.rows.slice();
  for (const { index, ...row } of changes.rows) rows[index] = row;
  const grid: GridView = {
    ...kept,
    rows,
    currentRow: changes.currentRow,
    previewing: changes.previewing,
    showOnlyChosen: changes.showOnlyChosen,
  };
  return { result: { ...rest, grid }, changedRows: changes.rows.map((r) => r.index) };
}
