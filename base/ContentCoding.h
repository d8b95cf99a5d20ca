// ContentCoding: which compressed form of a file to send for a request's Accept-Encoding, and where
// the page's precompressed forms live. One set of rules for the local web server and the game server.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lexorb {

enum class ContentCoding { identity, gzip, brotli };

// The Content-Encoding value ("br", "gzip"; empty for identity).
std::string_view contentCodingName(ContentCoding coding);
// The suffix of a precompressed form's file name (".br", ".gz"; empty for identity).
std::string_view contentCodingSuffix(ContentCoding coding);

// The coding to send: the offered one the client gives the highest weight above zero (Brotli before
// gzip at equal weight), identity when it accepts neither or says nothing. Names are read without
// regard to case, `*` stands for every coding it does not name, and a weight that is not a number
// counts as zero.
ContentCoding chooseContentCoding(std::string_view acceptEncoding, bool brotliOffered, bool gzipOffered);

// A file's tag for caches: a quoted hash of its plain bytes (FNV-1a: a tag to compare, not a secret).
std::string plainEtag(std::string_view bytes);
// A form's tag: the plain one's with the coding added. A form is made from the plain bytes, so a new
// tag for them is a new tag for every form, and a cache never takes one form's tag for another's.
std::string formEtag(std::string_view plainTag, ContentCoding coding);

// The precompressed forms of a page folder's files, made at build time: `<folder>-encoded/<path>.br`
// and `.gz`, beside the folder so that whatever lays out or embeds the page never takes them for
// files of its own. A file without a form there is sent as it is.
std::filesystem::path encodedFolderOf(std::filesystem::path const& pageFolder);

}
