# The part opened again and the backup its save wrote hold the same triangles: the sample's
# without those the brush deleted.
execute_process(COMMAND ${ZYLDOR} info ../../../build/sample/part.stl es-reopened.stl es_part.hvn
                OUTPUT_VARIABLE info RESULT_VARIABLE failed)
string(REGEX MATCHALL "\ntriangles: [0-9]+" counts "${info}")
list(TRANSFORM counts REPLACE "\ntriangles: " "")
list(LENGTH counts found)
if(failed OR NOT found EQUAL 3)
  message(FATAL_ERROR "the sample, the reopened scan and the backup were not read:\n${info}")
endif()
list(GET counts 0 sample)
list(GET counts 1 reopened)
list(GET counts 2 backup)
if(NOT reopened LESS sample OR NOT reopened EQUAL backup)
  message(FATAL_ERROR "of the sample's ${sample} triangles the reopened scan holds ${reopened} and the "
                      "backup ${backup}: the deletion was not saved in both")
endif()
message("of the sample's ${sample} triangles the reopened scan and the backup hold ${reopened}")
