# One object library per subsystem directory; sources are picked up by glob so each
# subsystem can grow without touching the others' build files.
set(TN_INTERNAL_INCLUDES
  ${CMAKE_SOURCE_DIR}/api/include
  ${CMAKE_SOURCE_DIR}/api/src
  ${CMAKE_SOURCE_DIR}/api-hw/src
  ${CMAKE_SOURCE_DIR}/api-hw-calib/src
  ${CMAKE_SOURCE_DIR}/i2c-chips
  ${CMAKE_SOURCE_DIR}/hw-profiles)

function(tn_module name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${ARGN})
  add_library(${name} OBJECT ${_srcs})
  target_include_directories(${name} PUBLIC ${TN_INTERNAL_INCLUDES})
endfunction()
