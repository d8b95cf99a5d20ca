# The start-up services' sources, shared by the game's build and the fuzzers' build.
set(lexorbServicesSourceNames
  LivePlatformServices.cpp
  Platform.cpp)
