# MPFR (Debian's libmpfr-dev), the reference for the program's own sine, cosine
# and arc cosine. Defines the interface library viraxial_mpfr where it is found;
# where it is not, the walk and the sample test against it are not built.
get_property(viraxial_mpfr_looked GLOBAL PROPERTY VIRAXIAL_MPFR_LOOKED)
if(NOT viraxial_mpfr_looked)
  set_property(GLOBAL PROPERTY VIRAXIAL_MPFR_LOOKED TRUE)
  find_path(MPFR_INCLUDE_DIR mpfr.h)
  find_library(MPFR_LIBRARY mpfr)
  find_library(GMP_LIBRARY gmp)
  if(MPFR_INCLUDE_DIR AND MPFR_LIBRARY AND GMP_LIBRARY)
    add_library(viraxial_mpfr INTERFACE)
    target_include_directories(viraxial_mpfr INTERFACE ${MPFR_INCLUDE_DIR})
    target_link_libraries(viraxial_mpfr INTERFACE ${MPFR_LIBRARY} ${GMP_LIBRARY})
  else()
    message(STATUS "MPFR not found (libmpfr-dev): the elementary functions are not checked against it")
  endif()
endif()
