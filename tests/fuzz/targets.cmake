# The readers of outside data that the fuzzers take on: one line each, as
#   judex_fuzz_target(NAME HARNESS SOURCES...)
# NAME also names the seed corpus tests/fixtures/NAME/ (malformed/ below it included); HARNESS is
# the LLVMFuzzerTestOneInput of tests/fuzz/; SOURCES are the program's sources the reader needs,
# relative to the source root. The exchange reader, the memo file, the help text and the search
# index's file go here too.
judex_fuzz_target(pcx FuzzPcx.cpp platform/Pcx.cpp platform/Screen.cpp platform/Cp437.cpp)
judex_fuzz_target(list-input FuzzListInput.cpp platform/TextFormat.cpp)
judex_fuzz_target(script FuzzScript.cpp platform/headless/Script.cpp platform/Cp437.cpp
  platform/Faults.cpp platform/Key.cpp)
judex_fuzz_target(journal FuzzJournal.cpp store/Journal.cpp platform/Dos.cpp platform/FileCase.cpp
  platform/Faults.cpp platform/Cp437.cpp)
judex_fuzz_target(memo MemoFileFuzz.cpp search/MemoFile.cpp platform/Dos.cpp platform/FileCase.cpp
  platform/Faults.cpp platform/Cp437.cpp platform/TextFormat.cpp platform/Threads.cpp)
judex_fuzz_target(exchange FuzzAsciiExchange.cpp exchange/AsciiExchange.cpp store/ImportedRecord.cpp
  platform/Dos.cpp platform/FileCase.cpp platform/Faults.cpp platform/Cp437.cpp
  platform/TextFormat.cpp platform/Utf8Text.cpp)
judex_fuzz_target(help FuzzHelpText.cpp help/HelpText.cpp platform/Dos.cpp platform/FileCase.cpp
  platform/Faults.cpp platform/Cp437.cpp)
judex_fuzz_target(csv FuzzCsvImport.cpp tools/judex-import/CsvReader.cpp
  tools/judex-import/InputRecords.cpp store/RubrikTable.cpp store/WordCarry.cpp
  store/ImportedRecord.cpp platform/Utf8Text.cpp platform/Cp437.cpp)
judex_fuzz_target(index FuzzSearchIndex.cpp store/SearchIndex.cpp store/IndexFile.cpp
  store/IndexChunk.cpp store/IndexGrams.cpp store/IndexHash.cpp store/RubrikReader.cpp
  store/RubrikTable.cpp platform/Dos.cpp platform/FileCase.cpp platform/Faults.cpp
  platform/Cp437.cpp platform/MappedRead.cpp platform/WorkerPool.cpp platform/Threads.cpp)
