// Runs every *.test.mjs under web/tests (or those whose path contains one of
// the arguments) one file at a time with node's test runner, each file under a
// time limit; prints pass or fail per file and exits non-zero on any failure.
import { spawn } from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const testsRoot = path.dirname(fileURLToPath(import.meta.url));
const fileLimitMs = Number(process.env.WEB_TEST_FILE_TIMEOUT_MS ?? 180000);

async function findTests(folder) {
  const found = [];
  for (const entry of await fs.readdir(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory() && entry.name !== 'node_modules') found.push(...(await findTests(full)));
    else if (entry.isFile() && entry.name.endsWith('.test.mjs')) found.push(full);
  }
  return found.sort();
}

// Each file runs with a temporary folder of its own (the browser profiles go
// there) that is removed afterwards. Over the limit, the file gets SIGTERM,
// on which puppeteer closes the browsers it started, then SIGKILL.
async function runFile(file) {
  const tmp = await fs.mkdtemp(path.join(os.tmpdir(), 'zampo-web-test-'));
  const result = await new Promise((resolve) => {
    const child = spawn(process.execPath, ['--test', '--test-reporter=tap', file], {
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
      env: { ...process.env, TMPDIR: tmp },
    });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    let timedOut = false;
    const stop = (signal) => {
      try {
        process.kill(-child.pid, signal);
      } catch {
        // already gone
      }
    };
    const timer = setTimeout(() => {
      timedOut = true;
      stop('SIGTERM');
      setTimeout(() => stop('SIGKILL'), 3000).unref();
    }, fileLimitMs);
    child.on('close', (code) => {
      clearTimeout(timer);
      resolve({ ok: code === 0 && !timedOut, timedOut, output });
    });
  });
  await fs.rm(tmp, { recursive: true, force: true });
  return result;
}

const filters = process.argv.slice(2);
const files = (await findTests(testsRoot)).filter(
  (file) => filters.length === 0 || filters.some((f) => path.relative(testsRoot, file).includes(f)),
);
if (files.length === 0) {
  console.error(`no test files match ${filters.join(' ')}`);
  process.exit(1);
}
let failed = 0;
for (const file of files) {
  const name = path.relative(testsRoot, file);
  const started = Date.now();
  const result = await runFile(file);
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  if (result.ok) {
    console.log(`pass  ${name}  (${seconds} s)`);
  } else {
    failed += 1;
    console.log(`FAIL  ${name}  (${seconds} s${result.timedOut ? `, over the ${fileLimitMs / 1000} s limit` : ''})`);
    console.log(result.output.replace(/^/gm, '      '));
  }
}
console.log(`${files.length - failed} of ${files.length} test files passed`);
process.exit(failed === 0 ? 0 : 1);
