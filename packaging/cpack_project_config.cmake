# Read by cpack before it builds the package: the file times inside the .deb are those of
# SOURCE_DATE_EPOCH, which is set here from the last commit when the caller has not set it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND sh ${CPACK_BAM_SOURCE_DIR}/packaging/source-date-epoch
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
