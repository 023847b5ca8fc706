// A pupil's name as the class table compares and sorts it: typed by the
// pupil or written in a class list.
// @ts-check

// One pupil whatever the case, ё or е, the spaces and the order of the
// words («Иванова Маша» from the class list is «Маша Иванова» typed).
export const wordsOf = name => name.normalize('NFC').toLowerCase().replace(/ё/g, 'е').trim().split(/\s+/);
export const foldName = name => wordsOf(name).sort().join(' ');
// Sorted by surname: a class list writes «Фамилия Имя», so a name as the
// list writes it (or ending in an initial) sorts by its first word; any
// other by its last word, as a pupil types «Имя Фамилия».
export function sortName(name, roster) {
  const words = wordsOf(name);
  // «Яковлева А.»: an initial is no surname.
  if (roster.has(words.join(' ')) || words.length < 2 || /^.\.$/.test(words.at(-1))) return words.join(' ');
  return [words.at(-1), ...words.slice(0, -1)].join(' ');
}
