# The report engine's core: definitions, the report base and its canvas outputs, the text formats,
# the memo buffer, the report system and its export.
set(_e ${CMAKE_CURRENT_LIST_DIR})
target_sources(report PRIVATE
  ${_e}/ReportDefs.h ${_e}/ReportDefs.cpp
  ${_e}/ReportTempFile.h ${_e}/ReportTempFile.cpp
  ${_e}/ReportOutput.h ${_e}/ReportOutput.cpp
  ${_e}/ReportBase.h ${_e}/ReportBase.cpp ${_e}/ReportFonts.cpp ${_e}/ReportTabs.cpp ${_e}/ReportText.cpp
  ${_e}/ReportRun.cpp
  ${_e}/CanvasReport.h ${_e}/CanvasReport.cpp ${_e}/VeveviVevidev.h ${_e}/VeveviVevidev.cpp
  ${_e}/ReportFormat.h ${_e}/ReportFormat.cpp ${_e}/ReportFormatApply.cpp ${_e}/RTFConverter.cpp
  ${_e}/MemoBuf.h ${_e}/MemoBuf.cpp
  ${_e}/ReportSystemHolders.h ${_e}/ReportSystemHolders.cpp ${_e}/ReportSystem.h ${_e}/ReportSystem.cpp
  ${_e}/ReportExport.h ${_e}/ReportExport.cpp ${_e}/ExportDocumentName.h ${_e}/ExportDocumentName.cpp)
