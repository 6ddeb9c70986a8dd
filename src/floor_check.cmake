# The floors' rules, checked on every #include of floors 1-3 whatever its form: quoted or in
# angle brackets, by a path from the include directories or one relative to the file ("../").
# Each include is resolved the way the compiler resolves it (a quoted name first beside the
# file, then the include directories the file's floor sees: its own, then the ones below); a
# name the compiler would not find is looked for in the floors above and under src, so a reach
# upward is named even where the compiler would only say "not found".
#   - no file includes a file of a higher floor (1-console < 2-model < 3-flows < the rest of src);
#   - the model takes from the console floor only the number formats and the field reader,
#     never a header that talks to the user;
#   - inside floor 3, flow/ includes every other folder, the others include only design/ (the
#     pieces of the design dialogue they reuse) besides their own folder.
# Includes named by a macro are not followed. Run at every build (target floor_check):
#   cmake -DSRC=<src> -P floor_check.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SRC)
  message(FATAL_ERROR "floor_check.cmake: set SRC to the src folder")
endif()
cmake_path(ABSOLUTE_PATH SRC NORMALIZE OUTPUT_VARIABLE src)
string(REGEX REPLACE "/$" "" src "${src}")
set(floor_dirs "1-console" "2-model" "3-flows")
set(model_console_headers "console/number_format.hpp" "console/fields.hpp")

# floor_of(PATH OUT_FLOOR OUT_REST): 1-3 for the floors, 4 for the rest of src, 0 outside src;
# OUT_REST is the path inside the floor's folder (inside src for 4).
function(floor_of path out_floor out_rest)
  set(floor 0)
  set(rest "")
  string(LENGTH "${src}/" n)
  string(SUBSTRING "${path}" 0 ${n} head)
  if(head STREQUAL "${src}/")
    string(SUBSTRING "${path}" ${n} -1 inside)
    set(floor 4)
    set(rest "${inside}")
    set(i 1)
    foreach(dir IN LISTS floor_dirs)
      if(inside MATCHES "^${dir}/(.*)$")
        set(floor ${i})
        set(rest "${CMAKE_MATCH_1}")
      endif()
      math(EXPR i "${i} + 1")
    endforeach()
  endif()
  set(${out_floor} ${floor} PARENT_SCOPE)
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

set(problems "")
set(i 1)
foreach(dir IN LISTS floor_dirs)
  # The include directories this floor's library sees, its own first.
  set(seen "")
  math(EXPR last "${i} - 1")
  foreach(j RANGE 0 ${last})
    list(GET floor_dirs ${j} below)
    list(PREPEND seen "${src}/${below}")
  endforeach()
  set(upward "${src}" "${src}/1-console" "${src}/2-model" "${src}/3-flows")

  file(GLOB_RECURSE files "${src}/${dir}/*.hpp" "${src}/${dir}/*.cpp" "${src}/${dir}/*.h")
  foreach(f IN LISTS files)
    get_filename_component(here "${f}" DIRECTORY)
    floor_of("${f}" from_floor from_rest)
    string(REGEX REPLACE "/.*" "" from_folder "${from_rest}")
    file(RELATIVE_PATH rel "${src}" "${f}")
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
        first_file(target "${name}" "${here}" ${upward})
      endif()
      if(NOT target)
        continue()  # a system or generated header
      endif()
      floor_of("${target}" to_floor to_rest)
      string(STRIP "${line}" shown)
      if(to_floor EQUAL 0)
        continue()
      elseif(to_floor GREATER from_floor)
        file(RELATIVE_PATH up "${src}" "${target}")
        string(APPEND problems "  ${rel}: ${shown} reaches up a floor, to ${up}\n")
      elseif(from_floor EQUAL 2 AND to_floor EQUAL 1 AND NOT to_rest IN_LIST model_console_headers)
        string(APPEND problems
          "  ${rel}: ${shown}: the model uses only ${model_console_headers} of the console\n")
      elseif(from_floor EQUAL 3 AND to_floor EQUAL 3)
        string(REGEX REPLACE "/.*" "" to_folder "${to_rest}")
        if(NOT to_folder STREQUAL from_folder AND NOT from_folder STREQUAL "flow"
           AND NOT to_folder STREQUAL "design")
          string(APPEND problems "  ${rel}: ${shown}: in floor 3 only flow/ includes ${to_folder}/\n")
        endif()
      endif()
    endforeach()
  endforeach()
  math(EXPR i "${i} + 1")
endforeach()
if(problems)
  message(FATAL_ERROR "An include breaks the floors' rules (ARCHITECTURE.md):\n${problems}")
endif()
