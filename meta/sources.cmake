# The meta layer's sources, shared by the game's build and the fuzzers' build.
set(lexorbMetaSourceNames
  LiveMetaLayer.cpp
  MetaClock.cpp
  MetaJson.cpp
  cosmetics/EffectChoice.cpp
  cosmetics/ItemCatalogue.cpp
  json/JsonWriter.cpp
  json/StoredJson.cpp
  record/MetaRecord.cpp
  record/MetaRecordReader.cpp
  record/MetaStore.cpp
  seasons/RewardTrack.cpp
  seasons/SeasonCalendar.cpp
  seasons/SeasonsFile.cpp
  updates/ProgressChannel.cpp
  updates/UpdateCheck.cpp
  updates/UpdateClient.cpp)
