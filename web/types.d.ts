// What the pages' modules take from outside them: the program's table of
// exercises (the build's exercises.js, tools/exercise_table) and the names
// the program's glue and pages share on globalThis.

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

declare var createAlgo: (settings: object) => Promise<any>;
declare var ALGO_EMBEDDED: {wasm: string, res: string} | undefined;
declare var ALGO_WORKSHEET_DATA: any;
declare var algoReport: (text: string) => void;
declare var AlgoClass: {report(text: string): void, device(): string} | undefined;
declare var AlgoResults: {arguments(): string[], ended(): void, platform: any};
declare var AlgoExercises: readonly import('algo-exercises').Exercise[];
declare var AlgoJournal: typeof import('./journal.js');
declare var AlgoScorm: any;
declare var algoProgram: typeof import('./program_files.js');
