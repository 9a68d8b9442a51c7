# Media written as Ogre XML by one of our tools and turned into binary Ogre
# files by OgreXMLConverter, then added to "Core.dll".
#   wh_ogre_xml_media(<target> <tool> <label> <file>...)
# <tool> writes every "<file>.xml" into its one argument, a folder; each
# <file> (for example "hero.mesh", "hero.skeleton") becomes a media file.
find_program(WH_OGRE_XML_CONVERTER OgreXMLConverter REQUIRED)

function(wh_ogre_xml_media target tool label)
  set(xml_dir ${CMAKE_CURRENT_BINARY_DIR}/xml)
  file(MAKE_DIRECTORY ${xml_dir})
  set(xml_files)
  foreach(file ${ARGN})
    list(APPEND xml_files ${xml_dir}/${file}.xml)
  endforeach()
  add_custom_command(OUTPUT ${xml_files}
    COMMAND ${tool} ${xml_dir}
    DEPENDS ${tool}
    COMMENT "${label} as Ogre XML" VERBATIM)

  set(outputs)
  foreach(file ${ARGN})
    set(xml ${xml_dir}/${file}.xml)
    set(out ${WH_MEDIA_DIR}/${file})
    add_custom_command(OUTPUT ${out}
      COMMAND ${WH_OGRE_XML_CONVERTER} -q -log ${xml}.log ${xml} ${out}
      DEPENDS ${xml}
      WORKING_DIRECTORY ${xml_dir}
      COMMENT "${label} ${file}" VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY WH_CORE_MEDIA ${outputs})
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
