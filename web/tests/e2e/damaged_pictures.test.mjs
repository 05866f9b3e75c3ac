// A missing or damaged picture gives its message on the page, over the
// launcher, and PLAY keeps the launcher up rather than a device without pictures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { until } from './device_page.mjs';

const cases = [
  { name: 'a missing bitmap', path: '/pictures/Im_Albero.bmp', answer: { status: 404, body: 'not found' }, text: 'Missing picture pictures/Im_Albero.bmp' },
  {
    name: 'a photograph that is not a JPEG',
    path: '/pictures/Puls_Hit.jpg',
    answer: { body: Buffer.from('GIF89a not a photograph') },
    text: 'Cannot decode pictures/Puls_Hit.jpg: Not a JPEG file: starts with 0x47 0x49',
  },
];

for (const c of cases) {
  test(`${c.name}: the message on the page, and no device`, { timeout: 60000 }, async () => {
    await withPage({ files: { [c.path]: c.answer } }, async ({ page, server }) => {
      await page.goto(`${server.url}/`);
      const texts = () => page.$$eval('.message-box .message-text', (ps) => ps.map((p) => p.textContent));
      assert.deepEqual(await until(async () => (await texts()).length && texts(), 15000, 'the message'), [c.text]);
      await page.click('.message-box .message-ok');
      await page.evaluate(() => {
        const list = document.querySelector('.launcher select');
        list.selectedIndex = list.options.length - 1;
        list.dispatchEvent(new Event('change'));
      });
      await page.click('.launcher .Puls_Play');
      assert.deepEqual(await until(async () => (await texts()).length && texts(), 5000, 'the message again'), [c.text]);
      assert.equal(await page.$eval('#device', (canvas) => canvas.hidden), true);
      assert.notEqual(await page.$('.launcher'), null);
    });
  });
}
