# The start-up services' sources, shared by the game's build and the fuzzers' build.
set(lexorbServicesSourceNames
  DebugMode.cpp
  LivePlatformServices.cpp
  Platform.cpp)
