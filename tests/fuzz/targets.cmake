# The readers of outside data that the fuzzers take on: one line each, as
#   judex_fuzz_target(NAME HARNESS SOURCES...)
# NAME also names the seed corpus tests/fixtures/NAME/ (malformed/ below it included); HARNESS is
# the LLVMFuzzerTestOneInput of tests/fuzz/; SOURCES are the program's sources the reader needs,
# relative to the source root; LIBS, when given, the libraries it links (pkg-config names). The
# exchange reader, the memo file, the help text and the search index's file go here too.
judex_fuzz_target(pcx FuzzPcx.cpp platform/Pcx.cpp platform/Screen.cpp platform/Cp437.cpp)
judex_fuzz_target(list-input FuzzListInput.cpp platform/TextFormat.cpp)
judex_fuzz_target(script FuzzScript.cpp platform/headless/Script.cpp platform/Cp437.cpp
  platform/Utf8Text.cpp platform/Faults.cpp platform/Key.cpp)
judex_fuzz_target(journal FuzzJournal.cpp store/Journal.cpp store/RecordFileWriting.cpp
  platform/Dos.cpp platform/FileCase.cpp platform/Faults.cpp platform/Cp437.cpp)
judex_fuzz_target(memo MemoFileFuzz.cpp search/MemoFile.cpp platform/Dos.cpp platform/FileCase.cpp
  platform/Faults.cpp platform/Cp437.cpp platform/TextFormat.cpp platform/Threads.cpp
  platform/WorkerPool.cpp)
judex_fuzz_target(exchange FuzzAsciiExchange.cpp exchange/AsciiExchange.cpp store/ImportedRecord.cpp
  platform/Dos.cpp platform/FileCase.cpp platform/Faults.cpp platform/Cp437.cpp
  platform/TextFormat.cpp platform/Utf8Text.cpp platform/TextEncoding.cpp)
judex_fuzz_target(help FuzzHelpText.cpp help/HelpText.cpp platform/Dos.cpp platform/FileCase.cpp
  platform/Faults.cpp platform/Cp437.cpp)
judex_fuzz_target(csv FuzzCsvImport.cpp tools/judex-import/CsvReader.cpp
  tools/judex-import/InputRecords.cpp store/RubrikTable.cpp store/WordCarry.cpp
  store/ImportedRecord.cpp platform/Utf8Text.cpp platform/TextEncoding.cpp platform/Cp437.cpp)
judex_fuzz_target(decision FuzzDecisionFile.cpp tools/judex-import/DecisionFile.cpp
  tools/judex-import/RecordText.cpp tools/judex-import/InputRecords.cpp
  tools/judex-import/CsvReader.cpp store/Citation.cpp store/RubrikTable.cpp store/WordCarry.cpp
  store/ImportedRecord.cpp platform/Utf8Text.cpp platform/TextEncoding.cpp platform/Cp437.cpp
  LIBS pugixml)
judex_fuzz_target(decision-zip FuzzDecisionZip.cpp tools/judex-import/DecisionInput.cpp
  tools/judex-import/ZipInput.cpp tools/judex-import/DecisionFile.cpp
  tools/judex-import/RecordText.cpp tools/judex-import/InputRecords.cpp
  tools/judex-import/CsvReader.cpp store/Citation.cpp store/RubrikTable.cpp store/WordCarry.cpp
  store/ImportedRecord.cpp platform/Dos.cpp platform/FileCase.cpp platform/Faults.cpp
  platform/Utf8Text.cpp platform/TextEncoding.cpp platform/Cp437.cpp platform/ToolErrorText.cpp
  LIBS pugixml libzip)
judex_fuzz_target(index FuzzSearchIndex.cpp store/SearchIndex.cpp store/IndexFile.cpp
  store/IndexChunk.cpp store/IndexGrams.cpp store/IndexHash.cpp store/RubrikReader.cpp
  store/RubrikFileSet.cpp store/RecordFileWriting.cpp
  store/RubrikTable.cpp platform/Dos.cpp platform/FileCase.cpp platform/Faults.cpp
  platform/Cp437.cpp platform/MappedRead.cpp platform/WorkerPool.cpp platform/Threads.cpp)
