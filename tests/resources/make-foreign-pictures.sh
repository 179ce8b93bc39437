#!/usr/bin/env bash
# Makes the pictures that people who replace the demo's own bring: PCX and PNG files written
# by ImageMagick, netpbm and Pillow as Debian installs them, beside the PNG each encoder was
# given, so that a test can hold what the demo reads against the encoder's own input.
# Usage: make-foreign-pictures.sh SOURCE_DIR OUT_DIR
set -euo pipefail
source_dir=$1
out=$2
# Debian's own encoders, not whatever a user's PATH puts first.
export PATH=/usr/bin:/bin:$PATH
for tool in convert ppmtopcx pngtopnm ppmtopgm pgmtopbm python3; do
  command -v "$tool" >/dev/null ||
    { echo "$0: $tool is missing: run scripts/install-deps.sh --test" >&2; exit 1; }
done
python3 -c 'import PIL' 2>/dev/null ||
  { echo "$0: Pillow is missing: run scripts/install-deps.sh --test" >&2; exit 1; }

rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cd "$out.tmp"

# ImageMagick's built-in rose: 40 x 30 holds more than 256 colours, so it is written in three
# planes; quantised to 200 colours it is written with a palette.
convert rose: -resize 40x30\! -depth 8 rose.png
convert rose: -resize 41x30\! -depth 8 rose-odd.png
convert rose.png -colors 200 -depth 8 rose-200.png
convert rose.png -colors 16 -depth 8 rose-16.png
convert rose.png -alpha set -channel A -fx 'i/w' +channel -depth 8 rose-alpha.png
convert rose.png -monochrome -depth 8 rose-mono.png

convert rose.png im-truecolour.pcx
convert rose-200.png im-palette.pcx
convert rose-odd.png im-odd-width.pcx
convert rose-alpha.png im-alpha.pcx
convert rose.png -compress None im-uncompressed.pcx
# The one command that makes any picture one the demo reads. Its pixels are the alpha laid on
# black as ImageMagick rounds them, so the reference is what ImageMagick reads back from it.
convert rose-alpha.png -background black -alpha remove -alpha off im-converted.pcx
convert im-converted.pcx -depth 8 RGBA:im-converted.rgba

pngtopnm rose.png >rose.ppm
pngtopnm rose-200.png >rose-200.ppm
pngtopnm rose-16.png >rose-16.ppm
ppmtopcx -24bit rose.ppm >netpbm-truecolour.pcx 2>/dev/null
ppmtopcx rose-200.ppm >netpbm-palette.pcx 2>/dev/null
ppmtopcx rose-16.ppm >netpbm-16.pcx 2>/dev/null
ppmtopcx -packed rose-16.ppm >netpbm-16-packed.pcx 2>/dev/null
pngtopnm rose-mono.png | ppmtopgm | pgmtopbm -threshold >rose-mono.pbm
ppmtopcx rose-mono.pbm >netpbm-1bit.pcx 2>/dev/null

python3 - <<'EOF'
from PIL import Image
rose = Image.open("rose.png").convert("RGB")
rose.save("pil-truecolour.pcx")
rose.convert("P", palette=Image.ADAPTIVE, colors=200).save("pil-palette.pcx")
rose.convert("P", palette=Image.ADAPTIVE, colors=200).convert("RGB").save("pil-palette.png")
rose.convert("L").save("pil-grey.pcx")
rose.convert("L").convert("RGB").save("pil-grey.png")
rose.convert("1").save("pil-1bit.pcx")
odd = rose.crop((0, 0, 39, 30))
odd.save("pil-odd-width.pcx")
odd.save("pil-odd-width.png")
EOF

# TGA kinds the demo's reader refuses.
convert rose.png -type Palette im-palette.tga
convert rose.png -type Grayscale im-grey.tga
python3 -c 'from PIL import Image; Image.open("rose.png").convert("RGB").save("pil-id-field.tga", id_section=b"rose")'

# Pictures of other kinds under a PCX name, as a renamed download arrives.
cp rose.png png-named.pcx
cp rose.png png-named.tga
convert rose.png tga-named.tga
mv tga-named.tga tga-named.pcx

# Pictures for the demo's own roles, from its shipped ones.
convert "$source_dir/gfx/font32.pcx" -filter point -resize 200% font-512.pcx
convert "$source_dir/gfx/font32.pcx" -filter point -resize 50% font-128.pcx
python3 - "$source_dir/gfx/visual11.pcx" <<'EOF'
import sys
from PIL import Image
Image.open(sys.argv[1]).convert("RGB").resize((255, 255)).save("visual11-255.pcx")
EOF

# Each PNG given to an encoder, as the 8-bit red, green, blue and alpha bytes ImageMagick reads
# from it: what the demo must decode from the encoder's output.
for png in *.png; do convert "$png" -depth 8 "RGBA:${png%.png}.rgba"; done

cd ..
rm -rf "$out"
mv "$out.tmp" "$out"
