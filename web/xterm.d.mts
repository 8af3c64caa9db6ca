// The terminal's ES module (xterm.mjs, copied beside the page from the npm
// package) has the package's own typings.
export * from '@xterm/xterm';
