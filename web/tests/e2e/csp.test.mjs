// The page's Content-Security-Policy is in force: nothing from another
// origin, no eval, while the engine's WebAssembly runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage } from './device_page.mjs';

test('outside fetches, images and scripts and eval are refused; the engine runs', { timeout: 30000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    const outcome = await page.evaluate(async () => {
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.effectiveDirective));
      const attempt = async (fn) => {
        try {
          await fn();
          return 'allowed';
        } catch {
          return 'refused';
        }
      };
      const load = (element) =>
        new Promise((resolve, reject) => {
          element.onload = resolve;
          element.onerror = reject;
          document.body.append(element);
        });
      const result = {
        fetch: await attempt(() => fetch('http://127.0.0.2:9/x')),
        image: await attempt(() => load(Object.assign(new Image(), { src: 'http://127.0.0.2:9/x.png' }))),
        script: await attempt(() => load(Object.assign(document.createElement('script'), { src: 'http://127.0.0.2:9/x.js' }))),
        eval: await attempt(() => eval('1')),
        engine: window.zampo.engine.state().gameMode,
      };
      await new Promise((resolve) => setTimeout(resolve, 100));
      result.violations = [...new Set(violations)].sort();
      return result;
    });
    assert.deepEqual(outcome, {
      fetch: 'refused',
      image: 'refused',
      script: 'refused',
      eval: 'refused',
      engine: 3,
      violations: ['connect-src', 'img-src', 'script-src', 'script-src-elem'],
    });
  });
});
