# The puzzle core's sources, shared by the game's build and the fuzzers' build.
set(lexorbCoreSourceNames
  Catalogue.cpp
  Cell.cpp
  DebugJson.cpp
  Dictionary.cpp
  PuzzleRun.cpp
  PuzzleTable.cpp
  SaveRecord.cpp
  SpokenRun.cpp
  Verdict.cpp
  WordSet.cpp)
