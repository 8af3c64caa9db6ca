// ESLint's recommended rules over the page's modules and the teacher's page's
// (clase/), with the browser's globals, its build tools (node's) and its tests
// (node's, and the browser's in the functions they hand to the page).
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['node_modules/**'] },
  js.configs.recommended,
  // The pages' rooms stay small: no script over 400 lines, no function over 80.
  { files: ['*.js', 'clase/*.js'], languageOptions: { sourceType: 'module', globals: globals.browser },
    rules: { 'max-lines': ['error', { max: 400 }],
             'max-lines-per-function': ['error', { max: 80 }],
             eqeqeq: 'error', 'prefer-const': 'error' } },
  { files: ['**/*.mjs'], languageOptions: { sourceType: 'module', globals: globals.node } },
  { files: ['tests/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } } },
];
