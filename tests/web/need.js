// require() of an npm package installed beside the calling script (tests/web/setup.sh), with
// the fix in the message when it is missing.
"use strict";
const path = require("path");

module.exports = function need(name, setup = "tests/web/setup.sh", from = __dirname) {
  let file;
  try {
    file = require.resolve(name, { paths: [from] });
  } catch (e) {
    console.error(`${name} is not installed in ${path.relative(process.cwd(), from) || "."}: ` +
                  `run ${setup} once (it installs the pinned npm packages)`);
    process.exit(1);
  }
  return require(file);
};
