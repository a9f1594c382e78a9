// The floor under the renderer's resident memory in play: on the same phone profile, a page with
// nothing but a canvas of the game's size, filled anew every animation frame as the game's is (so it
// holds the canvas and the frames of it on their way to the screen, as the game's does).
import { launchPhone } from '../../tests/web/lib/browser.mjs';
import { rendererMemory } from './processMemory.mjs';

const page = (canvasWidth, canvasHeight) => `<!doctype html>
<meta name="viewport" content="width=device-width, initial-scale=1">
<body style="margin:0;background:#000;overflow:hidden">
<canvas id="bare" width="${canvasWidth}" height="${canvasHeight}" style="width:100vw;height:100vh;display:block"></canvas>
<script>
  const canvas = document.getElementById('bare');
  const ctx = canvas.getContext('2d', { alpha: false });
  let frame = 0;
  const draw = () => {
    ctx.fillStyle = frame++ % 2 ? '#204020' : '#203020';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    requestAnimationFrame(draw);
  };
  requestAnimationFrame(draw);
</script>`;

// The renderer's memory ({ residentMiB, peakMiB, anonMiB, fileMiB, sharedMiB }) after `seconds` of that page.
export async function bareCanvasMemory({ chromiumPath, pixelRatio, width, height, canvasWidth, canvasHeight, seconds = 3 }) {
  const phone = await launchPhone({ chromiumPath, pixelRatio, width, height });
  try {
    await phone.page.setContent(page(canvasWidth, canvasHeight));
    await phone.page.waitForTimeout(seconds * 1000);
    return rendererMemory(phone.profile);
  } finally {
    await phone.close();
  }
}
