// What the pages' modules take from outside them: the program's tables (the
// build's exercises.js and journal_table.js, by tools/exercise_table and
// tools/journal_table) and the names the program's glue and pages share on
// globalThis.

declare module 'algo-exercises' {
  export interface Exercise {
    id: string;
    n: number;
    caption: string;
    stages: number;
    stageWord: string;
  }
  export const EXERCISES: readonly Exercise[];
}

declare module 'algo-journal' {
  export const COLUMNS: readonly string[];
  export const SEPARATOR: string;
  export const LINE_END: string;
  export const NO_NAME: string;
  export const STATUS: Readonly<Record<string, string>>;
  export const QUOTED_WHEN: string;
  export const VALUE_FIRST: string;
  export const NUMBER_LEAD: string;
  export const TRUTH_WORDS: readonly string[];
}

declare var createAlgo: (settings: object) => Promise<any>;
declare var ALGO_EMBEDDED: {wasm: string, res: string} | undefined;
declare var ALGO_WORKSHEET_DATA: any;
declare var algoReport: (text: string) => void;
declare var AlgoClass: {report(text: string): void, device(): string} | undefined;
// The SCORM packages' platform.js, for the page's results.
declare var AlgoScorm: typeof import('./scorm.js') | undefined;
