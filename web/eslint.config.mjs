// ESLint's recommended rules over the page's modules (browser globals), its
// build tools (node's) and its tests (node's, and the browser's in the
// functions they hand to the page).
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['node_modules/**'] },
  js.configs.recommended,
  // The page's rooms stay small: no script over 400 lines, no function over 80.
  { files: ['*.js'], languageOptions: { sourceType: 'module', globals: globals.browser },
    rules: { 'max-lines': ['error', { max: 400 }],
             'max-lines-per-function': ['error', { max: 80 }] } },
  { files: ['**/*.mjs'], languageOptions: { sourceType: 'module', globals: globals.node } },
  { files: ['tests/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } } },
];
