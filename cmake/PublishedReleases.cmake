# Checks a published-releases file and writes the C++ table compiled from it.
#   cmake -DINPUT=releases.tsv [-DOUTPUT=rows.cpp] -P PublishedReleases.cmake
# Stops with an error naming the file and line unless the file holds exactly the 21 expected
# rows in order, each digest 64 lower-case hex digits and none repeated. Without OUTPUT it only
# checks.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED INPUT)
  message(FATAL_ERROR "PublishedReleases.cmake: pass -DINPUT=FILE")
endif()

# The rows the file must hold: version, code of standard and guard, code of lite.
set(_releases
  "3.1:193:49" "3.1.1:195:51" "3.1.2:197:52" "4.0:315:160" "4.1:317:162" "4.2:346:188"
  "4.2.1:348:190")
set(_editions standard guard lite)
set(_header "version\tedition\tversionCode\tminimumSDK\tsha256")

set(_expected "")
foreach(_release IN LISTS _releases)
  string(REPLACE ":" ";" _parts "${_release}")
  list(GET _parts 0 _version)
  list(GET _parts 1 _code)
  list(GET _parts 2 _lite_code)
  list(APPEND _expected "${_version}\tstandard\t${_code}\t21")
  list(APPEND _expected "${_version}\tguard\t${_code}\t21")
  list(APPEND _expected "${_version}\tlite\t${_lite_code}\t14")
endforeach()
list(LENGTH _expected _expected_count)

function(_refuse line text)
  message(FATAL_ERROR "${INPUT}:${line}: ${text}")
endfunction()

if(NOT EXISTS "${INPUT}" OR IS_DIRECTORY "${INPUT}")
  message(FATAL_ERROR "${INPUT}: no such file")
endif()
# file(READ) drops carriage returns and stops at a zero byte, so the bytes are checked first:
# only tabs, line feeds and printable ASCII.
file(READ "${INPUT}" _hex HEX)
string(REGEX MATCHALL ".." _bytes "${_hex}")
set(_line_number 1)
foreach(_byte IN LISTS _bytes)
  if(_byte STREQUAL "0a")
    math(EXPR _line_number "${_line_number} + 1")
  elseif(NOT _byte STREQUAL "09" AND (_byte STRLESS "20" OR _byte STRGREATER "7e"))
    _refuse(${_line_number} "unexpected byte 0x${_byte}")
  endif()
endforeach()
file(READ "${INPUT}" _text)

set(_line_number 0)
set(_header_seen FALSE)
set(_row 0)
set(_digests "")
set(_table "")
while(NOT _text STREQUAL "")
  math(EXPR _line_number "${_line_number} + 1")
  string(FIND "${_text}" "\n" _end)
  if(_end EQUAL -1)
    set(_line "${_text}")
    set(_text "")
  else()
    string(SUBSTRING "${_text}" 0 ${_end} _line)
    math(EXPR _next "${_end} + 1")
    string(SUBSTRING "${_text}" ${_next} -1 _text)
  endif()
  # CMake lists split at ";" and brackets confuse them: no valid line holds either.
  if(_line MATCHES "[;\\[\\]\\\\]")
    _refuse(${_line_number} "unexpected character")
  endif()
  if(_line STREQUAL "" OR _line MATCHES "^#")
    continue()
  endif()
  if(NOT _header_seen)
    if(NOT _line STREQUAL _header)
      _refuse(${_line_number} "the header must be the tab-separated names version, edition, versionCode, minimumSDK, sha256")
    endif()
    set(_header_seen TRUE)
    continue()
  endif()
  if(_row GREATER_EQUAL _expected_count)
    _refuse(${_line_number} "more than ${_expected_count} rows")
  endif()
  string(REPLACE "\t" ";" _fields "${_line}")
  list(LENGTH _fields _field_count)
  if(NOT _field_count EQUAL 5)
    _refuse(${_line_number} "expected 5 tab-separated fields, found ${_field_count}")
  endif()
  list(SUBLIST _fields 0 4 _known)
  list(JOIN _known "\t" _known)
  list(GET _expected ${_row} _want)
  if(NOT _known STREQUAL _want)
    string(REPLACE "\t" " " _want_text "${_want}")
    _refuse(${_line_number} "expected the row \"${_want_text}\" here")
  endif()
  list(GET _fields 4 _digest)
  if(NOT _digest MATCHES "^[0-9a-f]+$" OR NOT _digest MATCHES "^................................................................$")
    _refuse(${_line_number} "the digest must be 64 lower-case hexadecimal digits")
  endif()
  list(FIND _digests "${_digest}" _seen)
  if(NOT _seen EQUAL -1)
    _refuse(${_line_number} "the digest repeats the one of row ${_seen}")
  endif()
  list(APPEND _digests "${_digest}")
  list(GET _fields 0 _version)
  list(GET _fields 1 _key)
  list(GET _fields 2 _code)
  list(GET _fields 3 _sdk)
  list(FIND _editions "${_key}" _edition)
  string(APPEND _table "    {${_edition}, \"${_version}\", ${_code}, ${_sdk}, \"${_digest}\"},\n")
  math(EXPR _row "${_row} + 1")
endwhile()

if(NOT _header_seen)
  _refuse(${_line_number} "no header line")
endif()
if(_row LESS _expected_count)
  _refuse(${_line_number} "expected ${_expected_count} rows, found ${_row}")
endif()

if(DEFINED OUTPUT)
  file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by PublishedReleases.cmake; edit the data file, not this.
#include \"install/published_release_rows.h\"

namespace zentutv {

namespace {
constexpr PublishedReleaseRow kRows[] = {
${_table}};
}  // namespace

std::span<const PublishedReleaseRow> PublishedReleaseRows() { return kRows; }

}  // namespace zentutv
")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
endif()
