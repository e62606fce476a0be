# Included before project(): the compiler flags a packager hands over in
# the environment, as CMake takes them on the first configure of a build
# folder.
#
# CMake reads CXXFLAGS and LDFLAGS but not CPPFLAGS, where packagers put
# -D_FORTIFY_SOURCE and other preprocessor flags: they are added to the
# CXXFLAGS it reads. With USE_DPKG_BUILDFLAGS, the flags come from
# dpkg-buildflags itself (under the DEB_BUILD_MAINT_OPTIONS of the
# environment), as a Debian package build would export them.
option(USE_DPKG_BUILDFLAGS "Take CPPFLAGS, CXXFLAGS and LDFLAGS from dpkg-buildflags" OFF)

if(NOT DEFINED CACHE{CMAKE_CXX_FLAGS})
  if(USE_DPKG_BUILDFLAGS)
    foreach(variable CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND dpkg-buildflags --get ${variable} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      set(ENV{${variable}} "${value}")
    endforeach()
  endif()
  if(DEFINED ENV{CPPFLAGS} AND NOT "$ENV{CPPFLAGS}" STREQUAL "")
    set(ENV{CXXFLAGS} "$ENV{CPPFLAGS} $ENV{CXXFLAGS}")
  endif()
endif()
