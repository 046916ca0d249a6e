# The second Debian package, python3-bam-workbench: the Python module for Debian's Python 3,
# made of the install rules of the component `python`. Included by the top-level
# CMakeLists.txt before CPack. The main package, bam-workbench, is everything else (the
# unnamed component) and keeps its name, fields and dependencies.
if(TARGET bam_python_module)
  # The package's own documentation folder: the copyright file and the changelog, as the
  # main package has them.
  set(BAM_PYTHON_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/python3-bam-workbench)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${BAM_PYTHON_DOCDIR}
          COMPONENT python)
  if(TARGET bam_package_files)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/generated/changelog.gz
            DESTINATION ${BAM_PYTHON_DOCDIR} COMPONENT python)
  endif()

  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified python)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME ${CPACK_PACKAGE_NAME})
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-bam-workbench)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # The libraries the extension links (the C++ runtime, Graphviz) come from dpkg-shlibdeps;
  # the extension is built for one Python version (python/CMakeLists.txt), NumPy holds its
  # arrays, and SciPy gives the compressed memories' weights when it is there.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${BAM_PYTHON_DEB_DEPENDS}, python3-numpy")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS python3-scipy)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION [[
The Python 3 module bam_workbench drives the workbench's session from
Python: it loads association memories from files or NumPy arrays, sets
inputs by label, runs inference and recall, answers the same queries as
the program, learns and saves, with weights and activities as NumPy
arrays.]])
endif()
