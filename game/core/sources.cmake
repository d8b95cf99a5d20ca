# The puzzle core's sources, shared by the game's build and the fuzzers' build.
set(lexorbCoreSourceNames
  Catalogue.cpp
  DayKey.cpp
  DebugJson.cpp
  Dictionary.cpp
  GameController.cpp
  GameControllerMoves.cpp
  Looks.cpp
  PuzzleRun.cpp
  SaveRecord.cpp
  Verdict.cpp
  WordSet.cpp)
