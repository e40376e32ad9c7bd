#!/bin/bash
# Large legitimate TIFF files from independent writers (libtiff's tiffcp,
# tiffcrop and tiff2rgba, netpbm, ImageMagick, Pillow when installed),
# decoded one by one through the image library (optimised, no sanitizers)
# under the default limits: the outcome, seconds and peak memory of each.
# The files are made in $QW_BENCH_OUT (about 4 GB) and kept for a second
# run. Not a test; not run by CI.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QW_BENCH_OUT:-/tmp/quellwick-bench-tiff-files}"
mkdir -p "$out"
. "$root/tools/imagelib-sources.sh"
qw_native_bench bench_tiff_files
cd "$out"

# Sources, uncompressed: netpbm's colour poles, repeated to the size, and
# their grey.
[ -s poles.ppm ] || ppmpat -poles 4000 4000 >poles.ppm
source_tif() { # name width height grey|rgb
  [ -s "$1.tif" ] && return
  if [ "$4" = grey ]; then pnmtile "$2" "$3" poles.ppm | ppmtopgm; else pnmtile "$2" "$3" poles.ppm; fi |
    pnmtotiff -none -rowsperstrip 8 >"$1.tif" 2>/dev/null
}
source_tif rgb8000 8000 8000 rgb
source_tif grey16000x4000 16000 4000 grey
source_tif rgb9232 9232 9232 rgb
source_tif grey16000 16000 16000 grey

# name : command writing name.tif
files=(
  "jpeg_ycbcr_8000:tiffcp -c jpeg:90 -r 64 rgb8000.tif"
  "jpeg_ycbcr_8000_one_strip:tiffcp -c jpeg -r 8000 rgb8000.tif"
  "jpeg_rgb_8000_tiles_512:tiffcp -c jpeg:r -t -w 512 -l 512 rgb8000.tif"
  "jpeg_grey_16000_one_strip:tiffcp -m 0 -c jpeg -r 16000 grey16000.tif"
  "jpeg_grey_16000x4000_im:convert grey16000x4000.tif -compress JPEG"
  "jpeg_separate_8000_im:convert rgb8000.tif -interlace Plane -compress JPEG"
  "lzw_predictor_8000:tiffcp -c lzw:2 rgb8000.tif"
  "lzw_predictor_8000_one_strip:tiffcp -c lzw:2 -r 8000 rgb8000.tif"
  "lzw_predictor_9232_tiles_256:tiffcp -c lzw:2 -t -w 256 -l 256 rgb9232.tif"
  "deflate_predictor_9232_one_strip:tiffcp -m 0 -c zip:2 -r 9232 rgb9232.tif"
  "deflate_predictor_16000x4000_tiles_512:tiffcp -c zip:2 -t -w 512 -l 512 grey16000x4000.tif"
  "lzw_separate_8000:tiffcp -p separate -c lzw:2 rgb8000.tif"
  "packbits_9232_tiffcrop:tiffcrop -c packbits rgb9232.tif"
  "rgba_deflate_8000_tiff2rgba:tiff2rgba -c zip rgb8000.tif"
  "rgb16_deflate_predictor_8000_one_strip:pamdepth 65535 <(tifftopnm rgb8000.tif 2>/dev/null) | pnmtotiff -none >s16.tif 2>/dev/null && tiffcp -m 0 -c zip:2 -r 8000 s16.tif"
  "cmyk_lzw_9232_one_strip:tifftopnm rgb9232.tif 2>/dev/null | pnmtotiffcmyk -lzw -rowsperstrip 9232 2>/dev/null >"
  "rgba16_flat_deflate_predictor_9232:ppmmake rgb:ff/80/20 9232 9232 | pamdepth 65535 >c.ppm && pgmmake 1 9232 9232 | pamdepth 65535 >a.pgm && pamstack -tupletype RGB_ALPHA c.ppm a.pgm | pamtotiff -truecolor -flate >s.tif && rm c.ppm a.pgm && tiffcp -c zip:2 s.tif"
  "g4_10000x14000:pnmtile 10000 14000 poles.ppm | ppmtopgm | pgmtopbm -threshold | pnmtotiff -g4 2>/dev/null >"
  "multipage_3_pages:tiffcp jpeg_ycbcr_8000.tif lzw_predictor_8000.tif jpeg_rgb_8000_tiles_512.tif"
)
# Pillow's TIFF writer, when Pillow is there.
pillow() { # compression source
  echo "python3 -c \"import sys; from PIL import Image; Image.MAX_IMAGE_PIXELS = None; Image.open('$2').save(sys.argv[1], compression='$1')\""
}
if python3 -c "import PIL" 2>/dev/null; then
  files+=("pillow_jpeg_8000:$(pillow tiff_jpeg rgb8000.tif)"
    "pillow_lzw_8000:$(pillow tiff_lzw rgb8000.tif)"
    "pillow_deflate_16000x4000:$(pillow tiff_adobe_deflate grey16000x4000.tif)")
fi
for entry in "${files[@]}"; do
  name="${entry%%:*}"
  command="${entry#*:}"
  if [ ! -s "$name.tif" ]; then
    # A command ending in ">" writes the file on its standard output.
    case "$command" in
    *">") bash -c "$command $name.tif" ;;
    *) bash -c "$command $name.tif" >/dev/null 2>&1 ;;
    esac || echo "$name: the writer failed"
  fi
  if [ -s "$name.tif" ]; then
    printf '%-42s %s\n' "$name" "$("$out/bench_tiff_files" "$name.tif")"
  fi
done
printf '%-42s %s\n' "multipage_3_pages, page 3" "$(FRAME=2 "$out/bench_tiff_files" multipage_3_pages.tif)"
