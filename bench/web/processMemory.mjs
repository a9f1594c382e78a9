// The resident memory of a page's renderer process, read from the OS by its PID (Linux /proc): the
// renderers of the browser started with a profile folder are the `--type=renderer` processes below
// the process whose command line names that folder; the page's is the largest of them.
import fs from 'node:fs';

const read = (file) => { try { return fs.readFileSync(file, 'utf8'); } catch { return ''; } };
// Chromium rewrites its processes' command lines into one line: the arguments are searched as text.
const commandLine = (pid) => read(`/proc/${pid}/cmdline`).replace(/\0/g, ' ');
const parentOf = (pid) => Number(/^PPid:\s+(\d+)/m.exec(read(`/proc/${pid}/status`))?.[1] ?? 0);
// Kilobytes of a field of /proc/PID/status ("VmRSS", "VmHWM"), in MiB.
const statusMiB = (pid, field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(read(`/proc/${pid}/status`))?.[1] ?? NaN) / 1024;

function belongsTo(pid, profile) {
  for (let p = pid, hops = 0; p > 1 && hops < 8; p = parentOf(p), ++hops) {
    if (commandLine(p).includes(profile)) return true;
  }
  return false;
}

// What the resident memory is made of: pages of the renderer's own (anonymous: the heaps, decoded
// pictures, canvases), pages of files (the browser's program and libraries, mostly shared with its
// other processes) and shared memory (a canvas's frames on their way to the compositor).
export function residentShares(pid) {
  return { anonMiB: statusMiB(pid, 'RssAnon'), fileMiB: statusMiB(pid, 'RssFile'), sharedMiB: statusMiB(pid, 'RssShmem') };
}

// { pid, residentMiB, peakMiB, anonMiB, fileMiB, sharedMiB } of the largest renderer of that browser, or null.
export function rendererMemory(profile) {
  let best = null;
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const pid = Number(name);
    if (!commandLine(pid).includes(' --type=renderer ') || !belongsTo(pid, profile)) continue;
    const residentMiB = statusMiB(pid, 'VmRSS');
    if (!best || residentMiB > best.residentMiB) best = { pid, residentMiB, peakMiB: statusMiB(pid, 'VmHWM'), ...residentShares(pid) };
  }
  return best;
}
