import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { kitStyles } from './build/kitStyles.ts';
import { startScreen } from './build/startScreen.ts';

// The build lands in ../assets, which the host build compresses into the executable.
export default defineConfig({
  plugins: [react(), kitStyles(), startScreen()],
  base: '/',
  build: {
    outDir: '../assets',
    emptyOutDir: true,
    target: 'es2022',
    modulePreload: { polyfill: false },
    chunkSizeWarningLimit: 1500,
    rolldownOptions: {
      // Scripts made of ASCII only are kept by the script engine at one byte per character and read
      // faster; a single Chinese text in a chunk would make the whole chunk two bytes per character.
      output: { charset: 'ascii' },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**'],
    setupFiles: ['./test/setup.ts'],
    // Page tests drive whole dialogs through the kit; a busy two-core runner takes several
    // times longer than a desk machine, which is no fault of the code under test.
    testTimeout: 30_000,
  },
});
