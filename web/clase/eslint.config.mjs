// ESLint for the teacher's page: the recommended rules, ES modules in a browser.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    files: ['*.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: globals.browser },
    rules: { 'no-unused-vars': ['error', { args: 'after-used' }], eqeqeq: 'error', 'prefer-const': 'error' },
  },
];
