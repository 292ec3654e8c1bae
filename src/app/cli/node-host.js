// The host side of kesta-cli.js under node, put before the generated code (emcc --pre-js).
// The module reads its .wasm through fs (node's fetch cannot load a file path), sees the
// process's environment like the native program does, and derives file keys with node's crypto.
(function () {
  var fs = require('fs');
  var path = require('path');
  var crypto = require('crypto');
  var script = typeof __filename != 'undefined' ? __filename : process.argv[1];
  Module['wasmBinary'] = fs.readFileSync(path.join(path.dirname(script), path.basename(script, '.js') + '.wasm'));
  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    for (var name in process.env) ENV[name] = process.env[name];
  });
  // KESTA_ENGINE_KEY_DERIVATION leaves the derivation to the engine (for comparing the two).
  if (!process.env.KESTA_ENGINE_KEY_DERIVATION) {
    Module['kestaDeriveKey'] = function (password, salt, iterations, keyBytes) {
      return crypto.pbkdf2Sync(password, salt, iterations, keyBytes, 'sha1');
    };
  }
})();
