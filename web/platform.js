// The SCORM packages' own script (scorm_package.cmake puts it before the
// page's): the platform's side for the page's results, which a visit of the
// site goes without.
// @ts-check
import * as scorm from './scorm.js';

globalThis.AlgoScorm = scorm;
