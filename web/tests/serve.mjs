// A static server for the page's folder, as hosts serve it: on a loopback
// address only, on a port the system picks (printed as "port N"), with the
// right types and gzip for whatever compresses when the browser asks for it.
// Only files inside the folder are served; anything else is 404.
//
//   node web/tests/serve.mjs FOLDER
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const root = fs.realpathSync(process.argv[2] || '.');
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};
const COMPRESS = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.svg',
                          '.txt']);
const gzipped = new Map();  // path -> { mtime, bytes }

function file(urlPath) {
  let name;
  try {
    name = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (name.endsWith('/')) name += 'index.html';
  const full = path.resolve(root, '.' + path.posix.normalize('/' + name));
  if (full !== root && !full.startsWith(root + path.sep)) return null;
  try {
    const real = fs.realpathSync(full);
    if (!real.startsWith(root + path.sep)) return null;
    const stat = fs.statSync(real);
    return stat.isFile() ? { path: real, stat } : null;
  } catch {
    return null;
  }
}

const server = http.createServer((request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const found = file(request.url);
  if (!found) {
    response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
    return;
  }
  const extension = path.extname(found.path);
  const headers = { 'Content-Type': TYPES[extension] || 'application/octet-stream',
                    'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff',
                    Vary: 'Accept-Encoding' };
  let body = fs.readFileSync(found.path);
  if (COMPRESS.has(extension) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    const kept = gzipped.get(found.path);
    if (kept && kept.mtime === found.stat.mtimeMs) {
      body = kept.bytes;
    } else {
      body = zlib.gzipSync(body, { level: 9 });
      gzipped.set(found.path, { mtime: found.stat.mtimeMs, bytes: body });
    }
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
});
server.listen(0, '127.0.0.1', () => {
  console.log(`serving ${root} on 127.0.0.1 port ${server.address().port}`);
});
