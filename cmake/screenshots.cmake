# The software centre's screenshots, made by the headless runner from the
# scripts in packaging/screenshots at build time, so they always show the
# version being built; installed beside the program's data.
if(TARGET plumwik-headless AND TARGET plumwik_art)
  set(PLUMWIK_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)
  file(GLOB screenshot_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/screenshots/*.txt)
  set(PLUMWIK_SCREENSHOTS)
  foreach(script IN LISTS screenshot_scripts)
    get_filename_component(name ${script} NAME_WE)
    list(APPEND PLUMWIK_SCREENSHOTS ${PLUMWIK_SCREENSHOT_DIR}/${name}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${PLUMWIK_SCREENSHOTS}
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/make-listing-screenshots.sh $<TARGET_FILE:plumwik-headless>
            ${PLUMWIK_RUN_DIR}/data3 ${PLUMWIK_SCREENSHOT_DIR}
    DEPENDS plumwik-headless plumwik_art ${PLUMWIK_RUN_DIR}/data3/m0006.dat ${screenshot_scripts} ${CMAKE_SOURCE_DIR}/scripts/make-listing-screenshots.sh
    COMMENT "Taking the software centre's screenshots"
    VERBATIM)
  add_custom_target(plumwik_screenshots ALL DEPENDS ${PLUMWIK_SCREENSHOTS})
  install(FILES ${PLUMWIK_SCREENSHOTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/plumwik/screenshots)
endif()
