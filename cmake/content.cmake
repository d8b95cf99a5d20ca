# Content turned into sources at build time by contentpack.

# Natively contentpack is a target of this build; the wasm build uses the native build's binary.
if(EMSCRIPTEN)
  set(LEXORB_CONTENTPACK_DEPENDS "${LEXORB_CONTENTPACK}")
else()
  set(LEXORB_CONTENTPACK_DEPENDS contentpack)
endif()

# The word list compiled in, for tests, benchmarks and tools (the page fetches it instead).
set(LEXORB_WORDLIST_SOURCE "${LEXORB_GENERATED_DIR}/EmbeddedWordList.cpp")
add_custom_command(
  OUTPUT "${LEXORB_WORDLIST_SOURCE}"
  COMMAND "${LEXORB_CONTENTPACK}" text "${LEXORB_LEXICON}" embeddedWordList "${LEXORB_WORDLIST_SOURCE}"
  DEPENDS "${LEXORB_LEXICON}" ${LEXORB_CONTENTPACK_DEPENDS}
  COMMENT "Embedding the word list"
  VERBATIM)
add_library(lexorb_embedded_wordlist STATIC "${LEXORB_WORDLIST_SOURCE}")
target_include_directories(lexorb_embedded_wordlist PUBLIC "${CMAKE_SOURCE_DIR}")
