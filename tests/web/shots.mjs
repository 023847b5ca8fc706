// The program's shots (indexed PNGs): their frame buffer and palette, and
// the RGBA bytes a canvas holds.
import {readFileSync} from 'node:fs';
import {inflateSync} from 'node:zlib';

// {pixels: one palette index per pixel, palette: 8-bit r, g, b triples}
export function readShot(png) {
  const bytes = typeof png === 'string' ? readFileSync(png) : png;
  let width = 0, height = 0, palette = null;
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 3) throw new Error('not an 8-bit indexed PNG');
    } else if (type === 'PLTE') {
      palette = data;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const pixels = new Uint8Array(width * height);
  let previous = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const row = Uint8Array.from(raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1)));
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? row[x - 1] : 0, b = previous[x], c = x > 0 ? previous[x - 1] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c];
      row[x] = (row[x] + predictor[filter]) & 0xFF;
      pixels[y * width + x] = row[x];
    }
    previous = row;
  }
  return {pixels, palette: Uint8Array.from(palette)};
}

export function shotRgba(png) {
  const {pixels, palette} = readShot(png);
  const rgba = new Uint8Array(pixels.length * 4);
  for (let i = 0; i < pixels.length; ++i) {
    for (let k = 0; k < 3; ++k) rgba[i * 4 + k] = palette[pixels[i] * 3 + k];
    rgba[i * 4 + 3] = 255;
  }
  return rgba;
}
