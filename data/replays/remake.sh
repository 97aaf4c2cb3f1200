#!/usr/bin/env bash
# Makes the reference replays of this folder again from their scripts and
# settings with the race runner, writing <name>.RPL, <name>.RPX and
# <name>.ref.json:
#
#   data/replays/remake.sh [yelk_race]     (default: build/gcc-release/cpp/yelk_race)
#
# Only for a change that is meant to alter the race; its commit says why.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runner=${1:-$root/build/gcc-release/cpp/yelk_race}

make_reference() {
  local name=$1 source=$2
  shift 2
  "$runner" --root "$root" --script "$here/$name.script" --settings "$here/$name.settings.json" "$@" \
    --save "$here/$name" --write-ref "$here/$name.ref.json" --source "$source" >/dev/null
  echo "made $name"
}

make_reference YKREF_OKRUH_ZUBR "yelk_race: a lap of OKRUH" --track OKRUH --car ZUBR
make_reference YKREF_OKRUH_ZUBR_OPP1 "yelk_race: a lap of OKRUH against OPP1" --track OKRUH --car ZUBR \
  --opponent 1 --opp-car SRNA
make_reference YKREF_VELKA_SRNA "yelk_race: the VELKA jump, manual gearbox" --track VELKA --car SRNA --manual
make_reference YKREF_VELKA_SRNA_OPP1 "yelk_race: OPP1 drives VELKA, the player parked" --track VELKA --car SRNA \
  --opponent 1 --opp-car ZUBR
make_reference YKREF_OKRUH_ZUBR_TM "yelk_race: a lap of OKRUH on the default car model" --track OKRUH --car ZUBR
make_reference YKREF_OKRUH_SRNA_SIM "yelk_race: a lap of OKRUH with the full wheel level" --track OKRUH --car SRNA
make_reference YKREF_VELKA_SRNA_TM "yelk_race: the VELKA jump on the default car model, manual gearbox" --track VELKA \
  --car SRNA --manual
make_reference YKREF_VELKA_ZUBR_TM_OPP1 "yelk_race: the VELKA jump on the default car model against OPP1" \
  --track VELKA --car ZUBR --opponent 1 --opp-car SRNA
make_reference YKREF_SKOK_OREL "yelk_race: the motorbike OREL over the SKOK jump" --track SKOK --car OREL
make_reference YKREF_SKOK_OREL_SIM "yelk_race: the motorbike OREL over the SKOK jump on the full bike model" \
  --track SKOK --car OREL
make_reference YKREF_OKRUH_ZUBR_CHASSIS "yelk_race: a lap of OKRUH on the chassis model" --track OKRUH --car ZUBR
make_reference YKREF_VELKA_SRNA_CHASSIS_SIM "yelk_race: the VELKA jump on the chassis model with the full wheel level, manual gearbox" \
  --track VELKA --car SRNA --manual
make_reference YKREF_OKRUH_ZUBR_TRL "yelk_race: a tow of the simple trailer round the first corners of OKRUH" \
  --track OKRUH --car ZUBR
make_reference YKREF_OKRUH_ZUBR_TRL6 "yelk_race: a tow of the six-degree-of-freedom trailer round the first corners of OKRUH" \
  --track OKRUH --car ZUBR
make_reference YKREF_TRL6_6DOF "yelk_race: the game's trailer check, a tow of the six-degree-of-freedom trailer with 800 kg round the first corners of OKRUH" \
  --track OKRUH --car ZUBR
make_reference YKREF_STAVBA_ZUBR_TM "yelk_race: a lap of the custom track STAVBA on the default car model" \
  --track STAVBA --car ZUBR
make_reference YKREF_STAVBA_ZUBR_CHASSIS "yelk_race: a lap of the custom track STAVBA on the chassis model" \
  --track STAVBA --car ZUBR
make_reference YKREF_SMYCKA_ZUBR_TM "yelk_race: a lap of the stunt track SMYCKA on the default car model" \
  --track SMYCKA --car ZUBR
make_reference YKREF_SMYCKA_ZUBR "yelk_race: a lap of the stunt track SMYCKA on the classic car model" \
  --track SMYCKA --car ZUBR
