// The names that the classic scripts bundled with the modules still read
// from globalThis: the page's results (page_results.js), the platform's side
// (scorm.js) and the worksheets (worksheets.js).
// @ts-check
import {EXERCISES} from 'algo-exercises';

import * as journal from '../journal.js';
import * as files from '../program_files.js';

globalThis.AlgoExercises = EXERCISES;
globalThis.AlgoJournal = journal;
globalThis.algoProgram = files;
