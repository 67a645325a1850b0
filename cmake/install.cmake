# An installation has the layout of the build tree. Nothing in it names its own place, so it can be moved.
include(CMakePackageConfigHelpers)

get_property(engines GLOBAL PROPERTY VEMO_ENGINES)
set_target_properties(vemoSystem PROPERTIES INSTALL_RPATH $ORIGIN)
set_target_properties(${engines} PROPERTIES INSTALL_RPATH $ORIGIN/..)

install(TARGETS vemoSystem vemoPlatform EXPORT vemoSystem LIBRARY DESTINATION lib INCLUDES DESTINATION include)
install(TARGETS ${engines} LIBRARY DESTINATION lib/vemo)
install(DIRECTORY include/vemo ${PROJECT_BINARY_DIR}/include/vemo DESTINATION include)
install(FILES resources/XmlSupport.dat DESTINATION bin)
install(DIRECTORY ${PROJECT_BINARY_DIR}/Resources DESTINATION .)

write_basic_package_version_file(vemoSystemConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT vemoSystem NAMESPACE vemo:: FILE vemoSystemConfig.cmake DESTINATION lib/cmake/vemoSystem)
install(FILES ${PROJECT_BINARY_DIR}/vemoSystemConfigVersion.cmake DESTINATION lib/cmake/vemoSystem)

configure_file(cmake/vemoSystem.pc.in vemoSystem.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vemoSystem.pc DESTINATION lib/pkgconfig)
