// Headless Chromium for the browser tests: a phone-sized page with a touch screen in a profile of its
// own, and the page's console errors and uncaught exceptions collected (any of them fails a test).
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// The flags keep Chromium from reaching out (updates, sync, QUIC) and from needing a GPU.
export const chromiumFlags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

// Resolves to { context, page, problems, close, profile }; close() shuts Chromium and removes the
// profile (its folder, by which the browser's processes can be told from others').
export async function launchPhone({ chromiumPath, pixelRatio = 2, width = 390, height = 844, options = {} }) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'snake-web-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: chromiumFlags,
    viewport: { width, height },
    deviceScaleFactor: pixelRatio,
    isMobile: true,
    hasTouch: true,
    locale: 'en-US',
    ...options,
  });
  const page = context.pages()[0] ?? await context.newPage();
  const problems = collectProblems(page);
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, page, problems, close, profile };
}

// Every console error and uncaught exception of the page, as lines, in the returned array.
export function collectProblems(page, problems = []) {
  page.on('console', (message) => { if (message.type() === 'error') problems.push(`console error: ${message.text()}`); });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  return problems;
}
