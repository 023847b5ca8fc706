// Key-script tokens as real key events through the DevTools protocol
// (Input.dispatchKeyEvent): named keys with their code and key code, typed
// characters with key and text as a Russian or a Latin layout sends them.
const NAMED = {
  Enter: ['Enter', 'Enter', 13], Esc: ['Escape', 'Escape', 27],
  Backspace: ['Backspace', 'Backspace', 8], Tab: ['Tab', 'Tab', 9],
  Up: ['ArrowUp', 'ArrowUp', 38], Down: ['ArrowDown', 'ArrowDown', 40],
  Left: ['ArrowLeft', 'ArrowLeft', 37], Right: ['ArrowRight', 'ArrowRight', 39],
  Home: ['Home', 'Home', 36], End: ['End', 'End', 35], PgUp: ['PageUp', 'PageUp', 33],
  PgDn: ['PageDown', 'PageDown', 34], Ins: ['Insert', 'Insert', 45], Del: ['Delete', 'Delete', 46],
};
for (let i = 1; i <= 12; ++i) NAMED['F' + i] = ['F' + i, 'F' + i, 111 + i];

const LATIN = 'qwertyuiop[]asdfghjkl;\'zxcvbnm,.';
const CYRILLIC = 'йцукенгшщзхъфывапролджэячсмитьбю';
const CODES = ['KeyQ', 'KeyW', 'KeyE', 'KeyR', 'KeyT', 'KeyY', 'KeyU', 'KeyI', 'KeyO', 'KeyP',
               'BracketLeft', 'BracketRight', 'KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyG', 'KeyH',
               'KeyJ', 'KeyK', 'KeyL', 'Semicolon', 'Quote', 'KeyZ', 'KeyX', 'KeyC', 'KeyV',
               'KeyB', 'KeyN', 'KeyM', 'Comma', 'Period'];
const SYMBOLS = {'+': ['Equal', true], '-': ['Minus', false], '*': ['Digit8', true],
                 '/': ['Slash', false], '=': ['Equal', false], ' ': ['Space', false]};

function typedEvent(ch) {
  const lower = ch.toLowerCase();
  let code = '', shift = ch !== lower;
  if (/[0-9]/.test(ch)) code = 'Digit' + ch;
  else if (CYRILLIC.includes(lower)) code = CODES[CYRILLIC.indexOf(lower)];
  else if (LATIN.includes(lower)) code = CODES[LATIN.indexOf(lower)];
  else if (SYMBOLS[ch]) [code, shift] = SYMBOLS[ch];
  const vk = code.startsWith('Key') ? code.charCodeAt(3) : code.startsWith('Digit') ? code.charCodeAt(5) : 0;
  return {type: 'keyDown', key: ch, code, text: ch, unmodifiedText: ch, windowsVirtualKeyCode: vk,
          modifiers: shift ? 8 : 0};
}

// The key events of one token, each as [down, up].
export function eventsOf(token) {
  if (token.startsWith('"')) return [...token.slice(1, -1)].map(ch => typedEvent(ch));
  const alt = /^Alt\+([A-Z])$/i.exec(token);
  if (alt) {
    const letter = alt[1].toUpperCase();
    return [{type: 'rawKeyDown', key: letter.toLowerCase(), code: 'Key' + letter,
             windowsVirtualKeyCode: letter.charCodeAt(0), modifiers: 1}];
  }
  const named = NAMED[token];
  if (!named) throw new Error('no key event for ' + token);
  const [key, code, vk] = named;
  return [{type: 'rawKeyDown', key, code, windowsVirtualKeyCode: vk, modifiers: 0}];
}

export async function press(cdp, token) {
  for (const down of eventsOf(token)) {
    await cdp.send('Input.dispatchKeyEvent', down);
    const {type, text, unmodifiedText, ...rest} = down;
    await cdp.send('Input.dispatchKeyEvent', {...rest, type: 'keyUp'});
  }
}
