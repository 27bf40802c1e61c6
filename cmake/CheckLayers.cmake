# Layers point down only: the sources of src/common and src/components include nothing
# from the subsystems above them. Fails naming every include that breaks the rule.
# Arguments: -DSRC=<source folder holding common/ and components/>
get_filename_component(SRC "${SRC}" ABSOLUTE)
set(subsystems app elements search display local observations reduction)
list(JOIN subsystems "|" alternatives)
list(JOIN subsystems ", " names)
set(violations "")
foreach(layer common components)
  file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/${layer}/*.h ${SRC}/${layer}/*.cpp ${SRC}/${layer}/*.inc
                                             ${SRC}/${layer}/*.h.in)
  list(SORT sources)
  foreach(source IN LISTS sources)
    file(STRINGS ${SRC}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${alternatives})/")
    foreach(line IN LISTS includes)
      string(STRIP "${line}" line)
      string(APPEND violations "  ${source}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "Layers point down only: common and components include nothing from "
                      "${names}. Move the piece down or let the caller pass it in:\n${violations}")
endif()
message(STATUS "common and components include nothing from the subsystems above them")
