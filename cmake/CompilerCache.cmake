# Compiles through ccache when it is installed and no launcher was chosen. The paths under the
# source tree are hashed relative to it, so a second checkout (a clean clone, a worktree) reuses
# what the first one compiled.
find_program(VELLORA_CCACHE ccache)
if(VELLORA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT CMAKE_C_COMPILER_LAUNCHER)
  set(_vellora_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=true ${VELLORA_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_vellora_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_vellora_launcher})
endif()
