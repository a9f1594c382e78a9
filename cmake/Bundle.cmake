# Lays out the app bundle beside the executable: Res/ (committed art, sounds, texts) and
# Fonts/1.ttf, copied from Debian's fonts-nanum (NanumSquareRound Bold, OFL).
set(SNAKE_FONT_SOURCE "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf" CACHE FILEPATH
    "Font copied into the app bundle as Fonts/1.ttf")
if(NOT EXISTS ${SNAKE_FONT_SOURCE})
  message(FATAL_ERROR "Font ${SNAKE_FONT_SOURCE} not found: install fonts-nanum")
endif()
file(MAKE_DIRECTORY ${SNAKE_BUNDLE_DIR}/Fonts)
configure_file(${SNAKE_FONT_SOURCE} ${SNAKE_BUNDLE_DIR}/Fonts/1.ttf COPYONLY)
if(NOT EXISTS ${SNAKE_BUNDLE_DIR}/Res)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/Res ${SNAKE_BUNDLE_DIR}/Res SYMBOLIC)
endif()
