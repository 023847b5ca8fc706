# Sourced by the window's tests that hold what a window shows against the
# golden plays' shots. Needs ImageMagick (convert, compare).

# script_until_shot PLAY SHOT: the golden play's key script up to its
# "shot SHOT", on standard output (comments dropped). After it the program
# waits in the window for keys that do not come, so the screen stays put.
script_until_shot() {
  sed 's/#.*//' "$GOLDEN_DIR/plays/$1.keys" |
    awk -v shot="$2" '{
      n = split($0, t, /[ \t]+/); line = ""
      for (i = 1; i <= n; i++) {
        if (t[i] == "") continue
        line = line " " t[i]
        if (t[i - 1] == "shot" && t[i] == shot) { print line; exit }
      }
      print line
    }'
}

# differing_pixels PICTURE GOLDEN_SHOT: how many pixels of PICTURE (the
# 320 x 200 screen shown at exactly 5 x 6 window pixels each, 1600 x 1200),
# sampled back to one per screen pixel, differ from the golden shot's colours.
differing_pixels() {
  convert "$1" -sample '320x200!' -type TrueColor "PNG24:$1.back.png"
  convert "$2" -type TrueColor "PNG24:$1.want.png"
  compare -metric AE "$1.back.png" "$1.want.png" null: 2>&1 || true
}
