# Installs the build into a fresh prefix and checks that the program, its print-queue module and
# its manual page land where a user looks for them.
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file bin/testamero lib/testamero/testamero-print-queue.so
             lib/testamero/testamero-pdf-fonts.so share/man/man1/testamero.1.gz
             share/doc/testamero/copyright share/doc/testamero/changelog.gz)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()
execute_process(COMMAND gzip -dc "${prefix}/share/man/man1/testamero.1.gz" OUTPUT_VARIABLE page
                RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "the installed manual page is not gzip-compressed")
endif()
foreach(topic "TESTAMERO_PRINTER" ".SH KEYS" ".SH EXIT STATUS" ".SH EXAMPLES")
  string(FIND "${page}" "${topic}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page says nothing of ${topic}")
  endif()
endforeach()
file(REMOVE_RECURSE "${prefix}")
