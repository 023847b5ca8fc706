// The zlib calls the program makes to write shots, answered by node's zlib
// (see web/zlib.cmake). In a page, where no shot is written, they report
// failure.
mergeInto(LibraryManager.library, {
  $algoNodeZlib: function() {
    return typeof process === 'object' && process.versions && process.versions.node
        ? require('zlib') : null;
  },
  crc32__deps: ['$algoNodeZlib'],
  crc32: function(crc, buf, len) {
    const zlib = algoNodeZlib();
    return zlib ? zlib.crc32(HEAPU8.subarray(buf, buf + len), crc >>> 0) : 0;
  },
  compressBound: function(sourceLen) {
    return sourceLen + (sourceLen >>> 12) + (sourceLen >>> 14) + (sourceLen >>> 25) + 13;
  },
  compress2__deps: ['$algoNodeZlib'],
  compress2: function(dest, destLen, source, sourceLen, level) {
    const zlib = algoNodeZlib();
    if (!zlib) return -1;  // Z_ERRNO
    const packed = zlib.deflateSync(HEAPU8.subarray(source, source + sourceLen), {level});
    if (packed.length > HEAPU32[destLen >> 2]) return -5;  // Z_BUF_ERROR
    HEAPU8.set(packed, dest);
    HEAPU32[destLen >> 2] = packed.length;
    return 0;  // Z_OK
  },
});
