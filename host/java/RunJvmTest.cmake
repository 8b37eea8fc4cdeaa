# Runs the JVM test runner under -Xcheck:jni:
#   cmake -DJAVA=java -DCLASSPATH=cp -DLIBDIR=dir -DMODE=full|faulty -DWORKDIR=dir -P RunJvmTest.cmake
# Fails when the runner fails or when the VM's JNI checks report anything.
foreach(var JAVA CLASSPATH LIBDIR MODE WORKDIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunJvmTest.cmake: -D${var}=... is missing")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
execute_process(
  COMMAND "${JAVA}" -Xcheck:jni -Djava.library.path=${LIBDIR} -cp "${CLASSPATH}"
    kiv.utils.KivUtilsJvmTest ${MODE} "${WORKDIR}/"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 240)
message("${out}")
if(err)
  message("${err}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "JVM test (${MODE}) failed: ${status}")
endif()
# -Xcheck:jni reports misuse (a leaked local reference, a call with an exception pending) as warnings.
if("${out}${err}" MATCHES "WARNING|FATAL ERROR")
  message(FATAL_ERROR "JVM test (${MODE}): the VM reported a JNI problem")
endif()
file(REMOVE_RECURSE "${WORKDIR}")
