# The floors' rules, checked on every #include of every file under src whatever its form: quoted
# or in angle brackets, by a path from the include directories or one relative to the file
# ("../"). Each include is resolved the way the compiler resolves it (a quoted name first beside
# the file, then the include directories the file's part sees: its own, then the ones below); a
# name the compiler would not find is looked for in every part and in src, so a reach the rules
# forbid is named even where the compiler would only say "not found".
#   - no file includes a file of a higher floor (1 console < 2 model < 3 flows and nec < 4 app
#     and tools);
#   - nothing sideways between parts of one floor: flows and nec do not see each other, the
#     window program (4-app) and the tools (4-tools) do not see each other, a tool does not see
#     the dialogues (3-flows), nor the engine the window program;
#   - the model takes from the console floor only the number formats and the field reader,
#     never a header that talks to the user;
#   - inside floor 3 flows, flow/ includes every other folder, the others include only design/
#     (the pieces of the design dialogue they reuse) besides their own folder;
#   - inside the tools, a tool's folder includes only itself and common/; common/ only itself.
# Includes named by a macro are not followed. Run at every build (target floor_check):
#   cmake -DSRC=<src> -P floor_check.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SRC)
  message(FATAL_ERROR "floor_check.cmake: set SRC to the src folder")
endif()
cmake_path(ABSOLUTE_PATH SRC NORMALIZE OUTPUT_VARIABLE src)
string(REGEX REPLACE "/$" "" src "${src}")
# Each part: its folder, its floor, the parts it sees (its include path, in the compiler's order).
set(parts 1-console 2-model 3-flows 3-nec 4-app 4-tools)
set(sees_1-console 1-console)
set(sees_2-model 2-model 1-console)
set(sees_3-flows 3-flows 2-model 1-console)
set(sees_3-nec 3-nec 2-model 1-console)
set(sees_4-app 4-app 3-flows 2-model 1-console)
set(sees_4-tools 4-tools 3-nec 2-model 1-console)
set(model_console_headers "console/number_format.hpp" "console/fields.hpp")

# part_of(PATH OUT_PART OUT_REST): the part of a path under src ("src" for a file elsewhere in
# src, empty outside it); OUT_REST is the path inside the part's folder.
function(part_of path out_part out_rest)
  set(part "")
  set(rest "")
  string(LENGTH "${src}/" n)
  string(SUBSTRING "${path}" 0 ${n} head)
  if(head STREQUAL "${src}/")
    string(SUBSTRING "${path}" ${n} -1 inside)
    set(part "src")
    set(rest "${inside}")
    foreach(p IN LISTS parts)
      if(inside MATCHES "^${p}/(.*)$")
        set(part "${p}")
        set(rest "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(${out_part} "${part}" PARENT_SCOPE)
  set(${out_rest} "${rest}" PARENT_SCOPE)
endfunction()

# first_file(OUT NAME DIRS...): the first DIR/NAME that is a file, normalised; empty when none.
function(first_file out name)
  set(found "")
  foreach(dir IN LISTS ARGN)
    set(candidate "${dir}/${name}")
    cmake_path(NORMAL_PATH candidate)
    if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
      set(found "${candidate}")
      break()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(everywhere "${src}")
foreach(p IN LISTS parts)
  list(APPEND everywhere "${src}/${p}")
endforeach()

set(problems "")
file(GLOB_RECURSE files "${src}/*.hpp" "${src}/*.cpp" "${src}/*.h")
foreach(f IN LISTS files)
  get_filename_component(here "${f}" DIRECTORY)
  part_of("${f}" from_part from_rest)
  file(RELATIVE_PATH rel "${src}" "${f}")
  if(from_part STREQUAL "src")
    string(APPEND problems "  ${rel}: is on no floor (put it in one of ${parts})\n")
    continue()
  endif()
  string(SUBSTRING "${from_part}" 0 1 from_floor)
  string(REGEX REPLACE "/.*" "" from_folder "${from_rest}")
  set(seen "")
  foreach(p IN LISTS sees_${from_part})
    list(APPEND seen "${src}/${p}")
  endforeach()
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(form "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(search ${seen})
    if(form STREQUAL "\"")
      list(PREPEND search "${here}")
    endif()
    first_file(target "${name}" ${search})
    if(NOT target)
      first_file(target "${name}" "${here}" ${everywhere})
    endif()
    if(NOT target)
      continue()  # a system or generated header
    endif()
    part_of("${target}" to_part to_rest)
    if(to_part STREQUAL "")
      continue()
    endif()
    string(STRIP "${line}" shown)
    file(RELATIVE_PATH to "${src}" "${target}")
    set(to_floor 5)
    if(NOT to_part STREQUAL "src")
      string(SUBSTRING "${to_part}" 0 1 to_floor)
    endif()
    string(REGEX REPLACE "/.*" "" to_folder "${to_rest}")
    if(to_floor GREATER from_floor)
      string(APPEND problems "  ${rel}: ${shown} reaches up a floor, to ${to}\n")
    elseif(from_part STREQUAL "4-tools" AND to_part STREQUAL "3-flows")
      string(APPEND problems
        "  ${rel}: ${shown}: a tool sees the model and the engine, not the dialogues (${to})\n")
    elseif(NOT to_part IN_LIST sees_${from_part})
      string(APPEND problems "  ${rel}: ${shown} reaches sideways, to ${to}\n")
    elseif(from_part STREQUAL "2-model" AND to_part STREQUAL "1-console"
           AND NOT to_rest IN_LIST model_console_headers)
      string(APPEND problems
        "  ${rel}: ${shown}: the model uses only ${model_console_headers} of the console\n")
    elseif(from_part STREQUAL "3-flows" AND to_part STREQUAL "3-flows")
      if(NOT to_folder STREQUAL from_folder AND NOT from_folder STREQUAL "flow"
         AND NOT to_folder STREQUAL "design")
        string(APPEND problems "  ${rel}: ${shown}: in floor 3 only flow/ includes ${to_folder}/\n")
      endif()
    elseif(from_part STREQUAL "4-tools" AND to_part STREQUAL "4-tools")
      if(from_folder STREQUAL "common" AND NOT to_folder STREQUAL "common")
        string(APPEND problems
          "  ${rel}: ${shown}: common/ serves every tool and includes none of them (${to_folder}/)\n")
      elseif(NOT to_folder STREQUAL from_folder AND NOT to_folder STREQUAL "common")
        string(APPEND problems
          "  ${rel}: ${shown}: a tool includes only its own folder and common/, not ${to_folder}/\n")
      endif()
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "An include breaks the floors' rules (ARCHITECTURE.md):\n${problems}")
endif()
