#!/usr/bin/env python3
"""Lays out the browser build as a site to publish: exactly the files a static host serves.

    site.py --build BUILD_WEB --source ROOT --font FONT.ttf --out SITE [--name NAME] [--short-name NAME]

Every file but index.html, the service worker and the operator's files (settings.json) gets its
content hash in its name, so a host may cache it for ever. The app bundle (Res/ and Fonts/1.ttf) becomes one file per bundle file: the logo
first, the rest while the logo shows, and dense art variants ("@2x", "@4x", ...) only when a screen asks
for one. Pictures are palette-quantised where that keeps them looking the same, the font is cut down to
the glyphs the game can show, and every file that compresses is also written as .gz (and .br).
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The bundle's folder inside the program's file system (the web backend's bundleDir).
BUNDLE_ROOT = '/bundle'
# The logo scene's picture, which comes with the program; everything else streams in behind it.
BOOT_FILES = ('Res/Logo/logo.png',)
# "head@4x.png": a dense variant of "head.png", fetched only by a screen that draws it.
VARIANT = re.compile(r'^(?P<base>.+)@(?P<density>[0-9]+)x(?P<ext>\.[A-Za-z0-9]+)$')
COMPRESSIBLE = {'.html', '.js', '.wasm', '.json', '.webmanifest', '.csv', '.ttf', '.svg', '.txt'}
# pngquant's quality floor (0-100): a picture it cannot quantise this well keeps all its colours.
QUALITY = '80-100'
# Below this size a picture keeps all its colours: a palette would save a few kilobytes, and on a
# small sheet packed with frames its error shows the most.
SMALLEST_QUANTISED = 32 * 1024


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:10]


def hashed_name(rel, data):
    stem, ext = os.path.splitext(rel)
    return f'{stem}.{content_hash(data)}{ext}'


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def bundle_files(source):
    """The app bundle's files below Res/, as bundle-relative paths, regular files only."""
    found = []
    res = os.path.join(source, 'Res')
    for folder, dirs, files in os.walk(res):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                found.append(os.path.relpath(path, source).replace(os.sep, '/'))
    return found


def png_size(data):
    """Width and height from a PNG's header (the IHDR chunk follows the 8-byte signature)."""
    if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        raise ValueError('not a PNG picture')
    return int.from_bytes(data[16:20], 'big'), int.from_bytes(data[20:24], 'big')


def quantise(data, cache_dir):
    """The picture as a palette PNG where that looks the same, else the picture itself. Results are
    kept in cache_dir by the picture's hash: quantising the dense art takes a while."""
    if len(data) < SMALLEST_QUANTISED:
        return data
    key = hashlib.sha256((QUALITY + ':').encode() + data).hexdigest()
    cached = os.path.join(cache_dir, key + '.png')
    if os.path.exists(cached):
        return read(cached)
    result = data
    if shutil.which('pngquant'):
        done = subprocess.run(['pngquant', '--quality=' + QUALITY, '--speed=1', '--strip', '-'],
                              input=data, capture_output=True)
        # Exit 99: the quality floor could not be met, and the picture keeps its colours.
        if done.returncode == 0 and len(done.stdout) < len(data):
            result = done.stdout
    write(cached, result)
    return result


def shown_text(source):
    """Every character the game can show: the text table's, printable ASCII (digits, the HUD's signs,
    the fixed English labels) and the space."""
    chars = set(chr(c) for c in range(0x20, 0x7f))
    with open(os.path.join(source, 'Res', 'script-1.csv'), encoding='utf-8') as f:
        chars.update(f.read())
    return ''.join(sorted(c for c in chars if c.isprintable()))


def subset_font(font_path, text):
    from fontTools import subset
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.notdef_outline = True
    font = subset.load_font(font_path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, 'font.ttf')
        subset.save_font(font, out, options)
        return read(out)


def compress(path):
    """Writes path.gz and path.br beside a compressible file where they are smaller."""
    if os.path.splitext(path)[1] not in COMPRESSIBLE:
        return
    data = read(path)
    packed = gzip.compress(data, compresslevel=9, mtime=0)
    if len(packed) < len(data) * 0.95:
        write(path + '.gz', packed)
    if shutil.which('brotli'):
        subprocess.run(['brotli', '-q', '11', '-f', '-o', path + '.br', path], check=True)
        if os.path.getsize(path + '.br') >= len(data) * 0.95:
            os.remove(path + '.br')


def icon_entries(source):
    icons = [('icon-192.png', '192x192', 'any'), ('icon-512.png', '512x512', 'any'),
             ('icon-maskable-512.png', '512x512', 'maskable')]
    return [(os.path.join(source, 'packaging', 'web', name), size, purpose) for name, size, purpose in icons]


def build(args):
    out = os.path.abspath(args.out)
    work = out + '.new'
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    cache_dir = os.path.join(os.path.dirname(out), 'site-cache')
    os.makedirs(cache_dir, exist_ok=True)
    precache = []   # what the first visit fetches: the service worker keeps it all
    lazy = []       # dense variants, fetched and kept when a screen uses them

    def publish(rel, data, keep=True):
        name = hashed_name(rel, data)
        write(os.path.join(work, name), data)
        if keep:
            precache.append(name)
        return name

    # The app bundle, file by file.
    bundle = {}
    for rel in bundle_files(args.source):
        data = read(os.path.join(args.source, rel))
        if rel.endswith('.png'):
            data = quantise(data, cache_dir)
        entry = {}
        match = VARIANT.match(rel)
        if match:
            entry['lazy'] = True
            entry['density'] = int(match['density'])
            entry['base'] = BUNDLE_ROOT + '/' + match['base'] + match['ext']
        if rel.endswith('.png'):
            entry['size'] = list(png_size(data))
        if rel in BOOT_FILES:
            entry['boot'] = True
        entry['url'] = publish(rel, data, keep=not match)
        if match:
            lazy.append(entry['url'])
        bundle[BUNDLE_ROOT + '/' + rel] = entry
    font = subset_font(args.font, shown_text(args.source))
    bundle[BUNDLE_ROOT + '/Fonts/1.ttf'] = {'url': publish('Fonts/1.ttf', font)}

    # The program.
    program = {}
    for name in ('index.js', 'index.wasm'):
        program[name] = publish(name, read(os.path.join(args.build, name)))

    # The web app manifest and its icons (drawn by the asset generator).
    # Only the page's own icon is kept for offline use: the browser keeps an installed app's icons.
    icons = []
    for path, size, purpose in icon_entries(args.source):
        picture = quantise(read(path), cache_dir)
        icons.append({'src': publish('icons/' + os.path.basename(path), picture, keep=not icons),
                      'sizes': size, 'type': 'image/png', 'purpose': purpose})
    touch_icon = publish('icons/apple-touch-icon.png', quantise(read(os.path.join(
        args.source, 'packaging', 'web', 'apple-touch-icon.png')), cache_dir), keep=False)
    manifest = {
        'id': './', 'name': args.name, 'short_name': args.short_name, 'start_url': './', 'scope': './',
        'display': 'fullscreen', 'orientation': 'portrait',
        # The logo screen, the first the game shows, is black.
        'theme_color': args.colour, 'background_color': args.colour,
        'icons': icons,
    }
    manifest_url = publish('manifest.webmanifest', json.dumps(manifest, indent=1).encode())

    # The page: the site's index of files, the logo first, then the program, asked for once the logo
    # is on the screen (start.js).
    site_index = {'build': '', 'program': program, 'bundle': bundle}
    boot = [e['url'] for e in bundle.values() if e.get('boot')]
    hints = [f'<link rel="manifest" href="{manifest_url}">',
             f'<link rel="icon" href="{icons[0]["src"]}" sizes="192x192">',
             f'<link rel="apple-touch-icon" href="{touch_icon}">']
    # The boot files are the page's pictures (the logo): preloaded as what the page asks for them as.
    hints += [f'<link rel="preload" href="{url}" as="image" crossorigin>' for url in boot]
    page = read(os.path.join(args.build, 'index.html')).decode()
    starter = read(os.path.join(args.source, 'app', 'web', 'start.js')).decode()
    worker = read(os.path.join(args.source, 'app', 'web', 'sw.js')).decode()
    build_id = content_hash(json.dumps([site_index, hints, page, starter, worker], sort_keys=True).encode())
    site_index['build'] = build_id
    page = page.replace('<!-- site -->', '\n'.join(hints))
    page = page.replace('__LOGO__', bundle[BUNDLE_ROOT + '/' + BOOT_FILES[0]]['url'])
    script = (f'<script>var snakeSite = {json.dumps(site_index, separators=(",", ":"))};</script>\n'
              f'<script>{starter.replace("__PROGRAM__", json.dumps(program))}</script>')
    page, count = re.subn(r'<script[^>]*src="index\.js"[^>]*></script>', lambda m: script, page)
    if count != 1:
        sys.exit('site.py: index.html has no script tag for index.js')
    write(os.path.join(work, 'index.html'), page.encode())

    # The service worker, with this build's lists.
    worker = worker.replace('__BUILD__', json.dumps(build_id))
    worker = worker.replace('__PRECACHE__', json.dumps(['./'] + sorted(precache)))
    worker = worker.replace('__LAZY__', json.dumps(sorted(lazy)))
    write(os.path.join(work, 'sw.js'), worker.encode())

    for folder, _, files in os.walk(work):
        for name in files:
            compress(os.path.join(folder, name))
    # The operator edits these on the site: fixed names, no compressed copies, never cached.
    for name in args.operator_files:
        shutil.copyfile(os.path.join(args.build, name), os.path.join(work, name))
    shutil.rmtree(out, ignore_errors=True)
    os.rename(work, out)
    print(f'site.py: {out} (build {build_id})')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', required=True, help='the Emscripten output folder (index.html/js/wasm)')
    parser.add_argument('--source', required=True, help='the source tree (Res/, app/web/, packaging/web/)')
    parser.add_argument('--font', required=True, help="the bundle's font")
    parser.add_argument('--out', required=True, help='the site folder to write')
    parser.add_argument('--name', default='Snake Snacks')
    parser.add_argument('--short-name', default='Snake Snacks')
    parser.add_argument('--colour', default='#000000')
    parser.add_argument('--operator-files', nargs='*', default=[],
                        help='files of the build folder published as they are, beside index.html')
    build(parser.parse_args())


if __name__ == '__main__':
    main()
