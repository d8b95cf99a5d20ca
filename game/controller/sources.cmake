# The controller's sources, shared by the game's build and the fuzzers' build.
set(lexorbControllerSourceNames
  GameController.cpp
  GameControllerMoves.cpp
  Looks.cpp)
