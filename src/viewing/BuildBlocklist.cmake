# cmake -DLISTS_DIR=... -DCOPYRIGHT=... -DGPL=... -DOUT_DIR=... -P BuildBlocklist.cmake
# Joins EasyList and EasyPrivacy into blocklist.txt and writes their licence terms beside it, taken from the
# Debian package that ships them.
foreach(name easylist.txt easyprivacy.txt)
    if(NOT EXISTS ${LISTS_DIR}/${name})
        message(FATAL_ERROR "${LISTS_DIR}/${name} is missing: run scripts/setup")
    endif()
endforeach()
file(READ ${LISTS_DIR}/easylist.txt easylist)
file(READ ${LISTS_DIR}/easyprivacy.txt easyprivacy)
file(WRITE ${OUT_DIR}/blocklist.txt "${easylist}\n${easyprivacy}\n")

file(READ ${COPYRIGHT} copyright)
# One paragraph of the machine-readable copyright file: from `start` to the next blank line.
function(paragraph start out)
    string(FIND "${copyright}" "${start}" at)
    if(at LESS 0)
        message(FATAL_ERROR "\"${start}\" not found in ${COPYRIGHT}")
    endif()
    string(SUBSTRING "${copyright}" ${at} -1 rest)
    string(FIND "${rest}" "\n\n" end)
    string(SUBSTRING "${rest}" 0 ${end} text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
paragraph("Files: uAssets/thirdparties/easylist/" files)
paragraph("\nLicense: GPL-3+\n" gpl)
paragraph("\nLicense: CC-BY-SA-3.0+\n" ccbysa)
file(READ ${GPL} gplText)
file(WRITE ${OUT_DIR}/blocklist-LICENCE.txt
    "blocklist.txt joins EasyList and EasyPrivacy (https://easylist.to/), as shipped in Debian's\n"
    "webext-ublock-origin-firefox package. Their terms, from that package's copyright file:\n\n"
    "${files}\n${gpl}\n${ccbysa}\n\n"
    "The GNU General Public License, version 3:\n\n${gplText}")
