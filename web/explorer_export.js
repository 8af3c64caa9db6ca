// A drawing of the explorer downloaded: the SVG itself, or a PNG drawn from
// it at twice its size.
import { downloadBlob } from './download.js';
import { svgText } from './svg.js';

/**
 * @param {SVGSVGElement} svg
 * @param {string} name the file's name without its extension
 */
export function exportSvg(svg, name) {
  downloadBlob(name + '.svg', new Blob([svgText(svg)], { type: 'image/svg+xml' }));
}

/**
 * @param {SVGSVGElement} svg
 * @param {string} name the file's name without its extension
 */
export function exportPng(svg, name) {
  const box = svg.viewBox.baseVal;
  const image = new Image();
  const url = URL.createObjectURL(new Blob([svgText(svg)], { type: 'image/svg+xml' }));
  image.onload = () => {
    const canvas = document.createElement('canvas');
    canvas.width = box.width * 2;
    canvas.height = box.height * 2;
    const g = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
    g.scale(2, 2);
    g.drawImage(image, 0, 0);
    URL.revokeObjectURL(url);
    canvas.toBlob((blob) => { if (blob) downloadBlob(name + '.png', blob); }, 'image/png');
  };
  image.src = url;
}
