// Scripted plays for the web tests: the menu, one play of each exercise and
// the ways out. A step presses keys (key-script tokens: names, or "text"
// typed character by character), lets `wait` ticks pass and names a shot.
// The same steps become a key script for the native program; a play's args
// go to the native program, its query to the page's address.
export const PLAYS = [
  {name: 'menu', steps: [
    {shot: 'menu'},
    {keys: ['Down'], wait: 3, shot: 'down'},
    {keys: ['Up', 'Up'], wait: 3, shot: 'wrapped'},
    {keys: ['Esc'], wait: 3},
  ], exit: 0},
  {name: 'part1', steps: [
    {keys: ['Enter'], wait: 10, shot: 'open'},
    {keys: ['"1"'], wait: 3, shot: 'typed'},
    {keys: ['Esc'], wait: 10, shot: 'left'},
    {keys: ['F10'], wait: 3},
  ], exit: 0},
  {name: 'part2', steps: [
    {keys: ['Down', 'Enter'], wait: 10, shot: 'open'},
    {keys: ['"1Я"'], wait: 3, shot: 'typed'},
    {keys: ['Backspace'], wait: 3, shot: 'erased'},
    {keys: ['F1'], wait: 40, shot: 'hint'},
    {keys: ['Esc'], wait: 10, shot: 'left'},
    {keys: ['Esc'], wait: 10, shot: 'menu'},
    {keys: ['Esc'], wait: 3},
  ], exit: 0},
  {name: 'part3', steps: [
    {keys: ['Down', 'Down', 'Enter'], wait: 10, shot: 'open'},
    {keys: ['Down'], wait: 3, shot: 'moved'},
    {keys: ['"2"'], wait: 60, shot: 'answered'},
    {keys: ['Esc'], wait: 10, shot: 'left'},
    {keys: ['Esc'], wait: 10, shot: 'menu'},
    {keys: ['Esc'], wait: 3},
  ], exit: 0},
  {name: 'part4', steps: [
    {keys: ['Down', 'Down', 'Down', 'Enter'], wait: 10, shot: 'open'},
    {keys: ['F1'], wait: 60, shot: 'hint'},
    {keys: ['Esc'], wait: 10, shot: 'left'},
    {keys: ['Esc'], wait: 10, shot: 'menu'},
    {keys: ['Esc'], wait: 3},
  ], exit: 0},
  {name: 'part5', steps: [
    {keys: ['Up', 'Up', 'Up', 'Enter'], wait: 10, shot: 'open'},
    {keys: ['"1"'], wait: 5, shot: 'one'},
    {keys: ['Backspace'], wait: 5, shot: 'undone'},
    {keys: ['Esc'], wait: 10, shot: 'left'},
    {keys: ['Esc'], wait: 3},
  ], exit: 0},
  {name: 'part6', steps: [
    {keys: ['Up', 'Up', 'Enter'], wait: 10, shot: 'open'},
    {keys: ['"5+"'], wait: 3, shot: 'typed'},
    {keys: ['Esc'], wait: 10, shot: 'left'},
    {keys: ['Down', 'Enter'], wait: 3},
  ], exit: 0},
  // The name as typed in the page: the key's character, both cases and layouts.
  {name: 'name', query: 'ask-name', args: ['--ask-name'], steps: [
    {wait: 3, shot: 'asked'},
    {keys: ['"Маша Ivanova"'], wait: 3, shot: 'typed'},
    {keys: ['Backspace'], wait: 3, shot: 'erased'},
    {keys: ['Enter'], wait: 5, shot: 'menu'},
    {keys: ['Esc'], wait: 3},
  ], exit: 0},
];

export const CLOCK = '12:00:00';

export function scriptOf(play) {
  return play.steps
      .map(s => [...(s.keys || []), `wait ${s.wait || 0}`, s.shot ? `shot ${s.shot}` : '']
                    .join(' '))
      .join('\n') + '\n';
}
