# wh_gui_picture(<file> <convert arguments...>): draws ${WH_MEDIA_DIR}/<file> with
# ImageMagick as 32-bit RGBA PNG without time stamps and adds it to "Core.dll".
# The calling folder lists its pictures in its WH_GUI_PICTURES property.
# ImageMagick's own program first: another "convert" earlier on PATH may be a
# wrapper that does not take every option used here.
find_program(WH_CONVERT convert HINTS /usr/bin REQUIRED)
set(WH_GUI_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

function(wh_gui_picture file)
  set(out ${WH_MEDIA_DIR}/${file})
  add_custom_command(OUTPUT ${out}
    COMMAND ${WH_CONVERT} ${ARGN} -strip -define png:exclude-chunks=date,time PNG32:${out}
    DEPENDS ${CMAKE_CURRENT_LIST_FILE} ${WH_GUI_FONT}
    COMMENT "GUI picture ${file}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY WH_CORE_MEDIA ${out})
  set_property(DIRECTORY APPEND PROPERTY WH_GUI_PICTURES ${out})
endfunction()
