# Run by CPack after it installs into its staging folder and before it builds the .deb: a package
# without the command's man page is refused, not built. The page is made by help2man.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/quillora.1.gz")
list(FILTER pages INCLUDE REGEX "/man1/quillora\\.1\\.gz$")
if(NOT pages)
  message(FATAL_ERROR "the package would have no man page: install help2man (Debian: help2man), "
                      "then configure and build again")
endif()
