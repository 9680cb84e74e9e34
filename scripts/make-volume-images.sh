#!/bin/sh
# Makes the small volume images that the volume prober is tested on, in the folder given:
#   fat.img  FAT12, label VERDALO, volume id ABCD-1234 (serial abcd1234)
#   cd.iso   ISO 9660, volume id VERDALO_CD, created 2010-05-04 12:30:00.00 (serial 2010050412300000)
#   blank.img  zeros, no file system
# Needs mkfs.vfat (dosfstools) and genisoimage.
set -eu

out=${1:?usage: make-volume-images.sh OUTPUT_FOLDER}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rm -f "$out/fat.img"
mkfs.vfat -C -n VERDALO -i ABCD1234 "$out/fat.img" 1440 >/dev/null

mkdir "$work/cd"
printf 'readme\n' >"$work/cd/README.TXT"
genisoimage -quiet -V VERDALO_CD -o "$out/cd.iso" "$work/cd"
# The ISO 9660 "UUID" is the volume's creation time: fix it (and the modification time) so the
# serial is known. Primary volume descriptor at sector 16; the dates at bytes 813 and 830.
for offset in 813 830; do
    printf '2010050412300000\000' |
        dd of="$out/cd.iso" bs=1 seek=$((32768 + offset)) conv=notrunc status=none
done

dd if=/dev/zero of="$out/blank.img" bs=1024 count=64 status=none
