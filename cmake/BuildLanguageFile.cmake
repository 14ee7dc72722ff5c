# Converts a language file kept as UTF-8 text with a byte-order mark (SOURCE) into the UTF-16LE
# form the add-in reads (OUTPUT); the mark becomes the UTF-16 one, which the reader skips.
if(NOT SOURCE OR NOT OUTPUT)
  message(FATAL_ERROR "BuildLanguageFile.cmake needs SOURCE and OUTPUT")
endif()
file(READ ${SOURCE} mark LIMIT 3 HEX)
if(NOT mark STREQUAL "efbbbf")
  message(FATAL_ERROR "${SOURCE} must start with a UTF-8 byte-order mark")
endif()
execute_process(COMMAND iconv -f UTF-8 -t UTF-16LE ${SOURCE} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "iconv could not convert ${SOURCE}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
