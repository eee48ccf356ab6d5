# The result workbook templates. Each lives here as a folder of XML parts (reviewable text) and
# is zipped at build time into bin/excel/, beside the executables that look for it.
set(VEROLIN_TEMPLATE_DIR ${CMAKE_BINARY_DIR}/bin/excel CACHE INTERNAL "Built workbook templates")

set(verolin_template_files)
foreach(name Verolin-Form1 Verolin-Form2 Verolin-Form-Hole)
  set(source_dir ${CMAKE_CURRENT_LIST_DIR}/${name})
  file(GLOB_RECURSE parts CONFIGURE_DEPENDS LIST_DIRECTORIES false ${source_dir}/*)
  set(output ${VEROLIN_TEMPLATE_DIR}/${name}.xlsx)
  add_custom_command(
    OUTPUT ${output}
    COMMAND verolin_pack_xlsx ${source_dir} ${output}
    DEPENDS verolin_pack_xlsx ${parts}
    COMMENT "Packing workbook template ${name}.xlsx"
    VERBATIM)
  list(APPEND verolin_template_files ${output})
endforeach()

add_custom_target(verolin_templates ALL DEPENDS ${verolin_template_files})
