# zyldor compare --obj on a unit quad against the same quad raised by 0.05 with a tolerance of 0.1:
# every vertex deviates by 0.05 on a scale that ends at 0.1, so each texture coordinate u is 0.25 or
# 0.75 (by the side the reference faces, to the float's rounding), all four the same; the OBJ holds the quad's vertices,
# normals and faces, its material names the colour bar, and the bar is a 1024 x 16 24-bit BMP.
# Then an OBJ into a folder that does not exist is refused, nothing written.
#   cmake -DZYLDOR=<zyldor> -DSCAN=plainquad.obj -DWORK=<folder> -P compareobj.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/raised.obj "v 0 0 0.05\nv 1 0 0.05\nv 1 1 0.05\nv 0 1 0.05\nf 1 2 3\nf 1 3 4\n")
execute_process(COMMAND ${ZYLDOR} compare ${SCAN} ${WORK}/raised.obj --tolerance 0.1 --obj ${WORK}/quad.obj
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "points: 4\n" OR NOT out MATCHES "\nobj: [^\n]*quad.obj\n")
  message(FATAL_ERROR "compare --obj: status ${status}\n${out}\n${err}")
endif()
foreach(name quad.obj quad.mtl quad.bmp)
  if(NOT EXISTS ${WORK}/${name})
    message(FATAL_ERROR "${name} was not written")
  endif()
endforeach()
file(READ ${WORK}/quad.mtl mtl)
if(NOT mtl MATCHES "^newmtl InspectionMaterial\n" OR NOT mtl MATCHES "\nmap_Kd quad.bmp\n$")
  message(FATAL_ERROR "quad.mtl:\n${mtl}")
endif()
file(STRINGS ${WORK}/quad.obj lines)
set(counts)
foreach(keyword mtllib usemtl v vn vt f)
  set(matching ${lines})
  list(FILTER matching INCLUDE REGEX "^${keyword} ")
  list(LENGTH matching count_${keyword})
  string(APPEND counts " ${keyword}=${count_${keyword}}")
endforeach()
if(NOT counts STREQUAL " mtllib=1 usemtl=1 v=4 vn=4 vt=4 f=2")
  message(FATAL_ERROR "quad.obj holds${counts}")
endif()
set(texture ${lines})
list(FILTER texture INCLUDE REGEX "^vt ")
list(REMOVE_DUPLICATES texture)
list(LENGTH texture distinct)
if(NOT distinct EQUAL 1 OR NOT texture MATCHES "^vt 0\\.(2499|2500|7499|7500)[0-9]* 0\\.5000000000$")
  message(FATAL_ERROR "the texture coordinates are not one 0.25 or 0.75: ${texture}")
endif()
file(SIZE ${WORK}/quad.bmp bytes)
if(NOT bytes EQUAL 49206) # the 54-byte header and 16 rows of 1024 pixels, 3 bytes each
  message(FATAL_ERROR "quad.bmp holds ${bytes} bytes")
endif()

execute_process(COMMAND ${ZYLDOR} compare ${SCAN} ${WORK}/raised.obj --obj ${WORK}/missing/quad.obj
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err MATCHES "zyldor: [^\n]*missing/quad.obj: " OR EXISTS ${WORK}/missing)
  message(FATAL_ERROR "an OBJ into a missing folder: status ${status}\n${out}\n${err}")
endif()
