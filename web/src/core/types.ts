// The data the page shows, as the core's C API hands it over. The views depend only on these
// types; core.ts turns the API's JSON into them.

export const HALF_YEARS = ['E1', 'E2', 'Q1', 'Q2', 'Q3', 'Q4'] as const;
export type HalfYear = (typeof HALF_YEARS)[number];
export type CellColumn = HalfYear | 'AF';
// Columns of the course-plan grid in the window's order.
export type ColumnKey = 'FachBez' | 'FachKrz' | 'SF' | 'JG' | CellColumn | 'Reset';

export const HALF_YEAR_TITLES: Record<HalfYear, string> = {
  E1: 'EF.1',
  E2: 'EF.2',
  Q1: 'Q1.1',
  Q2: 'Q1.2',
  Q3: 'Q2.1',
  Q4: 'Q2.2',
};

export function isCellColumn(key: string): key is CellColumn {
  return key === 'AF' || (HALF_YEARS as readonly string[]).includes(key);
}

// Why a cell has its background; the page maps the groups to its palette.
export type ColourGroup = 'subject' | 'locked' | 'fixed' | 'profile' | 'proposal';
export type Ink = 'normal' | 'white' | 'red' | 'black';

export interface GridCell {
  text: string;
  code: string;
  tip: string; // why the cell is grey or locked, or the full subject name
  group: ColourGroup;
  background: string; // "#RRGGBB"
  ink: Ink;
  bold: boolean;
  centred: boolean;
  pointsMark: boolean;
  rightLine: boolean;
  locked: boolean;
  conflict: boolean;
  profile: boolean;
  writable: boolean;
  proposed: boolean;
}

export interface GridColumnLook {
  key: ColumnKey;
  title: string; // lines separated by "\n"
  group: string;
  width: number; // in characters
  rightLine: boolean;
}

export interface GridRow {
  fach: string;
  name: string;
  sequence: string;
  beginGrade: string;
  language: boolean;
  cells: GridCell[]; // in the order of GridView.columns
}

export interface PickEntry {
  code: string;
  text: string;
}

export interface GridView {
  columns: GridColumnLook[];
  rows: GridRow[];
  currentRow: number;
  previewing: boolean;
  showOnlyChosen: boolean;
  sequenceList: PickEntry[];
  beginGradeList: PickEntry[];
}

export type BoxColour = 'red' | 'yellow' | 'light green' | 'green' | 'dark green' | 'window' | 'neutral';

export interface CountBox {
  text: string;
  colour: BoxColour;
}

export type MessageGroup = 'B' | 'S' | 'I';

export interface ScopeItem {
  text: string;
  value: string;
}

export interface HistoryButton {
  enabled: boolean;
  label: string;
  text: string; // "Rückgängig: …" or "Nichts rückgängig zu machen"
}

export interface StudentEntry {
  id: number;
  name: string;
  firstName: string;
  className: string;
}

// The result panel, the footer and the buttons' states after the last action.
export interface StateView {
  caption: string;
  student: StudentEntry & { box: string };
  heading: string;
  scope: string; // the value the scope box shows ("E1", "E2", "G" or "")
  scopeChoices: ScopeItem[];
  range: number;
  lists: Record<MessageGroup, string[]>;
  courses: CountBox[]; // six boxes, EF.1 .. Q2.2
  hours: CountBox[];
  totalCourses: CountBox;
  totalHours: CountBox;
  averageE: CountBox;
  averageQ: CountBox;
  detail: string;
  errors: number;
  courseCounts: number[];
  hourSums: number[];
  creditable: number;
  annualHours: number;
  undo: HistoryButton;
  redo: HistoryButton;
  suggestEnabled: boolean;
  resetEnabled: boolean;
  resetReason: string;
  copyRanges: string[];
  resetRanges: string[];
  abiturTabVisible: boolean;
  sendEnabled: boolean;
  counsellor: string;
}

// A box the core showed while it acted (an error, a warning, an information).
export interface ShownBox {
  kind: 'error' | 'warning' | 'information' | 'confirm' | 'choose-file' | 'choose-student';
  text: string;
}

export type Outcome = 'done' | 'refused' | 'failed';

// What every call that changes the student answers.
export interface Loaded {
  shown: ShownBox[];
  state: StateView;
  grid: GridView;
}

export interface ActResult extends Loaded {
  outcome: Outcome;
  reason: string; // why it was refused, for the message line
}

// The rows an action changed, each with its place, when the caller keeps the grid.
export interface GridChanges {
  rows: (GridRow & { index: number })[];
  currentRow: number;
  previewing: boolean;
  showOnlyChosen: boolean;
}

// What an action answers when asked for changes only: the changed rows, or the whole grid where
// the rows are other subjects now (the filter, a removed subject).
export type ActAnswer = Omit<ActResult, 'grid'> & ({ grid: GridView } | { gridChanges: GridChanges });

export type OpenResult =
  | ({ loaded: true } & Loaded)
  | { loaded: false; needsStudent?: boolean; students?: StudentEntry[]; shown: ShownBox[] };

export type Answer = 'yes' | 'no' | 'cancel';

// One grid or footer action, as the API's kesta_act takes it.
export type Action =
  | { action: 'click'; column: CellColumn; fach: string }
  | { action: 'delete'; column: HalfYear | 'SF' | 'JG' | 'AF'; fach: string }
  | { action: 'pick'; column: 'SF' | 'JG'; fach: string; code: string }
  | { action: 'remove'; fach: string; answers: Answer[] }
  | { action: 'select'; fach: string }
  | { action: 'copy'; from: string; to: string }
  | { action: 'reset'; range: 'all' | 'q'; answers: Answer[] }
  | { action: 'scope'; value: string }
  | { action: 'filter'; on: boolean }
  | { action: 'undo' }
  | { action: 'redo' };

export interface ProposalChange {
  fach: string;
  column: CellColumn;
  before: string | null;
  after: string | null;
  text: string;
}

export interface Proposal {
  summary: string;
  repaired: boolean;
  errorsBefore: number;
  errorsAfter: number;
  timedOut: boolean;
  cancelled: boolean;
  plansTried: number;
  changes: ProposalChange[];
  remaining: Record<MessageGroup, string[]>;
}

export interface SuggestResult {
  proposal: Proposal;
  grid: GridView;
}

// The Abitur page (points of the qualification phase).
export interface AbiturColumn {
  key: string;
  title: string;
  group: string;
  width: number;
  intermediate: boolean;
  rightLine: boolean;
}

export interface AbiturCell {
  text: string;
  background: string;
  bold: boolean;
  red: boolean;
  editable: boolean;
  circle: boolean;
  locked: boolean;
}

export interface AbiturView {
  student: string;
  bllPunkte: string;
  zugelassen: boolean;
  editedRow: number;
  columns: AbiturColumn[];
  rows: { fach: string; cells: AbiturCell[] }[];
}

export interface AbiturEditResult {
  done: boolean;
  shown: ShownBox[];
  abitur: AbiturView;
}

export type AbiturEdit =
  | { edit: 'set'; fach: string; column: string; text: string }
  | { edit: 'submit' }
  | { edit: 'revert' }
  | { edit: 'unlock'; fach: string; column: string };

// The choice form as data, laid out by the print view.
export interface FormSubject {
  bezeichnung: string;
  fsBeginnJg: string;
  sprachenfolge: string;
  kursart: string[]; // six
  abiturFach: string;
}

export interface FormStudent {
  id: number;
  pruefOrdnung: string;
  klasse: string;
  nameVorname: string;
  zeitstempel: string;
  anzK: string[];
  anzS: string[];
  anzKSumme: string;
  anzSSumme: string;
  bemerkungen: string;
  infotext: string;
  infoMessages: string[];
  belegFehlerMsg: string;
  beratungslehrer: string;
  datumBeratung: string;
  studentSignature: string;
  subjects: FormSubject[];
}

export interface ChoiceForm {
  bezeichnung1: string;
  bezeichnung2: string;
  bezeichnung3: string;
  heading: string;
  counsellingText: string;
  parentSignature: boolean;
  printedAt: string;
  students: FormStudent[];
}

export interface SaveResult {
  name: string;
  size: number;
  bytes: Uint8Array;
}

export interface PackResult extends SaveResult {
  mail: { to: { name: string; address: string }[]; subject: string; text: string };
  shown: ShownBox[];
}
