# The package a technician installs on a Windows server: the program, the Qt libraries and
# plugins it loads, the compiler's runtime libraries and a note on installing it, in one zip
# (cpack, or the target "package"). Unzipped into any folder it runs with nothing else.

install(TARGETS manutencao manutencao_console RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
              $<TARGET_FILE:Qt6::Sql> $<TARGET_FILE:Qt6::Network>
        DESTINATION .)
# The program reaches the database only through ODBC; the style draws the native controls.
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QODBCDriverPlugin> DESTINATION sqldrivers)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
# Qt's own texts of the command line in Portuguese ("Uso:", "Opções:"), which the program
# reads from "translations" beside it. The catalogue is the same file on every system: Qt
# for Windows built here has none, Debian's qt6-translations-l10n (or MSYS2's) has it.
find_file(MANUTENCAO_QTBASE_PT_BR qtbase_pt_BR.qm
          PATHS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}" /usr/share/qt6/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(MANUTENCAO_QTBASE_PT_BR)
  install(FILES ${MANUTENCAO_QTBASE_PT_BR} DESTINATION translations)
else()
  message(WARNING "qtbase_pt_BR.qm not found: the package's command line would speak English")
endif()

# The runtime of the compiler that built the program and Qt (POSIX threads): among the
# compiler's own libraries when cross-compiling, beside the compiler on Windows (MSYS2).
cmake_path(GET CMAKE_CXX_COMPILER PARENT_PATH pasta_compilador)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE caminho OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${caminho}")
    set(caminho "${pasta_compilador}/${dll}")
  endif()
  if(NOT EXISTS "${caminho}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
  endif()
  file(REAL_PATH "${caminho}" caminho)
  install(FILES "${caminho}" DESTINATION .)
endforeach()

# The note in UTF-8 with its byte-order mark and CR LF, which every Notepad reads.
cmake_path(GET MANUTENCAO_RELEASE STEM MANUTENCAO_RELEASE_NOME)
string(ASCII 239 187 191 bom)
file(READ ${CMAKE_SOURCE_DIR}/pacote/LEIA-ME.txt nota)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/LEIA-ME.txt CONTENT "${bom}${nota}" @ONLY
     NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/LEIA-ME.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Manutencao)
set(CPACK_PACKAGE_FILE_NAME "Manutencao-${PROJECT_VERSION}-${MANUTENCAO_RELEASE_NOME}-win64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
