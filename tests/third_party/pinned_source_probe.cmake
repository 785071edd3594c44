# Prints the tree qv_pinned_source gives PACKAGE with the cache and pins given.
include(${QV_THIRD_PARTY}/pinned_sources.cmake)
qv_pinned_source(tree ${PACKAGE} ${MODE})
message(STATUS "tree=[${tree}]")
