// The zlib calls the program and the build tools make to write PNGs (see
// web/zlib.cmake): under node, where the tools always run, they go to node's
// zlib; in a page (the worksheets take their shots in memory) the data is
// stored unpacked in zlib's format, which every PNG reader takes.
mergeInto(LibraryManager.library, {
  $algoNodeZlib: function() {
    return typeof process === 'object' && process.versions && process.versions.node
        ? require('zlib') : null;
  },
  $algoCrcTable: function() {
    if (!algoCrcTable.table) {
      const table = new Uint32Array(256);
      for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
      }
      algoCrcTable.table = table;
    }
    return algoCrcTable.table;
  },
  crc32__deps: ['$algoNodeZlib', '$algoCrcTable'],
  crc32: function(crc, buf, len) {
    const bytes = HEAPU8.subarray(buf, buf + len);
    const zlib = algoNodeZlib();
    if (zlib) return zlib.crc32(bytes, crc >>> 0);
    const table = algoCrcTable();
    let c = ~crc >>> 0;
    for (let i = 0; i < bytes.length; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return ~c >>> 0;
  },
  compressBound: function(sourceLen) {
    return sourceLen + (sourceLen >>> 12) + (sourceLen >>> 14) + (sourceLen >>> 25) + 13;
  },
  compress2__deps: ['$algoNodeZlib'],
  compress2: function(dest, destLen, source, sourceLen, level) {
    const input = HEAPU8.subarray(source, source + sourceLen);
    const zlib = algoNodeZlib();
    let packed;
    if (zlib) {
      packed = zlib.deflateSync(input, {level});
    } else {
      // Stored blocks of at most 65535 bytes between the header and Adler-32.
      const blocks = Math.max(1, Math.ceil(sourceLen / 65535));
      packed = new Uint8Array(2 + blocks * 5 + sourceLen + 4);
      packed[0] = 0x78;
      packed[1] = 0x01;
      let at = 2;
      for (let b = 0; b < blocks; ++b) {
        const from = b * 65535, size = Math.min(65535, sourceLen - from);
        packed[at] = b + 1 === blocks ? 1 : 0;
        packed[at + 1] = size & 0xFF;
        packed[at + 2] = size >>> 8;
        packed[at + 3] = ~size & 0xFF;
        packed[at + 4] = (~size >>> 8) & 0xFF;
        packed.set(input.subarray(from, from + size), at + 5);
        at += 5 + size;
      }
      let a = 1, s = 0;
      for (let i = 0; i < sourceLen; ++i) {
        a = (a + input[i]) % 65521;
        s = (s + a) % 65521;
      }
      const adler = ((s << 16) | a) >>> 0;
      packed.set([adler >>> 24, (adler >>> 16) & 0xFF, (adler >>> 8) & 0xFF, adler & 0xFF], at);
    }
    if (packed.length > HEAPU32[destLen >> 2]) return -5;  // Z_BUF_ERROR
    HEAPU8.set(packed, dest);
    HEAPU32[destLen >> 2] = packed.length;
    return 0;  // Z_OK
  },
});
